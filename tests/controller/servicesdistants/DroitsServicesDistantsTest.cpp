// Every operation of every remote interface that declares its rights
// (QL_DROITS_SERVICE_INVOCABLE), walked from the registered declarations
// (the SOAP ports aside: tests/bout-en-bout/DroitsSoapTest.cpp; the user
// base's services too, checked on the base's own list by its own
// verifier: DroitsServicesBaseUTITest.cpp beside this one), called
// through the serving list of the controller's kind with its verifier: a
// request that names no session (the caller's options saying it carries
// none), one that names a forged session, and one under the live session of
// a potential administrator holding no server capability and no server
// process. Each is refused with the dispatcher's message before the method
// runs: the interfaces are served by descriptions without a service object,
// so a call let through would fail another way. The operations open to all
// are the ones listed here. That every service the controller's serving
// lists offer has a declaration to walk is checked on the lists the real
// application builds (ApplicationCastellan.LesServicesDistantsSontPubliesDansLOrdre).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "comm/interlocuteurs/ServiceGestionProxies.h"
#include "controller/servicesdistants/I_ServiceSystemeFichiersADistance.h"
#include "controller/servicesdistants/ServiceASAuthentification.h"
#include "controller/servicesdistants/ServicesLoginParTokenControleur.h"
#include "controller/servicesuti/CreationServicesBaseUTI.h"
#include "data/netbase/NetBase.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/base/HachageGUID.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/texte/Chaine.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/servicesdistants/AppelsRefusesDeTest.h"
#include "tests/controller/soap/ServiceSoapFrameDeTest.h"

namespace ql::test_DroitsServicesDistants {
namespace {

using test::kDroitsInsuffisants;
using test::kNonAuthentifie;
using test::kPremierSlot;
using test::OctetsIdSession;

TEST(DroitsServicesDistants, EveryDeclaredOperationIsRefusedToCallersWithoutItsRight) {
  test::TSessionsControleurDeTest sessions;
  const IPtr<IAccesseurLectureSessionCourante> courante(sessions.Gestion->GetAccesseurSessionCourante());
  TListeProxiesServicesInvocables services;
  services.SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(courante));
  const IPtr<IGestionDonneesAnnexes> annexes = Creer<TGestionDonneesAnnexesSession>(sessions.Gestion, true);

