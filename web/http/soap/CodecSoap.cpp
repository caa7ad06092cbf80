/*
 * Converts between the XML of SOAP messages and C++ values reached through untyped pointers,
 * guided by TTypeSoap descriptors. Decoding and encoding are mirror recursions over the
 * descriptor's kind: Lire fills a value from an element and goes through LireEnfant for the fields
 * of a class, while EcrireElement and EcrireContenu write the tags and what stands between them.
 * The decoder bounds text volume and nesting depth, and relies on the element count being checked
 * before it runs. The encoder writes through a raw cursor that is valid only while a
 * TEcritureDirecte exists, and room must be reserved before each write.
 */
#include "web/http/soap/CodecSoap.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/base/Base64.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/CustomFormateur.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

using platform::TNoeudXml;
using platform::TTypeNoeudXml;

// The four characters XML itself counts as white space; isspace would also take vertical tab and
// form feed.
bool EstEspaceXml(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text without the XML white space around it (xsd whiteSpace
// "collapse" of the non-string kinds).
std::string_view RognerXml(std::string_view ATexte) {
  while (!ATexte.empty() && EstEspaceXml(ATexte.front())) ATexte.remove_prefix(1);
  while (!ATexte.empty() && EstEspaceXml(ATexte.back())) ATexte.remove_suffix(1);
  return ATexte;
}

// "true" and "1" are the two spellings of a true xsd:boolean. The comparison is exact, so a value
// with spaces around it does not count as nil.
template <class TNoeud>
bool EstNil(const TNoeud& AElement) {
  const auto nil = AElement.AttributNS(kEspaceNomsXsi, "nil");
  return nil == "true" || nil == "1";
}

// The longest part of a refused value a message quotes: a fault never
// echoes a whole request.
constexpr size_t kLongueurMaxValeurCitee = 64;

// The cut is made in UTF-16 units: a 100-unit value gives its first 64 units and "...", or 63 when
// the 64th is the first half of a surrogate pair.
String ValeurCitee(std::string_view ATexte) {
  String valeur = Utf8VersString(ATexte);
  if (valeur.size() > kLongueurMaxValeurCitee) {
    size_t fin = kLongueurMaxValeurCitee;
    if (valeur[fin - 1] >= 0xD800 && valeur[fin - 1] <= 0xDBFF) --fin;  // not half a pair
    valeur = valeur.substr(0, fin) + u"...";
  }
  return valeur;
}

// Callers count on this never returning: they use the value right after the test, with no other
// exit.
template <class TNoeud>
[[noreturn]] void LeverValeurIncorrecte(std::string_view ATexte, const TNoeud& AElement) {
  throw EDecodageSoap(Format(CodecSoap_RS_ValeurIncorrecte_SS, ValeurCitee(ATexte), Utf8VersString(AElement.NomLocal())));
}

// The whole trimmed text must be one number that fits T. " +42 " gives 42, while "12abc" stops
// before the end, "70000" overflows a uint16_t and "-1" is no unsigned value, so all three are
// refused.
template <class T, class TNoeud>
T LireEntier(std::string_view ATexte, const TNoeud& AElement) {
  std::string_view texte = RognerXml(ATexte);
  // from_chars takes no leading "+", which xsd allows, so it is removed here. In "+-5" it is left
  // in place, which makes the parse fail instead of reading -5.
  if (texte.size() > 1 && texte.front() == '+' && texte[1] != '-') texte.remove_prefix(1);
  T valeur{};
  const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
  if (texte.empty() || erreur != std::errc() || fin != texte.data() + texte.size()) LeverValeurIncorrecte(ATexte, AElement);
  return valeur;
}

// To be called before Chiffres, which checks nothing. An empty field is refused rather than read
// as 0.
bool EstChiffres(std::string_view ATexte) {
  if (ATexte.empty()) return false;
  for (char c : ATexte)
    if (c < '0' || c > '9') return false;
  return true;
}

// Takes digits only, and few enough for an int32_t; the callers here pass four at most.
int32_t Chiffres(std::string_view ATexte) {
  int32_t valeur = 0;
  for (char c : ATexte) valeur = valeur * 10 + (c - '0');
  return valeur;
}

}  // namespace

// ---- Simple values ----

std::string ReelEnTexteXsd(double AValeur) {
  if (std::isnan(AValeur)) return "NaN";
  // xsd:double spells the infinities "INF" and "-INF", which to_chars would write as "inf" and
  // "-inf".
  if (std::isinf(AValeur)) return AValeur > 0 ? "INF" : "-INF";
  char tampon[64];
  // Without a precision, to_chars gives the shortest text that reads back as the same double, such
  // as "0.1". That is far below 64 characters, so the error code needs no test.
  const auto resultat = std::to_chars(tampon, tampon + sizeof(tampon), AValeur);
  return std::string(tampon, resultat.ptr);
}

// Reads what ReelEnTexteXsd writes, and the other xsd forms. The special names are matched first
// and with their exact case, because the character filter further down refuses every letter but
// "e" and "E".
bool TryTexteXsdEnReel(std::string_view ATexte, double& AValeur) {
  std::string_view texte = RognerXml(ATexte);
  if (texte == "NaN") {
    AValeur = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (texte == "INF" || texte == "+INF") {
    AValeur = std::numeric_limits<double>::infinity();
    return true;
  }
  if (texte == "-INF") {
    AValeur = -std::numeric_limits<double>::infinity();
    return true;
  }
  if (texte.size() > 1 && texte.front() == '+' && texte[1] != '-') texte.remove_prefix(1);
  // Only the lexical space of xsd:double: digits, a point, an exponent.
  for (char c : texte) {
    // Without this filter from_chars would also accept "inf", "infinity" and "nan" in any case,
    // which are not xsd spellings.
    const bool permis = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
    if (!permis) return false;
  }
  const auto [fin, erreur] =
      std::from_chars(texte.data(), texte.data() + texte.size(), AValeur, std::chars_format::general);
  // A number too large for a double, such as "1e999", comes back as an error and is refused, not
  // turned into an infinity.
  return !texte.empty() && erreur == std::errc() && fin == texte.data() + texte.size();
}

// The value passes through a UTC count in milliseconds, the unit TryTexteXsdEnDateHeure also
// computes in.
std::string DateHeureEnTexteXsd(TDateTime AValeur) {
  return StringVersUtf8(HorodatageIso8601Local(DateTimeEnHorodatageUtcMs(AValeur, false)));
}

// The fields are taken at fixed positions, then the optional fraction and offset are consumed from
// what remains. False means the text is refused; AValeur is written only once everything has been
// checked.
bool TryTexteXsdEnDateHeure(std::string_view ATexte, TDateTime& AValeur) {
  // YYYY-MM-DDThh:mm:ss[.s+][Z|(+|-)hh:mm]
  const std::string_view texte = RognerXml(ATexte);
  // 19 is the length of "2024-05-06T07:08:09". The size is tested first, so the fixed indexes
  // after it are within the text; a signed or five-digit year puts the separators elsewhere and is
  // refused.
  if (texte.size() < 19 || texte[4] != '-' || texte[7] != '-' || texte[10] != 'T' || texte[13] != ':' ||
      texte[16] != ':')
    return false;
  const std::string_view champs[] = {texte.substr(0, 4),  texte.substr(5, 2),  texte.substr(8, 2),
                                     texte.substr(11, 2), texte.substr(14, 2), texte.substr(17, 2)};
  for (std::string_view champ : champs)
    if (!EstChiffres(champ)) return false;
  TypeSystemTime heure;
  heure.wYear = static_cast<uint16_t>(Chiffres(champs[0]));
  heure.wMonth = static_cast<uint16_t>(Chiffres(champs[1]));
  heure.wDay = static_cast<uint16_t>(Chiffres(champs[2]));
  heure.wHour = static_cast<uint16_t>(Chiffres(champs[3]));
  heure.wMinute = static_cast<uint16_t>(Chiffres(champs[4]));
  heure.wSecond = static_cast<uint16_t>(Chiffres(champs[5]));
  std::string_view reste = texte.substr(19);
  if (!reste.empty() && reste.front() == '.') {
    size_t n = 1;
    while (n < reste.size() && reste[n] >= '0' && reste[n] <= '9') ++n;
    // A point with no digit after it is refused.
    if (n == 1) return false;
    // Milliseconds: the first three digits, the others dropped.
    std::string millis(reste.substr(1, std::min<size_t>(3, n - 1)));
    // Padded on the right because these are decimals: ".5" becomes "500", thus 500 ms and not 5,
    // and ".123456" gives 123.
    millis.resize(3, '0');
    heure.wMilliseconds = static_cast<uint16_t>(Chiffres(millis));
    reste.remove_prefix(n);
  }
  int64_t decalageMs = 0;
  bool avecDecalage = false;
  if (reste == "Z") {
    avecDecalage = true;
  } else if (!reste.empty()) {
    // What is left must be exactly a sign, two digits, a colon and two digits; anything trailing
    // makes the size differ from 6.
    if (reste.size() != 6 || (reste[0] != '+' && reste[0] != '-') || reste[3] != ':' ||
        !EstChiffres(reste.substr(1, 2)) || !EstChiffres(reste.substr(4, 2)))
      return false;
    const int32_t heures = Chiffres(reste.substr(1, 2));
    const int32_t minutes = Chiffres(reste.substr(4, 2));
    if (heures > 14 || minutes > 59) return false;
    // "+02:00" gives (2 * 60 + 0) * 60000 = 7,200,000 ms, and "-02:00" the same number negated.
    decalageMs = (static_cast<int64_t>(heures) * 60 + minutes) * 60000 * (reste[0] == '-' ? -1 : 1);
    avecDecalage = true;
  }
  // The form 24:00:00 for the end of a day is refused here; midnight is accepted as 00:00:00 of
  // the day that follows.
  if (heure.wHour == 24 && heure.wMinute == 0 && heure.wSecond == 0 && heure.wMilliseconds == 0) return false;
  TFileTime inutilise = 0;
  // Called only for its verdict on the fields; the converted time is not used.
  if (!SystemTimeEnFileTime(heure, inutilise)) return false;
  // The wall time read as if it were UTC: its fields exactly.
  const int64_t mur = SystemTimeEnHorodatageUtcMs(heure);
  // An offset is subtracted to reach UTC: 07:08:09+02:00 is 05:08:09 UTC. Without "Z" or an offset
  // the fields are kept as written, with no zone applied.
  AValeur = avecDecalage ? HorodatageUtcMsEnDateTime(mur - decalageMs, false) : HorodatageUtcMsEnDateTime(mur, true);
  return true;
}

// ---- Decoding ----

void VerifierBudgetElementsSoap(std::span<const uint8_t> AEnveloppe, int32_t ABudget) {
  // Counts opening tags on the raw bytes, before any tree is built, so an oversized envelope costs
  // one scan that stops at the first element over the budget. Exactly ABudget elements still pass.
  int32_t nombre = 0;
  const uint8_t* const fin = AEnveloppe.data() + AEnveloppe.size();
  // From one "<" to the next (memchr goes over the text between them in
  // blocks).
  for (const uint8_t* p = AEnveloppe.data(); p < fin; ++p) {
    p = static_cast<const uint8_t*>(std::memchr(p, '<', static_cast<size_t>(fin - p)));
    if (p == nullptr) break;
    const uint8_t suivant = p + 1 < fin ? p[1] : 0;
    // Closing tags, comments, CDATA marks, declarations and processing instructions are not
    // elements: "<a><b/></a>" counts 2. A "<" inside a comment or CDATA section is not told apart,
    // so the count can exceed the real one but not fall below it.
    if (suivant == '/' || suivant == '!' || suivant == '?') continue;
    if (++nombre > ABudget) throw EDecodageSoap(Format(CodecSoap_RS_TropDElements_D, ABudget));
  }
}

TDecodeurSoap::~TDecodeurSoap() {
  // The buffer is reused from text to text, so the tail of a long one may remain beyond the size
  // of a later short one. Growing to the full capacity brings that tail into the range erased
  // next, and does not reallocate.
  FTexte.resize(FTexte.capacity());
  EffacerTamponSecret(FTexte.data(), FTexte.size());
}

// The allowance is shared by all the texts this decoder reads, so many small ones exhaust it as
// surely as a large one. Comparing before subtracting keeps the remainder from going below zero.
void TDecodeurSoap::DecompterTexte(size_t ATaille) {
  if (ATaille > FTexteRestant) throw EDecodageSoap(ChargerChaineRessource(CodecSoap_RS_TexteTropLong));
  FTexteRestant -= ATaille;
}

// The reference is to the shared FTexte: the next call overwrites it, so a caller that needs the
// text for longer, or wants to alter it, takes a copy.
template <class TNoeud>
const std::string& TDecodeurSoap::Texte(const TNoeud& AElement) {
  AElement.LireTexte(FTexte);
  DecompterTexte(FTexte.size());
  return FTexte;
}

// Avoids the copy into FTexte when the simple parser can show the text where it lies, and falls
// back on Texte otherwise. Both ways charge the text allowance. The view is short-lived; Lire uses
// it for integers, parsed at once.
template <class TNoeud>
std::string_view TDecodeurSoap::TexteValeur(const TNoeud& AElement) {
  if constexpr (std::is_same_v<TNoeud, platform::TElementXmlSimple>) {
    std::string_view texte;
    if (AElement.TexteEnPlace(texte)) {
      DecompterTexte(texte.size());
      return texte;
    }
  }
  return Texte(AElement);
}

// Finds a field by its local name, whatever its namespace or its place among its siblings. The
// first match is read and later duplicates are ignored.
template <class TNoeud>
void TDecodeurSoap::LireEnfant(const TNoeud& AParent, std::string_view ANom, const TTypeSoap* AType,
                               void* AValeur, int32_t AProfondeur) {
  for (TNoeud enfant = AParent.PremierEnfant(); enfant; enfant = enfant.Suivant()) {
    if (enfant.Type() == TTypeNoeudXml::Element && enfant.NomLocal() == ANom) {
      Lire(enfant, AType, AValeur, AProfondeur);
      return;
    }
  }
  // When the element is absent, a text or an array is emptied so that no earlier content remains.
  // The other kinds keep the value they already had.
  if (AType->Genre == TypeGenreSoap::gsTexte)
    static_cast<String*>(AValeur)->clear();
  else if (AType->Genre == TypeGenreSoap::gsTableau)
    AType->Redimensionner(AValeur, 0);
}

// AValeur must point to the exact C++ type the descriptor's kind stands for, since each case casts
// it without a check. AProfondeur grows by one for each array or class entered, which bounds the
// recursion and so the stack.
template <class TNoeud>
void TDecodeurSoap::Lire(const TNoeud& AElement, const TTypeSoap* AType, void* AValeur, int32_t AProfondeur) {
  // Only text and class values look at this flag: nil text becomes an empty string and a nil class
  // leaves its value as it was. Other kinds read their content all the same, so an empty integer
  // element marked nil is refused.
  const bool nil = EstNil(AElement);
  switch (AType->Genre) {
    case TypeGenreSoap::gsTexte:
      *static_cast<String*>(AValeur) = nil ? String() : Utf8VersString(Texte(AElement));
      return;
    case TypeGenreSoap::gsBooleen: {
      const std::string& texte = Texte(AElement);
      try {
        *static_cast<bool*>(AValeur) = ValeurXsdBoolean(Utf8VersString(RognerXml(texte)));
      } catch (const EConvertError&) {
        // The conversion error becomes the decoder's own exception, which names the element and
        // quotes the value.
        LeverValeurIncorrecte(texte, AElement);
      }
      return;
    }
    case TypeGenreSoap::gsEntier:
      *static_cast<int32_t*>(AValeur) = LireEntier<int32_t>(TexteValeur(AElement), AElement);
      return;
    case TypeGenreSoap::gsEntierNonSigne:
      *static_cast<uint32_t*>(AValeur) = LireEntier<uint32_t>(TexteValeur(AElement), AElement);
      return;
    case TypeGenreSoap::gsCourtNonSigne:
      *static_cast<uint16_t*>(AValeur) = LireEntier<uint16_t>(TexteValeur(AElement), AElement);
      return;
    case TypeGenreSoap::gsReel: {
      const std::string& texte = Texte(AElement);
      if (!TryTexteXsdEnReel(texte, *static_cast<double*>(AValeur))) LeverValeurIncorrecte(texte, AElement);
      return;
    }
    case TypeGenreSoap::gsDateHeure: {
      const std::string& texte = Texte(AElement);
      if (!TryTexteXsdEnDateHeure(texte, static_cast<TDateHeureSoap*>(AValeur)->Valeur))
        LeverValeurIncorrecte(texte, AElement);
      return;
    }
    case TypeGenreSoap::gsOctets: {
      std::string texte = Texte(AElement);
      // Base64 may be broken into lines, so white space is removed throughout and not only at the
      // ends: "QUJD", a line break and "REVG" become "QUJDREVG". This is done on a copy, as the
      // text is altered.
      std::erase_if(texte, EstEspaceXml);
      if (!TryBase64EnOctets(Utf8VersString(texte), *static_cast<std::vector<uint8_t>*>(AValeur)))
        LeverValeurIncorrecte(texte, AElement);
      return;
    }
    case TypeGenreSoap::gsEnumeration: {
      const std::string texte = std::string(RognerXml(Texte(AElement)));
      const TTypeInfo* info = AType->Enumeration;
      int64_t ordinal = 0;
      bool trouve = false;
      // The descriptor chooses how the enumeration travels, by number or by name. A number must
      // lie within the type's bounds, which also keeps an arbitrary integer from being cut down to
      // a byte below.
      if (AType->ParOrdinal) {
        int32_t valeur = 0;
        const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
        trouve = erreur == std::errc() && fin == texte.data() + texte.size() && valeur >= info->MinValue &&
                 valeur <= info->MaxValue;
        ordinal = valeur;
      } else {
        trouve = info->OrdinalDeNom(Utf8VersString(texte), ordinal);
      }
      if (!trouve)
        throw EDecodageSoap(Format(TypesSoap_RS_ValeurEnumerationInconnue_SS, ValeurCitee(texte),
                                   Latin1VersString(info->Name)));
      *static_cast<uint8_t*>(AValeur) = static_cast<uint8_t>(ordinal);
      return;
    }
    case TypeGenreSoap::gsTableau: {
      if (AProfondeur >= kProfondeurMaxObjetsLus)
        throw EDecodageSoap(Format(CodecSoap_RS_TropProfond_D, kProfondeurMaxObjetsLus));
      // Counting first allows a single resize before any item is read, so the addresses ElementA
      // gives are not moved while the items are filled. Child elements count whatever their name.
      size_t nombre = 0;
      for (TNoeud item = AElement.PremierEnfant(); item; item = item.Suivant())
        if (item.Type() == TTypeNoeudXml::Element) ++nombre;
      // The count is within the envelope's element budget, checked first.
      AType->Redimensionner(AValeur, nombre);
      const TTypeSoap* element = AType->Element();
      size_t indice = 0;
      for (TNoeud item = AElement.PremierEnfant(); item; item = item.Suivant())
        if (item.Type() == TTypeNoeudXml::Element) Lire(item, element, AType->ElementA(AValeur, indice++), AProfondeur + 1);
      return;
    }
    case TypeGenreSoap::gsClasse: {
      if (nil) return;
      if (AProfondeur >= kProfondeurMaxObjetsLus)
        throw EDecodageSoap(Format(CodecSoap_RS_TropProfond_D, kProfondeurMaxObjetsLus));
      // A descriptor without a creation function has no object to fill, so the element is refused,
      // with an empty quoted value.
      if (!AType->CreerObjet) LeverValeurIncorrecte({}, AElement);
      void* objet = AType->CreerObjet(AValeur);
      // The descriptor leads, not the message: each declared field is looked up in turn, and
      // elements that match no field are skipped without an error.
      for (const TChampSoap& champ : AType->Champs)
        LireEnfant(AElement, champ.Nom, champ.Type(), champ.Adresse(objet), AProfondeur + 1);
      return;
    }
  }
}

// The template bodies are in this source file, so other units can link only against the node types
// instantiated here. A further node type needs its own line for both LireEnfant and Lire.
template void TDecodeurSoap::LireEnfant(const TNoeudXml&, std::string_view, const TTypeSoap*, void*, int32_t);
template void TDecodeurSoap::LireEnfant(const platform::TElementXmlSimple&, std::string_view, const TTypeSoap*, void*,
                                        int32_t);
template void TDecodeurSoap::Lire(const TNoeudXml&, const TTypeSoap*, void*, int32_t);
template void TDecodeurSoap::Lire(const platform::TElementXmlSimple&, const TTypeSoap*, void*, int32_t);

// ---- Encoding ----

namespace {

// Whether a byte of UTF-8 text may stand in XML content as it is: not one
// of the escaped characters, no control character but tab and line feed,
// and not 0xEF, which leads U+FFFE and U+FFFF.
constexpr bool EstOctetTexteTel(unsigned char c) {
  return c >= 0x20 ? c != '&' && c != '<' && c != '>' && c != 0xEF : c == '\t' || c == '\n';
}

// Whether each ASCII character may stand in XML content as it is.
constexpr std::array<bool, 0x80> kAsciiTel = [] {
  // Computed by the compiler from EstOctetTexteTel. The vector loops below repeat the same rule by
  // hand, so a change to the escaped characters has to be made there too.
  std::array<bool, 0x80> tels{};
  for (size_t c = 0; c < tels.size(); ++c) tels[c] = EstOctetTexteTel(static_cast<unsigned char>(c));
  return tels;
}();

// The units of ATexte up to the first one that is not an ASCII character
// standing as it is, copied into ASortie a byte each; their count.
size_t CopierAsciiTel(char* ASortie, StringView ATexte) {
  // ASortie needs room for one byte per unit of ATexte. The caller resumes at the returned index:
  // "ab<c" copies "ab" and returns 2.
  const char16_t* const p = ATexte.data();
  const size_t n = ATexte.size();
  size_t i = 0;
#if defined(__SSE2__)
  // Eight at a time: below 0x80, above 0x1F, and not "&", "<" or ">"
  // (tab and line feed go the unit way).
  const __m128i horsAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i controle = _mm_set1_epi16(0x1F);
  const __m128i et = _mm_set1_epi16('&');
  const __m128i inferieur = _mm_set1_epi16('<');
  const __m128i superieur = _mm_set1_epi16('>');
  while (n - i >= 8) {
    const __m128i unites = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // A unit with none of the bits above the low seven is ASCII. This test also covers the signed
    // comparison below, where units from 0x8000 up would be negative.
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(unites, horsAscii), _mm_setzero_si128());
    const __m128i echappes = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(unites, et), _mm_cmpeq_epi16(unites, inferieur)),
                                          _mm_cmpeq_epi16(unites, superieur));
    const __m128i tels = _mm_andnot_si128(echappes, _mm_and_si128(ascii, _mm_cmpgt_epi16(unites, controle)));
    // All sixteen mask bits set means all eight units pass. Otherwise nothing of the block is
    // stored, and the loop after this one finds the exact stopping place.
    if (_mm_movemask_epi8(tels) != 0xFFFF) break;
    // Packing narrows each unit to a byte, unchanged because all are below 0x80; only the low
    // eight bytes are stored.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(ASortie + i), _mm_packus_epi16(unites, unites));
    i += 8;
  }
#endif
  for (; i < n; ++i) {
    const char16_t unite = p[i];
    if (unite >= kAsciiTel.size() || !kAsciiTel[unite]) break;
    ASortie[i] = static_cast<char>(unite);
  }
  return i;
}

