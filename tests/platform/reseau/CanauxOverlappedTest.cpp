#include "platform/reseau/CanauxOverlapped.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/CompteDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_CanauxOverlapped {
namespace {

using namespace ql::platform;

// A pipe named ANom served in AMode, a client connected to it and the
// server's end of that client's channel, accepted.
void OuvrirTube(TBoucleEvenements& ABoucle, const std::string& ANom, ModeTube AMode, THandleCanal& AEcoute,
                THandleCanal& AClient, THandleCanal& AServeur) {
  ASSERT_EQ(EcouterTube(ABoucle, ANom, AMode, 0, 0, false, AEcoute), ERROR_SUCCESS);
  ASSERT_EQ(ConnecterTube(ABoucle, ANom, AMode, AClient), ERROR_SUCCESS);
  std::optional<int32_t> accepte;
  ASSERT_EQ(AccepterCanal(ABoucle, AEcoute, AServeur, [&](int32_t ACode, uint32_t) { accepte = ACode; }),
            ERROR_IO_PENDING);
  while (!accepte) ABoucle.ExecuterPendant(1000);
  ASSERT_EQ(*accepte, ERROR_SUCCESS);
}

TEST(CanauxOverlapped, NomsDeTubesEnCheminsDeSockets) {
  TDossierTemporaireTest dossier;
  TVariableEnvironnementTemporaire variable("QL_EXECUTION", dossier.Chemin().c_str());
  const std::string racine = dossier.Chemin().string() + "/tubes/";
  EXPECT_EQ(CheminSocketTube("\\\\.\\pipe\\Quorlane\\a.b\\..\\x+y"),
            racine + "tube+Quorlane+a%2Eb+%2E%2E+x%2By.sock");
  EXPECT_EQ(CheminSocketTube("\\\\.\\PIPE\\Quorlane"), racine + "tube+Quorlane.sock");
  const std::string longue = CheminSocketTube("\\\\.\\pipe\\" + std::string(300, 'n'));
  EXPECT_EQ(longue.rfind(racine + "tube-", 0), 0u);
  EXPECT_LT(longue.size(), 108u);
  EXPECT_THROW(CheminSocketTube("\\\\serveur\\pipe\\x"), ErreurPlateforme);
}

TEST(CanauxOverlapped, UnMessageLongEstRenduEnMorceauxSansRienPerdre) {
  TDossierTemporaireTest dossier;
  TVariableEnvironnementTemporaire variable("QL_EXECUTION", dossier.Chemin().c_str());
  const std::string nom = "\\\\.\\pipe\\Morceaux\\" + std::to_string(::getpid());
  TBoucleEvenements boucle;
  THandleCanal ecoute = kAucunCanal, client = kAucunCanal, serveur = kAucunCanal;
  ASSERT_NO_FATAL_FAILURE(OuvrirTube(boucle, nom, ModeTube::Messages, ecoute, client, serveur));

  std::vector<uint8_t> message(40000);
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i * 31);
  std::optional<int32_t> ecrit;
  ASSERT_EQ(EcrireCanal(boucle, client, message.data(), 40000, [&](int32_t ACode, uint32_t) { ecrit = ACode; }),
            ERROR_IO_PENDING);
  ASSERT_EQ(EcrireCanal(boucle, client, message.data(), 5, [](int32_t, uint32_t) {}), ERROR_IO_PENDING);

