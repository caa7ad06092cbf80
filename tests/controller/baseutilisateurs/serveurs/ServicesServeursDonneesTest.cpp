/*
 * Checks that the server contracts of the user base keep their description and carry their
 * parameters intact from a client's proxy to the implementation. A bench serves all the contracts
 * to one in-process client, and the test implementations write each call into a shared journal.
 * One test compares the descriptions with stored fixtures, another makes calls from a table and
 * compares the journal line and the out number. The last leaves the client out and sends the
 * notifications through multicast invokers to two subscribers each.
 */
#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "controller/baseutilisateurs/I_NotifieurCSModificationDonneesRAMUTI.h"
#include "controller/baseutilisateurs/serveurs/I_NotifieurCSChangementEtatServeursUTI.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/controller/baseutilisateurs/serveurs/ServicesServeursDeTest.h"

namespace ql::test_ServicesServeursDonnees {
namespace {

// The same value as the one the test services declare their proxies with, so that the client and
// the services agree.
constexpr uint32_t kTypeClient = test::kTypeClientServicesServeurs;
using TJournal = test::TJournalAppels;
using test::TServiceDeTest;
using test::Appel;
using test::TexteValeur;
using test::TEtatServeurDonnees;
using test::TEtatServeurSecondaire;
using test::TModeleServeurDonnees;
using test::TServeurDonnees;
using test::TServeurDonneesAsync;
using test::TServeurSecondaire;
using test::TUtilisateurServeurDonnees;
using test::TUtilisateurServeurDonneesAsync;

// The subscribers of the two notifications.
class TAbonneModificationDonneesRAM : public TServiceDeTest<INotifieurCSModificationDonneesRAMUTI> {
 public:
  using TServiceDeTest::TServiceDeTest;
  // The third parameter is raw bytes, which the journal shows as a list of decimal numbers.
  void SurModificationEtatServeurDonnees(uint32_t A, TypeEtatServeur B, const std::vector<uint8_t>& C) override {
    Noter("SurModificationEtatServeurDonnees", A, B, C);
  }
  void SurModificationEtatServeurSecondaire(uint32_t A, TypeEtatServeur B, const std::vector<uint8_t>& C) override {
    Noter("SurModificationEtatServeurSecondaire", A, B, C);
  }
};

class TAbonneChangementEtatServeurs : public TServiceDeTest<INotifieurCSChangementEtatServeursUTI> {
 public:
  using TServiceDeTest::TServiceDeTest;
  void SurChangementEtatServeursUTI() override { Noter("SurChangementEtatServeursUTI"); }
};

// Every contract served to one client over the in-process connection.
struct TBanc {
  // The pointers that CreerService returns are not kept: from here on the services are reached
  // through the client, by contract. All of them write into the one journal.
  TBanc() {
    CreerService<TServeurDonnees>(&Client.Services, Journal);
    CreerService<TServeurDonneesAsync>(&Client.Services, Journal);
    CreerService<TServeurSecondaire>(&Client.Services, Journal);
    CreerService<TEtatServeurDonnees>(&Client.Services, Journal);
    CreerService<TEtatServeurSecondaire>(&Client.Services, Journal);
    CreerService<TModeleServeurDonnees>(&Client.Services, Journal);
    CreerService<TUtilisateurServeurDonnees>(&Client.Services, Journal);
    CreerService<TUtilisateurServeurDonneesAsync>(&Client.Services, Journal);
    CreerService<TAbonneModificationDonneesRAM>(&Client.Services, Journal);
    CreerService<TAbonneChangementEtatServeurs>(&Client.Services, Journal);
  }
  // Declared before the client and therefore destroyed after it, so the reference that the
  // services hold stays valid while the client and its list of services go away.
  TJournal Journal;
  test::TClientBoucleLocale Client{kTypeClient};
};

// A contract's identifier and the file that holds the description expected for it.
struct TContrat {
  TGUID IID;
  const char* Fixture;
};

// The same ten contracts that TBanc serves. The table is kept by hand: a contract added to the
// bench is checked against a fixture only if it also gets a row here.
const TContrat kContrats[] = {
    {IServiceServeurDonnees::IID, "contrats/ServiceServeurDonnees.bin"},
    {IServiceServeurDonneesAsync::IID, "contrats/ServiceServeurDonneesAsync.bin"},
    {IServiceServeurSecondaire::IID, "contrats/ServiceServeurSecondaire.bin"},
    {IServiceEtatServeurDonnees::IID, "contrats/ServiceEtatServeurDonnees.bin"},
    {IServiceEtatServeurSecondaire::IID, "contrats/ServiceEtatServeurSecondaire.bin"},
    {IServiceModeleServeurDonnees::IID, "contrats/ServiceModeleServeurDonnees.bin"},
    {IServiceUtilisateurServeurDonnees::IID, "contrats/ServiceUtilisateurServeurDonnees.bin"},
    {IServiceUtilisateurServeurDonneesAsync::IID, "contrats/ServiceUtilisateurServeurDonneesAsync.bin"},
    {INotifieurCSModificationDonneesRAMUTI::IID, "contrats/NotifieurCSModificationDonneesRAMUTI.bin"},
    {INotifieurCSChangementEtatServeursUTI::IID, "contrats/NotifieurCSChangementEtatServeursUTI.bin"},
};

TEST(ServicesServeursDonnees, EachContractsReceivedDescriptionIsItsFixture) {
  TBanc banc;
  // One bench serves the whole loop; the trace names the fixture, which tells which contract
  // differs when a check fails.
  for (const TContrat& contrat : kContrats) {
    SCOPED_TRACE(contrat.Fixture);
    test::VerifierDescriptionContrat(banc.Client.Services, contrat.IID, contrat.Fixture, kTypeClient);
  }
}

// One call of an operation through the client's proxy: the line the test
// implementation writes, and the out number it answers (0: none).
struct TCas {
  const char* Nom;
  // The client comes in as a parameter, so the table can be built before the bench exists and the
  // same cases could run on any client of this type.
  std::function<uint32_t(test::TClientBoucleLocale&)> Appeler;
  std::string Attendu;
  // What the call hands back: an operation without an out number returns a literal 0 from its
  // case.
  uint32_t NumeroCree;
};

TEST(ServicesServeursDonnees, CallsReachTheImplementationsWithEveryParameter) {
  // Holds a text with accented letters beside plain ones, so the lists also test that characters
  // outside ASCII survive the journey.
  const std::vector<String> adresses{u"10.0.0.1", u"fe80::1", u"hôte-é"};
  TGUID guid;
  // The first two parts have their top bit set and the third begins with a zero digit, so a sign,
  // a width or a byte order gone wrong would change the text.
  guid.D1 = 0xA1B2C3D4;
  guid.D2 = 0xE5F6;
  guid.D3 = 0x0718;
  guid.D4 = {1, 2, 3, 4, 5, 6, 7, 0xFF};
  // The lambdas take "auto&", which makes the type of c dependent; hence the word "template"
  // before Service, without which the angle brackets would not be read as template arguments.
  const std::vector<TCas> cas = {
      {"IServiceServeurDonnees.Creer",
       [](auto& c) {
         // Starts at 0, which no creating operation answers, so an out number lost on the way back
         // shows up as 0 instead of 41.
         uint32_t n = 0;
         c.template Service<IServiceServeurDonnees>()->Creer(u"Serveur é", true, n);
         return n;
       },
       "Creer('Serveur é', true)", 41},
      {"IServiceServeurDonnees.Dupliquer",
       [](auto& c) {
         uint32_t n = 0;
         c.template Service<IServiceServeurDonnees>()->Dupliquer(7, false, n);
         return n;
       },
       "Dupliquer(7, false)", 44},
      {"IServiceServeurDonnees.ModifierAdressesIpLocales",
       [&](auto& c) {
         // 4000000000 is beyond the signed 32-bit range and would come out negative if the number
         // were treated as signed.
         c.template Service<IServiceServeurDonnees>()->ModifierAdressesIpLocales(4000000000u, adresses);
         return 0u;
       },
       "ModifierAdressesIpLocales(4000000000, ['10.0.0.1','fe80::1','hôte-é'])", 0},
      {"IServiceServeurDonnees.ModifierPortTcpPublic",
       [](auto& c) {
         // The largest 16-bit value: it would come out as -1 if it were read as signed.
         c.template Service<IServiceServeurDonnees>()->ModifierPortTcpPublic(3, 65535);
         return 0u;
       },
       "ModifierPortTcpPublic(3, 65535)", 0},
      {"IServiceServeurDonnees.SupprimerTableau",
       [](auto& c) {
         // 0 and 4294967295 are the two ends of the 32-bit range, set beside an ordinary number.
         c.template Service<IServiceServeurDonnees>()->SupprimerTableau({5, 0, 4294967295u});
         return 0u;
       },
       "SupprimerTableau([5,0,4294967295])", 0},
      {"IServiceServeurDonnees.AppliquerUnModele",
       [](auto& c) {
         c.template Service<IServiceServeurDonnees>()->AppliquerUnModele(2, 9);
         return 0u;
       },
       "AppliquerUnModele(2, 9)", 0},
      {"IServiceServeurDonneesAsync.ModifierNomBaseAssociee",
       [](auto& c) {
         c.template Service<IServiceServeurDonneesAsync>()->ModifierNomBaseAssociee(6, u"Base 2026");
         return 0u;
       },
       "ModifierNomBaseAssociee(6, 'Base 2026')", 0},
      {"IServiceServeurSecondaire.CreerAvecGUID",
       [](auto& c) {
         uint32_t n = 0;
         // The enumeration is expected as "#3", which ties the test to the numeric value of
         // GSS_ClientEchangeData: renumbering that type would make the case fail.
         c.template Service<IServiceServeurSecondaire>()->CreerAvecGUID(3, u"{G}", GSS_ClientEchangeData, u"pub",
                                                                         u"/racine", n);
         return n;
       },
       "CreerAvecGUID(3, '{G}', #3, 'pub', '/racine')", 42},
      {"IServiceServeurSecondaire.ModifierChiffre",
       [](auto& c) {
         c.template Service<IServiceServeurSecondaire>()->ModifierChiffre(8, true);
         return 0u;
       },
       "ModifierChiffre(8, true)", 0},
      {"IServiceServeurSecondaire.ModifierAdressesIpLocalesDonnees",
       [](auto& c) {
         // An empty list has to arrive as a list without elements, written "[]", and must not
         // upset the number before it.
         c.template Service<IServiceServeurSecondaire>()->ModifierAdressesIpLocalesDonnees(8, {});
         return 0u;
       },
       "ModifierAdressesIpLocalesDonnees(8, [])", 0},
      {"IServiceEtatServeurDonnees.ServeurDonneesLance",
       [&](auto& c) {
         // The addresses are captured by reference; that holds because they are declared before
         // the table in the same test and so outlive it.
         c.template Service<IServiceEtatServeurDonnees>()->ServeurDonneesLance(1, u"poste", adresses);
         return 0u;
       },
       "ServeurDonneesLance(1, 'poste', ['10.0.0.1','fe80::1','hôte-é'])", 0},
      {"IServiceEtatServeurDonnees.ServeurDonneesArrete",
       [](auto& c) {
         // A negative code, to see that the sign survives.
         c.template Service<IServiceEtatServeurDonnees>()->ServeurDonneesArrete(1, -5);
         return 0u;
       },
       "ServeurDonneesArrete(1, -5)", 0},
      {"IServiceEtatServeurSecondaire.ServeurSecondaireLance",
       [](auto& c) {
         // Four different types in one call: a number, a bool, a text and a list with a single
         // element.
         c.template Service<IServiceEtatServeurSecondaire>()->ServeurSecondaireLance(2, true, u"h", {u"a"});
         return 0u;
       },
       "ServeurSecondaireLance(2, true, 'h', ['a'])", 0},
      {"IServiceModeleServeurDonnees.CreerDepuisServeurDonneesEtNom",
       [](auto& c) {
         uint32_t n = 0;
         c.template Service<IServiceModeleServeurDonnees>()->CreerDepuisServeurDonneesEtNom(4, u"Modèle", n);
         return n;
       },
       "CreerDepuisServeurDonneesEtNom(4, 'Modèle')", 43},
      {"IServiceUtilisateurServeurDonnees.Creer",
       [&](auto& c) {
         uint32_t n = 0;
         // The expected line passes the GUID through TexteValeur too, so the case compares the
         // value received with the value sent and does not fix the way it is written.
         c.template Service<IServiceUtilisateurServeurDonnees>()->Creer(guid, u"Compte", 12, n);
         return n;
       },
       "Creer(" + TexteValeur(guid) + ", 'Compte', 12)", 41},
      {"IServiceUtilisateurServeurDonneesAsync.Supprimer",
       [](auto& c) {
         c.template Service<IServiceUtilisateurServeurDonneesAsync>()->Supprimer(77);
         return 0u;
       },
       "Supprimer(77)", 0},
      {"INotifieurCSModificationDonneesRAMUTI.SurModificationEtatServeurSecondaire",
       [](auto& c) {
         // The bytes include both ends of the range, 0 and 255, and ES_EnService is expected as
         // "#2".
         c.template Service<INotifieurCSModificationDonneesRAMUTI>()->SurModificationEtatServeurSecondaire(
             5, ES_EnService, {0, 1, 254, 255});
         return 0u;
       },
       "SurModificationEtatServeurSecondaire(5, #2, [0,1,254,255])", 0},
      {"INotifieurCSChangementEtatServeursUTI.SurChangementEtatServeursUTI",
       [](auto& c) {
         // With no parameters, the name followed by an empty pair of parentheses is all there is
         // to compare.
         c.template Service<INotifieurCSChangementEtatServeursUTI>()->SurChangementEtatServeursUTI();
         return 0u;
       },
       "SurChangementEtatServeursUTI()", 0},
  };
  // Built once for all the cases, which is why the journal has to be cleared before each call.
  TBanc banc;
  for (const TCas& un : cas) {
    SCOPED_TRACE(un.Nom);
    banc.Journal.clear();
    // The call has to come before the journal is read. The line is expected as soon as the proxy
    // returns, so over this connection the implementation must have run by then, for the Async
    // contracts too.
    EXPECT_EQ(un.Appeler(banc.Client), un.NumeroCree);
    // The whole journal is compared and not just its last line, so a call delivered twice, or to a
    // second service as well, would fail.
    EXPECT_EQ(banc.Journal, TJournal{un.Attendu});
  }
}

// The user base calls the notifiers on every subscriber through its multicast
// invokers: each subscriber gets the call with its parameters, in order.
TEST(ServicesServeursDonnees, TheNotifiersReachEverySubscriberThroughAMulticastInvoker) {
  // The subscribers are created straight into a list of services, without a client: this test is
  // about the invokers handing a call on.
  TListeProxiesServicesInvocables services;
  TJournal journal;
  // Each contract has an invoker of its own, and a subscriber is added to the one that matches the
  // contract it implements.
  const IPtr<IInvocateurMultipleInterface> ram =
      TInvocateurMultiple::CreerInvocateur<INotifieurCSModificationDonneesRAMUTI>(geiAbandonner);
  const IPtr<IInvocateurMultipleInterface> etats =
      TInvocateurMultiple::CreerInvocateur<INotifieurCSChangementEtatServeursUTI>(geiAbandonner);
  for (int i = 0; i < 2; ++i) {
    // An assertion rather than an expectation: if a subscriber were not accepted, the journal
    // compared below would have no meaning.
    ASSERT_TRUE(ram->AjouterAbonne(IPtr<IInterface>(CreerService<TAbonneModificationDonneesRAM>(&services, journal))));
    ASSERT_TRUE(
        etats->AjouterAbonne(IPtr<IInterface>(CreerService<TAbonneChangementEtatServeurs>(&services, journal))));
  }
  // One call on the invoker, from which two lines are expected, one for each subscriber.
  ram->InvocateurDe<INotifieurCSModificationDonneesRAMUTI>()->SurModificationEtatServeurDonnees(9, ES_Lance,
                                                                                                 {16, 0, 255});
  etats->InvocateurDe<INotifieurCSChangementEtatServeursUTI>()->SurChangementEtatServeursUTI();
  // Two lines for each notification, the first notification's before the second's. The two
  // subscribers of a contract write the same text, so the lines do not show which of them was
  // called first.
  EXPECT_EQ(journal, (TJournal{"SurModificationEtatServeurDonnees(9, #1, [16,0,255])",
                               "SurModificationEtatServeurDonnees(9, #1, [16,0,255])",
                               "SurChangementEtatServeursUTI()", "SurChangementEtatServeursUTI()"}));
  // Called while the journal still exists: the list is declared before the journal and so is
  // destroyed after it, and the services refer to the journal.
  services.Vider();
}

}  // namespace
}  // namespace ql::test_ServicesServeursDonnees
