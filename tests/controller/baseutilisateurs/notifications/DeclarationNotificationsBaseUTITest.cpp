// The user base's notification proxies: which interfaces, through which
// invoker, with which authorisation word, and which parameters travel as
// Idents of which table.
#include "controller/baseutilisateurs/notifications/DeclarationNotificationsBaseUTI.h"

#include <gtest/gtest.h>

#include <vector>

#include "controller/baseutilisateurs/I_NotifieurCSModificationDonneesRAMUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/baseutilisateurs/notifications/I_ServicesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/serveurs/I_NotifieurCSChangementEtatServeursUTI.h"
#include "data/netbase/I_NotifieurCSCommandesModifications.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "data/transactions/InvocateursCommandesNotifications.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableau.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_DeclarationNotificationsBaseUTI {
namespace {

// Builds a user base and its net base through the test instantiator, declares the notification
// proxies on that pair, then keeps the resulting list for the tests to inspect. The helpers walk
// from an interface identifier to its description, then through method and parameter to the
// serialiser that shows which table a number belongs to.
class DeclarationNotificationsBaseUTI : public ::testing::Test {
 protected:
  DeclarationNotificationsBaseUTI() {
    TBaseXi* base = nullptr;
    Instanciateur->InstancierBase(0, base, NetBase);
    Base = dynamic_cast<TBaseXiUTI*>(base);
    DeclarerProxiesNotificationsBaseUTI(*Base, dynamic_cast<TNetBaseTrans&>(*NetBase));
    // Read only after the declaration above: the list is held in the fixture's own vector, filled
    // once here.
    Proxies = GestionnaireInvocateursDeBaseXi(*Base).TableauProxies(-1);
  }
  // The body runs before any member is destroyed, so Base can still be used to reach the manager.
  // The members then go in reverse order: Proxies first, then NetBase, and Instanciateur last.
  ~DeclarationNotificationsBaseUTI() override { GestionnaireInvocateursDeBaseXi(*Base).ViderListeProxies(); }

  IPtr<IInfoServiceInvocable> Description(const TGUID& AIID) const {
    // The first proxy with the requested identifier wins. The cast is made on a reference, so a
    // proxy of another class throws std::bad_cast instead of giving a null description.
    for (const IPtr<IProxyServiceInvocable>& proxy : Proxies)
      if (proxy->GetGuidService() == AIID) return dynamic_cast<TProxyGeneriqueServiceInvocable&>(*proxy).GetInfoService();
    // ADD_FAILURE records the failure without leaving the function, which a fatal assertion could
    // not do here because the function returns a value. The caller then receives null.
    ADD_FAILURE() << "no proxy";
    return nullptr;
  }
  // The table whose Idents carry the parameter (nil: a plain number).
  TXiClientServeur_* TableDuParametre(const TGUID& AIID, StringView AMethode, StringView AParametre) const {
    TInfoParametreServiceInvocable* parametre = Description(AIID)->MethodeParNom(AMethode)->ParametreDeChemin(AParametre);
    // An array parameter has a serialiser of its own that wraps the description of its elements.
    // Stepping down to the element lets ANumerosCible be examined exactly like the single
    // ANumeroCible.
    if (auto* tableau = dynamic_cast<TSerialisateurParametreTableau*>(parametre->Serialisateur.Get()))
      parametre = tableau->Elements();
    auto* numero = dynamic_cast<TSerialisateurNumeroArticle*>(parametre->Serialisateur.Get());
    // Null covers two cases: the serialiser is not one for article numbers, or it is one but has
    // no table.
    return numero != nullptr ? numero->GetTable() : nullptr;
  }

