/*
 * Checks the assertion macro and its replaceable handler. A fixture swaps in a handler that
 * records calls in a shared list and puts the former one back afterwards, so tests do not affect
 * each other. One test reads the recorded message, file, line and address; the other returns to
 * the default handler, which throws.
 */
#include "framework/diagnostic/Assertion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ql::test_Assertion {
namespace {

struct TAppel {
  String Message;
  std::string Fichier;
  int32_t Ligne = 0;
  const void* Adresse = nullptr;
};
std::vector<TAppel> gAppels;

// Returns instead of throwing, so execution goes on after a failed assertion and one test can
// record several.
void Noter(const String& AMessage, const char* AFichier, int32_t ALigne, const void* AAdresse) {
  gAppels.push_back({AMessage, AFichier, ALigne, AAdresse});
}

// Puts the recording handler in place for the test's length.
class AssertionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gAppels.clear();
    // The swap returns the handler it replaces, which TearDown needs to restore it.
    FPrecedente = EchangerGestionAssertion(&Noter);
  }
  void TearDown() override { EchangerGestionAssertion(FPrecedente); }

 private:
  TGestionAssertion FPrecedente = nullptr;
};

void AssertionAuSite(bool ACondition) { QL_ASSERTION(ACondition, u"au site"); }

TEST_F(AssertionTest, AFalseConditionReachesTheHandlerWithItsMessageFileLineAndCallSite) {
  int evaluations = 0;
  // The increment makes evaluations 1, and 1 > 5 is false: one call recorded.
  QL_ASSERTION(++evaluations > 5);
  // The assertion must stay on the line just above, or the expected number is wrong.
  const int32_t ligneSansMessage = __LINE__ - 1;
  QL_ASSERTION(evaluations == 2, u"Nombre de cours incorrect");
  const int32_t ligneMessage = __LINE__ - 1;
  QL_ASSERTION(evaluations == 1, u"jamais");
  EXPECT_EQ(evaluations, 1) << "the condition is evaluated once";
  ASSERT_EQ(gAppels.size(), 2U);
  EXPECT_EQ(gAppels[0].Message, u"");
  EXPECT_EQ(gAppels[0].Ligne, ligneSansMessage);
  EXPECT_TRUE(gAppels[0].Fichier.ends_with("diagnostic/AssertionTest.cpp")) << gAppels[0].Fichier;
  EXPECT_EQ(gAppels[1].Message, u"Nombre de cours incorrect");
  EXPECT_EQ(gAppels[1].Ligne, ligneMessage);
  EXPECT_NE(gAppels[0].Adresse, nullptr);
  EXPECT_NE(gAppels[0].Adresse, gAppels[1].Adresse);

  // One call site gives one address, another site another.
  gAppels.clear();
  AssertionAuSite(false);
  AssertionAuSite(false);
  AssertionAuSite(true);
  ASSERT_EQ(gAppels.size(), 2U);
  EXPECT_EQ(gAppels[0].Adresse, gAppels[1].Adresse);
  EXPECT_EQ(gAppels[0].Message, u"au site");
}

TEST_F(AssertionTest, TheDefaultHandlerRaisesAndTheSwapAnswersThePreviousHandler) {
  EXPECT_EQ(GestionAssertion(), &Noter);
  // Passing null selects the default handler, as the next line shows.
  EXPECT_EQ(EchangerGestionAssertion(nullptr), &Noter);
  EXPECT_EQ(GestionAssertion(), &GestionAssertionParDefaut);
  struct TCas {
    String Message;
    String Attendu;
  };
  for (const TCas& cas : std::vector<TCas>{{u"", u"Echec de l'assertion"}, {u"Salle absente", u"Salle absente"}}) {
    try {
      // The one-argument form must be used here, since it is the one that gets the default text.
      if (cas.Message.empty()) {
        QL_ASSERTION(false);
      } else {
        QL_ASSERTION(false, cas.Message);
      }
      ADD_FAILURE() << "no exception";
    } catch (const EAssertionEchouee& e) {
      EXPECT_EQ(e.Message(), cas.Attendu);
    }
  }
  EXPECT_EQ(EchangerGestionAssertion(&Noter), &GestionAssertionParDefaut);
}

}  // namespace
}  // namespace ql::test_Assertion
