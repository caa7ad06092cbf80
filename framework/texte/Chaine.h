// Cutting, searching, escaping and normalising texts. Positions are 1-based,
// as callers get them back; 0 means "not found".
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/EnsembleEnumere.h"
#include "framework/base/TypeInfo.h"
#include "platform/texte/MappageTexte.h"

namespace ql {

QL_RESOURCESTRING(Chaine_RS_ChaineTronquee, u"Chaîne de caractères tronquée")

enum TypeSearchSensitive : uint8_t { ssCaseSensitive, ssDiacriticsSensitive };
using TypeSearchSensitives = TEnsembleEnumere<TypeSearchSensitive>;

// The class library's comparison options.
enum TCompareOption : uint8_t {
  coLingIgnoreCase,
  coLingIgnoreDiacritic,
  coIgnoreCase,
  coIgnoreKanatype,
  coIgnoreNonSpace,
  coIgnoreSymbols,
  coIgnoreWidth,
  coLingCasing,
  coDigitAsNumbers,
  coStringSort,
};
using TCompareOptions = TEnsembleEnumere<TCompareOption>;
// Records and remote calls carry the options as the 64 bits of the set, bit n
// for the option of value n (as the obfuscated values' remote form does).
static_assert(sizeof(TCompareOptions) == sizeof(uint64_t) && std::is_standard_layout_v<TCompareOptions>);
inline const TTypeInfo* QlTypeInfo(const TCompareOptions*) { return TypeInfo<uint64_t>(); }

// String folding options, as the platform numbers them.
using platform::MAP_COMPOSITE;
using platform::MAP_EXPAND_LIGATURES;
using platform::MAP_FOLDCZONE;
using platform::MAP_FOLDDIGITS;
using platform::MAP_PRECOMPOSED;

// Last position of C in S at or before ADepuis (the whole of S when ADepuis
// is 0 or less, or beyond the end); 0 when absent.
int32_t DernierePositionCaractere(char16_t C, StringView S, int32_t ADepuis = 0);
// Last position where ASous starts in S, searching backwards from the
// smaller of ADepuis (when above 0) and length(S) - length(ASous) + 1; 0
// when absent (an empty ASous is never found).
int32_t DernierePositionChaine(StringView ASous, StringView S, int32_t ADepuis = 0);

// Removes from S every occurrence of each character of ACaracteres.
void SupprimerCaracteres(String& S, StringView ACaracteres);
// Keeps only the characters "0" to "9".
void GarderChiffres(String& S);

// APartie = the text before the first C, S = the text after it; without C,
// APartie = S and S becomes empty.
void ExtrairePremierElement(String& APartie, String& S, char16_t C);
// The same with a separator text (an empty one is never found).
void ExtrairePremierElementChaine(String& APartie, String& S, StringView ASeparateur);

// S without the characters of code 32 or less at both ends.
StringView Rogner(StringView S);

// A decimal 32-bit integer: an optional sign then digits only, nothing
// around them; false (AValeur untouched) for anything else or out of range.
bool TryChaineEnEntier(StringView S, int32_t& AValeur);

bool EstChiffre(char16_t C);
bool CaractereDansChaine(char16_t C, StringView S);
int32_t CompterCaractere(char16_t C, StringView S);

// Appends ASeparateur when S is not empty, then AAjout.
void AjouterAvecSeparateur(String& S, StringView AAjout, StringView ASeparateur);
// AjouterAvecSeparateur with a carriage return and a line feed.
void AjouterLigne(String& S, StringView AAjout);

// Every occurrence of ACherche in ATexte, left to right, without overlap,
// replaced by ARemplacement; an empty ACherche is never found.
String RemplacerTout(StringView ATexte, StringView ACherche, StringView ARemplacement);
// S cut at each ASeparateur into at most ANbMax parts (no limit when
// negative, none at all for 0), the last part holding the rest; with ARogner
// each part loses the characters of code 32 or less at both ends. An empty S
// gives one empty part, a separator at the end an empty last part; an empty
// separator is never found (and an empty S then gives no part).
std::vector<String> DecouperChaine(StringView S, StringView ASeparateur, int32_t ANbMax = -1, bool ARogner = false);

// The longest common prefix, taken from S1; without case sensitivity the
// characters are compared lower-cased one by one.
String PrefixeCommun(StringView S1, StringView S2, bool ASensibleCasse);

// S folded with the platform's folding options (MAP_...). Raises the system
// failure "FoldString" for options the platform refuses.
String ReplierChaine(StringView S, uint32_t AOptions);
// S without its accents: decomposed, combining diacritics U+0300 to U+036F
// dropped, composed again ("Évé" → "Eve").
String SupprimerAccents(StringView S);
// Ligatures replaced by their letters ("œ" → "oe").
String DevelopperLigatures(StringView S);
// The Turkish dotless i and dotted capital I as the Latin i and I.
String RemplacerITurcs(StringView S);
// S lower-cased with full case mapping ("ÉTÉ" → "été"). The invariant rules
// are also the user's: the process's locale is French, which has no case
// rule of its own. Raises the system failure "LCMapStringW" when the
// platform cannot map the text.
String EnMinuscules(StringView S);
// S upper-cased with full case mapping ("straße" → "STRASSE"), by the same
// invariant rules.
String EnMajuscules(StringView S);
// S prepared for a comparison with AOptions: Turkish i's replaced (when
// AITurcs and AOptions is not empty), then accents removed
// (coIgnoreNonSpace), then lower-cased in the invariant locale
// (coIgnoreCase).
String NormaliserPourComparaison(StringView S, TCompareOptions AOptions, bool AITurcs);

// Each text followed by ASeparateur, with AEchappement written before every
// character equal to either: "a;b" and "c" give "a\;b;c;". A separator
// equal to the escape raises EArgumentException "Argument non valide" here
// and below: the text could not be read back.
String ConcatenerAvecEchappement(std::span<const String> ATextes, char16_t ASeparateur, char16_t AEchappement);
// The inverse. A dangling escape or characters after the last separator
// raise "Chaîne de caractères tronquée".
std::vector<String> DecouperAvecEchappement(StringView S, char16_t ASeparateur, char16_t AEchappement);

}  // namespace ql