// The length of the leading bytes of AAscii that stand as they are: ASCII
// characters kAsciiTel takes.
size_t LongueurAsciiTelle(std::string_view AAscii) {
  const char* const p = AAscii.data();
  const size_t n = AAscii.size();
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen at a time: from 0x20 to 0x7F (signed, above 0x1F), and not "&",
  // "<" or ">" (tab and line feed go the byte way).
  const __m128i controle = _mm_set1_epi8(0x1F);
  const __m128i et = _mm_set1_epi8('&');
  const __m128i inferieur = _mm_set1_epi8('<');
  const __m128i superieur = _mm_set1_epi8('>');
  while (n - i >= 16) {
    const __m128i octets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i echappes = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(octets, et), _mm_cmpeq_epi8(octets, inferieur)),
                                          _mm_cmpeq_epi8(octets, superieur));
    // Bytes from 0x80 up are negative as signed values, so the one comparison with 0x1F rejects
    // them along with the control characters.
    if (_mm_movemask_epi8(_mm_andnot_si128(echappes, _mm_cmpgt_epi8(octets, controle))) != 0xFFFF) break;
    i += 16;
  }
#endif
  for (; i < n; ++i) {
    const auto octet = static_cast<unsigned char>(p[i]);
    if (octet >= kAsciiTel.size() || !kAsciiTel[octet]) break;
  }
  return i;
}

}  // namespace