  // Pieces of 16384 bytes: all but the last with ERROR_MORE_DATA; then the
  // next message alone.
  std::vector<uint8_t> recu;
  std::vector<std::pair<int32_t, uint32_t>> fins;
  std::vector<uint8_t> tampon(16384);
  while (fins.size() < 4) {
    std::optional<std::pair<int32_t, uint32_t>> fin;
    ASSERT_EQ(LireCanal(boucle, serveur, tampon.data(), 16384,
                        [&](int32_t ACode, uint32_t ANb) { fin = std::make_pair(ACode, ANb); }),
              ERROR_IO_PENDING);
    while (!fin) boucle.ExecuterPendant(1000);
    if (fins.size() < 3) recu.insert(recu.end(), tampon.begin(), tampon.begin() + fin->second);
    fins.push_back(*fin);
  }
  EXPECT_EQ(ecrit, ERROR_SUCCESS);
  const std::vector<std::pair<int32_t, uint32_t>> attendues = {
      {ERROR_MORE_DATA, 16384}, {ERROR_MORE_DATA, 16384}, {ERROR_SUCCESS, 7232}, {ERROR_SUCCESS, 5}};
  EXPECT_EQ(fins, attendues);
  EXPECT_EQ(recu, message);

  // Closing ends a pending read with ERROR_OPERATION_ABORTED.
  std::optional<int32_t> annulee;
  ASSERT_EQ(LireCanal(boucle, serveur, tampon.data(), 16384, [&](int32_t ACode, uint32_t) { annulee = ACode; }),
            ERROR_IO_PENDING);
  EXPECT_EQ(FermerHandleCanal(boucle, serveur), ERROR_SUCCESS);
  while (!annulee) boucle.ExecuterPendant(1000);
  EXPECT_EQ(annulee, ERROR_OPERATION_ABORTED);
  EXPECT_EQ(LireCanal(boucle, serveur, tampon.data(), 1, [](int32_t, uint32_t) {}), ERROR_INVALID_HANDLE);
  EXPECT_EQ(FermerHandleCanal(boucle, client), ERROR_SUCCESS);
  EXPECT_EQ(FermerHandleCanal(boucle, ecoute), ERROR_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(CheminSocketTube(nom)));
}

// A pipe whose other end closed with bytes it had not read: the read ends
// as a broken pipe, as any closed pipe's, in both modes (the local socket
// under it says reset).
TEST(CanauxOverlapped, UnTubeFermeAvecDesOctetsNonLusSeLitCommeUnTubeCasse) {
  TDossierTemporaireTest dossier;
  TVariableEnvironnementTemporaire variable("QL_EXECUTION", dossier.Chemin().c_str());
  for (const ModeTube mode : {ModeTube::Octets, ModeTube::Messages}) {
    SCOPED_TRACE(static_cast<int>(mode));
    const std::string nom = "\\\\.\\pipe\\NonLus\\" + std::to_string(::getpid()) + "-" +
                            std::to_string(static_cast<int>(mode));
    TBoucleEvenements boucle;
    THandleCanal ecoute = kAucunCanal, client = kAucunCanal, serveur = kAucunCanal;
    ASSERT_NO_FATAL_FAILURE(OuvrirTube(boucle, nom, mode, ecoute, client, serveur));

    const uint8_t octets[3] = {1, 2, 3};
    std::optional<int32_t> ecrit;
    ASSERT_EQ(EcrireCanal(boucle, client, octets, 3, [&](int32_t ACode, uint32_t) { ecrit = ACode; }),
              ERROR_IO_PENDING);
    while (!ecrit) boucle.ExecuterPendant(1000);
    ASSERT_EQ(ecrit, ERROR_SUCCESS);
    EXPECT_EQ(FermerHandleCanal(boucle, serveur), ERROR_SUCCESS);

    uint8_t tampon[16];
    std::optional<int32_t> lu;
    ASSERT_EQ(LireCanal(boucle, client, tampon, sizeof tampon, [&](int32_t ACode, uint32_t) { lu = ACode; }),
              ERROR_IO_PENDING);
    while (!lu) boucle.ExecuterPendant(1000);
    EXPECT_EQ(lu, ERROR_BROKEN_PIPE);
    EXPECT_EQ(FermerHandleCanal(boucle, client), ERROR_SUCCESS);
    EXPECT_EQ(FermerHandleCanal(boucle, ecoute), ERROR_SUCCESS);
  }
}

