// The console's user-management service in the process: its contract as an
// administration client receives it, and its answer while no user base is
// open.
#include <gtest/gtest.h>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "controller/servicesdistants/ServiceASGestionUtilisateurs.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_ServiceASGestionUtilisateurs {
namespace {

// Test bench with the service registered in a serving list, over a user-base manager that has no
// base and a journal that records its entries. The destructor empties the list in its body, before
// the members are destroyed, so the list drops its proxies while the service, the journal and the
// manager still exist.
struct TBancServiceASGestionUtilisateurs {
  TBancServiceASGestionUtilisateurs() {
    // Gestion and Journal have their own initialisers, which run before this body, so they can
    // already be handed to the service here.
    Service = CreerService<TServiceASGestionUtilisateurs>(&Liste, nullptr, IPtr<IGestionBaseUtilisateurs>(Gestion),
                                                          IPtr<IAdminJournalEvenement>(Journal));
  }
  ~TBancServiceASGestionUtilisateurs() { Liste.Vider(); }

  TListeProxiesServicesInvocables Liste;
  // Built over a null base. That is the state the second test depends on for its refusals.
  IPtr<TGestionBaseUtilisateursDeTest> Gestion = Creer<TGestionBaseUtilisateursDeTest>(nullptr);
  IPtr<test::TJournalOperationsDeTest> Journal = Creer<test::TJournalOperationsDeTest>();
  IPtr<TServiceASGestionUtilisateurs> Service;
};

TEST(ServiceASGestionUtilisateurs, TheContractIsOfferedToAdministrationClientsOnly) {
  TBancServiceASGestionUtilisateurs banc;
  const IPtr<IProxyServiceInvocable> proxy = banc.Liste.GetProxy(IServiceASGestionUtilisateurs::IID);
  ASSERT_TRUE(proxy);
  // The service's calls must not be made asynchronously, and its client mask must equal the
  // administration kinds exactly, not merely include them.
  EXPECT_FALSE(proxy->GetAsynchronePossible());
  EXPECT_EQ(proxy->GetTypesClients(), kTypesClientsAdministration);
  CreerService<TServiceGestionProxies>(&banc.Liste, nullptr);
  test::VerifierDescriptionContrat(banc.Liste, IServiceASGestionUtilisateurs::IID,
                                   "contrats/IServiceASGestionUtilisateurs.bin", kTypesClientsAdministration);
  // A client kind outside the mask gets an empty description rather than an exception.
  EXPECT_TRUE(test::DescriptionRecue(banc.Liste, IServiceASGestionUtilisateurs::IID, kTypeClientControleur).empty());
}

TEST(ServiceASGestionUtilisateurs, WithoutAnOpenBaseBothOperationsFailAndTheFailedCreationIsJournalled) {
  TBancServiceASGestionUtilisateurs banc;
  int32_t tailleMin = 0;
  TypeOptionsGenerationMotDePasse options;
  EXPECT_EQ(MessageLeve([&] { banc.Service->RecupererOptionsGenerationMotDePasse(tailleMin, options); }),
            u"Aucune base utilisateurs n'est ouverte.");
  // Checked between the two operations, so the single entry counted further down can come from the
  // creation alone and a failed read is known to leave no trace.
  EXPECT_TRUE(banc.Journal->Entrees.empty());
  EXPECT_EQ(MessageLeve([&] {
              banc.Service->CreerPremierSuperAdministrateur(u"Martin", u"Claire", TypeLoginOffusque(u"cmartin"),
                                                            TypeMotDePasseOffusque(u"Secret2026x"));
            }),
            u"Aucune base utilisateurs n'est ouverte.");
  // An assertion rather than an expectation, since the lines below index entry 0 and must not run
  // on an empty journal.
  ASSERT_EQ(banc.Journal->Entrees.size(), 1u);
  EXPECT_EQ(banc.Journal->Entrees[0].Categories, TCategoriesJournal{u"HIST"});
  EXPECT_EQ(banc.Journal->Entrees[0].Niveau, kStatutJournalErreur);
  // The journal's text is a fixed prefix followed by the raised message in parentheses, so a
  // change to that message has to be carried here as well.
  EXPECT_EQ(banc.Journal->Entrees[0].Message,
            u"Echec lors de la création du premier superadministrateur (Aucune base utilisateurs n'est ouverte.)");
}

}  // namespace
}  // namespace ql::test_ServiceASGestionUtilisateurs