// The slow path, which can write any text XML allows and throws on the characters it does not.
// ASortie is appended to, so a caller can put the part already known to be plain in front.
void TEncodeurSoap::AjouterTexteEchappe(std::string& ASortie, std::string_view ATexteUtf8) {
  for (size_t k = 0; k < ATexteUtf8.size(); ++k) {
    const char c = ATexteUtf8[k];
    // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are no XML characters either.
    if (c == '\xEF' && ATexteUtf8.substr(k + 1, 1) == "\xBF" && k + 2 < ATexteUtf8.size() &&
        (ATexteUtf8[k + 2] == '\xBE' || ATexteUtf8[k + 2] == '\xBF'))
      throw Exception(Format(CodecSoap_RS_CaractereNonRepresentable_D, ATexteUtf8[k + 2] == '\xBE' ? 0xFFFE : 0xFFFF));
    switch (c) {
      case '&': ASortie += "&amp;"; break;
      case '<': ASortie += "&lt;"; break;
      case '>': ASortie += "&gt;"; break;
      // Written as a reference because an XML parser turns a literal carriage return into a line
      // feed, and the value would not come back the same.
      case '\r': ASortie += "&#13;"; break;
      default:
        // The cast matters where char is signed: the bytes of multi-byte UTF-8 sequences would
        // otherwise be negative and taken for control characters.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
          throw Exception(Format(CodecSoap_RS_CaractereNonRepresentable_D, static_cast<int32_t>(c)));
        ASortie += c;
    }
  }
}

