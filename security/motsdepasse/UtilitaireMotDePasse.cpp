/*
 * Maps a password policy onto the checks and random draws of TCustomCodage, and judges whether a
 * policy is strong enough to be recommended. Checking and generating start from the same
 * translation of options into character kinds, which generation then adjusts for its draw. Clear
 * text held here in local strings is wiped once it has been used. The recommendation tests and
 * their texts read the same two constants, so the number shown is the number applied.
 */
#include "security/motsdepasse/UtilitaireMotDePasse.h"

#include <algorithm>
#include <vector>

#include "framework/base/Format.h"

namespace ql {

namespace {

// The kinds a policy's options require when a password is checked.
TypesPwdChar TypesExigesParOptions(TypeOptionsGenerationMotDePasse AOptions) {
  // OGMDP_AvecControleIdentifiantDifferent adds no kind: that rule works only through the
  // forbidden strings the caller passes. The mix of cases requires two kinds, so one option can
  // add two members.
  TypesPwdChar types;
  if (AOptions.Contient(OGMDP_AvecAuMoinsUneLettre)) types.Inclure(tcLet);
  if (AOptions.Contient(OGMDP_AvecAuMoinsUnChiffre)) types.Inclure(tcNum);
  if (AOptions.Contient(OGMDP_AvecAuMoinsUnCaractereSpecial)) types.Inclure(tcSpe);
  if (AOptions.Contient(OGMDP_AvecMelangeMinusculeMajuscule)) {
    types.Inclure(tcMin);
    types.Inclure(tcMaj);
  }
  return types;
}

int32_t NombreOptionsMotDePasse(TypeOptionsGenerationMotDePasse AOptions) {
  int32_t nombre = 0;
  // Each turn clears the lowest set bit, so the loop runs once per option: 10110 becomes 10100,
  // then 10000, then 0, which counts 3.
  for (uint8_t bits = AOptions.Bits; bits != 0; bits &= static_cast<uint8_t>(bits - 1)) ++nombre;
  return nombre;
}

}  // namespace

bool TUtilitaireMotDePasse::VerifContrainte(int32_t ATailleMin, TypeOptionsGenerationMotDePasse AOptions,
                                            StringView AMotDePasse, std::span<const String> AChainesInterdites,
                                            bool AInterdireIdentique, bool AIdentique,
                                            TypesPwdChar& AErrTypesManquants, bool& AErrTropCourt,
                                            bool& AErrRepetitions, bool& AErrChaineInterdite) {
  // Works on its own copy, because the caller's span is read-only and the list is reordered below.
  std::vector<String> interdites(AChainesInterdites.begin(), AChainesInterdites.end());
  // std::unique drops only neighbouring equals, so the sort has to come first. The comparison is
  // exact: "Abc" and "abc" both stay in the list.
  std::sort(interdites.begin(), interdites.end());
  interdites.erase(std::unique(interdites.begin(), interdites.end()), interdites.end());
  // kOccurencesSansLimite puts no cap on repeated characters, which is why AErrRepetitions stays
  // unset.
  const bool valide = TCustomCodage::VerifierString(AMotDePasse, ATailleMin, false, TypesExigesParOptions(AOptions),
                                                    interdites, kOccurencesSansLimite, AErrTypesManquants,
                                                    AErrTropCourt, AErrRepetitions, AErrChaineInterdite);
  // The forbidden strings may be the user's identifiers, so these copies are wiped before they are
  // released.
  for (String& chaine : interdites) EffacerTamponSecret(chaine);
  // Refusal as identical has no output of its own: a false result with no error reported means the
  // new password equals the old one. AIdentique alone refuses nothing.
  return valide && !(AInterdireIdentique && AIdentique);
}

bool TUtilitaireMotDePasse::VerifContrainte(int32_t ATailleMin, TypeOptionsGenerationMotDePasse AOptions,
                                            StringView AMotDePasse, std::span<const String> AChainesInterdites,
                                            bool AInterdireIdentique, bool AIdentique) {
  // For callers that need only the verdict: the details land in locals and are dropped.
  TypesPwdChar manquants;
  bool tropCourt = false;
  bool repetitions = false;
  bool chaineInterdite = false;
  return VerifContrainte(ATailleMin, AOptions, AMotDePasse, AChainesInterdites, AInterdireIdentique, AIdentique,
                         manquants, tropCourt, repetitions, chaineInterdite);
}

TypeMotDePasseOffusque TUtilitaireMotDePasse::GenererMotDePasseAleatoire(
    const TypeParametresSaisieMotsDePasse& AParametres) {
  const TypeOptionsGenerationMotDePasse options = AParametres.CaracteresObligatoires;
  TypesPwdChar possibles{tcNum, tcMin};
  // A required letter comes from tcLet among the required kinds, so the filler characters are then
  // digits only. With the mix of cases, lower-case letters stay in the filler.
  if (options.Contient(OGMDP_AvecAuMoinsUneLettre) && !options.Contient(OGMDP_AvecMelangeMinusculeMajuscule)) {
    possibles = TypesPwdChar{tcNum};
  }
  TypesPwdChar obligatoires = TypesExigesParOptions(options);
  // tcMin and tcMaj already guarantee a letter. Keeping tcLet would raise the smallest accepted
  // size: letter, digit and mix give three kinds instead of four, so a TailleMin of 3 is enough.
  if (options.Contient(OGMDP_AvecMelangeMinusculeMajuscule)) obligatoires.Exclure(tcLet);
  String clair = TCustomCodage::GetRandomString(AParametres.TailleMin, true, possibles, obligatoires);
  TypeMotDePasseOffusque motDePasse(clair);
  EffacerTamponSecret(clair);
  return motDePasse;
}

bool TailleMotDePasseRecommandee(int32_t ATailleMin) { return ATailleMin >= kTailleMotDePasseRecommandee; }

bool OptionsMotDePasseRecommandees(TypeOptionsGenerationMotDePasse AOptions) {
  // Only the number of options counts, not which ones: letter, digit and mix of cases reach 3, and
  // so does any other trio, the identifier check included.
  return NombreOptionsMotDePasse(AOptions) >= kNombreOptionsMotDePasseRecommande;
}

bool PolitiqueMotDePasseRecommandee(const TypeParametresSaisieMotsDePasse& AParametres) {
  // Both conditions must hold: 12 characters with two options is not a recommended policy.
  return TailleMotDePasseRecommandee(AParametres.TailleMin) &&
         OptionsMotDePasseRecommandees(AParametres.CaracteresObligatoires);
}

String TexteTailleMotDePasseRecommandee() {
  return Format(UtilitaireMotDePasse_RS_AuMoinsNCaracteres, kTailleMotDePasseRecommandee);
}

String TexteOptionsMotDePasseRecommandees() {
  return Format(UtilitaireMotDePasse_RS_AuMoinsNCriteres, kNombreOptionsMotDePasseRecommande);
}

}  // namespace ql
