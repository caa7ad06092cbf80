#include "framework/base/Chaine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ql {

namespace {

constexpr char16_t kRemplacement = u'\uFFFD';

bool EstSuite(unsigned char c) { return (c & 0xC0) == 0x80; }

// Runs of plain ASCII, the bulk of the texts the edges carry, are copied a
// word at a time: 8 bytes read as one word hold no byte with its high bit set.
constexpr uint64_t kBitsHautsOctets = 0x8080808080808080ull;
// The same test for 4 UTF-16 code units: none above U+007F.
constexpr uint64_t kBitsHautsUnites = 0xFF80FF80FF80FF80ull;

uint64_t LireMot(const void* ASource) {
  uint64_t mot;
  std::memcpy(&mot, ASource, sizeof mot);
  return mot;
}

// True when no byte of AOctets has its high bit set. From 8 bytes on, the
// last word is read overlapping the one before, without a byte-wise tail.
bool EstAsciiSeul(std::string_view AOctets) {
  const auto* p = reinterpret_cast<const unsigned char*>(AOctets.data());
  const size_t n = AOctets.size();
  uint64_t bits = 0;
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) bits |= LireMot(p + i);
    bits |= LireMot(p + n - 8);
  } else {
    for (size_t i = 0; i < n; ++i) bits |= p[i];
  }
  return (bits & kBitsHautsOctets) == 0;
}

// Widens 8 plain ASCII bytes to as many code units.
inline void ElargirHuitAscii(const unsigned char* AOctets, char16_t* ASortie) {
#if defined(__SSE2__)
  const __m128i octets = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(AOctets));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(ASortie), _mm_unpacklo_epi8(octets, _mm_setzero_si128()));
#else
  for (size_t k = 0; k < 8; ++k) ASortie[k] = AOctets[k];
#endif
}

// Widens ANombre plain ASCII bytes to as many code units, 8 at a time; from
// 8 bytes on, the last 8 are widened overlapping the ones before (the same
// units written twice) instead of a unit-wise tail.
void ElargirAscii(const unsigned char* AOctets, size_t ANombre, char16_t* ASortie) {
  if (ANombre < 8) {
    for (size_t i = 0; i < ANombre; ++i) ASortie[i] = AOctets[i];
    return;
  }
  for (size_t i = 0; i + 8 < ANombre; i += 8) ElargirHuitAscii(AOctets + i, ASortie + i);
  ElargirHuitAscii(AOctets + ANombre - 8, ASortie + ANombre - 8);
}

// Writes the code point at ASortie; returns the position after it.
char16_t* EcrirePointDeCode(char16_t* ASortie, char32_t ACode) {
  if (ACode < 0x10000) {
    *ASortie++ = static_cast<char16_t>(ACode);
  } else {
    ACode -= 0x10000;
    *ASortie++ = static_cast<char16_t>(0xD800 + (ACode >> 10));
    *ASortie++ = static_cast<char16_t>(0xDC00 + (ACode & 0x3FF));
  }
  return ASortie;
}

char* EcrirePointDeCodeUtf8(char* ASortie, char32_t ACode) {
  if (ACode < 0x80) {
    *ASortie++ = static_cast<char>(ACode);
  } else if (ACode < 0x800) {
    *ASortie++ = static_cast<char>(0xC0 | (ACode >> 6));
    *ASortie++ = static_cast<char>(0x80 | (ACode & 0x3F));
  } else if (ACode < 0x10000) {
    *ASortie++ = static_cast<char>(0xE0 | (ACode >> 12));
    *ASortie++ = static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
    *ASortie++ = static_cast<char>(0x80 | (ACode & 0x3F));
  } else {
    *ASortie++ = static_cast<char>(0xF0 | (ACode >> 18));
    *ASortie++ = static_cast<char>(0x80 | ((ACode >> 12) & 0x3F));
    *ASortie++ = static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
    *ASortie++ = static_cast<char>(0x80 | (ACode & 0x3F));
  }
  return ASortie;
}

// Decodes the sequence at p[i] (i < n) to ASortie; returns the position
// after what it read. Ill-formed input gives one U+FFFD per maximal
// ill-formed subpart.
inline size_t DecoderUtf8(const unsigned char* p, size_t i, size_t n, char16_t*& ASortie) {
  const unsigned char c = p[i];
  if (c < 0x80) {
    *ASortie++ = c;
    return i + 1;
  }
  // Expected length and the bounds of the second byte (Unicode table 3-7),
  // which exclude overlong forms, surrogates and code points past U+10FFFF.
  size_t longueur = 0;
  unsigned char min2 = 0x80, max2 = 0xBF;
  char32_t code = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    longueur = 2;
    code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    longueur = 3;
    code = c & 0x0F;
    if (c == 0xE0) min2 = 0xA0;
    if (c == 0xED) max2 = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    longueur = 4;
    code = c & 0x07;
    if (c == 0xF0) min2 = 0x90;
    if (c == 0xF4) max2 = 0x8F;
  } else {
    *ASortie++ = kRemplacement;
    return i + 1;
  }
  size_t j = 1;
  for (; j < longueur && i + j < n; ++j) {
    const unsigned char s = p[i + j];
    const bool valide = (j == 1) ? (s >= min2 && s <= max2) : EstSuite(s);
    if (!valide) break;
    code = (code << 6) | (s & 0x3F);
  }
  if (j == longueur) {
    ASortie = EcrirePointDeCode(ASortie, code);
  } else {
    *ASortie++ = kRemplacement;
  }
  return i + j;
}