void TEncodeurSoap::Ecrire(std::string_view ANom, const TTypeSoap* AType, const void* AValeur) {
  // Opens the cursor for the length of this call. Its destructor also runs when a character cannot
  // be represented and an exception leaves EcrireElement, so the output's size still matches what
  // was written.
  const TEcritureDirecte ecriture(*this);
  EcrireElement(ANom, AType, AValeur);
}

// Written through a cursor into room taken ahead in the answer; what was
// not written is cut off at the end, whatever happens.
TEncodeurSoap::TEcritureDirecte::TEcritureDirecte(TEncodeurSoap& AEncodeur) : FEncodeur(AEncodeur) {
  // Cursor and end start equal, after what the output already holds: earlier content is kept and
  // no room is available until some is reserved.
  FEncodeur.FCurseur = FEncodeur.FFin = FEncodeur.Donnees() + FEncodeur.Taille();
}

TEncodeurSoap::TEcritureDirecte::~TEcritureDirecte() {
  // The size is taken from the cursor before the pointers are cleared, which drops the room filled
  // ahead but not used.
  FEncodeur.Redimensionner(static_cast<size_t>(FEncodeur.FCurseur - FEncodeur.Donnees()));
  FEncodeur.FCurseur = FEncodeur.FFin = nullptr;
}

