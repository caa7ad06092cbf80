/*
 * Folds, re-cases and classifies UTF-16 text through ICU. Two helpers carry the mappings: one
 * sizes the output of a whole-string ICU call and repeats it when the first buffer was too small,
 * the other walks a text by code points and lets a callback append what each becomes. ReplierTexte
 * chains both over a working copy, with normalisation last. Nothing is kept between calls. Some
 * functions answer an error code, while others fall back to text they could not map.
 */
#include "platform/texte/MappageTexte.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

namespace {

constexpr std::size_t kLongueurMaxIcu = std::numeric_limits<int32_t>::max();
constexpr uint32_t kOptionsConnues =
    MAP_FOLDCZONE | MAP_PRECOMPOSED | MAP_COMPOSITE | MAP_FOLDDIGITS | MAP_EXPAND_LIGATURES;

// Only a memory failure keeps its own code; every other ICU failure is reported as a bad
// parameter.
int32_t CodeDepuisStatut(UErrorCode AStatut) {
  return AStatut == U_MEMORY_ALLOCATION_ERROR ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER;
}

// Runs an ICU call that writes into a buffer of the given capacity and
// answers the length it needs: once with a guess, again with the exact size.
template <class FAppel>
int32_t Remplir(std::size_t ALongueurSource, std::u16string& AResultat, FAppel&& AAppel) {
  // Tested before the sum and the casts below, because ICU counts lengths in int32_t.
  if (ALongueurSource > kLongueurMaxIcu) return ERROR_NOT_ENOUGH_MEMORY;
  // Half as much again plus 8: a source of 10 units gets room for 23, so modest growth fits at the
  // first call.
  AResultat.resize(std::min(ALongueurSource + ALongueurSource / 2 + 8, kLongueurMaxIcu));
  UErrorCode statut = U_ZERO_ERROR;
  int32_t longueur = AAppel(AResultat.data(), static_cast<int32_t>(AResultat.size()), statut);
  // On overflow ICU answers the full length needed, which becomes the capacity of the second call.
  // The status must be reset first, since ICU functions return at once when handed a failure.
  if (statut == U_BUFFER_OVERFLOW_ERROR) {
    AResultat.resize(static_cast<std::size_t>(longueur));
    statut = U_ZERO_ERROR;
    longueur = AAppel(AResultat.data(), longueur, statut);
  }
  if (U_FAILURE(statut)) {
    AResultat.clear();
    return CodeDepuisStatut(statut);
  }
  // Cuts off the spare room. A second call that fills the buffer to its last unit yields only
  // ICU's not-terminated warning, which U_FAILURE does not count.
  AResultat.resize(static_cast<std::size_t>(longueur));
  return 0;
}

using TObtenirNormaliseur = const UNormalizer2* (*)(UErrorCode*);

// The normaliser is asked for at each call: ICU owns it.
int32_t Normaliser(TObtenirNormaliseur AObtenir, std::u16string_view ATexte, std::u16string& AResultat) {
  UErrorCode statut = U_ZERO_ERROR;
  const UNormalizer2* normaliseur = AObtenir(&statut);
  if (U_FAILURE(statut)) return CodeDepuisStatut(statut);
  return Remplir(ATexte.size(), AResultat, [&](char16_t* ADestination, int32_t ACapacite, UErrorCode& AStatut) {
    return unorm2_normalize(normaliseur, ATexte.data(), static_cast<int32_t>(ATexte.size()), ADestination,
                            ACapacite, &AStatut);
  });
}

// U+1F600 becomes the pair D83D DE00. A lone surrogate counts as a BMP value and is appended
// unchanged.
void AjouterPointCode(UChar32 APoint, std::u16string& AResultat) {
  if (U_IS_BMP(APoint)) {
    AResultat.push_back(static_cast<char16_t>(APoint));
  } else {
    AResultat.push_back(static_cast<char16_t>(U16_LEAD(APoint)));
    AResultat.push_back(static_cast<char16_t>(U16_TRAIL(APoint)));
  }
}

// Walks the code points of ATexte; AMapper appends the mapping of one.
template <class FMapper>
std::u16string MapperPointsCode(std::u16string_view ATexte, FMapper&& AMapper) {
  std::u16string resultat;
  resultat.reserve(ATexte.size());
  for (std::size_t i = 0; i < ATexte.size();) {
    UChar32 point;
    // Moves i on by one unit, or by two for a surrogate pair, hence no increment in the loop
    // header.
    U16_NEXT(ATexte.data(), i, ATexte.size(), point);
    AMapper(point, resultat);
  }
  return resultat;
}

// Characters of the compatibility zone (CJK compatibility ideographs,
// presentation forms, half- and full-width forms) to their standard form.
int32_t ReplierZoneCompatibilite(std::u16string_view ATexte, std::u16string& AResultat) {
  int32_t erreur = 0;
  AResultat = MapperPointsCode(ATexte, [&](UChar32 APoint, std::u16string& ASortie) {
    // U+FF21 (full-width A) is folded to A, while U+00B2 lies outside the range and stays. After a
    // first failure the rest is merely copied, as ReplierTexte then drops the text.
    if (APoint < 0xF900 || APoint > 0xFFEF || erreur != 0) {
      AjouterPointCode(APoint, ASortie);
      return;
    }
    // Each character is normalised alone, so it does not compose with its neighbour: half-width
    // U+FF76 U+FF9E gives U+30AB U+3099, not U+30AC.
    std::u16string source;
    AjouterPointCode(APoint, source);
    std::u16string replie;
    erreur = Normaliser(&unorm2_getNFKCInstance, source, replie);
    ASortie += replie;
  });
  return erreur;
}

void AjouterChiffreOuPoint(UChar32 APoint, std::u16string& ASortie) {
  int chiffre = u_charDigitValue(APoint);  // decimal digits of every script
  // U+00B2 is no decimal digit, but it has the digit type and the value 2, so it becomes 2. The
  // fraction U+00BD has another numeric type and is left alone.
  if (chiffre < 0 && u_getIntPropertyValue(APoint, UCHAR_NUMERIC_TYPE) == U_NT_DIGIT) {
    // Superscripts, circled digits...
    const double valeur = u_getNumericValue(APoint);
    if (valeur >= 0 && valeur <= 9 && valeur == std::floor(valeur)) chiffre = static_cast<int>(valeur);
  }
  if (chiffre >= 0 && chiffre <= 9) {
    ASortie.push_back(static_cast<char16_t>(u'0' + chiffre));
  } else {
    AjouterPointCode(APoint, ASortie);
  }
}

struct TLigature {
  char16_t Caractere;
  const char16_t* Lettres;
};

constexpr TLigature kLigatures[] = {
    {u'\u00C6', u"AE"}, {u'\u00E6', u"ae"}, {u'\u0152', u"OE"}, {u'\u0153', u"oe"}, {u'\u0132', u"IJ"},
    {u'\u0133', u"ij"}, {u'\uFB00', u"ff"}, {u'\uFB01', u"fi"}, {u'\uFB02', u"fl"}, {u'\uFB03', u"ffi"},
    {u'\uFB04', u"ffl"}, {u'\uFB05', u"st"}, {u'\uFB06', u"st"},
};

void AjouterLigatureOuPoint(UChar32 APoint, std::u16string& ASortie) {
  for (const TLigature& ligature : kLigatures) {
    if (ligature.Caractere == APoint) {
      ASortie.append(ligature.Lettres);
      return;
    }
  }
  AjouterPointCode(APoint, ASortie);
}

bool OptionsValides(uint32_t AOptions) {
  if (AOptions == 0 || (AOptions & ~kOptionsConnues) != 0) return false;
  // Digit and zone folding may go with one normal form, but MAP_COMPOSITE with
  // MAP_EXPAND_LIGATURES is refused.
  const bool formes = (AOptions & (MAP_PRECOMPOSED | MAP_COMPOSITE)) != 0;
  if ((AOptions & MAP_PRECOMPOSED) && (AOptions & MAP_COMPOSITE)) return false;
  return !(formes && (AOptions & MAP_EXPAND_LIGATURES));
}

}  // namespace

