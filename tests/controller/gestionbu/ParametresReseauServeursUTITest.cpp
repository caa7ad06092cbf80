/*
 * Checks the functions that change the network settings of a data server or a secondary server on
 * behalf of a host. A call goes from the host to its user base, then to the services provider
 * attached to that base, and ends in a service that writes the operation and its arguments to a
 * shared journal. The tests compare the boolean answer with what the journal holds. The provider
 * must therefore be attached before a call, and the journal emptied between two cases.
 */
#include "controller/gestionbu/ParametresReseauServeursUTI.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "framework/base/Exception.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/serveurs/ServicesServeursDeTest.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"

namespace ql::test_ParametresReseauServeursUTI {
namespace {

using test::TJournalAppels;

// Services that refuse every server but number 3, as the real ones refuse
// an unknown server.
class TServeurDonneesDeTest : public test::TServeurDonnees {
 public:
  using TServeurDonnees::TServeurDonnees;
  void ModifierPortTcpEcoute(uint32_t ANumero, uint16_t APort) override {
    // The number is checked before the inherited call, which writes the journal entry. A refused
    // server thus leaves no trace, and the second test relies on this when it expects an empty
    // journal.
    if (ANumero != 3) throw Exception(u"serveur inconnu");
    TServeurDonnees::ModifierPortTcpEcoute(ANumero, APort);
  }
};
class TServeurSecondaireDeTest : public test::TServeurSecondaire {
 public:
  using TServeurSecondaire::TServeurSecondaire;
  // Each service has one refusing operation, this one and the data server's port. A test of a
  // refusal has to go through one of the two.
  void ModifierChiffre(uint32_t ANumero, bool AChiffre) override {
    if (ANumero != 3) throw Exception(u"serveur inconnu");
    TServeurSecondaire::ModifierChiffre(ANumero, AChiffre);
  }
};

// A user base whose services provider offers both server services.
class ParametresReseauServeursUTI : public ::testing::Test {
 protected:
  void SetUp() override {
    CreerService<TServeurDonneesDeTest>(Interlocuteur->GetServices(), Journal);
    CreerService<TServeurSecondaireDeTest>(Interlocuteur->GetServices(), Journal);
    // Attaching a provider replaces the previous one, so a test can take the services away later
    // by attaching an empty provider.
    TSetupBaseXi::SetFournisseurServices(*Base.Base, Interlocuteur, nullptr);
  }

