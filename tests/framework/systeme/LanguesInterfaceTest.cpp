/*
 * Checks how the preferred interface languages are put together: the calling thread's list first,
 * then the process's list, then the language of the environment. Where process lists are declared
 * unavailable, an expanded copy of the requested list is remembered and goes in front instead. The
 * lists and the restriction flag outlive a test, so the fixture clears or restores them around
 * each one. The last tests cover unknown identifiers, whose errors name the system call, and
 * native language names.
 */
#include "framework/systeme/LanguesInterface.h"

#include <gtest/gtest.h>

#include <thread>

#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "platform/texte/LanguesInterface.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_LanguesInterface {
namespace {

using TListe = TListeLanguesInterface;

// No list set, LANG=fr_FR.UTF-8 as the only locale variable, and the
// restriction flag put back after each test.
class LanguesInterface : public ::testing::Test {
 protected:
  LanguesInterface() { ViderListes(); }
  // The body runs before the members are destroyed, so the lists are emptied while the test's
  // environment still holds; the variables are put back afterwards.
  ~LanguesInterface() override {
    RestrictionsApiWindows().SansPreferencesLinguistiquesProcessus = FSansPreferencesAvant;
    ViderListes();
  }
  static void ViderListes() {
    platform::DefinirLanguesInterfaceProcessus({});
    platform::DefinirLanguesInterfaceThreadCourant({});
  }
  // Member initialisers run before the constructor body and the test, so this captures the flag
  // before a test can change it.
  bool FSansPreferencesAvant = RestrictionsApiWindows().SansPreferencesLinguistiquesProcessus;
  // LC_ALL and LC_MESSAGES outrank LANG, so a value inherited from the developer's shell would
  // decide the language instead.
  TVariableEnvironnementTemporaire FLcAll{"LC_ALL", nullptr};
  TVariableEnvironnementTemporaire FLcMessages{"LC_MESSAGES", nullptr};
  TVariableEnvironnementTemporaire FLang{"LANG", "fr_FR.UTF-8"};
};

TEST_F(LanguesInterface, SansListeLaLangueDeLEnvironnementEnTete) {
  ASSERT_FALSE(RestrictionsApiWindows().SansPreferencesLinguistiquesProcessus);
  TListe langues = LanguesInterfacePreferees();
  ASSERT_FALSE(langues.empty());
  // 1036 is 0x040C, the environment's entry that closes the lists in the tests below.
  EXPECT_EQ(langues.front(), 1036);
  EXPECT_EQ(NomsLanguesInterfacePreferees(), std::vector<String>({u"fr-FR"}));

  // Nothing known in the environment: no language at all.
  TVariableEnvironnementTemporaire lang("LANG", "C");
  EXPECT_TRUE(LanguesInterfacePreferees().empty());
}

TEST_F(LanguesInterface, ListeDuProcessusEnTete) {
  DefinirLanguesInterfacePreferees({0x0409, 0x080C});
  EXPECT_EQ(LanguesInterfacePreferees(), TListe({0x0409, 0x080C, 0x040C}));
  EXPECT_EQ(NomsLanguesInterfacePreferees(), std::vector<String>({u"en-US", u"fr-BE", u"fr-FR"}));
  // The process's list is not the thread's own.
  EXPECT_TRUE(LanguesInterfaceThread().empty());

  // The thread's list comes before it.
  DefinirLanguesInterfaceThread({0x0407});
  EXPECT_EQ(LanguesInterfacePreferees(), TListe({0x0407, 0x0409, 0x080C, 0x040C}));
}

TEST_F(LanguesInterface, ListeParThread) {
  DefinirLanguesInterfacePreferees({0x0410});
  DefinirLanguesInterfaceThread({0x0407});
  // threadAutre starts with a dummy entry, so finding it empty proves that the other thread really
  // stored an empty list. The results are read after the join, which makes the unsynchronised
  // writes visible.
  TListe threadAutre{0xFFFF}, prefereesAutre, prefereesAutreApres;
  std::thread autre([&] {
    threadAutre = LanguesInterfaceThread();
    prefereesAutre = LanguesInterfacePreferees();
    DefinirLanguesInterfaceThread({0x0C0A});
    prefereesAutreApres = LanguesInterfacePreferees();
  });
  autre.join();
  EXPECT_TRUE(threadAutre.empty());
  EXPECT_EQ(prefereesAutre, TListe({0x0410, 0x040C}));
  EXPECT_EQ(prefereesAutreApres, TListe({0x0C0A, 0x0410, 0x040C}));
  EXPECT_EQ(LanguesInterfaceThread(), TListe({0x0407}));
  EXPECT_EQ(LanguesInterfacePreferees(), TListe({0x0407, 0x0410, 0x040C}));
}

// 0x0400 (the user's default) has primary language 0: never read back.
TEST_F(LanguesInterface, LanguesNeutresOtees) {
  // The primary language is the low ten bits: 0x0400 & 0x3FF is 0. It is filtered out of both
  // lists, leaving 0x0813 from the thread and 0x040C from the environment.
  DefinirLanguesInterfaceThread({0x0400, 0x0813});
  DefinirLanguesInterfacePreferees({0x0400});
  EXPECT_EQ(LanguesInterfaceThread(), TListe({0x0813}));
  EXPECT_EQ(LanguesInterfacePreferees(), TListe({0x0813, 0x040C}));
}

// Without process lists the expanded list is remembered and put in front,
// and the calling thread gets the list.
TEST_F(LanguesInterface, SansPreferencesProcessusListeRetenueEnTete) {
  RestrictionsApiWindows().SansPreferencesLinguistiquesProcessus = true;
  DefinirLanguesInterfacePreferees({0x0813, 0x0409});
  EXPECT_TRUE(platform::LanguesInterfaceProcessus().empty());
  EXPECT_EQ(LanguesInterfaceThread(), TListe({0x0813, 0x0409}));
  // Three parts follow one another. The remembered list has each language followed by its primary
  // one (0x0813 & 0x3FF = 0x0013, 0x0409 & 0x3FF = 0x0009), then come the thread's own 0x0813 and
  // 0x0409, then the environment's 0x040C. Repeats are kept.
  EXPECT_EQ(LanguesInterfacePreferees(), TListe({0x0813, 0x0013, 0x0409, 0x0009, 0x0813, 0x0409, 0x040C}));

  // Another thread has no list of its own but still sees the remembered one.
  TListe prefereesAutre;
  std::thread autre([&] { prefereesAutre = LanguesInterfacePreferees(); });
  autre.join();
  EXPECT_EQ(prefereesAutre, TListe({0x0813, 0x0013, 0x0409, 0x0009, 0x040C}));
}

TEST_F(LanguesInterface, IdentifiantInconnuLeveLeNomDeLAppel) {
  // An identifier the conversion does not know raises an exception whose text contains the name of
  // the call, different for the process and the thread.
  EXPECT_NE(MessageLeve([] { DefinirLanguesInterfacePreferees({0x0001}); }).find(u"SetProcessPreferredUILanguages"),
            String::npos);
  EXPECT_NE(MessageLeve([] { DefinirLanguesInterfaceThread({0x7C0C}); }).find(u"SetThreadPreferredUILanguages"),
            String::npos);
}

TEST(NomLangue, NomNatifSeulOuAvecLePays) {
  EXPECT_EQ(NomLangue(0x040C, LOCALE_SNATIVELANGNAME), u"Français");
  // The display name adds the country in brackets, while the language name above leaves it out.
  EXPECT_EQ(NomLangue(0x080C, LOCALE_SNATIVEDISPLAYNAME), u"Français (Belgique)");
  EXPECT_EQ(NomLangue(0x0409, LOCALE_SNATIVELANGNAME), u"English");
  EXPECT_EQ(NomLangue(0x0C0A, LOCALE_SNATIVEDISPLAYNAME), u"Español (España)");
  EXPECT_NE(MessageLeve([] { NomLangue(0x0001, LOCALE_SNATIVELANGNAME); }).find(u"GetLocaleInfo"), String::npos);
}

}  // namespace
}  // namespace ql::test_LanguesInterface
