// Password policies: a password checked against a minimum size and
// complexity options, random passwords that meet a policy, and whether a
// policy reaches the recommended strength. The checks and draws are those of
// TCustomCodage (framework/texte/Codage.h), every character drawn from the
// system's cryptographic generator; this unit maps a policy onto them.
#pragma once

#include <cstdint>
#include <span>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/SetOfOctet.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/texte/Codage.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

QL_RESOURCESTRING(UtilitaireMotDePasse_RS_AuMoinsNCaracteres, u"au moins %d caractères")
QL_RESOURCESTRING(UtilitaireMotDePasse_RS_AuMoinsNCriteres, u"au moins %d critères de complexité")

// The complexity options of a policy: at least one letter, one digit, one
// character that is neither, lower- and upper-case letters both, and a
// password different from the user's identifiers (which the callers pass as
// forbidden strings).
QL_ENUMERATION(TypeOptionGenerationMotDePasse, OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
               OGMDP_AvecAuMoinsUnCaractereSpecial, OGMDP_AvecMelangeMinusculeMajuscule,
               OGMDP_AvecControleIdentifiantDifferent)
// One byte, bit n for ordinal n.
using TypeOptionsGenerationMotDePasse = TSetOfOctet<TypeOptionGenerationMotDePasse>;

// What happens to a password older than the policy's maximum age.
QL_ENUMERATION(TypePolitiqueChangementMotDePassePerime, PCMPP_Aucune, PCMPP_SignalerSeulement, PCMPP_ForcerChangement)

// Why a user must personalise the password.
QL_ENUMERATION(TypeRaisonPersonnalisationMotDePasse, RPMDP_MdpInitial, RPMDP_ForcerPersonnalisation, RPMDP_Expiration)

struct TypeParametresSaisieMotsDePasse {
  int32_t TailleMin = 0;
  TypeOptionsGenerationMotDePasse CaracteresObligatoires;
};
QL_ARTICLE(TypeParametresSaisieMotsDePasse, TailleMin, CaracteresObligatoires)

// The recommended strength: more than 9 characters and more than 2 options.
inline constexpr int32_t kTailleMotDePasseRecommandee = 10;
inline constexpr int32_t kNombreOptionsMotDePasseRecommande = 3;

class TUtilitaireMotDePasse : public TClasseNonInstanciable {
 public:
  // True when the password has at least ATailleMin characters, a character
  // of each kind the options require (letter, digit, other, lower and upper
  // case), equals none of AChainesInterdites with case ignored, and is not
  // refused as identical (AInterdireIdentique and AIdentique both set: the
  // caller compared the new password with the old one). Each output tells
  // one broken rule: the missing kinds, too short, repetitions (never set:
  // repetitions are allowed), a forbidden string met.
  [[nodiscard]] static bool VerifContrainte(int32_t ATailleMin, TypeOptionsGenerationMotDePasse AOptions,
                                            StringView AMotDePasse, std::span<const String> AChainesInterdites,
                                            bool AInterdireIdentique, bool AIdentique, TypesPwdChar& AErrTypesManquants,
                                            bool& AErrTropCourt, bool& AErrRepetitions, bool& AErrChaineInterdite);
  [[nodiscard]] static bool VerifContrainte(int32_t ATailleMin, TypeOptionsGenerationMotDePasse AOptions,
                                            StringView AMotDePasse, std::span<const String> AChainesInterdites,
                                            bool AInterdireIdentique, bool AIdentique);

  // A random password of TailleMin distinct characters meeting the options,
  // from the alphabets without easily confused characters: digits and
  // lower-case letters, or digits alone when a letter is required without
  // the mix of cases, plus the required kinds. Case-sensitive. Raises
  // EArgumentOutOfRangeException when TailleMin is below the number of
  // required kinds or above the characters available.
  static TypeMotDePasseOffusque GenererMotDePasseAleatoire(const TypeParametresSaisieMotsDePasse& AParametres);
};

// Whether a minimum size, a set of options, a policy reach the recommended
// strength.
bool TailleMotDePasseRecommandee(int32_t ATailleMin);
bool OptionsMotDePasseRecommandees(TypeOptionsGenerationMotDePasse AOptions);
bool PolitiqueMotDePasseRecommandee(const TypeParametresSaisieMotsDePasse& AParametres);
// "au moins 10 caractères", "au moins 3 critères de complexité".
String TexteTailleMotDePasseRecommandee();
String TexteOptionsMotDePasseRecommandees();

}  // namespace ql
