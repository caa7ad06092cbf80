// The rights of the user base's services, declared beside their interfaces
// (QL_DROITS_SERVICE_INVOCABLE): every operation of every interface the
// base's serving list offers, walked from the declarations, called through
// that list (its verifier, TVerificateurDroitsBaseUTI) with no session, a
// forged session and the live session of a potential administrator holding
// none of the base's rights. Each is refused with the answer the services
// give ("Droits insuffisants"; a forged session is refused when the session
// is looked for) before the method runs: the calls carry no parameter
// bytes, so a call let through would fail reading them; and the base is
// unchanged. The operations open to all are the ones listed here. An
// in-process call (no dispatcher) is refused by the same declaration.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/contrats/I_ServicesFamillesLieuxBU.h"
#include "controller/baseutilisateurs/expediteurs/I_ServicesExpediteurs.h"
#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "controller/servicesuti/CreationServicesBaseUTI.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "data/netbase/NetBase.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "framework/texte/Chaine.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/servicesdistants/AppelsRefusesDeTest.h"
#include "tests/controller/servicesuti/BaseServicesUTIDeTest.h"

namespace ql::test_DroitsServicesBaseUTI {
namespace {

using test::kDroitsInsuffisants;
using test::kNonAuthentifie;
using test::kPremierSlot;
using test::OctetsIdSession;

// The number of records of every table, in table order.
std::vector<int32_t> Comptes(TBaseXi& ABase) {
  std::vector<int32_t> comptes;
  for (int32_t i = 0; i < ABase.GetNbTables(); ++i) comptes.push_back(ABase.GetTableParIndex(i)->GetNbArticles());
  return comptes;
}

TEST(DroitsServicesBaseUTI, EveryOperationIsRefusedBeforeItRunsToCallersWithoutItsRight) {
  test::TSessionsControleurDeTest sessions;
  TNetBase* const netBase = sessions.GestionBase->GetNetBase();
  TBaseXiUTI* const base = sessions.GestionBase->GetBase();
  TListeProxiesServicesInvocables& services = *netBase->GetInterlocuteur()->GetServices();
  // What the base's interlocutor serves of its own (the management of its
  // proxies) is left out: the walk is of the services the base creates.
  std::set<TGUID> propres;
  for (const IPtr<IProxyServiceInvocable>& proxy : services.TableauProxies(kTousTypesClients))
    propres.insert(proxy->GetGuidService());
  CreerServicesBaseUtilisateurs(&services, base, netBase, nullptr, nullptr);
  const IPtr<IGestionDonneesAnnexes> annexes = Creer<TGestionDonneesAnnexesSession>(sessions.Gestion, true);

  // A potential administrator's console session stripped of every right the
  // base's services ask.
  const int32_t potentiel = sessions.Utilisateur(u"Potentiel", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const IPtr<ISessionUtilisateur> sansDroit = sessions.Session(gsClientExecutable, potentiel);
  for (const TGUID& droit : {IDroitAdministrationUtilisateurs::IID, IDroitBEE::IID, IDroitGestionServeur::IID,
                             IDroitGestionSecuriteUTI::IID, IDroitGestionNotifsApplicatives::IID,
                             IDroitAdministrationServeur::IID}) {
    sansDroit->GetExtensions().SupprimerExtension(droit);
    sansDroit->SupprimerExtensionVolatile(droit);
  }
  sansDroit->GetExtensions().AjouterExtension(IDroitAdministrationServeur::IID,
                                              Creer<TDroitAdministrationServeur>(0u));

  struct TCas {
    const char* Nom;
    std::vector<uint8_t> Annexes;
    uint32_t Autorisations;
    String Attendu;
  };
  const std::vector<TCas> cas = {
      {"without a session", {}, kOptionSansControleModes, kDroitsInsuffisants},
      {"forged session", OctetsIdSession(CreerGUID()), 0, kNonAuthentifie},
      {"without the right", OctetsIdSession(sansDroit->GetIdSession()), 0, kDroitsInsuffisants},
  };

  const std::vector<int32_t> avant = Comptes(*base);
  std::set<std::string> ouvertes;
  std::set<TGUID> interfaces;
  for (const IPtr<IProxyServiceInvocable>& proxy : services.TableauProxies(kTousTypesClients)) {
    const TGUID guid = proxy->GetGuidService();
    if (propres.contains(guid)) continue;
    const TDeclarationDroitsService* declaration = DroitsServiceDeGuid(guid);
    // Every service the list offers declares its operations' rights.
    ASSERT_NE(declaration, nullptr) << StringVersUtf8(guid.EnTexte());
    interfaces.insert(guid);
    const TDeclarationServiceInvocable& service = declaration->Service();
    for (size_t position = 0; position < service.Methodes.size(); ++position) {
      const std::string nom = std::string(declaration->Nom) + "." + std::string(service.Methodes[position].Nom);
      const std::optional<TDroitOperation> droit = DroitDeclare(*declaration, service.Methodes[position].Nom);
      ASSERT_TRUE(droit.has_value()) << nom;
      if (droit->Niveau == kNiveauLibre && !droit->Capacite && droit->DroitSession.EstNul()) {
        ouvertes.insert(nom);
        continue;
      }
      // Written in the base's terms, which its list's verifier judges.
      EXPECT_FALSE(droit->DroitSession.EstNul()) << nom;
      const int32_t slot = kPremierSlot + static_cast<int32_t>(position);
      for (const TCas& c : cas)
        EXPECT_EQ(MessageLeve([&] {
                    static_cast<void>(services.InvoquerService(guid, slot, {}, c.Annexes, annexes, nullptr,
                                                               c.Autorisations));
                  }),
                  c.Attendu)
            << nom << ", " << c.Nom;
    }
    // Deny by default: a slot past the declared methods is refused too, even
    // to a live session.
    EXPECT_EQ(MessageLeve([&] {
                static_cast<void>(services.InvoquerService(
                    guid, kPremierSlot + static_cast<int32_t>(service.Methodes.size()), {},
                    OctetsIdSession(sansDroit->GetIdSession()), annexes, nullptr, 0));
              }),
              kDroitsInsuffisants)
        << declaration->Nom;
  }
  // One declared interface per service the base creates (the user service
  // serves one interface).
  EXPECT_EQ(interfaces.size(), LignesServicesBaseUtilisateurs().size());
  // What no right guards: the servers telling their own state, a server
  // leaving service (checked to be the caller's own), and the array whose
  // every user's change asks its own right, each refusal in the result.
  EXPECT_EQ(ouvertes, (std::set<std::string>{"IServiceEtatServeurDonnees.ServeurDonneesArrete",
                                             "IServiceEtatServeurDonnees.ServeurDonneesLance",
                                             "IServiceEtatServeurDonnees.ServeurDonneesEnService",
                                             "IServiceEtatServeurSecondaire.ServeurSecondaireArrete",
                                             "IServiceEtatServeurSecondaire.ServeurSecondaireLance",
                                             "IServiceEtatServeurSecondaire.ServeurSecondaireEnService",
                                             "IServiceLicenceServeur.QuitterService",
                                             "IServiceUtilisateur.ForcerChangementMotPasseTableau"}));
  EXPECT_EQ(Comptes(*base), avant);
  // Nothing of a refused call stayed current.
  IPtr<ISessionUtilisateur> restee;
  sessions.Gestion->GetAccesseurSessionCourante()->GetSessionCourante(restee);
  EXPECT_FALSE(restee);
  services.Vider();
}

// A right naming a right interface of the session: both serving sides'
// verifiers grant it only to a session holding that interface. The user
// base's verifier refuses every other caller with "Droits insuffisants" and
// leaves a right in the controller's levels alone to the service that
// declares it.
TEST(DroitsServicesBaseUTI, TheVerifiersReadTheDeclaredRightInterface) {
  const IPtr<TAccesseurSessionDeTest> accesseur = Creer<TAccesseurSessionDeTest>();
  const IPtr<TSessionUtilisateur> avecDroit = TSessionUtilisateur::Creer({});
  avecDroit->AjouterExtension(IDroitBEE::IID, Creer<TDroitBEE>());
  const IPtr<TSessionUtilisateur> sansDroit = TSessionUtilisateur::Creer({});
  const TDroitOperation bee = DroitDeSession<IDroitBEE>();
  const TDroitOperation processus = DroitNiveau(nasProcessusServeur);
  struct TCas {
    const char* Nom;
    IPtr<IVerificateurDroitsOperations> Verificateur;
    IPtr<ISessionUtilisateur> Session;
    TDroitOperation Droit;
    bool Autorise;
    String Message;
  };
  const IPtr<IVerificateurDroitsOperations> base = Creer<TVerificateurDroitsBaseUTI>(accesseur);
  const IPtr<IVerificateurDroitsOperations> controleur = Creer<TVerificateurDroitsControleur>(accesseur);
  const std::vector<TCas> cas = {
      {"base, with the right", base, avecDroit, bee, true, u""},
      {"base, without it", base, sansDroit, bee, false, kDroitsInsuffisants},
      {"base, no session", base, nullptr, bee, false, kDroitsInsuffisants},
      {"base, free", base, nullptr, kDroitLibre, true, u""},
      {"base, another server's level", base, nullptr, processus, false, kDroitsInsuffisants},
      {"controller, with the right", controleur, avecDroit, bee, true, u""},
      {"controller, without it", controleur, sansDroit, bee, false, kDroitsInsuffisants},
      {"controller, no session", controleur, nullptr, bee, false, kNonAuthentifie},
  };
  for (const TCas& c : cas) {
    accesseur->Session = c.Session;
    String message;
    EXPECT_EQ(c.Verificateur->Autoriser(c.Droit, message), c.Autorise) << c.Nom;
    EXPECT_EQ(message, c.Message) << c.Nom;
  }
}

// In the process (a SOAP port calling a service, no dispatcher between), the
// operation checks the right its interface declares, through the base's
// current session: refused without it, the base unchanged; granted with it.
TEST(DroitsServicesBaseUTI, AnInProcessCallIsCheckedByTheDeclaration) {
  struct TCas {
    const char* Nom;
    TDroitOperation Declare;
    test::TDroitsBaseServicesUTIDeTest Droits;
    std::function<void(TBaseXiUTI&)> Appel;
  };
  const std::vector<TCas> cas = {
      {"IServicePaysBU.Creer",
       DroitDeSession<IDroitAdministrationUtilisateurs>(),
       {.AdministrationUtilisateurs = false},
       [](TBaseXiUTI& ABase) {
         uint32_t cree = 0;
         GetServiceBaseUTI<IServicePaysBU>(ABase)->Creer(u"Islande", u"islandaise", u"IS", cree);
       }},
      {"IServiceInformationsExpediteurAsync.CreerAsync", DroitDeSession<IDroitBEE>(), {.BEE = false},
       [](TBaseXiUTI& ABase) {
         GetServiceBaseUTI<IServiceInformationsExpediteurAsync>(ABase)->CreerAsync(TypeInformationsExpediteur{});
       }},
  };
  const std::optional<TDroitOperation>& pays = DroitDeclareMethode<&IServicePaysBU::Creer>();
  const std::optional<TDroitOperation>& expediteur =
      DroitDeclareMethode<&IServiceInformationsExpediteurAsync::CreerAsync>();
  ASSERT_TRUE(pays && expediteur);
  const std::vector<TDroitOperation> declares = {*pays, *expediteur};
  for (size_t i = 0; i < cas.size(); ++i) {
    const TCas& c = cas[i];
    EXPECT_EQ(declares[i].DroitSession, c.Declare.DroitSession) << c.Nom;
    test::TBaseServicesUTIDeTest banc;
    banc.OuvrirSession(c.Droits);
    const std::vector<int32_t> avant = banc.Compte();
    EXPECT_EQ(MessageLeve([&] { c.Appel(*banc.Base); }), kDroitsInsuffisants) << c.Nom;
    EXPECT_EQ(banc.Compte(), avant) << c.Nom;
    // Without any session either.
    banc.Accesseur->Session = nullptr;
    EXPECT_EQ(MessageLeve([&] { c.Appel(*banc.Base); }), kDroitsInsuffisants) << c.Nom;
    EXPECT_EQ(banc.Compte(), avant) << c.Nom;
  }
  // With the right, the country is created.
  test::TBaseServicesUTIDeTest banc;
  const std::vector<int32_t> avant = banc.Compte();
  cas[0].Appel(*banc.Base);
  EXPECT_NE(banc.Compte(), avant);
}

}  // namespace
}  // namespace ql::test_DroitsServicesBaseUTI