// ---- Other accounts: root runs the roles under a member of the runtime
// folder's group and under an account outside it.

// The roles' pipe name, the socket path and what to do.
constexpr char kVariableNomTube[] = "QL_TEST_TUBE_NOM";
constexpr char kVariableCheminTube[] = "QL_TEST_TUBE_CHEMIN";
constexpr char kVariableActionTube[] = "QL_TEST_TUBE_ACTION";

std::string VariableDeRole(const char* ANom) { return VariableEnvironnement(ANom).value_or(""); }

// Runs the loop until ACondition holds; false after 20 s.
bool PomperJusqua(TBoucleEvenements& ABoucle, const std::function<bool()>& ACondition) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ACondition()) {
    if (std::chrono::steady_clock::now() > limite) return false;
    ABoucle.ExecuterPendant(50);
  }
  return true;
}

// The role of a member of the group, after $QL_TEST_TUBE_ACTION:
// "renommer" the pipe folder (to put one of its own in its place),
// "imposteur" serve the pipe's socket path (first through EcouterTube, then
// by hand as any program may) until its input ends, "client" connect to the
// pipe and read two bytes.
TEST(CanauxOverlappedRole, DISABLED_MembreDuGroupe) {
  ASSERT_TRUE(test::DevenirCompteDeTest(test::kCompteMembreDeTest, {test::kGroupeProduitDeTest}));
  const std::string action = VariableDeRole(kVariableActionTube);
  const std::string nom = VariableDeRole(kVariableNomTube);
  const std::string chemin = VariableDeRole(kVariableCheminTube);
  const std::string tubes = std::filesystem::path(chemin).parent_path().string();
  if (action == "renommer") {
    const int resultat = ::rename(tubes.c_str(), (tubes + "-pris").c_str());
    test::SignalerAuParent(resultat == 0 ? "renomme" : "errno=" + std::to_string(errno));
  } else if (action == "imposteur") {
    TBoucleEvenements boucle;
    THandleCanal ecoute = kAucunCanal;
    test::SignalerAuParent("ecoute=" +
                           std::to_string(EcouterTube(boucle, nom, ModeTube::Octets, 0, 0, true, ecoute)));
    ::mkdir(tubes.c_str(), 0711);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    std::strncpy(adresse.sun_path, chemin.c_str(), sizeof adresse.sun_path - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse), 0) << errno;
    ASSERT_EQ(::listen(socket, 4), 0);
    ASSERT_EQ(::chmod(chemin.c_str(), 0666), 0);
    test::SignalerAuParent("pret");
    std::string ligne;
    std::getline(std::cin, ligne);
    ::close(socket);
  } else if (action == "client") {
    TBoucleEvenements boucle;
    THandleCanal canal = kAucunCanal;
    const int32_t code = ConnecterTube(boucle, nom, ModeTube::Octets, canal);
    std::string lu;
    if (code == ERROR_SUCCESS) {
      char tampon[2] = {};
      std::optional<uint32_t> nombre;
      ASSERT_EQ(LireCanal(boucle, canal, reinterpret_cast<uint8_t*>(tampon), 2,
                          [&](int32_t, uint32_t ANombre) { nombre = ANombre; }),
                ERROR_IO_PENDING);
      ASSERT_TRUE(PomperJusqua(boucle, [&] { return nombre.has_value(); }));
      lu.assign(tampon, *nombre);
      static_cast<void>(FermerHandleCanal(boucle, canal));  // the role ends here
    }
    test::SignalerAuParent("connexion=" + std::to_string(code) + " lu=" + lu);
  }
}

// The role of an account outside the group: connects by hand to the socket
// path and says what came ("fin" when the server closed at once).
TEST(CanauxOverlappedRole, DISABLED_Etranger) {
  ASSERT_TRUE(test::DevenirCompteDeTest(test::kCompteEtrangerDeTest, {}));
  test::SignalerAuParent(test::ConnecterEtLireSocketLocale(VariableDeRole(kVariableCheminTube)));
}