// ATexte must not be a view of AResultat, which is cleared before the text is copied. On an error
// AResultat stays empty.
int32_t ReplierTexte(std::u16string_view ATexte, uint32_t AOptions, std::u16string& AResultat) {
  AResultat.clear();
  if (!OptionsValides(AOptions)) return ERROR_INVALID_PARAMETER;
  std::u16string texte(ATexte);
  if (AOptions & MAP_FOLDCZONE) {
    std::u16string replie;
    if (const int32_t erreur = ReplierZoneCompatibilite(texte, replie)) return erreur;
    texte = std::move(replie);
  }
  if (AOptions & MAP_FOLDDIGITS) texte = MapperPointsCode(texte, &AjouterChiffreOuPoint);
  if (AOptions & MAP_EXPAND_LIGATURES) texte = MapperPointsCode(texte, &AjouterLigatureOuPoint);
  // Normalisation comes last so that the output of the foldings is also in the form asked for.
  if (AOptions & MAP_COMPOSITE) return Normaliser(&unorm2_getNFDInstance, texte, AResultat);
  if (AOptions & MAP_PRECOMPOSED) return Normaliser(&unorm2_getNFCInstance, texte, AResultat);
  AResultat = std::move(texte);
  return 0;
}

// Goes through Remplir because lower-casing can lengthen a text: U+0130 becomes i followed by
// U+0307.
int32_t MinusculesInvariantes(std::u16string_view ATexte, std::u16string& AResultat) {
  return Remplir(ATexte.size(), AResultat, [&](char16_t* ADestination, int32_t ACapacite, UErrorCode& AStatut) {
    // "" is the root locale: no language-specific rule (Turkish i...).
    return u_strToLower(ADestination, ACapacite, ATexte.data(), static_cast<int32_t>(ATexte.size()), "", &AStatut);
  });
}