  // A potential administrator's console session stripped of every server
  // capability: an administrator lacking the rights.
  const int32_t potentiel = sessions.Utilisateur(u"Potentiel", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const IPtr<ISessionUtilisateur> sansDroit = sessions.Session(gsClientExecutable, potentiel);
  sansDroit->GetExtensions().SupprimerExtension(IDroitAdministrationServeur::IID);
  sansDroit->GetExtensions().AjouterExtension(IDroitAdministrationServeur::IID,
                                              Creer<TDroitAdministrationServeur>(0u));

  // The SOAP ports, the test port among them, are checked by the SOAP
  // access table.
  std::set<TGUID> portsSoap{test::ISWFrameDeTest::IID};
  for (const TypeServiceSoapControleur& port : ServicesSoapControleur())
    if (port.Droits != nullptr) portsSoap.insert(port.Droits().Guid);
  // The user base's services, as its list serves them, and the test services
  // built on their frame.
  std::set<TGUID> baseUtilisateurs;
  {
    TListeProxiesServicesInvocables liste;
    CreerServicesBaseUtilisateurs(&liste, sessions.GestionBase->GetBase(), sessions.GestionBase->GetNetBase(),
                                  nullptr, nullptr);
    for (const IPtr<IProxyServiceInvocable>& proxy : liste.TableauProxies(kTousTypesClients))
      baseUtilisateurs.insert(proxy->GetGuidService());
  }
  const auto servicesDeTestBaseUTI = [](std::string_view ANom) {
    return ANom.starts_with("IServiceDeTestBaseUTI") || ANom.starts_with("IServiceEssaiCadreUTI") ||
           ANom.ends_with("DeTest");
  };

  struct TCas {
    const char* Nom;
    std::vector<uint8_t> Annexes;
    uint32_t Autorisations;
    String Attendu;
  };
  const std::vector<TCas> cas = {
      {"without a session", {}, kOptionSansControleModes, kNonAuthentifie},
      {"forged session", OctetsIdSession(CreerGUID()), 0, kNonAuthentifie},
      {"without the right", OctetsIdSession(sansDroit->GetIdSession()), 0, kDroitsInsuffisants},
  };

  std::set<std::string> ouvertes, refusesParLaMethode;
  size_t interfaces = 0, appels = 0;
  for (const TDeclarationDroitsService* declaration : DeclarationsDroitsServices()) {
    if (portsSoap.contains(declaration->Guid) || baseUtilisateurs.contains(declaration->Guid) ||
        servicesDeTestBaseUTI(declaration->Nom))
      continue;
    ++interfaces;
    const TDeclarationServiceInvocable& service = declaration->Service();
    services.AjouterProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create(service), kTousTypesClients, false));
    for (size_t position = 0; position < service.Methodes.size(); ++position) {
      const std::string nom = std::string(declaration->Nom) + "." + std::string(service.Methodes[position].Nom);
      const std::optional<TDroitOperation> droit = DroitDeclare(*declaration, service.Methodes[position].Nom);
      // A method of a declared interface without a right is refused to
      // everyone; the declaration names them all.
      EXPECT_TRUE(droit.has_value()) << nom;
      if (droit && droit->Niveau == nasSansSession && !droit->Capacite) {
        ouvertes.insert(nom);
        continue;
      }
      // Its refusal is the method's answer (a callback told of it), tested
      // with the service.
      if (droit && droit->RefusParLaMethode) {
        refusesParLaMethode.insert(nom);
        continue;
      }
      const int32_t slot = kPremierSlot + static_cast<int32_t>(position);
      // Any live session holds what only asks for one.
      const bool sessionSuffit = droit && !droit->Capacite &&
                                 (droit->Niveau == nasSession || droit->Niveau == nasSessionRefusDroitsInsuffisants);
      // That level refuses a caller naming no session as a lacking right (a
      // forged one is refused before, when the session is looked for).
      const bool refusCommeDroit = droit && RefusSansSessionCommeDroit(droit->Niveau);
      for (const TCas& c : cas) {
        if (sessionSuffit && c.Attendu == kDroitsInsuffisants) continue;
        ++appels;
        EXPECT_EQ(MessageLeve([&] {
                    static_cast<void>(services.InvoquerService(declaration->Guid, slot, {}, c.Annexes, annexes,
                                                               nullptr, c.Autorisations));
                  }),
                  refusCommeDroit && c.Annexes.empty() ? kDroitsInsuffisants : c.Attendu)
            << nom << ", " << c.Nom;
      }
    }
  }
  EXPECT_GE(interfaces, 7u);
  EXPECT_GT(appels, 0u);
  // What no session needs: readings whose calls carry none, the login
  // services' list, the connection's constraints and the proxies asked
  // before any login, and the login steps, which carry their own
  // credentials (CAS's TLS channel and ticket checks among them).
  const std::vector<std::string> etapesLogin = {"InitialiserLogin", "SeLoguer", "SeDeloguer"};
  std::set<std::string> attendues = {"IManagerServiceLogin.VerifierCas",
                                     "IManagerServiceLogin.RecupererConfigurations",
                                     "IServiceSecuriteServeurTCP.GetNiveauSecurite",
                                     "IServiceVerificationContraintesApplicatives.VerifierContraintesApplicatives",
                                     "IServiceASAdministrationDistance.GetParametresAdministration",
                                     "IServiceASPublicationServeurLicences.GetParametresPublication",
                                     "IServiceASPublicationServeurLicences.GetInfosEtatServeur",
                                     "IServiceGestionProxies.RecupererProxies",
                                     "IServiceLoginQuorlane.IdentifierUtilisateur",
                                     "IServiceLoginQuorlane.AuthentifierUtilisateur",
                                     "IServiceLoginQuorlane.FermerSessionUtilisateurDId",
                                     "IServiceASAuthentificationAsync.SeDeloguer",
                                     "IServiceLoginCAS.EchangeTLS",
                                     "IServiceLoginCAS.VerifierIdentifiantCAS",
                                     "IServiceLoginCAS.VerifierTicketCAS",
                                     "IServiceLoginSaml.EchangeTLS",
                                     "IServiceLoginSaml.VerifierJetonSaml",
                                     "IServiceLoginWsFed.EchangeTLS",
                                     "IServiceLoginWsFed.VerifierJetonSaml"};
  for (const std::string& etape : etapesLogin) {
    attendues.insert("IServiceLoginQuorlane." + etape);
    attendues.insert("IServiceLoginParTokenCastellan." + etape);
    attendues.insert("IServiceLoginCAS." + etape);
    attendues.insert("IServiceLoginSaml." + etape);
    attendues.insert("IServiceLoginWsFed." + etape);
  }
  for (const char* etape : {"AuthentificationNecessaire", "InitialiserLogin", "IdentifierUtilisateur",
                            "AuthentifierUtilisateur", "SeLoguer", "GetModeDeverrouillageSpecialHebergement",
                            "BaseUtilisateursPrete"})
    attendues.insert(std::string("IServiceASAuthentification.") + etape);
  EXPECT_EQ(ouvertes, attendues);
  // The remote file operations answer their refusal through their callback;
  // the first super administrator's creation journals a refusal as a failed
  // creation.
  std::set<std::string> parLaMethode{"IServiceASGestionUtilisateurs.CreerPremierSuperAdministrateur"};
  for (const char* operation : {"GetInfosServeur", "GetPartageMemorises", "TestAccesChemin", "GetRepertoiresFils",
                                "GetRepertoiresEtFichiers", "CreerDossier", "RenommerDossier", "EditerPartage",
                                "RecupererContenuFichier", "EnregistrerContenuFichier"})
    parLaMethode.insert(std::string("IServiceSystemeFichiersADistance.") + operation);
  EXPECT_EQ(refusesParLaMethode, parLaMethode);
  // Nothing of a refused call stayed current.
  IPtr<ISessionUtilisateur> restee;
  courante->GetSessionCourante(restee);
  EXPECT_FALSE(restee);
}

}  // namespace
}  // namespace ql::test_DroitsServicesDistants

