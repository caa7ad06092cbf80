#include "platform/systeme/MessagesFenetre.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/CompteDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_MessagesFenetre {
namespace {

// The name the roles register and send under.
constexpr char kVariableNomRole[] = "QL_TEST_MESSAGES_FENETRE_NOM";
constexpr char kRoleAutreUtilisateur[] = "MessagesFenetreRole.DISABLED_EnvoieEnTantQueNobody";
// The account and group of the other user when the test runs as root.
constexpr uid_t kUtilisateurAutre = 65534;
constexpr gid_t kGroupeAutre = 65534;

struct TRecu {
  uint32_t Message;
  uint64_t WParam;
  int64_t LParam;
  bool operator==(const TRecu&) const = default;
};

std::string OctetsDe(std::initializer_list<int> AOctets) {
  std::string octets;
  for (int o : AOctets) octets += static_cast<char>(o);
  return octets;
}

// The product's runtime folder is one of the test's own.
class MessagesFenetre : public ::testing::Test {
 protected:
  std::string DossierExecution() const { return (FDossier.Chemin() / "execution").string(); }

  // Runs the loop until it has nothing more to do now.
  void ViderBoucle() {
    while (FBoucle.ExecuterPendant(0) > 0) {
    }
  }

  TRecepteurMessagesFenetre::TGestion Noter() {
    return [this](uint32_t AMessage, uint64_t AWParam, int64_t ALParam) {
      FRecus.push_back({AMessage, AWParam, ALParam});
    };
  }

  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FExecution{kVariableDossierExecutionProduit, DossierExecution().c_str()};
  TBoucleEvenements FBoucle;
  std::vector<TRecu> FRecus;
};

TEST(MessagesFenetreNumeros, MemeNumeroQuelleQueSoitLaCasseDansLaPlageDesMessagesEnregistres) {
  const uint32_t numero = EnregistrerMessageFenetre(u"Arret");
  EXPECT_GE(numero, kPremierMessageEnregistre);
  EXPECT_LE(numero, kDernierMessageEnregistre);
  EXPECT_EQ(EnregistrerMessageFenetre(u"ARRET"), numero);
  EXPECT_EQ(NumeroMessageFenetre(u"aRrEt"), numero);
  EXPECT_EQ(NumeroMessageFenetre(u"ÉTÉ"), NumeroMessageFenetre(u"été"));
  EXPECT_NE(NumeroMessageFenetre(u"Arret2"), numero);

  EXPECT_EQ(EnregistrerMessageFenetre(u""), 0u);
  EXPECT_NE(EnregistrerMessageFenetre(std::u16string(kLongueurMaxNomMessage, u'x')), 0u);
  EXPECT_EQ(EnregistrerMessageFenetre(std::u16string(kLongueurMaxNomMessage + 1, u'x')), 0u);
}

// "QLMF", number, wParam, lParam, the name's length, the name: little-endian.
TEST(MessagesFenetreDatagramme, FormeFixeEtRelue) {
  const TMessageFenetre message{u"ab", 0xC123, 0x0102030405060708ull, -2};
  const std::optional<std::string> octets = EncoderMessageFenetre(message);
  ASSERT_TRUE(octets);
  EXPECT_EQ(*octets, OctetsDe({'Q', 'L', 'M', 'F', 0x23, 0xC1, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1,
                               0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 'a', 0, 'b', 0}));
  const std::optional<TMessageFenetre> relu = DecoderMessageFenetre(octets->data(), octets->size());
  ASSERT_TRUE(relu);
  EXPECT_EQ(relu->Nom, message.Nom);
  EXPECT_EQ(relu->Message, message.Message);
  EXPECT_EQ(relu->WParam, message.WParam);
  EXPECT_EQ(relu->LParam, message.LParam);

  EXPECT_FALSE(EncoderMessageFenetre({u"", 0xC000, 0, 0}));
  EXPECT_FALSE(EncoderMessageFenetre({std::u16string(kLongueurMaxNomMessage + 1, u'x'), 0xC000, 0, 0}));
}

TEST(MessagesFenetreDatagramme, FormesHostilesRefusees) {
  const std::string valide = *EncoderMessageFenetre({u"ab", 0xC123, 1, 2});
  auto avecLongueurNom = [&](int ALongueur) {
    std::string octets = valide;
    octets[24] = static_cast<char>(ALongueur & 0xFF);
    octets[25] = static_cast<char>(ALongueur >> 8);
    return octets;
  };
  std::string autreMarque = valide;
  autreMarque[3] = 'X';
  const struct {
    const char* Cas;
    std::string Octets;
  } cas[] = {
      {"vide", ""},
      {"en-tête tronqué", valide.substr(0, 25)},
      {"nom tronqué", valide.substr(0, valide.size() - 1)},
      {"octet après le nom", valide + 'x'},
      {"autre marque", autreMarque},
      {"nom vide", avecLongueurNom(0).substr(0, 26)},
      {"longueur annoncée au-delà des octets", avecLongueurNom(3)},
      {"longueur au-delà du maximum", avecLongueurNom(256) + std::string(2 * 256 - 4, 'x')},
      {"longueur maximale 16 bits", avecLongueurNom(0xFFFF)},
  };
  for (const auto& c : cas) EXPECT_FALSE(DecoderMessageFenetre(c.Octets.data(), c.Octets.size())) << c.Cas;
}

TEST_F(MessagesFenetre, DossierEtSocketsFermesAuxAutresUtilisateurs) {
  EXPECT_FALSE(DossierExecutionProduit(false));
  EXPECT_EQ(DiffuserMessageFenetre(EnregistrerMessageFenetre(u"Essai"), 0, 0), 0u);  // no folder, no receiver

  std::string chemin;
  {
    TRecepteurMessagesFenetre recepteur(FBoucle, Noter());
    chemin = recepteur.Chemin();
    struct stat etat {};
    ASSERT_EQ(::stat(DossierExecution().c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, 03770u);
    ASSERT_EQ(::stat(chemin.c_str(), &etat), 0);
    EXPECT_TRUE(S_ISSOCK(etat.st_mode));
    EXPECT_EQ(etat.st_mode & 0777, 0660u);
    EXPECT_EQ(std::filesystem::path(chemin).parent_path(), DossierExecution());
    EXPECT_EQ(DossierExecutionProduit(false), DossierExecution());
  }
  EXPECT_FALSE(std::filesystem::exists(chemin));  // removed with its receiver

  // A folder of this user's that its group may write in without the sticky
  // bit (made by an older service unit) gets the bit when it is opened.
  ASSERT_EQ(::chmod(DossierExecution().c_str(), 02770), 0);
  EXPECT_EQ(DossierExecutionProduit(false), DossierExecution());
  struct stat etat {};
  ASSERT_EQ(::stat(DossierExecution().c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 07777, 03770u);

  // A folder open to every user is refused, by receivers and broadcasts.
  ASSERT_EQ(::chmod(DossierExecution().c_str(), 0777), 0);
  try {
    TRecepteurMessagesFenetre recepteur(FBoucle, Noter());
    ADD_FAILURE() << "accepted";
  } catch (const ErreurPlateforme& erreur) {
    EXPECT_EQ(erreur.Operation(), "CreateWindowEx");
    EXPECT_EQ(erreur.Code(), ERROR_ACCESS_DENIED);
  }
  try {
    DiffuserMessageFenetre(EnregistrerMessageFenetre(u"Essai"), 0, 0);
    ADD_FAILURE() << "accepted";
  } catch (const ErreurPlateforme& erreur) {
    EXPECT_EQ(erreur.Operation(), "BroadcastSystemMessage");
    EXPECT_EQ(erreur.Code(), ERROR_ACCESS_DENIED);
  }
}

// The datagrams a receiver is handed, as its socket would hand them, from
// this user or (injected) from another.
TEST_F(MessagesFenetre, SeulsLesNomsEnregistresPassentEtLesAutresUtilisateursSurAutorisation) {
  const uint32_t arret = EnregistrerMessageFenetre(u"Arret#Traitement");
  // A name that shares the number, registered by another process only.
  std::u16string homonyme;
  for (int i = 0; homonyme.empty(); ++i) {
    const std::string suffixe = std::to_string(i);
    const std::u16string candidat = u"homonyme-" + std::u16string(suffixe.begin(), suffixe.end());
    if (NumeroMessageFenetre(candidat) == arret) homonyme = candidat;
  }
  TRecepteurMessagesFenetre recepteur(FBoucle, Noter());
  const TEmetteurMessageFenetre moi{static_cast<uint32_t>(::geteuid()), 1};
  const TEmetteurMessageFenetre autre{static_cast<uint32_t>(::geteuid()) + 1, 1};
  auto traiter = [&](const std::u16string& ANom, uint64_t AWParam, const TEmetteurMessageFenetre& AEmetteur) {
    const std::string octets = *EncoderMessageFenetre({ANom, arret, AWParam, -1});
    recepteur.TraiterDatagramme(octets.data(), octets.size(), AEmetteur);
    ViderBoucle();
  };

  traiter(u"arret#traitement", 1, moi);
  traiter(homonyme, 2, moi);
  traiter(u"arret#traitement", 3, autre);
  recepteur.Autoriser(0);
  recepteur.Autoriser(arret);
  traiter(u"arret#traitement", 4, autre);
  const std::string tronque = EncoderMessageFenetre({u"arret#traitement", arret, 5, 0})->substr(1);
  recepteur.TraiterDatagramme(tronque.data(), tronque.size(), moi);
  ViderBoucle();

  EXPECT_EQ(FRecus, (std::vector<TRecu>{{arret, 1, -1}, {arret, 4, -1}}));
}

// A window may close on the message it receives: what was posted to it after
// is dropped.
TEST_F(MessagesFenetre, RienNEstRemisApresLaFinDuRecepteur) {
  const uint32_t arret = EnregistrerMessageFenetre(u"Arret#Fermeture");
  std::unique_ptr<TRecepteurMessagesFenetre> recepteur;
  int remis = 0;
  recepteur = std::make_unique<TRecepteurMessagesFenetre>(FBoucle, [&](uint32_t, uint64_t, int64_t) {
    ++remis;
    recepteur.reset();
  });
  const std::string chemin = recepteur->Chemin();
  const std::string octets = *EncoderMessageFenetre({u"arret#fermeture", arret, 0, 0});
  for (int i = 0; i < 2; ++i)
    recepteur->TraiterDatagramme(octets.data(), octets.size(), TEmetteurMessageFenetre::CeProcessus());
  ViderBoucle();
  EXPECT_EQ(remis, 1);
  EXPECT_FALSE(recepteur);
  EXPECT_FALSE(std::filesystem::exists(chemin));
}

// Sends, as the user nobody, the name of $QL_TEST_MESSAGES_FENETRE_NOM to
// the receivers of the runtime folder, and says how many it reached.
TEST(MessagesFenetreRole, DISABLED_EnvoieEnTantQueNobody) {
  const gid_t groupes[] = {kGroupeAutre};
  ASSERT_EQ(::setgroups(1, groupes), 0);
  ASSERT_EQ(::setgid(kGroupeAutre), 0);
  ASSERT_EQ(::setuid(kUtilisateurAutre), 0);
  const std::optional<std::string> nom = VariableEnvironnement(kVariableNomRole);
  ASSERT_TRUE(nom);
  const uint32_t numero = EnregistrerMessageFenetre(std::u16string(nom->begin(), nom->end()));
  test::SignalerAuParent("POSTES=" + std::to_string(DiffuserMessageFenetre(numero, 42, 0)));
}

// A datagram sent to the receiver's socket by this process: it reaches the
// receiver after whatever was sent to it before.
void EnvoyerDirectement(const std::string& AChemin, const TMessageFenetre& AMessage) {
  const std::string octets = *EncoderMessageFenetre(AMessage);
  const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(socket, 0);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  std::strncpy(adresse.sun_path, AChemin.c_str(), sizeof adresse.sun_path - 1);
  EXPECT_EQ(::sendto(socket, octets.data(), octets.size(), 0, reinterpret_cast<const sockaddr*>(&adresse),
                     sizeof adresse),
            static_cast<ssize_t>(octets.size()));
  ::close(socket);
}

// A real second account: root runs the role as nobody, member of the
// folder's group. Without root the injected senders above stand for it.
TEST_F(MessagesFenetre, UnAutreCompteNePasseQueSiSonMessageEstAutorise) {
  const std::vector<test::TCompteDeTest> autre = {{kUtilisateurAutre, {kGroupeAutre}}};
  if (const std::optional<std::string> raison = test::RaisonSansAutresComptes(autre)) GTEST_SKIP() << *raison;
  // nobody crosses the test's folder, made where it can reach it, and is a
  // member of the runtime folder's group, which its receivers' sockets take.
  const TDossierTemporaireTest dossier(*test::TemporaireDesComptes(autre));
  const std::string execution = (dossier.Chemin() / "execution").string();
  const TVariableEnvironnementTemporaire variableExecution(kVariableDossierExecutionProduit, execution.c_str());
  ASSERT_EQ(::chmod(dossier.Chemin().c_str(), 0711), 0);
  ASSERT_EQ(::mkdir(execution.c_str(), 0770), 0);
  ASSERT_EQ(::chown(execution.c_str(), 0, kGroupeAutre), 0);
  ASSERT_EQ(::chmod(execution.c_str(), 02770), 0);

  const std::u16string nom = u"arret#autrecompte";
  const std::u16string fin = u"fin#autrecompte";
  const uint32_t arret = EnregistrerMessageFenetre(nom);
  const uint32_t numeroFin = EnregistrerMessageFenetre(fin);
  TRecepteurMessagesFenetre recepteur(FBoucle, Noter());
  const TVariableEnvironnementTemporaire variableNom(kVariableNomRole, "Arret#AutreCompte");

  auto envoyerCommeNobody = [&]() {
    auto enfant = test::LancerRoleEnfant(kRoleAutreUtilisateur);
    const std::optional<std::string> ligne = test::LigneRoleEnfant(*enfant);
    EXPECT_EQ(ligne, "POSTES=1");
    EXPECT_EQ(enfant->Attendre(), 0);
    // This user's own message after it: once it is delivered, nobody's was
    // read before.
    EnvoyerDirectement(recepteur.Chemin(), {fin, numeroFin, 0, 0});
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((FRecus.empty() || FRecus.back().Message != numeroFin) && std::chrono::steady_clock::now() < limite)
      FBoucle.ExecuterPendant(100);
  };

  envoyerCommeNobody();
  EXPECT_EQ(FRecus, (std::vector<TRecu>{{numeroFin, 0, 0}}));

  FRecus.clear();
  recepteur.Autoriser(arret);
  envoyerCommeNobody();
  EXPECT_EQ(FRecus, (std::vector<TRecu>{{arret, 42, 0}, {numeroFin, 0, 0}}));
}

}  // namespace
}  // namespace ql::platform::test_MessagesFenetre
