#include "framework/application/MessagesInterProcessus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/Chaine.h"
#include "platform/systeme/MessagesFenetre.h"
#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_MessagesInterProcessus {
namespace {

constexpr char kRoleRecepteur[] = "MessagesInterProcessusEnfant.DISABLED_Recepteur";
constexpr char16_t kNomFin[] = u"Fin des messages";
constexpr auto kAttenteMax = std::chrono::seconds(20);

struct TRecu {
  uint32_t Message;
  uint64_t WParam;
  int64_t LParam;
  bool operator==(const TRecu&) const = default;
};

// Runs the main loop until AFini or the time limit.
template <class TFini>
void TournerBoucleJusqua(TFini AFini) {
  const auto limite = std::chrono::steady_clock::now() + kAttenteMax;
  while (!AFini() && std::chrono::steady_clock::now() < limite) TBouclePrincipale::ExecuterTour(100);
}

// A process of the product: registers the stop message of -Nom and the end
// message, says the first's number, opens a window, says it is ready, then
// says each message received ("RECU=message,wParam,lParam") until the end
// message comes ("FIN").
TEST(MessagesInterProcessusEnfant, DISABLED_Recepteur) {
  String nom;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Nom", nom));
  const uint32_t message = MessageInterProcessus(nom, OIP_ArretDemande);
  const uint32_t fin = MessageInterProcessus(kNomFin, OIP_ArretDemande);
  test::SignalerAuParent("NUMERO=" + std::to_string(message));
  bool finRecue = false;
  TFenetreMessagesInterProcessus fenetre([&](uint32_t AMessage, uint64_t AWParam, int64_t ALParam) {
    if (AMessage == fin) {
      finRecue = true;
      return;
    }
    test::SignalerAuParent(StringVersUtf8(Format(u"RECU=%d,%s,%d", AMessage, Format(u"%u", AWParam), ALParam)));
  });
  test::SignalerAuParent("PRET");
  TournerBoucleJusqua([&] { return finRecue; });
  test::SignalerAuParent(finRecue ? "FIN" : "SANS FIN");
}

// A receiving process in a child copy of the test program.
struct TRecepteurEnfant {
  std::unique_ptr<platform::TProcessusEnfant> Processus;
  uint32_t Numero = 0;

  explicit TRecepteurEnfant(const std::u16string& ANom)
      : Processus(test::LancerRoleEnfant(kRoleRecepteur, {"-Nom", StringVersUtf8(ANom)})) {
    if (std::optional<std::string> ligne = test::LigneRoleEnfant(*Processus); ligne && ligne->starts_with("NUMERO="))
      Numero = static_cast<uint32_t>(std::stoul(ligne->substr(7)));
    EXPECT_EQ(test::LigneRoleEnfant(*Processus), "PRET");
  }

