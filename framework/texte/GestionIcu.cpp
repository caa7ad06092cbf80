/*
 * Orders strings by locale, through ICU collators or the platform's comparison, and puts ICU
 * behind the run-time library's comparisons. When ICU is wanted, the manager initialises it,
 * builds an interceptor and installs it; the interceptor holds one set of comparers for the user's
 * locale and one for the invariant locale. An intercepted call picks a set by locale, then a
 * comparer by flags, and its signed answer is turned into a CSTR_ code. Comparers asked of the
 * manager directly are new objects that answer the sign as it is.
 */
#include "framework/texte/GestionIcu.h"

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/texte/ComparaisonNative.h"
#include "platform/texte/IdentifiantsLocales.h"

namespace ql {

namespace {

// Subtracts two truth values, not the sizes, which are unsigned and would wrap: 3 and 5 give 0 - 1
// = -1.
int SigneDifference(std::size_t A, std::size_t B) { return (A > B) - (A < B); }

// A null pointer counts as an empty text whatever length comes with it; a negative length means
// the text runs up to its terminating nul.
std::size_t Longueur(const char16_t* AChaine, int32_t ALongueur) {
  if (AChaine == nullptr) return 0;
  return ALongueur < 0 ? StringView(AChaine).size() : static_cast<std::size_t>(ALongueur);
}

// The collator is constructed inside the call to AppelerPlateforme, so a failure to open it passes
// through that wrapper.
platform::TCollateurIcu OuvrirCollateur(int32_t AForce, StringView ANomLocale) {
  return AppelerPlateforme(
      [&] { return platform::TCollateurIcu(platform::NomLocaleIcu(StringVersUtf8(ANomLocale)), AForce); });
}

}  // namespace

int TComparateurChaines::Compare(const String& A, const String& B) const {
  return ComparerPlages(A.data(), A.size(), B.data(), B.size());
}

// The name is kept as given, only turned into UTF-8; NomLocaleIcu is applied for ICU collators
// alone.
TComparateurChainesNatif::TComparateurChainesNatif(int32_t AForce, StringView ANomLocale)
    : FLocale(StringVersUtf8(ANomLocale)), FOptions(OptionsDeForce(AForce)) {}

uint32_t TComparateurChainesNatif::OptionsDeForce(int32_t AForce) {
  switch (AForce) {
    case kForcePrimaire:
      return NORM_IGNORENONSPACE | NORM_IGNORECASE;
    case kForceSecondaire:
      return NORM_IGNORECASE;
    default:
      return 0;
  }
}

int TComparateurChainesNatif::ComparerPlages(const char16_t* A, std::size_t ALongueurA, const char16_t* B,
                                             std::size_t ALongueurB) const {
  return platform::ComparerChainesNatif(FLocale.c_str(), FOptions, StringView(A, ALongueurA),
                                        StringView(B, ALongueurB));
}

TComparateurChainesIcu::TComparateurChainesIcu(int32_t AForce, StringView ANomLocale)
    : FCollationneur(OuvrirCollateur(AForce, ANomLocale)) {
  // At any other strength the pointer stays null, which ComparerPlages tests before its tie-break.
  if (AForce == kForcePrimaire || AForce == kForceSecondaire)
    FComparateurNatif = Creer<TComparateurChainesNatif>(AForce, ANomLocale);
}

int TComparateurChainesIcu::ComparerPlages(const char16_t* A, std::size_t ALongueurA, const char16_t* B,
                                           std::size_t ALongueurB) const {
  // Settled by length without calling ICU: an empty text comes before a non-empty one (0 and 4
  // give -1), and of two ranges with the same start the shorter is a prefix of the other.
  if (ALongueurA == 0 || ALongueurB == 0 || A == B) return SigneDifference(ALongueurA, ALongueurB);
  if (const int ordre = FCollationneur.Comparer(A, ALongueurA, B, ALongueurB)) return ordre;
  // Only a tie between different lengths gets here, such as a precomposed "é" (one unit) and "e"
  // with a combining accent (two). Equal lengths stay tied: "abc" and "ABC" give 0 at strength 0.
  if (FComparateurNatif && ALongueurA != ALongueurB)
    return FComparateurNatif->ComparerPlages(A, ALongueurA, B, ALongueurB);
  return 0;
}

TJeuComparateursChaines::TJeuComparateursChaines(StringView ANomLocale)
    : FComparateurPrimaire(Creer<TComparateurChainesIcu>(kForcePrimaire, ANomLocale)),
      FComparateurSecondaire(Creer<TComparateurChainesIcu>(kForceSecondaire, ANomLocale)),
      FComparateurIdentique(Creer<TComparateurChainesIcu>(kForceIdentique, ANomLocale)) {}

// The order of the tests matters: with both flags set the primary comparer wins.
// NORM_IGNORENONSPACE alone also selects it, so case is then ignored too.
const IComparateurChaines& TJeuComparateursChaines::GetComparateur(uint32_t AOptions) const {
  if (AOptions & NORM_IGNORENONSPACE) return *FComparateurPrimaire;
  if (AOptions & NORM_IGNORECASE) return *FComparateurSecondaire;
  return *FComparateurIdentique;
}

namespace {

int32_t ComparerAvecJeu(const TJeuComparateursChaines& AJeu, uint32_t AOptions, const char16_t* AChaine1,
                        int32_t ALongueur1, const char16_t* AChaine2, int32_t ALongueur2) {
  const std::size_t longueur1 = Longueur(AChaine1, ALongueur1);
  const std::size_t longueur2 = Longueur(AChaine2, ALongueur2);
  // Adding CSTR_EQUAL (2) turns -1, 0, 1 into the platform's 1, 2, 3: lengths 0 and 5 give 1,
  // "less than".
  if (longueur1 == 0 || longueur2 == 0 || AChaine1 == AChaine2) return SigneDifference(longueur1, longueur2) + CSTR_EQUAL;
  const int ordre = AJeu.GetComparateur(AOptions).ComparerPlages(AChaine1, longueur1, AChaine2, longueur2);
  // The comparer promises only a sign, so its answer is reduced to -1, 0 or 1 before the shift: -7
  // gives 1, not -5.
  return (ordre > 0) - (ordre < 0) + CSTR_EQUAL;
}

}  // namespace

TIntercepteurCompareStringIcu::TIntercepteurCompareStringIcu()
    : TIntercepteurCompareStringIcu(platform::kIdLocaleUtilisateur,
                                    Latin1VersString(platform::kNomLocaleUtilisateur)) {}

// Both sets open their collators here, so ICU must already be initialised and a collator that
// fails to open makes the construction fail.
TIntercepteurCompareStringIcu::TIntercepteurCompareStringIcu(uint32_t AIdLocaleUtilisateur,
                                                             StringView ALocaleUtilisateur)
    : TImplemente(true),
      FIdLocaleUtilisateur(AIdLocaleUtilisateur),
      FLocaleUtilisateur(ALocaleUtilisateur),
      FJeuComparateursUtilisateur(std::make_unique<TJeuComparateursChaines>(ALocaleUtilisateur)),
      FJeuComparateursInvariant(std::make_unique<TJeuComparateursChaines>(u"")) {}

int32_t TIntercepteurCompareStringIcu::CompareString(uint32_t ALocale, uint32_t AOptions, const char16_t* AChaine1,
                                                     int32_t ALongueur1, const char16_t* AChaine2,
                                                     int32_t ALongueur2) {
  const TJeuComparateursChaines& jeu =
      ALocale == LOCALE_INVARIANT ? *FJeuComparateursInvariant : *FJeuComparateursUtilisateur;
  return ComparerAvecJeu(jeu, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
}

int32_t TIntercepteurCompareStringIcu::CompareStringEx(const char16_t* ANomLocale, uint32_t AOptions,
                                                       const char16_t* AChaine1, int32_t ALongueur1,
                                                       const char16_t* AChaine2, int32_t ALongueur2) {
  // No name at all is the user's locale; the empty name the invariant one.
  const bool invariant = ANomLocale != nullptr && *ANomLocale == u'\0';
  const TJeuComparateursChaines& jeu = invariant ? *FJeuComparateursInvariant : *FJeuComparateursUtilisateur;
  return ComparerAvecJeu(jeu, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
}

TGestionIcu::TGestionIcu() : TGestionIcu(OptionsLibrairies().ComparaisonsParIcu) {}

TGestionIcu::TGestionIcu(bool AComparaisonsParIcu) : TImplemente(true) {
  // FIntercepteur stays null and FIcuCharge false, so later requests get platform comparers and
  // the destructor removes nothing.
  if (!AComparaisonsParIcu) return;
  // Must come before the interceptor, whose constructor opens collators. Installing follows once
  // it is fully built, so a failure up to there leaves the process's comparisons as they were.
  AppelerPlateforme([] { platform::InitialiserIcu(); });
  FIntercepteur = Creer<TIntercepteurCompareStringIcu>();
  InstallerIntercepteurCompareString(FIntercepteur);
  FIcuCharge = true;
}

// An interceptor installed by someone else in the meantime is left in place. The installed relay
// holds its own counted reference, so removing it here lets go of the interceptor.
TGestionIcu::~TGestionIcu() {
  // ICU stays initialised: it is linked into the process, and other units
  // keep using it after the collation manager has gone.
  if (FIntercepteur && IntercepteurCompareString() == FIntercepteur) InstallerIntercepteurCompareString(nullptr);
}

IPtr<IComparateurChaines> TGestionIcu::GetComparateurLcid(int32_t AForce, uint32_t ALocale) {
  std::string nom;
  // The lookup answers only success or failure, so the error code is fixed here; nothing has been
  // created when it raises.
  if (!platform::NomLocaleDepuisIdentifiant(ALocale, nom))
    throw CreerExceptionErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, platform::ERROR_INVALID_PARAMETER,
                                         u"LCIDToLocaleName");
  return GetComparateurLocale(AForce, Utf8VersString(nom));
}

// Each call builds a comparer with its own collator and no link back to the manager, so callers
// that compare often should keep the one they get.
IPtr<IComparateurChaines> TGestionIcu::GetComparateurLocale(int32_t AForce, StringView ANomLocale) {
  if (FIcuCharge) return Creer<TComparateurChainesIcu>(AForce, ANomLocale);
  return Creer<TComparateurChainesNatif>(AForce, ANomLocale);
}

}  // namespace ql