namespace ql::test_DroitsServicesDistants {
namespace {

// The login services' privileged callers: the verifier lets in exactly the
// session each level names (the valid super-administrator's level is shown
// through the token service's own test, which needs a user with a
// password).
TEST(DroitsServicesDistants, TheLoginServicesLevelsLetInOnlyTheirCaller) {
  test::TSessionsControleurDeTest sessions;
  const IPtr<TGestionSessionCourante> courante = Creer<TGestionSessionCourante>();
  const IPtr<TVerificateurDroitsControleur> verificateur =
      Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(courante));
  const int32_t super = sessions.Utilisateur(u"Super", {FU_SuperAdministrateur});
  const int32_t simple = sessions.Utilisateur(u"Simple", {FU_UtilisateurBase});
  const auto session = [&](TypeGenreApplicationQuorlane AGenre, int32_t AIdent) {
    TypeCreationSessionClientExecutable creation;
    creation.Produit = PQL_KX;
    creation.GenreApplication = AGenre;
    creation.IdInterlocuteur = CreerGUID();
    creation.Acces.IdentUtilisateur = AIdent;
    return sessions.Gestion->CreerSessionClientExecutable(creation);
  };
  struct TCas {
    const char* Nom;
    IPtr<ISessionUtilisateur> Session;
    bool ServiceHttp, ServeurSuper;
  };
  const TCas cas[] = {
      {"a super-administrator's HTTP server", session(KAP_ServeurHttp, super), true, true},
      {"a super-administrator's data server", session(KAP_ServeurDonnees, super), false, true},
      {"a super-administrator's product client", session(KAP_Client, super), false, true},
      {"a plain user's HTTP server", session(KAP_ServeurHttp, simple), false, false},
      {"no session", nullptr, false, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    courante->SetSessionCourante(c.Session);
    for (const auto& [niveau, attendu] : {std::pair{nasServiceServeurHttp, c.ServiceHttp},
                                          std::pair{nasServeurSuperAdministrateur, c.ServeurSuper}}) {
      String message;
      EXPECT_EQ(verificateur->Autoriser(DroitNiveau(niveau), message), attendu) << static_cast<int>(niveau);
      EXPECT_EQ(message, attendu ? String() : kDroitsInsuffisants);
    }
  }
  courante->SetSessionCourante(nullptr);
}

}  // namespace
}  // namespace ql::test_DroitsServicesDistants
