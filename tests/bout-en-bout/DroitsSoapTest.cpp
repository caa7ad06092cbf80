// Every operation of every SOAP port the program serves, taken from the
// ports' own declarations (the operations their WSDL lists, the level each
// declares beside its interface), posted to the real program by a python3
// client under each caller who may not call it: no session, a forged
// session, a potential administrator for what needs more, an administrator
// whose potential administration was withdrawn, and the super administrator
// for what no declaration names. Each call is refused with the access
// check's fault, and the user-base file is the same, byte for byte, before
// and after. The table is made from the declarations, so a new operation is
// in it the day it is declared; one left without a level is refused to all.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controller/soap/ControleAccesSoapControleur.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "framework/texte/Chaine.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/commun/JsonDeTest.h"

namespace ql::test_DroitsSoap {
namespace {

using nlohmann::json;

const std::string kNonAuthentifie = "L'accès est interdit aux utilisateurs non authentifiés.";
const std::string kDroitsInsuffisants = "Droits insuffisants";

// The callers of droits_soap.py.
constexpr const char* kSansSession = "sans-session";
constexpr const char* kForgee = "forgee";
constexpr const char* kPotentiel = "potentiel";
constexpr const char* kRetire = "retire";
constexpr const char* kSuper = "super";

// One operation of the table: where it is posted and what each caller who
// may not call it receives.
struct TAppelRefuse {
  std::string Wsdl, Port, Operation;
  std::map<std::string, std::string> Attendus;
};

// The refusals the level of an operation gives each caller below it; none
// for a level open to all. The first super administrator exists: its
// creation's session is no one's any more.
std::map<std::string, std::string> RefusDuNiveau(std::optional<TypeNiveauAccesSoap> ANiveau) {
  if (!ANiveau)
    return {{kSansSession, kNonAuthentifie}, {kForgee, kNonAuthentifie}, {kPotentiel, kDroitsInsuffisants},
            {kRetire, kDroitsInsuffisants}, {kSuper, kDroitsInsuffisants}};
  switch (*ANiveau) {
    case nasSansSession:
      return {};
    case nasCreationPremierSuperAdministrateur:
      return {{kSansSession, kDroitsInsuffisants}, {kForgee, kDroitsInsuffisants}, {kPotentiel, kDroitsInsuffisants},
              {kRetire, kDroitsInsuffisants}, {kSuper, kDroitsInsuffisants}};
    case nasSession:
      return {{kSansSession, kNonAuthentifie}, {kForgee, kNonAuthentifie}};
    case nasAdministrateur:
      return {{kSansSession, kNonAuthentifie}, {kForgee, kNonAuthentifie}, {kRetire, kDroitsInsuffisants}};
    case nasSessionPremiereConnexion:
    case nasSuperAdministrateur:
    case nasProcessusServeur:
    // The levels of calls over TCP and the local socket: no port's.
    case nasSessionRefusDroitsInsuffisants:
    case nasServiceServeurHttp:
    case nasServeurSuperAdministrateur:
    case nasSuperAdministrateurValide:
      return {{kSansSession, kNonAuthentifie}, {kForgee, kNonAuthentifie}, {kPotentiel, kDroitsInsuffisants},
              {kRetire, kDroitsInsuffisants}};
  }
  return {};
}

// The table of the ports AChoisir keeps, walked from the registered ports:
// each one's operations as its WSDL lists them, each with the level the
// access table (made from the declarations) gives it. The operations open
// to all go to AOuvertes.
std::vector<TAppelRefuse> TableAppelsRefuses(const std::function<bool(std::u16string_view)>& AChoisir,
                                             std::vector<std::string>& AOuvertes) {
  const TControleAccesSoapControleur controle(nullptr, nullptr, kPrefixeActionSoapServices);
  const TypeRecensementServiceSoap recensement{kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices,
                                               kOptionsInvocationServicesSoap};
  std::vector<TAppelRefuse> appels;
  for (const TypeServiceSoapControleur& service : ServicesSoapControleur()) {
    if (service.DeclarerPort == nullptr || !AChoisir(service.NomPort)) continue;
    const TInterfaceSoap& interface = service.DeclarerPort(String(service.NomPort), recensement);
    // A served port declares a level for each operation its WSDL lists, in
    // the same order.
    if (service.EnregistrerClasse != nullptr) {
      EXPECT_NE(service.Droits, nullptr) << StringVersUtf8(String(service.NomPort));
      std::vector<std::string> declares, listes;
      if (service.Droits != nullptr)
        for (const TDroitMethodeDeclare& droit : service.Droits().Droits) declares.emplace_back(droit.Methode);
      for (const TOperationSoap& operation : interface.Operations) listes.emplace_back(operation.Nom);
      EXPECT_EQ(declares, listes) << StringVersUtf8(String(service.NomPort));
    }
    for (const TOperationSoap& operation : interface.Operations) {
      const String action = String(kPrefixeActionSoapServices) + u"-Port" + String(service.NomPort) + u"#" +
                            Utf8VersString(std::string(operation.Nom));
      TAppelRefuse appel{StringVersUtf8(String(service.NomWsdl)), StringVersUtf8(String(service.NomPort)),
                         std::string(operation.Nom), RefusDuNiveau(controle.NiveauAction(action))};
      if (appel.Attendus.empty())
        AOuvertes.push_back(appel.Port + "#" + appel.Operation);
      else
        appels.push_back(std::move(appel));
    }
  }
  return appels;
}

// The suite's cases share one program, started by the first with its first
// super administrator: each case's callers are users of its own, and its
// calls are refused before they change anything.
class DroitsSoap : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  static void SetUpTestSuite() {
    PartagerProgrammeDansLaSuite();
    FSessionSuper.clear();
    FCas = 0;
  }
  static void TearDownTestSuite() { FinirProgrammeDeLaSuite(); }

