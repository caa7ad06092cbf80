/*
 * Checks how the interface languages are chosen, refused and named. One list belongs to the
 * process and one to each thread; the fallback order joins the thread's list, the process's list
 * and the user's language read from the locale environment, without repeats. Other tests cover the
 * passage between locale names and numeric identifiers, and the names of languages in their own
 * tongue or in a display language. The lists and the environment are shared state, hence the
 * fixture that resets them around the tests that use them.
 */
#include "platform/texte/LanguesInterface.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/base/ErreurPlateforme.h"
#include "platform/texte/IdentifiantsLocales.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_LanguesInterface {
namespace {

// Both lists empty and the locale environment fixed for each test; the
// process's list is cleared again after it.
class LanguesInterfacePlateforme : public ::testing::Test {
 protected:
  // The members below are constructed before this body runs and destroyed after the destructor's
  // body, so the lists are cleared while the environment is fixed.
  LanguesInterfacePlateforme() { ViderListes(); }
  ~LanguesInterfacePlateforme() override { ViderListes(); }
  static void ViderListes() {
    DefinirLanguesInterfaceProcessus({});
    DefinirLanguesInterfaceThreadCourant({});
  }
  // LC_ALL and LC_MESSAGES would win over LANG; with both out of the way the user's language is
  // 0x040C at the start of a test.
  TVariableEnvironnementTemporaire FLcAll{"LC_ALL", nullptr};
  TVariableEnvironnementTemporaire FLcMessages{"LC_MESSAGES", nullptr};
  TVariableEnvironnementTemporaire FLang{"LANG", "fr_FR.UTF-8"};
};

TEST(IdentifiantsLocales, IdentifiantDepuisNomLocale) {
  // Case and separator do not matter ("EN-us", "fr_BE"), but a language without its country is
  // unknown, and so is a name with anything after the country.
  const struct {
    const char* Nom;
    bool Connu;
    uint32_t Identifiant;
  } cas[] = {
      {"fr-FR", true, 0x040C}, {"fr_BE", true, 0x080C}, {"EN-us", true, 0x0409}, {"pt-PT", true, 0x0816},
      {"fr", false, 0},        {"xx-YY", false, 0},     {"", false, 0},          {"fr-FRX", false, 0},
  };
  for (const auto& c : cas) {
    // Starts at 1 so that the 0 expected for an unknown name proves that the call wrote it.
    uint32_t identifiant = 1;
    EXPECT_EQ(IdentifiantDepuisNomLocale(c.Nom, identifiant), c.Connu) << c.Nom;
    EXPECT_EQ(identifiant, c.Identifiant) << c.Nom;
  }
  // Every name the table gives leads back to its identifier.
  for (uint32_t id : {0x040Cu, 0x080Cu, 0x1801u, 0x0C07u, 0x1009u}) {
    std::string nom;
    uint32_t retour = 0;
    ASSERT_TRUE(NomLocaleDepuisIdentifiant(id, nom));
    EXPECT_TRUE(IdentifiantDepuisNomLocale(nom, retour));
    EXPECT_EQ(retour, id) << nom;
  }
}

// LC_ALL, then LC_MESSAGES, then LANG: the first set and not empty wins,
// even when it names no language the table knows.
TEST_F(LanguesInterfacePlateforme, LangueUtilisateurDepuisEnvironnement) {
  // The encoding and the modifier are ignored: "nl_BE@euro" gives 0x0813. "C" in LC_ALL gives 0
  // although the two other variables name French, because the search stops at the first variable
  // that is not empty.
  const struct {
    const char* LcAll;
    const char* LcMessages;
    const char* Lang;
    uint16_t Attendu;
  } cas[] = {
      {nullptr, nullptr, "fr_FR.UTF-8", 0x040C}, {"de_DE.UTF-8", "it_IT", "fr_FR", 0x0407},
      {"", "nl_BE@euro", "fr_FR", 0x0813},       {nullptr, nullptr, "en_GB.ISO-8859-1@x", 0x0809},
      {"C", "fr_FR", "fr_FR", 0},                {nullptr, nullptr, "POSIX", 0},
      {nullptr, nullptr, nullptr, 0},            {nullptr, nullptr, "sw_KE.UTF-8", 0},
  };
  for (const auto& c : cas) {
    // All three variables are set for each case, so none keeps a value from the case before.
    TVariableEnvironnementTemporaire lcAll("LC_ALL", c.LcAll);
    TVariableEnvironnementTemporaire lcMessages("LC_MESSAGES", c.LcMessages);
    TVariableEnvironnementTemporaire lang("LANG", c.Lang);
    EXPECT_EQ(LangueInterfaceUtilisateur(), c.Attendu) << (c.Lang ? c.Lang : "-");
  }
}

TEST_F(LanguesInterfacePlateforme, RepliThreadProcessusUtilisateur) {
  // With both lists empty, only the user's language is left.
  EXPECT_EQ(LanguesInterfaceRepli(), TListeIdLangues({0x040C}));
  DefinirLanguesInterfaceProcessus({0x0407, 0x0809});
  DefinirLanguesInterfaceThreadCourant({0x0809});
  EXPECT_EQ(LanguesInterfaceProcessus(), TListeIdLangues({0x0407, 0x0809}));
  EXPECT_EQ(LanguesInterfaceThreadCourant(), TListeIdLangues({0x0809}));
  // 0x0809 is in both lists but appears once, at its first place: {0x0809} from the thread, then
  // 0x0407 from the process, then 0x040C from the user.
  EXPECT_EQ(LanguesInterfaceRepli(), TListeIdLangues({0x0809, 0x0407, 0x040C}));
  EXPECT_EQ(NomsLanguesInterfaceRepli(), std::vector<std::string>({"en-GB", "de-DE", "fr-FR"}));

  TVariableEnvironnementTemporaire lang("LANG", "C");
  // A user without a known language adds nothing, not even a 0. The change of LANG is seen at
  // once, so the environment is read again on each of these calls.
  EXPECT_EQ(LanguesInterfaceRepli(), TListeIdLangues({0x0809, 0x0407}));
}

TEST_F(LanguesInterfacePlateforme, ListeThreadPropreAuThread) {
  DefinirLanguesInterfaceThreadCourant({0x0410});
  // Filled beforehand, so that an empty list at the end can only come from the assignment in the
  // other thread.
  TListeIdLangues vueAutreThread{0xFFFF};
  std::thread autre([&] {
    vueAutreThread = LanguesInterfaceThreadCourant();
    DefinirLanguesInterfaceThreadCourant({0x0C0A});
  });
  // The other thread writes vueAutreThread through a reference, so it must have ended before the
  // variable is read.
  autre.join();
  EXPECT_TRUE(vueAutreThread.empty());
  EXPECT_EQ(LanguesInterfaceThreadCourant(), TListeIdLangues({0x0410}));
}

// A list with an identifier the table lacks is refused whole, with code 87.
TEST_F(LanguesInterfacePlateforme, IdentifiantInconnuRefuse) {
  DefinirLanguesInterfaceProcessus({0x0407});
  DefinirLanguesInterfaceThreadCourant({0x0809});
  try {
    // 0x040C is known on its own; 0x0001 alone causes the refusal.
    DefinirLanguesInterfaceProcessus({0x040C, 0x0001});
    ADD_FAILURE() << "accepted";
  } catch (const ErreurPlateforme& erreur) {
    EXPECT_EQ(erreur.Code(), ERROR_INVALID_PARAMETER);
    // The operation name tells which of the two setters refused, as the code is the same for both.
    EXPECT_EQ(erreur.Operation(), "SetProcessPreferredUILanguages");
  }
  try {
    DefinirLanguesInterfaceThreadCourant({0x7C0C});
    ADD_FAILURE() << "accepted";
  } catch (const ErreurPlateforme& erreur) {
    EXPECT_EQ(erreur.Code(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(erreur.Operation(), "SetThreadPreferredUILanguages");
  }
  // The lists set before the refused calls are still there, neither emptied nor partly replaced.
  EXPECT_EQ(LanguesInterfaceProcessus(), TListeIdLangues({0x0407}));
  EXPECT_EQ(LanguesInterfaceThreadCourant(), TListeIdLangues({0x0809}));
}

TEST(LanguesInterface, NomLangueNatif) {
  // AvecPays adds the country in brackets, written in the language itself; without it 0x0C0A gives
  // just "Español".
  const struct {
    uint16_t Id;
    bool AvecPays;
    const char* Attendu;
  } cas[] = {
      {0x040C, false, "Français"},        {0x080C, true, "Français (Belgique)"},
      {0x040C, true, "Français (France)"}, {0x0409, false, "English"},
      {0x0407, false, "Deutsch"},          {0x0C0A, false, "Español"},
  };
  for (const auto& c : cas) EXPECT_EQ(NomLangueNatif(c.Id, c.AvecPays), c.Attendu) << c.Id;
  try {
    NomLangueNatif(0x0001, false);
    ADD_FAILURE() << "accepted";
  } catch (const ErreurPlateforme& erreur) {
    EXPECT_EQ(erreur.Code(), ERROR_INVALID_PARAMETER);
  }
}

// Names in the display language, first letter up; empty for what ICU does
// not know or cannot parse.
TEST(LanguesInterface, NomAfficheLangue) {
  // The language may be written with an underscore and the display tag in upper case. A language
  // without a country gets no brackets: "de" shown in "en-US" is "German".
  const struct {
    const char* Langue;
    const char* Affichage;
    const char* Attendu;
  } cas[] = {
      {"fr-FR", "FR-FR", "Français (France)"}, {"fr_FR", "fr-FR", "Français (France)"},
      {"en-US", "fr-FR", "Anglais (États-Unis)"}, {"de", "en-US", "German"},
      {"zz-ZZ", "fr-FR", ""},                    {"pas une langue", "fr-FR", ""},
      {"", "fr-FR", ""},
  };
  for (const auto& c : cas) EXPECT_EQ(NomAfficheLangue(c.Langue, c.Affichage), c.Attendu) << c.Langue;
}

}  // namespace
}  // namespace ql::platform::test_LanguesInterface