// A runtime folder of root's, shared with the tests' group and made as the
// service unit made it before it asked for the sticky bit (02770): the
// folder's owner adds the bit when it opens it. It lies where the roles'
// accounts can reach it.
class CanauxOverlappedAutresComptes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::optional<std::string> raison = test::RaisonSansAutresComptes(test::kComptesDeTest))
      GTEST_SKIP() << *raison;
    ASSERT_EQ(::chmod(FDossier.Chemin().c_str(), 0711), 0);  // the roles cross it
    ASSERT_EQ(::mkdir(FExecution.c_str(), 0700), 0);
    ASSERT_EQ(::chown(FExecution.c_str(), 0, test::kGroupeProduitDeTest), 0);
    ASSERT_EQ(::chmod(FExecution.c_str(), 02770), 0);
    FChemin = CheminSocketTube(FNom);
    FVariableChemin.emplace(kVariableCheminTube, FChemin.c_str());
  }

  std::unique_ptr<TProcessusEnfant> LancerMembre(const char* AAction) {
    const TVariableEnvironnementTemporaire action(kVariableActionTube, AAction);
    return test::LancerRoleEnfant("CanauxOverlappedRole.DISABLED_MembreDuGroupe");
  }

  TDossierTemporaireTest FDossier{
      test::TemporaireDesComptes(test::kComptesDeTest).value_or(std::filesystem::temp_directory_path())};
  const std::string FExecution = (FDossier.Chemin() / "execution").string();
  const TVariableEnvironnementTemporaire FVariableExecution{"QL_EXECUTION", FExecution.c_str()};
  const std::string FNom = "\\\\.\\pipe\\Comptes\\" + std::to_string(::getpid());
  const TVariableEnvironnementTemporaire FVariableNom{kVariableNomTube, FNom.c_str()};
  std::string FChemin;
  std::optional<TVariableEnvironnementTemporaire> FVariableChemin;
  TBoucleEvenements FBoucle;
};