  // The products' TCP server on a free loopback port, not the default one
  // another controller of a test running meanwhile may hold.
  void SetUp() override {
    const bool premier = FSuite->Port == 0;
    TProgrammeBoutEnBoutDeTest::SetUp();
    if (HasFatalFailure()) return;
    if (premier) EcrireParametresServeurTcpPortLibre();
  }
  // Starts the program with its first super administrator (the suite's
  // first case), posts every call of the table and checks each answer and
  // the user-base file.
  void VerifierRefus(const std::vector<TAppelRefuse>& AAppels) {
    ASSERT_FALSE(AAppels.empty());
    if (ProgrammeDeLaSuite() == nullptr) {
      std::string pret;
      GarderPourLaSuite(Demarrer(pret));
      ASSERT_TRUE(pret.starts_with(test::kPret)) << pret;
      TAdministrateurBoutEnBout admin;
      ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
      FSessionSuper = admin.IdSession;
    }
    // The callers this case makes: logins of its own.
    const auto script = LancerScriptZeep("droits_soap.py", {FSessionSuper, "-" + std::to_string(++FCas)});
    const test::TGardeDelai garde(script->Identifiant());
    const std::optional<std::string> prete = script->LireLigne();
    ASSERT_TRUE(prete && prete->starts_with("PRET ")) << prete.value_or("<end>");
    const std::filesystem::path fichier = FDossierDonnees / "Planning.profils";
    const std::string avant = test::LireFichier(fichier);
    ASSERT_FALSE(avant.empty());

    json liste = json::array();
    for (const TAppelRefuse& appel : AAppels) {
      json cas = json::array();
      for (const auto& [nom, attendu] : appel.Attendus) cas.push_back(nom);
      liste.push_back({appel.Wsdl, appel.Port, appel.Operation, cas});
    }
    ASSERT_TRUE(script->EcrireEntree(liste.dump() + "\n"));
    script->FermerEntree();
    std::map<std::string, std::string> recus;
    std::vector<std::string> autres;
    while (const std::optional<std::string> ligne = script->LireLigne()) {
      if (!ligne->starts_with("APPEL ")) {
        autres.push_back(*ligne);
        continue;
      }
      const json recu = test::LireJsonSansExceptions(ligne->substr(6));
      ASSERT_TRUE(recu.is_array() && recu.size() == 4) << *ligne;
      recus[recu[0].get<std::string>() + "#" + recu[1].get<std::string>() + " " + recu[2].get<std::string>()] =
          recu[3].get<std::string>();
    }
    EXPECT_EQ(script->Attendre(), 0) << ::testing::PrintToString(autres);
    EXPECT_EQ(autres, std::vector<std::string>{"FIN"});
    size_t nombre = 0;
    for (const TAppelRefuse& appel : AAppels)
      for (const auto& [nom, attendu] : appel.Attendus) {
        ++nombre;
        const std::string cle = appel.Wsdl + "#" + appel.Operation + " " + nom;
        EXPECT_EQ(recus[cle], attendu) << cle;
      }
    EXPECT_EQ(recus.size(), nombre);
    EXPECT_TRUE(test::LireFichier(fichier) == avant) << "the user-base file changed";
  }

  static inline std::string FSessionSuper;
  static inline int FCas = 0;
};

bool PortGestionUtilisateurs(std::u16string_view APort) { return APort == u"GestionUtilisateurs"; }
bool PortInfosServeurs(std::u16string_view APort) { return APort == u"InfosServeurs"; }

// The user-management port: only the hosting console's logins and the
// question whether the first super administrator is missing are open.
TEST_F(DroitsSoap, EveryOperationOfTheUserManagementPortIsRefusedBelowItsLevel) {
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::string> ouvertes;
  const std::vector<TAppelRefuse> appels = TableAppelsRefuses(&PortGestionUtilisateurs, ouvertes);
  EXPECT_EQ(std::set<std::string>(ouvertes.begin(), ouvertes.end()),
            (std::set<std::string>{"GestionUtilisateurs#GetConnexionExterneAutorisee",
                                   "GestionUtilisateurs#GetConnexionAdministrateurServeurAutorisee",
                                   "GestionUtilisateurs#VerifierAccesUrlConsoleHebergement",
                                   "GestionUtilisateurs#VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur",
                                   "GestionUtilisateurs#DemandeGenerationMotDePasseTelechargementCertificat",
                                   "GestionUtilisateurs#VerifierAutorisationTelechargementCertificatAdministrateur",
                                   "GestionUtilisateurs#NecessiteCreationPremierSuperAdministrateur"}));
  VerifierRefus(appels);
}

TEST_F(DroitsSoap, EveryOperationOfTheServersPortIsRefusedBelowItsLevel) {
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::string> ouvertes;
  const std::vector<TAppelRefuse> appels = TableAppelsRefuses(&PortInfosServeurs, ouvertes);
  EXPECT_EQ(ouvertes, std::vector<std::string>{});
  VerifierRefus(appels);
}

// Every other port, served or only declared (a port without a class
// declares no level: all its operations are refused, to everyone).
TEST_F(DroitsSoap, EveryOperationOfTheOtherPortsIsRefusedBelowItsLevel) {
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::string> ouvertes;
  const std::vector<TAppelRefuse> appels = TableAppelsRefuses(
      [](std::u16string_view APort) { return !PortGestionUtilisateurs(APort) && !PortInfosServeurs(APort); },
      ouvertes);
  EXPECT_EQ(ouvertes, std::vector<std::string>{});
  VerifierRefus(appels);
}

}  // namespace
}  // namespace ql::test_DroitsSoap