void TEncodeurSoap::TEcritureDirecte::Texte(std::string_view ANom, StringView AValeur) {
  Ouvrir(ANom);
  FEncodeur.EcrireTexte(AValeur);
  Fermer(ANom);
}

void TEncodeurSoap::TEcritureDirecte::Booleen(std::string_view ANom, bool AValeur) {
  Ouvrir(ANom);
  FEncodeur.Copier(AValeur ? std::string_view("true") : std::string_view("false"));
  Fermer(ANom);
}

void TEncodeurSoap::Agrandir(size_t ATaille) {
  // Within the room the output already holds (the caller's reserve) by
  // steps, each zero-filled just before it is written over, while in cache;
  // past it by doubling: never a copy of what is written while the reserve
  // suffices.
  constexpr size_t kPas = 64 * 1024;
  // The position is kept as an offset because resizing may move the buffer; cursor and end are
  // computed again afterwards.
  const size_t ecrits = static_cast<size_t>(FCurseur - Donnees());
  const size_t voulu = ecrits + ATaille;
  // With a block receiver the output is handed over instead of being reallocated. When nothing has
  // been written there is no block to give, so the buffer grows as usual.
  if (FBlocs != nullptr && ecrits > 0 && voulu > Capacite()) {
    // A full block goes as it is; the next one starts empty.
    RemettreBloc(ATaille);
    return;
  }
  // With 1 MiB reserved and nothing written, a request for 100 bytes opens 65,536. With a full
  // buffer of 1,000 bytes and a request for 10 more, the new size is max(1010, 2 * 1000 + 4096) =
  // 6096.
  Redimensionner(voulu <= Capacite() ? std::min(Capacite(), std::max(voulu, ecrits + kPas))
                                     : std::max(voulu, 2 * Taille() + 4096));
  FCurseur = Donnees() + ecrits;
  FFin = Donnees() + Taille();
}