TEST_F(CanauxOverlappedAutresComptes, UnMembreDuGroupeNeRenommePasLeDossierDesTubes) {
  THandleCanal ecoute = kAucunCanal;
  ASSERT_EQ(EcouterTube(FBoucle, FNom, ModeTube::Octets, 0, 0, true, ecoute), ERROR_SUCCESS);
  struct stat etat {};
  ASSERT_EQ(::stat(FExecution.c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 07777, 03770u);
  auto membre = LancerMembre("renommer");
  EXPECT_EQ(test::LigneRoleEnfant(*membre), "errno=" + std::to_string(EPERM));
  EXPECT_EQ(membre->Attendre(), 0);
  EXPECT_TRUE(std::filesystem::exists(FChemin));
  EXPECT_EQ(FermerHandleCanal(FBoucle, ecoute), ERROR_SUCCESS);
}

// Before any server made the pipe folder, a member of the group makes one
// and serves the pipe's socket path: a client refuses the impostor.
TEST_F(CanauxOverlappedAutresComptes, UnClientRefuseUnServeurDUnAutreCompte) {
  auto imposteur = LancerMembre("imposteur");
  EXPECT_EQ(test::LigneRoleEnfant(*imposteur), "ecoute=" + std::to_string(ERROR_ACCESS_DENIED));
  ASSERT_EQ(test::LigneRoleEnfant(*imposteur), "pret");
  THandleCanal client = kAucunCanal;
  EXPECT_EQ(ConnecterTube(FBoucle, FNom, ModeTube::Octets, client), ERROR_ACCESS_DENIED);
  EXPECT_EQ(client, kAucunCanal);
  EXPECT_EQ(NombreHandlesCanaux(FBoucle), 0u);
  imposteur->EcrireEntree("fin\n");
  EXPECT_EQ(imposteur->Attendre(), 0);
}

// A member of the group (by a supplementary group) is served; an account
// outside it is refused even when the modes were opened to everyone by
// hand, and the channel waiting for a client waits on.
TEST_F(CanauxOverlappedAutresComptes, UnServeurNeSertQueSonCompteEtLesMembresDeSonGroupe) {
  std::vector<TPairTube> refuses;
  THandleCanal ecoute = kAucunCanal;
  ASSERT_EQ(EcouterTube(FBoucle, FNom, ModeTube::Octets, 0, 0, true, ecoute,
                        [&](const TPairTube& APair) { refuses.push_back(APair); }),
            ERROR_SUCCESS);

  THandleCanal serveur = kAucunCanal;
  std::optional<int32_t> accepte;
  ASSERT_EQ(AccepterCanal(FBoucle, ecoute, serveur, [&](int32_t ACode, uint32_t) { accepte = ACode; }),
            ERROR_IO_PENDING);
  auto membre = LancerMembre("client");
  ASSERT_TRUE(PomperJusqua(FBoucle, [&] { return accepte.has_value(); }));
  ASSERT_EQ(accepte, ERROR_SUCCESS);
  static const uint8_t kOk[2] = {'o', 'k'};
  std::optional<int32_t> ecrit;
  ASSERT_EQ(EcrireCanal(FBoucle, serveur, kOk, 2, [&](int32_t ACode, uint32_t) { ecrit = ACode; }), ERROR_IO_PENDING);
  ASSERT_TRUE(PomperJusqua(FBoucle, [&] { return ecrit.has_value(); }));
  EXPECT_EQ(test::LigneRoleEnfant(*membre), "connexion=0 lu=ok");
  EXPECT_EQ(membre->Attendre(), 0);
  EXPECT_TRUE(refuses.empty());

  THandleCanal suivant = kAucunCanal;
  std::optional<int32_t> suivantAccepte;
  ASSERT_EQ(AccepterCanal(FBoucle, ecoute, suivant, [&](int32_t ACode, uint32_t) { suivantAccepte = ACode; }),
            ERROR_IO_PENDING);
  for (const auto& [chemin, mode] : {std::pair{FExecution, 03771}, {FExecution + "/tubes", 02711}, {FChemin, 0666}})
    ASSERT_EQ(::chmod(chemin.c_str(), static_cast<mode_t>(mode)), 0) << chemin;
  auto etranger = test::LancerRoleEnfant("CanauxOverlappedRole.DISABLED_Etranger");
  ASSERT_TRUE(PomperJusqua(FBoucle, [&] { return !refuses.empty(); }));
  EXPECT_EQ(test::LigneRoleEnfant(*etranger), "fin");
  EXPECT_EQ(etranger->Attendre(), 0);
  ASSERT_EQ(refuses.size(), 1u);
  EXPECT_EQ(refuses[0].Utilisateur, test::kCompteEtrangerDeTest);
  EXPECT_EQ(refuses[0].Groupe, test::kCompteEtrangerDeTest);
  EXPECT_EQ(refuses[0].Processus, etranger->Identifiant());
  FBoucle.ExecuterPendant(0);
  EXPECT_FALSE(suivantAccepte);

  EXPECT_EQ(FermerHandleCanal(FBoucle, serveur), ERROR_SUCCESS);
  EXPECT_EQ(FermerHandleCanal(FBoucle, ecoute), ERROR_SUCCESS);
  ASSERT_TRUE(PomperJusqua(FBoucle, [&] { return suivantAccepte.has_value(); }));
  EXPECT_EQ(suivantAccepte, ERROR_OPERATION_ABORTED);
  EXPECT_EQ(FermerHandleCanal(FBoucle, suivant), ERROR_SUCCESS);
}

}  // namespace
}  // namespace ql::test_CanauxOverlapped