// Encodes the code unit at p[i] (i < n), or the surrogate pair starting
// there, to ASortie; returns the position after what it read. A lone
// surrogate gives U+FFFD.
inline size_t EncoderUtf8(const char16_t* p, size_t i, size_t n, char*& ASortie) {
  const char16_t c = p[i];
  if (c < 0x80) {
    *ASortie++ = static_cast<char>(c);
    return i + 1;
  }
  if (c < 0xD800 || c > 0xDFFF) {
    ASortie = EcrirePointDeCodeUtf8(ASortie, c);
    return i + 1;
  }
  if (c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
    ASortie = EcrirePointDeCodeUtf8(ASortie, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(p[i + 1]) - 0xDC00));
    return i + 2;
  }
  ASortie = EcrirePointDeCodeUtf8(ASortie, kRemplacement);
  return i + 1;
}

}  // namespace

// The bytes of ATexte in UTF-8, counting 3 for each half of a surrogate pair
// (the pair takes 4): a bound that is exact for text without pairs.
size_t OctetsUtf8AuPlus(StringView ATexte) {
  size_t octets = ATexte.size();
  for (const char16_t c : ATexte) octets += static_cast<size_t>(c >= 0x80) + static_cast<size_t>(c >= 0x800);
  return octets;
}

String Utf8VersString(std::string_view AUtf8) {
  String resultat;
  Utf8VersString(AUtf8, resultat);
  return resultat;
}

void Utf8VersString(std::string_view AUtf8, String& ADestination) {
  // Plain ASCII is widened byte for byte, without decoding: in the
  // destination's storage when it has the room, else in a text built at its
  // size (one allocation, without filling first).
  if (EstAsciiSeul(AUtf8)) {
    const auto* octets = reinterpret_cast<const unsigned char*>(AUtf8.data());
    if (ADestination.capacity() < AUtf8.size()) {
      ADestination = String(octets, octets + AUtf8.size());
    } else {
      ADestination.resize(AUtf8.size());
      ElargirAscii(octets, AUtf8.size(), ADestination.data());
    }
    return;
  }
  // One code unit at most per byte: the output is written in place, then
  // cut. A destination without the room is emptied first, so that growing it
  // copies nothing.
  String& resultat = ADestination;
  if (resultat.capacity() < AUtf8.size()) resultat.clear();
  resultat.resize(AUtf8.size());
  char16_t* sortie = resultat.data();
  const auto* p = reinterpret_cast<const unsigned char*>(AUtf8.data());
  const size_t n = AUtf8.size();
  size_t i = 0;
  // Blocks of 8 bytes: copied at once when all ASCII, else decoded one
  // sequence at a time up to the end of the block (a sequence may pass it).
  while (i + 8 <= n) {
    if ((LireMot(p + i) & kBitsHautsOctets) == 0) {
      ElargirHuitAscii(p + i, sortie);
      sortie += 8;
      i += 8;
      continue;
    }
    for (const size_t fin = i + 8; i < fin;) i = DecoderUtf8(p, i, n, sortie);
  }
  while (i < n) i = DecoderUtf8(p, i, n, sortie);
  resultat.resize(static_cast<size_t>(sortie - resultat.data()));
}

size_t EcrireUtf8(char* ASortie, StringView ATexte) {
  char* sortie = ASortie;
  const char16_t* p = ATexte.data();
  const size_t n = ATexte.size();
  size_t i = 0;
  // Blocks of 8 code units, as Utf8VersString reads bytes.
  while (i + 8 <= n) {
    if (((LireMot(p + i) | LireMot(p + i + 4)) & kBitsHautsUnites) == 0) {
      for (size_t k = 0; k < 8; ++k) sortie[k] = static_cast<char>(p[i + k]);
      sortie += 8;
      i += 8;
      continue;
    }
    for (const size_t fin = i + 8; i < fin;) i = EncoderUtf8(p, i, n, sortie);
  }
  while (i < n) i = EncoderUtf8(p, i, n, sortie);
  return static_cast<size_t>(sortie - ASortie);
}

void AjouterUtf8(std::string& ASortie, StringView ATexte) {
  // The output is written in place into room for the bound, then cut. The
  // room doubles so that repeated appends stay linear.
  const size_t avant = ASortie.size();
  const size_t borne = OctetsUtf8AuPlus(ATexte);
  if (ASortie.capacity() - avant < borne) ASortie.reserve(std::max(avant + borne, 2 * ASortie.capacity()));
  ASortie.resize(avant + borne);
  ASortie.resize(avant + EcrireUtf8(ASortie.data() + avant, ATexte));
}

std::string StringVersUtf8(StringView ATexte) {
  std::string resultat;
  AjouterUtf8(resultat, ATexte);
  return resultat;
}

String Latin1VersString(std::string_view ATexte) {
  String resultat;
  resultat.reserve(ATexte.size());
  for (const char c : ATexte) resultat.push_back(static_cast<unsigned char>(c));
  return resultat;
}

}  // namespace ql
