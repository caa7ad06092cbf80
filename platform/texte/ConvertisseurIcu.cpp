/*
 * Converts texts between UTF-16 and the encodings ICU knows by converter name, and finds that name
 * from a Windows code page number. EncoderParIcu and DecoderParIcu have the same shape: open a
 * converter, set what replaces unconvertible input, then pass the input in pieces to an output
 * that grows as needed. The converter carries unfinished characters from one piece to the next, so
 * all pieces go through the same one, in order, and only the last is flushed. Empty input still
 * opens the converter, so a name ICU does not know fails with any text.
 */
#include "platform/texte/ConvertisseurIcu.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <memory>
#include <new>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

namespace {

// Nom points to a string literal, so the pointer NomConvertisseurIcu returns stays valid for the
// whole run and is not to be freed.
struct TPageCodesIcu {
  uint32_t PageCodes;
  const char* Nom;
};

// Windows code pages and the ICU converters that hold the same tables.
// Sorted by code page.
constexpr TPageCodesIcu kPagesCodes[] = {
    {437, "ibm-437"},          {737, "ibm-737"},          {775, "ibm-775"},
    {850, "ibm-850"},          {852, "ibm-852"},          {855, "ibm-855"},
    {857, "ibm-857"},          {858, "ibm-858"},          {860, "ibm-860"},
    {861, "ibm-861"},          {862, "ibm-862"},          {863, "ibm-863"},
    {865, "ibm-865"},          {866, "ibm-866"},          {869, "ibm-869"},
    {874, "windows-874"},      {932, "windows-932"},      {936, "windows-936"},
    {949, "windows-949"},      {950, "windows-950"},      {1200, "UTF-16LE"},
    {1201, "UTF-16BE"},        {1250, "windows-1250"},    {1251, "windows-1251"},
    {1252, "windows-1252"},    {1253, "windows-1253"},    {1254, "windows-1254"},
    {1255, "windows-1255"},    {1256, "windows-1256"},    {1257, "windows-1257"},
    {1258, "windows-1258"},    {10000, "macintosh"},      {12000, "UTF-32LE"},
    {12001, "UTF-32BE"},       {20127, "US-ASCII"},       {20866, "KOI8-R"},
    {21866, "KOI8-U"},         {28591, "ISO-8859-1"},     {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"},     {28594, "ISO-8859-4"},     {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},     {28597, "ISO-8859-7"},     {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},     {28603, "ISO-8859-13"},    {28605, "ISO-8859-15"},
    {50220, "ISO-2022-JP"},    {51932, "EUC-JP"},         {51949, "EUC-KR"},
    {54936, "GB18030"},        {65000, "UTF-7"},          {65001, "UTF-8"},
};

// ICU checks that one call's buffers stay within 32-bit lengths: texts go
// through in chunks of this many units (or bytes), the converter keeping
// what a chunk ends in the middle of.
constexpr size_t kMorceau = size_t{1} << 20;

struct TFermetureConvertisseur {
  void operator()(UConverter* AConvertisseur) const noexcept { ucnv_close(AConvertisseur); }
};
using TConvertisseur = std::unique_ptr<UConverter, TFermetureConvertisseur>;

[[noreturn]] void LeverEchecIcu(const char* AOperation, UErrorCode AErreur) {
  // Lack of memory keeps its own exception type; the other ICU codes all become
  // ERROR_INVALID_PARAMETER, with AOperation left to tell which call failed.
  if (AErreur == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
  throw ErreurPlateforme(AOperation, ERROR_INVALID_PARAMETER);
}

// A converter of its own for each conversion: a converter keeps state and
// may not serve two threads, while ICU shares the tables behind all of them.
TConvertisseur Ouvrir(const char* ANom) {
  UErrorCode erreur = U_ZERO_ERROR;
  TConvertisseur convertisseur(ucnv_open(ANom, &erreur));
  if (U_FAILURE(erreur)) LeverEchecIcu("ucnv_open", erreur);
  return convertisseur;
}

// Whatever the reason (unassigned, illegal or truncated bytes), one U+FFFD.
void SubstituerCaractereRemplacement(const void*, UConverterToUnicodeArgs* AArguments, const char*, int32_t,
                                     UConverterCallbackReason ARaison, UErrorCode* AErreur) {
  if (ARaison > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
  static constexpr UChar kRemplacement = 0xFFFD;
  *AErreur = U_ZERO_ERROR;
  // ICU enters the callback with the error already set. It has to be cleared before this call,
  // which writes nothing when handed a failure, and a cleared status lets the conversion go on.
  ucnv_cbToUWriteUChars(AArguments, &kRemplacement, 1, 0, AErreur);
}

}  // namespace

const char* NomConvertisseurIcu(uint32_t APageCodes) {
  const auto* fin = std::end(kPagesCodes);
  // The search gives the first entry not below the number, which may be another code page: 1000
  // stops at 1200 and gives nullptr. A number above 65001 stops at the end, which must not be
  // read. Both depend on the table staying sorted.
  const auto* trouve = std::lower_bound(std::begin(kPagesCodes), fin, APageCodes,
                                        [](const TPageCodesIcu& A, uint32_t B) { return A.PageCodes < B; });
  return trouve != fin && trouve->PageCodes == APageCodes ? trouve->Nom : nullptr;
}

bool ConvertisseurIcuDisponible(const char* ANom) {
  // Tested first because ICU takes a null name as a request for its default converter, and would
  // succeed.
  if (!ANom) return false;
  UErrorCode erreur = U_ZERO_ERROR;
  TConvertisseur convertisseur(ucnv_open(ANom, &erreur));
  return U_SUCCESS(erreur);
}

std::vector<uint8_t> EncoderParIcu(const char* ANom, std::u16string_view ATexte) {
  TConvertisseur convertisseur = Ouvrir(ANom);
  if (ATexte.empty()) return {};
  UErrorCode erreur = U_ZERO_ERROR;
  static constexpr UChar kPointInterrogation[] = {u'?'};
  // The replacement is given as UTF-16 and ICU converts it to the target encoding, so it need not
  // be a single byte.
  ucnv_setSubstString(convertisseur.get(), kPointInterrogation, 1, &erreur);
  if (U_FAILURE(erreur)) LeverEchecIcu("ucnv_setSubstString", erreur);

  // The most bytes one UTF-16 unit may need. With 1 byte for each unit, a text of 10 units starts
  // with 10 * 1 + 16 = 26 bytes; the 16 leave room for output tied to no single character, such as
  // escape sequences.
  const size_t tailleMax = static_cast<size_t>(ucnv_getMaxCharSize(convertisseur.get()));
  std::vector<uint8_t> sortie(std::min(ATexte.size(), kMorceau) * tailleMax + 16);
  size_t ecrits = 0;
  const UChar* source = ATexte.data();
  const UChar* const finTexte = ATexte.data() + ATexte.size();
  bool dernier = false;
  while (!dernier) {
    const UChar* finMorceau = source + std::min<size_t>(finTexte - source, kMorceau);
    // A text of exactly kMorceau units is one piece, flushed at once; five units more make a
    // second piece of 5.
    dernier = finMorceau == finTexte;
    for (;;) {
      // Room for at least what this chunk may need, within ICU's limits.
      const size_t besoin = static_cast<size_t>(finMorceau - source) * tailleMax + 16;
      if (sortie.size() - ecrits < besoin) sortie.resize(ecrits + besoin);
      char* cible = reinterpret_cast<char*>(sortie.data() + ecrits);
      char* const finCible = cible + std::min(sortie.size() - ecrits, kMorceau * tailleMax + 16);
      erreur = U_ZERO_ERROR;
      // While dernier is false, a high surrogate ending the piece waits in the converter for its
      // other half; on the last piece the flush has it replaced by "?".
      ucnv_fromUnicode(convertisseur.get(), &cible, finCible, &source, finMorceau, nullptr, dernier, &erreur);
      // Only the offset is kept between turns: a resize may move the buffer, so cible and finCible
      // are computed anew from sortie.data().
      ecrits = static_cast<size_t>(reinterpret_cast<uint8_t*>(cible) - sortie.data());
      // A full output is no failure: ICU keeps what did not fit and writes it first at the next
      // call, after the buffer has grown by at least 16 free bytes.
      if (erreur != U_BUFFER_OVERFLOW_ERROR) break;
    }
    if (U_FAILURE(erreur)) LeverEchecIcu("ucnv_fromUnicode", erreur);
  }
  sortie.resize(ecrits);
  return sortie;
}

std::u16string DecoderParIcu(const char* ANom, const uint8_t* AOctets, size_t ATaille) {
  TConvertisseur convertisseur = Ouvrir(ANom);
  if (ATaille == 0) return {};
  UErrorCode erreur = U_ZERO_ERROR;
  // Installed before any byte is converted, so that every bad sequence goes through it.
  ucnv_setToUCallBack(convertisseur.get(), &SubstituerCaractereRemplacement, nullptr, nullptr, nullptr, &erreur);
  if (U_FAILURE(erreur)) LeverEchecIcu("ucnv_setToUCallBack", erreur);

  std::u16string sortie;
  sortie.resize(std::min(ATaille, kMorceau) + 16);
  size_t ecrits = 0;
  const char* source = reinterpret_cast<const char*>(AOctets);
  const char* const finOctets = source + ATaille;
  bool dernier = false;
  while (!dernier) {
    const char* finMorceau = source + std::min<size_t>(finOctets - source, kMorceau);
    dernier = finMorceau == finOctets;
    for (;;) {
      // A byte gives at most two units (a surrogate pair), plus what the
      // converter held back from the chunk before.
      const size_t besoin = 2 * static_cast<size_t>(finMorceau - source) + 16;
      if (sortie.size() - ecrits < besoin) sortie.resize(ecrits + besoin);
      UChar* cible = sortie.data() + ecrits;
      // Caps what one call may fill at 2 * 1048576 + 16 = 2097168 units, however large the buffer
      // has become.
      UChar* const finCible = cible + std::min(sortie.size() - ecrits, 2 * kMorceau + 16);
      erreur = U_ZERO_ERROR;
      // As in EncoderParIcu, a character cut by the end of a piece waits in the converter; cut by
      // the end of the input, it becomes U+FFFD at the flush.
      ucnv_toUnicode(convertisseur.get(), &cible, finCible, &source, finMorceau, nullptr, dernier, &erreur);
      ecrits = static_cast<size_t>(cible - sortie.data());
      if (erreur != U_BUFFER_OVERFLOW_ERROR) break;
    }
    if (U_FAILURE(erreur)) LeverEchecIcu("ucnv_toUnicode", erreur);
  }
  sortie.resize(ecrits);
  return sortie;
}

}  // namespace ql::platform