  // What it said up to the end message.
  std::vector<std::string> Recus() {
    std::vector<std::string> recus;
    while (std::optional<std::string> ligne = test::LigneRoleEnfant(*Processus)) {
      if (*ligne == "FIN") break;
      recus.push_back(*ligne);
    }
    EXPECT_EQ(Processus->Attendre(), 0);
    return recus;
  }
};

// The runtime folder of the product is one of the test's own, for this
// process and its children.
class MessagesInterProcessus : public ::testing::Test {
 protected:
  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FExecution{platform::kVariableDossierExecutionProduit,
                                              (FDossier.Chemin() / "execution").c_str()};
};

TEST(MessagesInterProcessusNom, NomEnMinusculesDieseEtNomDeLOperation) {
  EXPECT_EQ(TypeInfo<TypeOperationInterProcessus>()->NomValeur(OIP_ArretDemande), u"OIP_ArretDemande");
  const uint32_t message = MessageInterProcessus(u"/Opt/Bailiwick/ÉDITION", OIP_ArretDemande);
  EXPECT_EQ(message, platform::NumeroMessageFenetre(u"/opt/bailiwick/édition#OIP_ArretDemande"));
  EXPECT_GE(message, platform::kPremierMessageEnregistre);
  EXPECT_EQ(MessageInterProcessus(String(300, u'x'), OIP_ArretDemande), 0u);  // too long to register
}

TEST_F(MessagesInterProcessus, DiffusionRecueParLesAutresProcessusDuMemeNomSeulement) {
  const uint32_t arret = MessageInterProcessus(u"Arret", OIP_ArretDemande);
  const uint32_t fin = MessageInterProcessus(kNomFin, OIP_ArretDemande);
  // A name that shares the number of the first.
  std::u16string homonyme;
  for (int i = 0; homonyme.empty(); ++i) {
    const std::u16string candidat = Format(u"Homonyme %d", i);
    if (platform::NumeroMessageFenetre(EnMinuscules(candidat) + u"#OIP_ArretDemande") == arret)
      homonyme = candidat;
  }

  TRecepteurEnfant minuscules(u"Arret");
  TRecepteurEnfant majuscules(u"ARRET");
  TRecepteurEnfant autreNom(homonyme);
  EXPECT_EQ(minuscules.Numero, arret);
  EXPECT_EQ(majuscules.Numero, arret);
  EXPECT_EQ(autreNom.Numero, arret);

  // The sender's own window, on the same name.
  std::vector<TRecu> recusIci;
  TFenetreMessagesInterProcessus fenetre(
      [&](uint32_t AMessage, uint64_t AWParam, int64_t ALParam) { recusIci.push_back({AMessage, AWParam, ALParam}); });

  DiffuserMessageInterProcessus(arret, true);
  DiffuserMessageInterProcessus(arret, false);
  DiffuserMessageInterProcessus(fin, false);

  const std::string session = std::to_string(platform::NumeroSessionProcessus());
  const std::vector<std::string> attendus = {"RECU=" + std::to_string(arret) + "," + session + ",0",
                                             "RECU=" + std::to_string(arret) + ",0,0"};
  EXPECT_EQ(minuscules.Recus(), attendus);
  EXPECT_EQ(majuscules.Recus(), attendus);
  EXPECT_EQ(autreNom.Recus(), std::vector<std::string>());
  // Whatever was posted to this process's socket is in its queue by now.
  while (TBouclePrincipale::ExecuterTour(20) > 0) {
  }
  EXPECT_EQ(recusIci, std::vector<TRecu>());
}

// Datagrams handed to the window as if another user had sent them.
TEST_F(MessagesInterProcessus, UnAutreUtilisateurPasseSeulementPourLesMessagesAutorises) {
  const uint32_t arret = MessageInterProcessus(u"Arret autre utilisateur", OIP_ArretDemande);
  std::vector<TRecu> recus;
  TFenetreMessagesInterProcessus fenetre(
      [&](uint32_t AMessage, uint64_t AWParam, int64_t ALParam) { recus.push_back({AMessage, AWParam, ALParam}); });
  const std::string datagramme =
      *platform::EncoderMessageFenetre({u"arret autre utilisateur#oip_arretdemande", arret, 7, 0});
  auto recevoirDe = [&](const platform::TEmetteurMessageFenetre& AEmetteur) {
    fenetre.Recepteur().TraiterDatagramme(datagramme.data(), datagramme.size(), AEmetteur);
    while (TBouclePrincipale::ExecuterTravauxPrets() > 0) {
    }
  };
  const platform::TEmetteurMessageFenetre moi = platform::TEmetteurMessageFenetre::CeProcessus();
  platform::TEmetteurMessageFenetre autre = moi;
  ++autre.Utilisateur;

  recevoirDe(moi);
  recevoirDe(autre);
  const uint32_t messages[] = {0, arret};
  AutoriserMessagesInterProcessus(fenetre, messages);
  recevoirDe(autre);
  EXPECT_EQ(recus, (std::vector<TRecu>{{arret, 7, 0}, {arret, 7, 0}}));
}

}  // namespace
}  // namespace ql::test_MessagesInterProcessus
