/*
 * Exercises the free message functions and the stack of handlers that answers them. The functions
 * look the stack up by its IID in a shared extension dictionary and hand the call to a handler on
 * it, which here records its arguments and returns a fixed answer. The fixture registers and
 * removes such a stack around its tests, while the last test does this by hand. A registration
 * left behind would let a later test reach the wrong handler, so every one is paired with a
 * removal.
 */
#include "framework/configuration/PileGestionMessageSimple.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "framework/objets/DictionnaireExtensions.h"
#include "tests/commun/GestionMessageSimpleDeTest.h"

namespace ql::test_PileGestionMessageSimple {
namespace {

using test::TAppelMessageSimple;
using test::TGestionMessageSimpleEnregistreur;

// A handler that writes down every call, on the process's stack for the
// time of the test.
class MessagesSimples : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stack is created with Gestion already on it, so the fixture's tests need no call to
    // Empiler.
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        Creer<TPileGestionMessageSimple>(Gestion));
  }
  void TearDown() override { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID); }

  // 42 answers a plain message and 43 a timed one, so the result shows which entry point was
  // reached. The test keeps its own pointer in order to read Appels.
  const IPtr<TGestionMessageSimpleEnregistreur> Gestion = Creer<TGestionMessageSimpleEnregistreur>(42, 43);
};

// Each message function makes its call with its kind and button set.
TEST_F(MessagesSimples, EachFunctionPassesItsKindAndButtons) {
  TObject proprietaire;
  struct TCas {
    const char* Nom;
    std::function<int32_t()> Appeler;
    TAppelMessageSimple Attendu;
  };
  // Each row shows what a function adds by itself: PoserQuestion(u"q ?", u"t", 7) passes on its
  // texts, puts 7 last, and supplies kind 1 and button set 3. AfficherErreur takes no title, so an
  // empty one is expected. AfficherMessageSimple gets 5, 6, 7 and 8 as its last values, so that
  // two swapped arguments would show.
  const TCas cas[] = {
      {"PoserQuestion", [] { return PoserQuestion(u"q ?", u"t", 7); },
       {false, 1, u"q ?", u"t", 0, 1, 3, nullptr, 0, 1, 0, 7}},
      {"AfficherInformation", [] { return AfficherInformation(u"i", u"t", 0); },
       {false, 1, u"i", u"t", 0, 0, 8, nullptr, 0, 1, 0, 0}},
      {"AfficherErreur", [] { return AfficherErreur(u"e", 2); }, {false, 1, u"e", u"", 0, 3, 8, nullptr, 0, 1, 0, 2}},
      {"AfficherErreurAvecTitre", [] { return AfficherErreurAvecTitre(u"e", u"t"); },
       {false, 1, u"e", u"t", 0, 3, 8, nullptr, 0, 1, 0, 0}},
      {"AfficherMessageSimple",
       [&] { return AfficherMessageSimple(0, u"m", u"t", 4, 0x1234, &proprietaire, 5, 6, 7, 8); },
       {false, 0, u"m", u"t", 0, 4, 0x1234, &proprietaire, 5, 6, 7, 8}},
      {"AfficherMessageTemporiseSimple", [] { return AfficherMessageTemporiseSimple(u"m", u"t", 10000, 3, 8, 1, 2, 3); },
       {true, 0, u"m", u"t", 10000, 3, 8, nullptr, 1, 2, 3, 0}},
  };
  for (const TCas& c : cas) {
    // The rows share one handler; without clearing, the count below would be 2 on the second row.
    Gestion->Appels.clear();
    EXPECT_EQ(c.Appeler(), c.Attendu.Temporise ? 43 : 42) << c.Nom;
    // Stops the test here on a wrong count, since reading Appels[0] from an empty list would be
    // undefined.
    ASSERT_EQ(Gestion->Appels.size(), 1u) << c.Nom;
    const TAppelMessageSimple& appel = Gestion->Appels[0];
    const TAppelMessageSimple& attendu = c.Attendu;
    EXPECT_EQ(appel.Temporise, attendu.Temporise) << c.Nom;
    EXPECT_EQ(appel.AvecBoutons, attendu.AvecBoutons) << c.Nom;
    EXPECT_EQ(appel.Message, attendu.Message) << c.Nom;
    EXPECT_EQ(appel.Titre, attendu.Titre) << c.Nom;
    EXPECT_EQ(appel.DelaiMs, attendu.DelaiMs) << c.Nom;
    EXPECT_EQ(appel.Genre, attendu.Genre) << c.Nom;
    EXPECT_EQ(appel.Boutons, attendu.Boutons) << c.Nom;
    EXPECT_EQ(appel.Proprietaire, attendu.Proprietaire) << c.Nom;
    EXPECT_EQ(appel.Option1, attendu.Option1) << c.Nom;
    EXPECT_EQ(appel.Option2, attendu.Option2) << c.Nom;
    EXPECT_EQ(appel.Option3, attendu.Option3) << c.Nom;
    EXPECT_EQ(appel.OptionFinale, attendu.OptionFinale) << c.Nom;
  }
}

