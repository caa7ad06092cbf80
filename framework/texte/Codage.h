// Random strings made of classes of characters (the passwords, PINs and codes
// the system hands out), and the check of a string against rules on those
// classes (password policies).
//
// Every draw comes from the system's cryptographic generator
// (TirerIndiceAleatoire): what is drawn here is a secret.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

QL_RESOURCESTRING(Codage_RS_TropDeCaracteresSansDoublons,
                  u"Le nombre de caractères demandé sans doublons (%d) dépasse l'ensemble des caractères disponibles "
                  u"(%d)")
QL_RESOURCESTRING(Codage_RS_MoinsQueLesObligatoires,
                  u"Le nombre de caractères demandé (%d) doit être supérieur ou égal aux nombres d'éléments "
                  u"obligatoires à insérer (%d)")
QL_RESOURCESTRING(Codage_RS_ClassesEpuisees,
                  u"Les classes de caractères permises ne suffisent pas à former %d caractères")

// The classes of characters, in the order the draws and checks walk them.
//            drawn by GetRandomString            counted by VerifierString
//   tcNum    "23456789"                          "0123456789"
//   tcLet    tcMin's and tcMaj's letters         a-z and A-Z
//   tcMin    "abcdefghjkmnpqrstuvwxyz"           a-z
//   tcMaj    "ABCDEFGHJKMNPQRSTUVWXYZ"           A-Z
//   tcSpe    "&$*%!?#@+="                        every character in none of the above
// The drawn sets leave out the characters easily taken for one another: 0, 1,
// i, l, o, I, L and O.
QL_ENUMERATION(TypePwdChar, tcNum, tcLet, tcMin, tcMaj, tcSpe)

using TypesPwdChar = TSetOf<TypePwdChar>;

// One count per class, indexed by TypePwdChar; -1 (any negative value)
// means no limit.
using TypeOccurences = std::array<int32_t, 5>;
inline constexpr TypeOccurences kOccurencesSansLimite = {-1, -1, -1, -1, -1};

class TCustomCodage : public TClasseNonInstanciable {
 public:
  // A random string of ANombreCaracteres characters drawn from the classes of
  // APossibles and AObligatoires:
  // - at least one character of each class of AObligatoires;
  // - at most AOccurencesMax[c] characters drawn through class c (-1: no
  //   limit; 0 keeps the class out of the draw);
  // - with ASansRepetition, no character twice, classes that share
  //   characters (tcLet with tcMin or tcMaj) included.
  // Without mandatory classes each character is drawn uniformly from the
  // classes' sets joined in class order. With some, each position draws a
  // class uniformly among those still in play, then a character of it; once
  // only as many positions remain as mandatory classes not yet drawn, one
  // character of each of them ends the string, in class order.
  //
  // Raises EArgumentOutOfRangeException, nothing being returned:
  // - "... sans doublons (%d) ..." when ASansRepetition and the classes hold
  //   fewer distinct characters than asked;
  // - "... éléments obligatoires à insérer (%d)" when fewer characters are
  //   asked than there are mandatory classes;
  // - "Les classes de caractères permises ne suffisent pas ..." when the
  //   classes in play run out before the length (limits that together allow
  //   fewer characters, no class at all, a mandatory class whose limit is 0
  //   or whose characters were all drawn through another class).
  static String GetRandomString(int32_t ANombreCaracteres, bool ASansRepetition, TypesPwdChar APossibles,
                                TypesPwdChar AObligatoires, const TypeOccurences& AOccurencesMax);
  static String GetRandomString(int32_t ANombreCaracteres, bool ASansRepetition, TypesPwdChar APossibles,
                                TypesPwdChar AObligatoires);

  // True when AString breaks no rule; each out parameter tells one broken
  // rule (all are cleared first):
  // - AErrTropCourt: fewer than ANbCaracteresMin characters;
  // - AErrRepetitions (only with ASansRepetition): a character occurs twice;
  // - AErrTypesManquants: each class of AObligatoires that no character
  //   belongs to, and each class holding more characters than its entry of
  //   AOccurencesMin when that entry is not -1 (despite its name the entry is
  //   an upper bound, as the password policies read it);
  // - AErrChaines: AString equals one of AChainesInterdites, case ignored.
  // A character counts in every class whose checking set holds it (a
  // lower-case letter in tcLet and tcMin); one in none of the first four
  // counts in tcSpe. Raises nothing.
  static bool VerifierString(StringView AString, int32_t ANbCaracteresMin, bool ASansRepetition,
                             TypesPwdChar AObligatoires, std::span<const String> AChainesInterdites,
                             const TypeOccurences& AOccurencesMin, TypesPwdChar& AErrTypesManquants,
                             bool& AErrTropCourt, bool& AErrRepetitions, bool& AErrChaines);
};

}  // namespace ql