void TEncodeurSoap::RemettreBloc(size_t ATaille) {
  // Cut to the bytes written, so the receiver does not get the unused tail.
  FOctets->resize(static_cast<size_t>(FCurseur - Donnees()));
  std::vector<uint8_t> bloc = std::exchange(*FOctets, {});
  // The new block holds at least the pending request, even one larger than the usual block size.
  FOctets->reserve(std::max(ATaille, kTailleBlocSoap));
  FOctets->resize(FOctets->capacity());
  FCurseur = Donnees();
  FFin = Donnees() + Taille();
  // Handed over last, once cursor and end point into the new block: should the receiver throw, the
  // scope's destructor still finds valid pointers.
  FBlocs->Remettre(std::move(bloc));
}

void TEncodeurSoap::Copier(std::string_view AOctets) {
  Reserver(AOctets.size());
  std::memcpy(FCurseur, AOctets.data(), AOctets.size());
  FCurseur += AOctets.size();
}

template <class T>
void TEncodeurSoap::EcrireEntier(T AValeur) {
  // Ample for the types used here: the longest, "-2147483648", takes 11 characters, so to_chars
  // cannot run out of room.
  constexpr size_t kChiffres = 24;
  Reserver(kChiffres);
  FCurseur = std::to_chars(FCurseur, FCurseur + kChiffres, AValeur).ptr;
}