  IPtr<TInstanciateurBaseUTIDeTest> Instanciateur = Creer<TInstanciateurBaseUTIDeTest>(nullptr, nullptr);
  IPtr<TNetBase> NetBase;
  TBaseXiUTI* Base = nullptr;
  std::vector<IPtr<IProxyServiceInvocable>> Proxies;
};

TEST_F(DeclarationNotificationsBaseUTI, FiveProxiesInOrderForEveryClientKindWithTheirInvokers) {
  // The order counts as much as the content, since the proxies are compared with this list index
  // by index.
  const std::vector<TGUID> attendus{INotifNotificationApplicative::IID, INotifieurCSModificationDonneesRAMUTI::IID,
                                    INotifieurCSChangementEtatServeursUTI::IID,
                                    INotifieurCSCommandesModifications::IID,
                                    INotifieurCSBesoinSynchroUTIBaseProduit::IID};
  // A fatal check, because the loop below indexes Proxies by the size of the expected list.
  ASSERT_EQ(Proxies.size(), attendus.size());
  for (size_t i = 0; i < attendus.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Proxies[i]->GetGuidService(), attendus[i]);
    EXPECT_EQ(Proxies[i]->GetTypesClients(), kTousTypesClients);
    // The first three go through the database (as commands of the base).
    EXPECT_EQ(dynamic_cast<TNetInvocateurNotifications*>(Proxies[i]->GetInvocateur().Get()) != nullptr, i < 3);
    // The authorisation word is compared for the four other interfaces; this one is left out of
    // the comparison.
    if (attendus[i] != INotifieurCSCommandesModifications::IID) {
      EXPECT_EQ(Description(attendus[i])->GetAutorisationsSpeciales(), kAutorisationsNotificationsBaseUTI);
    }
  }
}

TEST_F(DeclarationNotificationsBaseUTI, NumbersTravelAsIdentsOfTheirTables) {
  auto* const notifications = Base->GetTable<TXiNotificationApplicative>();
  auto* const cibles = Base->GetTable<TXiCibleNotificationApplicative>();
  struct TCas {
    TGUID IID;
    const char16_t* Methode;
    const char16_t* Parametre;
    TXiClientServeur_* Table;
  };
  // Each row names one parameter by interface, method and name, with the table its numbers must
  // refer to. The same parameter name may be expected differently from one method to another:
  // ANumeroNotificationApplicative has a table in SurSuppressionNotification and none in
  // SurModificationTableauCibles.
  const TCas cas[] = {
      {INotifNotificationApplicative::IID, u"SurCreationNotificationApplicativeEnBase",
       u"ANumeroNotificationApplicative", notifications},
      {INotifNotificationApplicative::IID, u"SurMarquageLuPourCible", u"ANumeroCible", cibles},
      {INotifNotificationApplicative::IID, u"SurSuppressionNotification", u"ANumeroNotificationApplicative",
       notifications},
      {INotifNotificationApplicative::IID, u"SurSuppressionTableauCibles", u"ANumerosCible", cibles},
      // The sender's own numbers.
      {INotifNotificationApplicative::IID, u"SurModificationTableauCibles", u"ANumeroNotificationApplicative",
       nullptr},
      {INotifNotificationApplicative::IID, u"SurModificationTableauCibles", u"ANumerosCibleAjoutees", nullptr},
      {INotifieurCSModificationDonneesRAMUTI::IID, u"SurModificationEtatServeurDonnees", u"ANumeroServeurDonnees",
       Base->GetTable<TXiServeurDonnees>()},
      {INotifieurCSModificationDonneesRAMUTI::IID, u"SurModificationEtatServeurSecondaire",
       u"ANumeroServeurSecondaire", Base->GetTable<TXiServeurSecondaire>()},
      {INotifieurCSModificationDonneesRAMUTI::IID, u"SurModificationEtatServeurDonnees", u"AEtat", nullptr},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(String(c.Methode) + u"." + c.Parametre));
    ASSERT_NE(c.Table == nullptr ? Base->GetTable<TXiUtilisateur>() : c.Table, nullptr);
    // Compares addresses, so the serialiser must refer to this base's own table object and not
    // merely to one of the same type.
    EXPECT_EQ(TableDuParametre(c.IID, c.Methode, c.Parametre), c.Table);
  }
}

}  // namespace
}  // namespace ql::test_DeclarationNotificationsBaseUTI
