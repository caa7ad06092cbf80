/*
 * Exercises two debugging aids that keep their state in statics shared by the whole process. The
 * evaluation buffer hands out a number for a stored text, gives the text back by that number, and
 * refuses new texts after the early finalisation. The image list sorts traced names into one set
 * per kind, provided the EspionStructureQuorlane option is on. Because that state outlives a test,
 * the buffer tests compare numbers relative to one another, and the list tests reset before and
 * after.
 */
#include "framework/systeme/AidesDebogage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "framework/base/Exception.h"
#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql::test_AidesDebogage {
namespace {

using Tampon = TTamponEvaluationsDebogueur;

TEST(TamponEvaluationsDebogueur, UnTexteVideNEstPasRangeLesAutresRecoiventDesNumerosSuivis) {
  EXPECT_EQ(Tampon::AjouterEvaluation(u""), 0u);
  // The buffer may already hold texts from other tests, so the first number is just known to be
  // above 0; 0 stays reserved for the empty text.
  const uint32_t premier = Tampon::AjouterEvaluation(u"premier");
  const uint32_t second = Tampon::AjouterEvaluation(u"second");
  EXPECT_GT(premier, 0u);
  EXPECT_EQ(second, premier + 1);
  EXPECT_EQ(Tampon::GetEvaluation(premier), u"premier");
  EXPECT_EQ(Tampon::GetEvaluation(second), u"second");
  EXPECT_EQ(Tampon::GetEvaluation(0), u"");
}

TEST(TamponEvaluationsDebogueur, UnNumeroInconnuLeveLErreurDeDictionnaire) {
  const uint32_t dernier = Tampon::AjouterEvaluation(u"x");
  try {
    // A number 1000 past the last one handed out is in no entry, so the lookup throws instead of
    // returning an empty text as it does for 0.
    Tampon::GetEvaluation(dernier + 1000);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Élément introuvable");
  }
}

// The size counts the text as a quoted literal: two enclosing quotes, and inner quotes doubled.
// l'index gives 7 + 2 + 1 = 10, two lone quotes give 2 + 2 + 2 = 6, and number 0 gives the 2
// enclosing quotes.
TEST(TamponEvaluationsDebogueur, LaTailleEstCelleDuTexteEcritEnLitteral) {
  EXPECT_EQ(Tampon::TailleEvaluation(0), 2);
  EXPECT_EQ(Tampon::TailleEvaluation(Tampon::AjouterEvaluation(u"l'index")), 7 + 3);
  EXPECT_EQ(Tampon::TailleEvaluation(Tampon::AjouterEvaluation(u"''")), 2 + 4);
}

TEST(TamponEvaluationsDebogueur, DesThreadsAjoutentSansSeMarcherDessus) {
  constexpr int kThreads = 4;
  constexpr int kParThread = 200;
  // The outer vector is sized before the threads start and thread t appends to numeros[t] alone,
  // so the test needs no lock of its own.
  std::vector<std::vector<uint32_t>> numeros(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &numeros] {
      for (int i = 0; i < kParThread; ++i) {
        numeros[t].push_back(Tampon::AjouterEvaluation(Latin1VersString(std::to_string(t * kParThread + i))));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<uint32_t> tous;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kParThread; ++i) {
      EXPECT_EQ(Tampon::GetEvaluation(numeros[t][i]), Latin1VersString(std::to_string(t * kParThread + i)));
      tous.push_back(numeros[t][i]);
    }
  }
  std::sort(tous.begin(), tous.end());
  // After sorting, equal numbers would be neighbours; reaching the end means the 4 * 200 = 800
  // numbers are distinct.
  EXPECT_EQ(std::adjacent_find(tous.begin(), tous.end()), tous.end());
}

// The buffer is created at start-up and registered for the early
// finalisation; once finalised it cannot come back. Run in a child process so
// that the other tests keep theirs.
TEST(TamponEvaluationsDebogueurDeathTest, ApresLaFinalisationPrecoceLeTamponEstDetruit) {
  EXPECT_EXIT(
      {
        TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
        try {
          Tampon::AjouterEvaluation(u"trop tard");
        } catch (const Exception& e) {
          // The exit code tells the outcomes apart: 0 for the expected message, 2 for another one,
          // 1 when nothing was thrown.
          std::exit(e.Message() == u"Le tampon d'évaluations a déjà été détruit." ? 0 : 2);
        }
        std::exit(1);
      },
      ::testing::ExitedWithCode(0), "");
}

class DebuggerListeImage : public ::testing::Test {
 protected:
  void SetUp() override { TDebuggerListeImage::Reset(); }
  void TearDown() override {
    OptionsLibrairies().EspionStructureQuorlane = false;
    TDebuggerListeImage::Reset();
  }

  static void TracerUnDeChaque() {
    TDebuggerListeImage::TraceImgRessource(u"IMG_OUVRIR");
    TDebuggerListeImage::TraceTexteBrut(u"Total");
    TDebuggerListeImage::TraceTabulaFontChar(u"\uF00C");
  }
};

TEST_F(DebuggerListeImage, InspectionEteinteRienNEstRetenu) {
  TracerUnDeChaque();
  for (const TDebugType type : {dtTabulaChar, dtPng, dtTextBrut}) EXPECT_TRUE(TDebuggerListeImage::Liste(type).IsEmpty());
}

TEST_F(DebuggerListeImage, InspectionAllumeeChaqueNomVaAuJeuDeSonGenreUneFois) {
  OptionsLibrairies().EspionStructureQuorlane = true;
  TracerUnDeChaque();
  TracerUnDeChaque();
  // An empty name is dropped, and the second round of the same three names adds nothing.
  TDebuggerListeImage::TraceImgRessource(u"");
  TDebuggerListeImage::TraceImgRessource(u"IMG_FERMER");
  EXPECT_TRUE(TDebuggerListeImage::Liste(dtPng).IsEqual({u"IMG_FERMER", u"IMG_OUVRIR"}));
  EXPECT_TRUE(TDebuggerListeImage::Liste(dtTextBrut).IsEqual({u"Total"}));
  EXPECT_TRUE(TDebuggerListeImage::Liste(dtTabulaChar).IsEqual({u"\uF00C"}));

  TDebuggerListeImage::Reset();
  for (const TDebugType type : {dtTabulaChar, dtPng, dtTextBrut}) EXPECT_TRUE(TDebuggerListeImage::Liste(type).IsEmpty());
}

}  // namespace
}  // namespace ql::test_AidesDebogage
