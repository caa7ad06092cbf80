/*
 * Checks the values that describe how an account is secured: the masked e-mail address, the
 * creators, the PIN, the typed label and the display names of connection kinds. The creators and
 * setters fill in fields and, where a step is needed, add an action to a set that ActionAFaire and
 * AuMoinsUneActionEstNecessaire then query. Input that is too short or empty leaves the object as
 * it was, without an exception.
 */
#include "security/securisationcompte/Type_InfosSecurisationCompte.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/texte/Chaine.h"

namespace ql::test_Type_InfosSecurisationCompte {
namespace {

TypeMotDePasseOffusque Obfusque(StringView AClair) { return TypeMotDePasseOffusque(AClair); }

TEST(TypeInfosSecurisationCompte, AffecterEmailKeepsTwoCharactersBeforeTheAt) {
  struct TCas {
    const char16_t* Adresse;
    const char16_t* Attendu;
  };
  const TCas cas[] = {
      {u"jean.dupont@example.org", u"je***@example.org"},
      {u"a@b.fr", u"a***@b.fr"},
      {u"@b.fr", u"***@b.fr"},
      {u"jean.dupont.example.org", u""},
      {u"", u""},
      {u"jo@a@b.fr", u"jo***@a@b.fr"},
      // Two characters, not two code units: the pair of U+1F600 stays whole.
      {u"\U0001F600x.y@b.fr", u"\U0001F600x***@b.fr"},
  };
  for (const TCas& c : cas) {
    TypeInfosSecurisationCompte infos;
    // A non-empty start value shows that the cases expecting an empty result really overwrite the
    // field.
    infos.FEmailOcculte = u"avant";
    infos.AffecterEmail(c.Adresse);
    EXPECT_EQ(infos.FEmailOcculte, c.Attendu) << StringVersUtf8(c.Adresse);
  }
}

TEST(TypeInfosSecurisationCompte, CreatorsSetTheIdentifierTheRegistrationAndTheAction) {
  const TypeInfosSecurisationCompte infos = TypeInfosSecurisationCompte::Create(Obfusque(u"poste-42"));
  EXPECT_EQ(infos.FIdentifiantSysteme.GetValeur(), u"poste-42");
  EXPECT_TRUE(infos.FAvecEnregistrementSource);
  // Registering the source doesn't count as an action: the flag is true here while the set of
  // actions is empty.
  EXPECT_FALSE(infos.AuMoinsUneActionEstNecessaire());
  EXPECT_EQ(infos.FModeChoisi, MGDA_PasEncoreChoisi);

  const TypeInfosSecurisationCompte mode =
      TypeInfosSecurisationCompte::CreatePourAffectationMode(MGDA_NotificationSeulement);
  EXPECT_FALSE(mode.FIdentifiantSysteme.EstDefinie());
  EXPECT_FALSE(mode.FAvecEnregistrementSource);
  EXPECT_TRUE(mode.ActionAFaire(AIHMSC_ChoixStrategie));
  // Comparing the whole set also proves that no other action was added, which the ActionAFaire
  // check alone would not show.
  EXPECT_EQ(mode.FActions, TypeActionsIHMSecurisationCompte{AIHMSC_ChoixStrategie});
  EXPECT_EQ(mode.GetModeChoisi(), MGDA_NotificationSeulement);

  const TypeInfosSecurisationCompte pin = TypeInfosSecurisationCompte::CreatePourAffectationCodePin(Obfusque(u"4821"));
  EXPECT_FALSE(pin.FAvecEnregistrementSource);
  EXPECT_EQ(pin.FActions, TypeActionsIHMSecurisationCompte{AIHMSC_ChoixCodePINetSource});
  EXPECT_EQ(pin.GetCodePIN().GetValeur(), u"4821");

  const TypeInfosIHMSecurisationCompte ihm = TypeInfosIHMSecurisationCompte::Create(Obfusque(u"poste-42"));
  EXPECT_EQ(ihm.Infos.FIdentifiantSysteme.GetValeur(), u"poste-42");
  EXPECT_TRUE(ihm.Infos.FAvecEnregistrementSource);
  EXPECT_TRUE(ihm.ModesPossibles.EstVide());
  EXPECT_TRUE(ihm.DefiPosteEmploye.empty());
}

TEST(TypeInfosSecurisationCompte, APinShorterThanFourCharactersAddsNoAction) {
  // " 12 " is four characters long but still refused, so the surrounding spaces don't count and
  // its length is 2.
  for (const char16_t* court : {u"", u"123", u" 12 "}) {
    TypeInfosSecurisationCompte infos = TypeInfosSecurisationCompte::Create(Obfusque(u"poste-42"));
    infos.AffecterCodePIN(Obfusque(court), AIHMSC_SaisieCodePINetSource);
    EXPECT_FALSE(infos.AuMoinsUneActionEstNecessaire()) << StringVersUtf8(court);
    EXPECT_FALSE(infos.FCodePIN.EstDefinie()) << StringVersUtf8(court);
    // The creator follows the same rule as AffecterCodePIN: a short PIN gives an object without
    // any action instead of an error.
    const TypeInfosSecurisationCompte cree = TypeInfosSecurisationCompte::CreatePourAffectationCodePin(Obfusque(court));
    EXPECT_FALSE(cree.AuMoinsUneActionEstNecessaire()) << StringVersUtf8(court);
  }
  TypeInfosSecurisationCompte infos;
  // Exactly four characters is the shortest PIN accepted. The action added is the one the caller
  // passes, so the other PIN action stays absent.
  infos.AffecterCodePIN(Obfusque(u"1234"), AIHMSC_SaisieCodePINetSource);
  EXPECT_TRUE(infos.ActionAFaire(AIHMSC_SaisieCodePINetSource));
  EXPECT_FALSE(infos.ActionAFaire(AIHMSC_ChoixCodePINetSource));
}

TEST(TypeInfosSecurisationCompte, AnEmptyTypedLabelKeepsTheFormerOne) {
  TypeInfosSecurisationCompte infos;
  infos.AffecterLibelleSaisi(Obfusque(u"Portable"));
  infos.AffecterLibelleSaisi(Obfusque(u""));
  infos.AffecterLibelleSaisi(TypeMotDePasseOffusque());
  EXPECT_EQ(infos.FLibelleSaisi.GetValeur(), u"Portable");
}

TEST(TypeGenreSourceConnexion, EachKindHasItsDisplayNameAndOthersNone) {
  EXPECT_EQ(LibelleGenreSourceConnexion(GSC_ClientLourd), u"Logiciel Client");
  EXPECT_EQ(LibelleGenreSourceConnexion(GSC_ApplicationMobile), u"Application mobile");
  EXPECT_EQ(LibelleGenreSourceConnexion(GSC_Navigateur), u"Navigateur");
  // The cast makes a value outside the three kinds above, and the answer is an empty text, not an
  // exception.
  EXPECT_EQ(LibelleGenreSourceConnexion(static_cast<TypeGenreSourceConnexion>(3)), u"");
}

}  // namespace
}  // namespace ql::test_Type_InfosSecurisationCompte
