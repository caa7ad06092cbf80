/*
 * Checks a table that keeps at most one password and authentication policy per kind of individual
 * and finds it by that kind. Each test builds its own base, whose table starts without records, so
 * exact counts can be expected. One test asks for policies that are not there; the other stores a
 * policy, reads it back and then tries to store a second one for the same kind.
 */
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"

#include <gtest/gtest.h>

#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_PolitiqueSecuriteBU {
namespace {

// GIAU_Indefini is in the list as well, so the undefined kind is held to the same answers as the
// others.
constexpr TypeGenreIndividuAuthentifiable kGenres[] = {
    GIAU_Indefini, GIAU_Administratif, GIAU_Professeur, GIAU_Personnel,  GIAU_Eleve,
    GIAU_Responsable, GIAU_MaitreDeStage, GIAU_Contact, GIAU_Appariteur, GIAU_InspecteurPedagogique};

TEST(XiPolitiqueSecurite, AKindWithoutARecordAnswersNothingAndItsPolicyRaises) {
  TBaseUtilisateursDeTest base;
  TXiPolitiqueSecurite& politiques = *base.Base->GetTable<TXiPolitiqueSecurite>();
  for (const TypeGenreIndividuAuthentifiable genre : kGenres) {
    SCOPED_TRACE(static_cast<int>(genre));
    // Number 0 stands for "no record": the two searches report a miss by their result, and only
    // reading the policy raises.
    EXPECT_EQ(politiques.ChercherNumeroParGenre(genre), 0u);
    EXPECT_FALSE(politiques.ExistePolitique(genre));
    // The cast to void drops the answer on purpose, since only the exception counts here.
    EXPECT_THROW(static_cast<void>(politiques.GetPolitiqueParGenre(genre)), EExceptionArticleInexistant);
  }
}

TEST(XiPolitiqueSecurite, TheAdministrativeKindsPolicyIsAnsweredAndTheKindIsUnique) {
  TBaseUtilisateursDeTest base;
  TXiPolitiqueSecurite& politiques = *base.Base->GetTable<TXiPolitiqueSecurite>();
  TypePolitiqueSecurite politique;
  politique.GenreIndividuAuthentifiable = GIAU_Administratif;
  politique.TailleMinMotDePasse = 12;
  politique.OptionsGenerationMotDePasse = {OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecControleIdentifiantDifferent};
  politique.PolitiqueChangementMotDePassePerime = PCMPP_ForcerChangement;
  politique.ModesDoubleAuthentification = {MGDA_Inactive, MGDA_SaisieCodePIN};
  politique.AutoriserReInitialisationCodePIN = true;
  const uint32_t numero = politiques.CreerArticle(politique);

  EXPECT_EQ(politiques.ChercherNumeroParGenre(GIAU_Administratif), numero);
  EXPECT_TRUE(politiques.ExistePolitique(GIAU_Administratif));
  const TypePolitiqueSecurite lue = politiques.GetPolitiqueParGenre(GIAU_Administratif);
  EXPECT_EQ(lue.TailleMinMotDePasse, 12);
  EXPECT_EQ(lue.OptionsGenerationMotDePasse, politique.OptionsGenerationMotDePasse);
  EXPECT_EQ(lue.PolitiqueChangementMotDePassePerime, PCMPP_ForcerChangement);
  EXPECT_EQ(lue.ModesDoubleAuthentification, politique.ModesDoubleAuthentification);
  EXPECT_TRUE(lue.AutoriserReInitialisationCodePIN);
  // The other kinds still have none.
  EXPECT_FALSE(politiques.ExistePolitique(GIAU_Professeur));
  // A kind other than the one just tested for existence, so the exception is also seen in a table
  // that is not empty.
  EXPECT_THROW(static_cast<void>(politiques.GetPolitiqueParGenre(GIAU_Eleve)), EExceptionArticleInexistant);
  // One record per kind.
  politique.TailleMinMotDePasse = 8;
  // The record differs from the stored one only in its minimum size, 8 against 12, and its kind is
  // already taken, so the creation has to raise.
  EXPECT_ANY_THROW(politiques.CreerArticle(politique));
  // Still 1: the refused creation left no record behind.
  EXPECT_EQ(politiques.GetNbArticles(), 1);
}

}  // namespace
}  // namespace ql::test_PolitiqueSecuriteBU
