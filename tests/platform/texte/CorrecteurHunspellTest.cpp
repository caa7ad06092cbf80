/*
 * Exercises spell checking from the splitting of a text into words up to the errors of a whole
 * text, against the dictionaries of the fixtures folder. A factory is built over a list of
 * folders, tells which language tags it supports and creates correctors. A corrector checks single
 * words, suggests replacements and returns the errors of a text as ranges with an action. Words
 * added to a corrector stay with it and do not reach the factory.
 */
#include "platform/texte/CorrecteurHunspell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/base/ErreurPlateforme.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::platform::test_CorrecteurHunspell {
namespace {

std::string DossierDictionnairesFixtures() { return (DossierFixtures() / "orthographe").string(); }

// Debut and Longueur are positions in the text that was given to Verifier, so ATexte must be that
// same text; substr throws if Debut lies past its end.
std::u16string Extrait(std::u16string_view ATexte, const TErreurOrthographeHunspell& AErreur) {
  return std::u16string(ATexte.substr(AErreur.Debut, AErreur.Longueur));
}

TEST(CorrecteurHunspell, MotsAuxFrontieresIcu) {
  // Digits and punctuation give no word, and a hyphen separates two: "porte-monnaie" yields
  // "porte" and "monnaie".
  const struct {
    std::u16string Texte;
    std::vector<std::u16string> Mots;
  } cas[] = {
      {u"", {}},
      {u"  , 42 ; ", {}},
      {u"Le chat, 3 chiens.", {u"Le", u"chat", u"chiens"}},
      {u"élève\r\nécole", {u"élève", u"école"}},
      {u"porte-monnaie", {u"porte", u"monnaie"}},
  };
  for (const auto& c : cas) {
    std::vector<std::u16string> mots;
    for (const TMotTexte& mot : MotsDuTexte(c.Texte)) mots.emplace_back(c.Texte.substr(mot.Debut, mot.Longueur));
    EXPECT_EQ(mots, c.Mots);
  }
}

TEST(CorrecteurHunspell, FabriqueSansDossierEchoue) {
  // An empty list and a list whose one folder does not exist must fail in the same way.
  for (const std::vector<std::string>& chemin :
       {std::vector<std::string>{}, std::vector<std::string>{"/dossier/qui/n/existe/pas"}}) {
    try {
      TFabriqueHunspell fabrique(chemin);
      // Reached only when the constructor did not throw; without it a missing error would go
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const ErreurPlateforme& erreur) {
      EXPECT_EQ(erreur.Operation(), "CoCreateInstance");
      EXPECT_EQ(erreur.Code(), ERROR_PATH_NOT_FOUND);
    }
  }
}

// Files found whatever the tag's case; tags that could leave the folder
// name no file.
TEST(CorrecteurHunspell, LanguesSupportees) {
  // An absent folder is tolerated as long as another one in the list exists.
  const TFabriqueHunspell fabrique({"/dossier/absent", DossierDictionnairesFixtures()});
  for (const char* langue : {"fr-FR", "FR-FR", "fr_FR", "en-US"}) EXPECT_TRUE(fabrique.EstSupporte(langue)) << langue;
  for (const char* langue : {"de-DE", "", "../orthographe/fr_FR", "fr-FR.aff", "fr FR"})
    EXPECT_FALSE(fabrique.EstSupporte(langue)) << langue;
  try {
    fabrique.CreerCorrecteur("de-DE");
    ADD_FAILURE() << "no error";
  } catch (const ErreurPlateforme& erreur) {
    EXPECT_EQ(erreur.Operation(), "CreateSpellChecker");
    EXPECT_EQ(erreur.Code(), ERROR_NOT_SUPPORTED);
  }
}

TEST(CorrecteurHunspell, ErreursDuTexte) {
  const TFabriqueHunspell fabrique({DossierDictionnairesFixtures()});
  const auto correcteur = fabrique.CreerCorrecteur("FR-FR");
  const std::u16string texte = u"Le chat chat dort sous la tabel, Le  le chien.\nÉlèves 42";
  const auto erreurs = correcteur->Verifier(texte);
  // "Élèves" is known and 42 is not a word, so nothing is reported after the line break.
  ASSERT_EQ(erreurs.size(), 3u);
  // The range begins at the blank before the repeated word: deleting " chat" from "Le chat chat
  // dort" leaves "Le chat dort" with a single space.
  EXPECT_EQ(Extrait(texte, erreurs[0]), u" chat");
  EXPECT_EQ(erreurs[0].Action, CORRECTIVE_ACTION_DELETE);
  EXPECT_EQ(Extrait(texte, erreurs[1]), u"tabel");
  EXPECT_EQ(erreurs[1].Action, CORRECTIVE_ACTION_GET_SUGGESTIONS);
  // Repeated whatever the case, over the blanks between.
  EXPECT_EQ(Extrait(texte, erreurs[2]), u"  le");
  EXPECT_EQ(erreurs[2].Action, CORRECTIVE_ACTION_DELETE);
  // Not repeated across punctuation.
  EXPECT_TRUE(correcteur->Verifier(u"le, le chat").empty());

  // One letter over the bound is enough: the word counts as misspelt and gets no suggestion, with
  // no exception.
  EXPECT_FALSE(correcteur->MotCorrect(std::u16string(kLongueurMaxMotHunspell + 1, u'a')));
  EXPECT_TRUE(correcteur->Suggerer(std::u16string(kLongueurMaxMotHunspell + 1, u'a')).empty());
  const auto suggestions = correcteur->Suggerer(u"tabel");
  // Asserted rather than expected, since front() on an empty vector is undefined.
  ASSERT_FALSE(suggestions.empty());
  EXPECT_EQ(suggestions.front(), u"table");
}

TEST(CorrecteurHunspell, MotsAjoutesPourLaVieDuCorrecteur) {
  const TFabriqueHunspell fabrique({DossierDictionnairesFixtures()});
  auto correcteur = fabrique.CreerCorrecteur("fr-FR");
  EXPECT_FALSE(correcteur->MotCorrect(u"quorlane"));
  correcteur->AjouterMot(u"quorlane");
  // An empty word is accepted without an error.
  correcteur->AjouterMot(u"");
  EXPECT_TRUE(correcteur->MotCorrect(u"quorlane"));
  // A second corrector from the same factory still reports the word, so the addition touched
  // neither the factory nor the dictionary.
  EXPECT_TRUE(fabrique.CreerCorrecteur("fr-FR")->Verifier(u"quorlane").size() == 1);
}

// A dictionary in ISO 8859-1: texts converted both ways; a word its code
// page cannot hold is misspelt.
TEST(CorrecteurHunspell, DictionnaireHorsUtf8) {
  const TFabriqueHunspell fabrique({DossierDictionnairesFixtures()});
  const auto correcteur = fabrique.CreerCorrecteur("en-US");
  EXPECT_TRUE(correcteur->MotCorrect(u"café"));
  EXPECT_TRUE(correcteur->MotCorrect(u"cafés"));
  EXPECT_TRUE(correcteur->MotCorrect(u"naïve"));
  EXPECT_FALSE(correcteur->MotCorrect(u"caféŒ"));
  const auto suggestions = correcteur->Suggerer(u"cafe");
  // Only the presence of the word is required, not its rank among the suggestions.
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), u"café"), suggestions.end());
}

}  // namespace
}  // namespace ql::platform::test_CorrecteurHunspell