  // Declared before Hote, which is built from a raw pointer to this base. Members are destroyed in
  // reverse order, so the base is still there when the fixture lets go of the host.
  TBaseUtilisateursDeTest Base;
  IPtr<TInterlocuteurEnregistreur> Interlocuteur =
      Creer<TInterlocuteurEnregistreur>("A", 8, std::make_shared<TJournalInterlocuteurs>());
  // Both services receive this same journal, so an entry shows which operation was reached
  // whichever service it belongs to.
  TJournalAppels Journal;
  IPtr<TGestionBaseUtilisateursDeTest> Hote = Creer<TGestionBaseUtilisateursDeTest>(Base.Base.get());
};

// Many operations differ only by a suffix such as Admin or Donnees, so each row spells out the
// full entry expected. A function wired to a neighbouring operation, or one that alters the value,
// fails on its own row. The values include edges: port 65535, the largest a uint16_t holds, an
// empty address and an empty address list.
TEST_F(ParametresReseauServeursUTI, EachFunctionCallsItsServicesOperationWithTheServerAndValue) {
  IGestionBaseUtilisateurs& hote = *Hote;
  const std::vector<String> adresses{u"10.0.0.1", u"fe80::1"};
  const struct {
    // The lambdas capture hote and adresses by reference; both are locals declared before the
    // table and outlive it.
    std::function<bool()> Appel;
    std::string Attendu;
  } cas[] = {
      {[&] { return ModifierAdresseIpEcouteServeurDonnees(hote, 3, u"0.0.0.0"); },
       "ModifierAdresseIpEcoute(3, '0.0.0.0')"},
      {[&] { return ModifierPortTcpEcouteServeurDonnees(hote, 3, 65535); }, "ModifierPortTcpEcoute(3, 65535)"},
      {[&] { return ModifierAdresseIpEcouteAdminServeurDonnees(hote, 3, u"::"); },
       "ModifierAdresseIpEcouteAdmin(3, '::')"},
      {[&] { return ModifierPortTcpEcouteAdminServeurDonnees(hote, 3, 8080); }, "ModifierPortTcpEcouteAdmin(3, 8080)"},
      {[&] { return ModifierAdressesIpLocalesServeurDonnees(hote, 3, adresses); },
       "ModifierAdressesIpLocales(3, ['10.0.0.1','fe80::1'])"},
      {[&] { return ModifierNomMachineLocaleServeurDonnees(hote, 3, u"hôte"); },
       "ModifierNomMachineLocale(3, 'hôte')"},
      {[&] { return ModifierAdressePubliqueServeurDonnees(hote, 3, u"planning.example.org"); },
       "ModifierAdressePublique(3, 'planning.example.org')"},
      {[&] { return ModifierPortTcpPublicServeurDonnees(hote, 3, 443); }, "ModifierPortTcpPublic(3, 443)"},
      {[&] { return ModifierAdresseIpEcouteDonneesServeurSecondaire(hote, 3, u"127.0.0.1"); },
       "ModifierAdresseIpEcouteDonnees(3, '127.0.0.1')"},
      {[&] { return ModifierPortTcpEcouteDonneesServeurSecondaire(hote, 3, 1); }, "ModifierPortTcpEcouteDonnees(3, 1)"},
      {[&] { return ModifierChiffreServeurSecondaire(hote, 3, true); }, "ModifierChiffre(3, true)"},
      {[&] { return ModifierRacineServeurSecondaire(hote, 3, u"/planning"); }, "ModifierRacine(3, '/planning')"},
      {[&] { return ModifierAdresseIpEcouteAdminDonneesServeurSecondaire(hote, 3, u""); },
       "ModifierAdresseIpEcouteAdminDonnees(3, '')"},
      {[&] { return ModifierPortTcpEcouteAdminDonneesServeurSecondaire(hote, 3, 9000); },
       "ModifierPortTcpEcouteAdminDonnees(3, 9000)"},
      {[&] { return ModifierAdressesIpLocalesDonneesServeurSecondaire(hote, 3, {}); },
       "ModifierAdressesIpLocalesDonnees(3, [])"},
      {[&] { return ModifierNomMachineLocaleDonneesServeurSecondaire(hote, 3, u"poste"); },
       "ModifierNomMachineLocaleDonnees(3, 'poste')"},
      {[&] { return ModifierUrlPubliqueDonneesServeurSecondaire(hote, 3, u"https://x.example.org/"); },
       "ModifierUrlPubliqueDonnees(3, 'https://x.example.org/')"},
      {[&] { return ModifierPortTcpPublicDonneesServeurSecondaire(hote, 3, 8443); },
       "ModifierPortTcpPublicDonnees(3, 8443)"},
  };
  for (const auto& c : cas) {
    // Without this, entries of earlier rows would remain and the comparison with a single entry
    // would fail from the second row on.
    Journal.clear();
    EXPECT_TRUE(c.Appel()) << c.Attendu;
    // Comparing with a one-entry list also rejects a function that calls a second operation or
    // none at all.
    EXPECT_EQ(Journal, TJournalAppels{c.Attendu});
  }
}

// Three different causes must all end in false; an exception that escaped one of the functions
// would fail the test.
TEST_F(ParametresReseauServeursUTI, ARefusalAMissingServiceOrNoBaseAnswersFalseWithoutRaising) {
  // The services refuse an unknown server.
  EXPECT_FALSE(ModifierPortTcpEcouteServeurDonnees(*Hote, 4, 80));
  EXPECT_FALSE(ModifierChiffreServeurSecondaire(*Hote, 4, false));
  EXPECT_TRUE(Journal.empty());
  // A base whose provider offers no service.
  TSetupBaseXi::SetFournisseurServices(*Base.Base, Creer<TInterlocuteurEnregistreur>(
                                                       "B", 8, std::make_shared<TJournalInterlocuteurs>()),
                                       nullptr);
  // Server 3 is the one the first provider's services accept, so false here comes from the missing
  // service and not from the number.
  EXPECT_FALSE(ModifierPortTcpEcouteServeurDonnees(*Hote, 3, 80));
  EXPECT_FALSE(ModifierRacineServeurSecondaire(*Hote, 3, u"/"));
  // A host without base.
  const IPtr<TGestionBaseUtilisateursDeTest> sansBase = Creer<TGestionBaseUtilisateursDeTest>(nullptr);
  EXPECT_FALSE(ModifierAdressePubliqueServeurDonnees(*sansBase, 3, u"x"));
  // The journal has not been cleared since the start, so this covers the calls made after the
  // provider was replaced as well.
  EXPECT_TRUE(Journal.empty());
}

}  // namespace
}  // namespace ql::test_ParametresReseauServeursUTI