void TEncodeurSoap::EcrireTexte(StringView ATexte) {
  // Written in UTF-8 in place (3 bytes a code unit at most); only a text
  // holding a character to escape or to check goes again through the
  // escaping, which gives the same bytes.
  Reserver(3 * ATexte.size());
  char* const debut = FCurseur;
  // The leading ASCII characters that stand as they are (most texts are
  // only those) copied a byte each, the rest encoded and checked.
  const size_t ascii = CopierAsciiTel(debut, ATexte);
  char* const reste = debut + ascii;
  if (ascii == ATexte.size()) {
    FCurseur = reste;
    return;
  }
  FCurseur = reste + EcrireUtf8(reste, ATexte.substr(ascii));
  // Looks for the first encoded byte that needs care. The lead byte 0xEF also begins valid
  // characters, for which the slow path gives back the same bytes.
  for (char* p = reste; p < FCurseur; ++p) {
    if (EstOctetTexteTel(static_cast<unsigned char>(*p))) continue;
    std::string echappe(debut, p);
    AjouterTexteEchappe(echappe, std::string_view(p, static_cast<size_t>(FCurseur - p)));
    // Escaping can outgrow the reservation: "&&" had 6 bytes reserved and becomes 10. The text is
    // therefore built aside, the cursor goes back to the start, and Copier reserves again for the
    // real length.
    FCurseur = debut;
    Copier(echappe);
    return;
  }
}

// For text the caller knows to be ASCII, copied without any UTF-16 conversion. Characters such as
// "&" are still escaped, and control characters refused, through the slow path.
void TEncodeurSoap::EcrireAscii(std::string_view AAscii) {
  if (AAscii.empty()) return;  // its data may be null
  Reserver(AAscii.size());
  if (const size_t tels = LongueurAsciiTelle(AAscii); tels < AAscii.size()) {
    std::string echappe(AAscii.substr(0, tels));
    AjouterTexteEchappe(echappe, AAscii.substr(tels));
    Copier(echappe);
    return;
  }
  std::memcpy(FCurseur, AAscii.data(), AAscii.size());
  FCurseur += AAscii.size();
}

bool EstAsciiSoap(std::string_view ATexte) {
  size_t i = 0;
  // Eight bytes at a time: none has its high bit set.
  uint64_t ou8 = 0;
  // The bytes are merged with OR and tested once at the end, since a high bit set in any of them
  // survives the merging. An empty text counts as ASCII.
  for (; ATexte.size() - i >= 8; i += 8) {
    uint64_t huit = 0;
    std::memcpy(&huit, ATexte.data() + i, 8);
    ou8 |= huit;
  }
  unsigned char ou = 0;
  for (; i < ATexte.size(); ++i) ou |= static_cast<unsigned char>(ATexte[i]);
  return ou < 0x80 && (ou8 & 0x8080808080808080ULL) == 0;
}