char16_t MinusculeCaractere(char16_t ACaractere) {
  const UChar32 minuscule = u_tolower(ACaractere);
  // A result outside the BMP would not fit one unit, so the character is then kept.
  return U_IS_BMP(minuscule) ? static_cast<char16_t>(minuscule) : ACaractere;
}

bool EstLettreOuChiffre(char32_t ACaractere) { return u_isalnum(static_cast<UChar32>(ACaractere)) != 0; }

std::u16string SansMarquesNonEspacantes(std::u16string_view ATexte) {
  std::u16string decompose;
  // If decomposition fails, the text is filtered as it came, and a precomposed é keeps its accent.
  if (Normaliser(&unorm2_getNFDInstance, ATexte, decompose) != 0) decompose.assign(ATexte);
  return MapperPointsCode(decompose, [](UChar32 APoint, std::u16string& ASortie) {
    // Spacing marks stay, and nothing is composed again: é gives e, but the Hangul syllable U+AC00
    // comes out as U+1100 U+1161.
    if (u_charType(APoint) != U_NON_SPACING_MARK) AjouterPointCode(APoint, ASortie);
  });
}

std::u16string MajusculesInvariantes(std::u16string_view ATexte) {
  if (ATexte.empty()) return {};
  // Beyond this length three times the size would overflow int32_t; the text is then returned
  // without upper-casing, as it is when ICU fails.
  if (ATexte.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 3)) return std::u16string(ATexte);
  const auto longueur = static_cast<int32_t>(ATexte.size());
  // Full case mapping can lengthen a text ("ß" → "SS"); three times the
  // length is ICU's documented upper bound.
  std::u16string resultat(static_cast<size_t>(longueur) * 3, u'\0');
  UErrorCode statut = U_ZERO_ERROR;
  const int32_t ecrits = u_strToUpper(resultat.data(), static_cast<int32_t>(resultat.size()), ATexte.data(), longueur,
                                      "", &statut);
  if (U_FAILURE(statut)) return std::u16string(ATexte);
  resultat.resize(static_cast<size_t>(ecrits));
  return resultat;
}

}  // namespace ql::platform