// Off the main thread no handler is reached: the answers are "yes" and 0.
TEST_F(MessagesSimples, AnotherThreadGetsTheDefaultsWithoutReachingAHandler) {
  // Starting at -1 keeps a result that was never assigned from passing as the 0 expected of the
  // timed call.
  int32_t question = -1;
  int32_t temporise = -1;
  int32_t simple = -1;
  std::thread autre([&] {
    question = PoserQuestion(u"q", u"t");
    temporise = AfficherMessageTemporiseSimple(u"m", u"t", 10000, 3, 8, 0, 1, 0);
    simple = AfficherMessageSimple(1, u"m", u"t", 0, 8, nullptr, 0, 1, 0, 0);
    // No result is kept from this call; the empty list of calls at the end is what checks it.
    AfficherErreurSimple(u"e", u"t");
  });
  // The thread writes to locals by reference, so it must have ended before they are read.
  autre.join();
  EXPECT_EQ(question, kResultatMessageOui);
  EXPECT_EQ(temporise, 0);
  EXPECT_EQ(simple, kResultatMessageOui);
  EXPECT_TRUE(Gestion->Appels.empty());
}

// Without a stack, or with an empty one, the answers are "yes" and 0.
TEST(MessagesSimplesSansGestion, AnEmptyOrMissingStackAnswersYesAndZero) {
  // Nothing is registered yet at this point, so these two calls cover the missing stack.
  EXPECT_EQ(PoserQuestion(u"q", u"t"), kResultatMessageOui);
  EXPECT_EQ(AfficherMessageTemporiseSimple(u"m", u"t", 10000, 3, 8, 0, 1, 0), 0);
  const IPtr<TPileGestionMessageSimple> pile = Creer<TPileGestionMessageSimple>();
  // Called on the object itself, before it is registered, to check the stack's own defaults apart
  // from the lookup.
  EXPECT_EQ(pile->AfficherMessage(1, u"m", u"t", 1, 3, nullptr, 0, 1, 0, 0), kResultatMessageOui);
  EXPECT_EQ(pile->AfficherMessageTemporise(u"m", u"t", 10000, 3, 8, 0, 1, 0), 0);
  EXPECT_FALSE(pile->GetIndicateur());
  TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID}, pile);
  EXPECT_EQ(PoserQuestion(u"q", u"t"), kResultatMessageOui);
  EXPECT_EQ(AfficherMessageTemporiseSimple(u"m", u"t", 10000, 3, 8, 0, 1, 0), 0);
  // A handler pushed then popped again: empty once more.
  const IPtr<TGestionMessageSimpleEnregistreur> gestion = Creer<TGestionMessageSimpleEnregistreur>(1, 1);
  // This handler answers 1, which can't be confused with the empty stack's 0.
  pile->Empiler(gestion);
  EXPECT_EQ(AfficherMessageTemporiseSimple(u"m", u"t", 10000, 3, 8, 0, 1, 0), 1);
  pile->Depiler();
  EXPECT_EQ(AfficherMessageTemporiseSimple(u"m", u"t", 10000, 3, 8, 0, 1, 0), 0);
  TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
  // Only the call made between Empiler and Depiler was recorded; those before and after left no
  // trace.
  EXPECT_EQ(gestion->Appels.size(), 1u);
}

}  // namespace
}  // namespace ql::test_PileGestionMessageSimple