// Writes without checking for room: the caller has reserved it. "<tns:" and "Nom" give
// "<tns:Nom>", 9 bytes, and the returned pointer is just past the ">".
template <size_t P>
char* TEncodeurSoap::Balise(char* ACurseur, const char (&AOuverture)[P], std::string_view ANom) {
  char* const nom = CopierLitteral(ACurseur, AOuverture);
  std::memcpy(nom, ANom.data(), ANom.size());
  nom[ANom.size()] = '>';
  return nom + ANom.size() + 1;
}

void TEncodeurSoap::OuvrirBalise(std::string_view ANom) {
  Reserver(kBalisesElementSoap + ANom.size());
  FCurseur = Balise(FCurseur, "<tns:", ANom);
}

void TEncodeurSoap::FermerBalise(std::string_view ANom) {
  Reserver(kBalisesElementSoap + ANom.size());
  FCurseur = Balise(FCurseur, "</tns:", ANom);
}

// A null object becomes an empty element marked nil, so inside an array it still holds its place.
// This test also protects EcrireContenu, which uses the object without checking it.
void TEncodeurSoap::EcrireElement(std::string_view ANom, const TTypeSoap* AType, const void* AValeur) {
  if (AType->Genre == TypeGenreSoap::gsClasse && !AType->Objet(AValeur)) {
    // Besides the name, this form takes 22 bytes, 5 before it and 17 after, which the constant has
    // to cover.
    Reserver(kBalisesElementSoap + ANom.size());
    char* const nom = CopierLitteral(FCurseur, "<tns:");
    std::memcpy(nom, ANom.data(), ANom.size());
    FCurseur = CopierLitteral(nom + ANom.size(), " xsi:nil=\"true\"/>");
    return;
  }
  OuvrirBalise(ANom);
  EcrireContenu(AType, AValeur);
  FermerBalise(ANom);
}

// The counterpart of Lire: each case must read the same C++ type that Lire writes for that kind,
// or a value would not survive the round trip.
void TEncodeurSoap::EcrireContenu(const TTypeSoap* AType, const void* AValeur) {
  switch (AType->Genre) {
    case TypeGenreSoap::gsTexte:
      EcrireTexte(*static_cast<const String*>(AValeur));
      return;
    case TypeGenreSoap::gsBooleen:
      Copier(*static_cast<const bool*>(AValeur) ? std::string_view("true") : std::string_view("false"));
      return;
    case TypeGenreSoap::gsEntier:
      EcrireEntier(*static_cast<const int32_t*>(AValeur));
      return;
    case TypeGenreSoap::gsEntierNonSigne:
      EcrireEntier(*static_cast<const uint32_t*>(AValeur));
      return;
    case TypeGenreSoap::gsCourtNonSigne:
      EcrireEntier(*static_cast<const uint16_t*>(AValeur));
      return;
    case TypeGenreSoap::gsReel:
      Copier(ReelEnTexteXsd(*static_cast<const double*>(AValeur)));
      return;
    case TypeGenreSoap::gsDateHeure:
      Copier(DateHeureEnTexteXsd(static_cast<const TDateHeureSoap*>(AValeur)->Valeur));
      return;
    case TypeGenreSoap::gsOctets:
      Copier(StringVersUtf8(TableauOctetsEnBase64(*static_cast<const std::vector<uint8_t>*>(AValeur))));
      return;
    case TypeGenreSoap::gsEnumeration: {
      // An enumeration is read as a single byte, as Lire stores it, so the described types must be
      // one byte wide.
      const uint8_t ordinal = *static_cast<const uint8_t*>(AValeur);
      if (AType->ParOrdinal)
        EcrireEntier(ordinal);
      else
        Copier(StringVersUtf8(AType->Enumeration->NomValeur(ordinal)));
      return;
    }
    case TypeGenreSoap::gsTableau: {
      // ElementA takes a pointer that is not const; the elements are only read here.
      void* tableau = const_cast<void*>(AValeur);
      const size_t nombre = AType->NombreElements(AValeur);
      const TTypeSoap* element = AType->Element();
      for (size_t k = 0; k < nombre; ++k) EcrireElement("item", element, AType->ElementA(tableau, k));
      return;
    }
    case TypeGenreSoap::gsClasse: {
      void* objet = AType->Objet(AValeur);
      // Fields go out in the descriptor's order. LireEnfant searches by name, so reading them back
      // does not depend on that order.
      for (const TChampSoap& champ : AType->Champs) EcrireElement(champ.Nom, champ.Type(), champ.Adresse(objet));
      return;
    }
  }
}

}  // namespace ql
