#include "framework/base/Chaine.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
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

// Widens 8 plain ASCII bytes to as many code units.
inline void ElargirHuitAscii(const unsigned char* AOctets, char16_t* ASortie) {
#if defined(__SSE2__)
  const __m128i octets = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(AOctets));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(ASortie), _mm_unpacklo_epi8(octets, _mm_setzero_si128()));
#else
  for (size_t k = 0; k < 8; ++k) ASortie[k] = AOctets[k];
#endif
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

// Up to this many bytes, a text is decoded on the stack (1 KiB of code
// units) before it goes into its String.
constexpr size_t kOctetsDecodesSurPile = 512;
// The units a decoding may write past the units it gives.
constexpr size_t kUnitesEcritesEnPlus = 16;
// The units a String holds in its own storage, without a block (libstdc++'s
// 15 bytes): a String this short is built without an allocation.
constexpr size_t kUnitesSansBloc = 15 / sizeof(char16_t);

// Decodes the n bytes at p to ASortie, which has room for
// n + kUnitesEcritesEnPlus code units (one at most per byte, and a block
// widened past the end); the bytes up to p + ALisibles (ALisibles >= n) may
// be read. Returns the code units written.
//
// Runs of plain ASCII, the bulk of the texts, are widened by blocks of 16
// bytes: each block is widened whole before it is checked; a block reaching
// past the text counts only the text's bytes, and when it holds a byte with
// its high bit set, the units from there on are written over by what
// follows. Where fewer than 16 bytes may be read, blocks of 8 bytes, then,
// while every byte so far has given its own code unit at its own position,
// the last 8 (or 4) bytes widened again overlapping those before, instead of
// a byte-wise tail.
[[gnu::noinline]] size_t DecoderUtf8Texte(const unsigned char* p, size_t n, size_t ALisibles, char16_t* ASortie) {
  char16_t* sortie = ASortie;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  while (i < n && i + 16 <= ALisibles) {
    const __m128i octets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sortie), _mm_unpacklo_epi8(octets, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sortie + 8), _mm_unpackhi_epi8(octets, zero));
    auto horsAscii = static_cast<uint32_t>(_mm_movemask_epi8(octets));
    const size_t reste = n - i;
    if (reste < 16) horsAscii &= (1u << reste) - 1;
    if (horsAscii == 0) {
      const size_t pas = std::min<size_t>(reste, 16);
      i += pas;
      sortie += pas;
      continue;
    }
    const auto ascii = static_cast<size_t>(std::countr_zero(horsAscii));
    i += ascii;
    sortie += ascii;
    // The sequences there, up to the next ASCII byte.
    do i = DecoderUtf8(p, i, n, sortie);
    while (i < n && p[i] >= 0x80);
  }
#endif
  while (i + 8 <= n) {
    if ((LireMot(p + i) & kBitsHautsOctets) == 0) {
      ElargirHuitAscii(p + i, sortie);
      sortie += 8;
      i += 8;
      continue;
    }
    for (const size_t fin = i + 8; i < fin;) i = DecoderUtf8(p, i, n, sortie);
  }
  // Units at the positions of their bytes: the bytes read were ASCII, or
  // each gave one U+FFFD; the last ones, ASCII, are widened again in place.
  if (i < n && static_cast<size_t>(sortie - ASortie) == i) {
    if (n >= 8) {
      if ((LireMot(p + n - 8) & kBitsHautsOctets) == 0) {
        ElargirHuitAscii(p + n - 8, ASortie + n - 8);
        return n;
      }
    } else if (n >= 4) {
      uint32_t debut, finTexte;
      std::memcpy(&debut, p, sizeof debut);
      std::memcpy(&finTexte, p + n - 4, sizeof finTexte);
      if (((debut | finTexte) & 0x80808080u) == 0) {
        for (size_t k = 0; k < 4; ++k) {
          ASortie[k] = p[k];
          ASortie[n - 4 + k] = p[n - 4 + k];
        }
        return n;
      }
    }
  }
  while (i < n) i = DecoderUtf8(p, i, n, sortie);
  return static_cast<size_t>(sortie - ASortie);
}

// The plain ASCII at the start of the n bytes at p widened to ASortie by
// blocks of 16, as DecoderUtf8Texte does, while 16 bytes may be read;
// returns the bytes widened: n for a text all ASCII, else where the decoding
// is to go on. Inline and without a call, for the texts that are all ASCII.
inline size_t ElargirDebutAscii(const unsigned char* p, size_t n, size_t ALisibles, char16_t* ASortie) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= ALisibles; i += 16) {
    const __m128i octets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ASortie + i), _mm_unpacklo_epi8(octets, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ASortie + i + 8), _mm_unpackhi_epi8(octets, zero));
    const size_t reste = n - i;
    auto horsAscii = static_cast<uint32_t>(_mm_movemask_epi8(octets));
    if (reste < 16) horsAscii &= (1u << reste) - 1;
    if (horsAscii != 0) return i + static_cast<size_t>(std::countr_zero(horsAscii));
    if (reste <= 16) return n;
  }
#endif
  return i;
}

// Whether the n bytes at p are all plain ASCII: by blocks of 16 while 16
// bytes may be read (the bytes past the text not counted), else by words
// of 8 read overlapping at the end.
inline bool EstAsciiSeul(const unsigned char* p, size_t n, size_t ALisibles) {
#if defined(__SSE2__)
  if (n <= 16 && ALisibles >= 16) {
    const __m128i octets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return (static_cast<uint32_t>(_mm_movemask_epi8(octets)) & ((1u << n) - 1)) == 0;
  }
#endif
  uint64_t bits = 0;
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) bits |= LireMot(p + i);
    bits |= LireMot(p + n - 8);
  } else if (n >= 4) {
    uint32_t debut, fin;
    std::memcpy(&debut, p, sizeof debut);
    std::memcpy(&fin, p + n - 4, sizeof fin);
    bits = debut | fin;
  } else {
    for (size_t i = 0; i < n; ++i) bits |= p[i];
  }
  return (bits & kBitsHautsOctets) == 0;
}

// Widens the n (at most 16) plain ASCII bytes at p to as many code units:
// the first and the last 8 (or 4) at once, overlapping, reading and writing
// nothing past either end.
inline void ElargirAsciiCourt(const unsigned char* p, size_t n, char16_t* ASortie) {
  if (n >= 8) {
    ElargirHuitAscii(p, ASortie);
    ElargirHuitAscii(p + n - 8, ASortie + n - 8);
    return;
  }
#if defined(__SSE2__)
  if (n >= 4) {
    uint32_t debut, fin;
    std::memcpy(&debut, p, sizeof debut);
    std::memcpy(&fin, p + n - 4, sizeof fin);
    const __m128i zero = _mm_setzero_si128();
    _mm_storel_epi64(reinterpret_cast<__m128i*>(ASortie),
                     _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(debut)), zero));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(ASortie + n - 4),
                     _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(fin)), zero));
    return;
  }
#endif
  for (size_t i = 0; i < n; ++i) ASortie[i] = p[i];
}

// ADestination made ANombre units long, holding those at AUnites: in its
// storage when it has the room, else in a String of that exact size built
// in its place (one allocation, nothing filled first, no String in
// between). Should the allocation fail, ADestination is left empty.
void PlacerUnites(String& ADestination, const char16_t* AUnites, size_t ANombre) {
  if (ADestination.capacity() >= ANombre) {
    // An append to the emptied text: a copy and the length, without
    // assign's checks for a source inside the destination.
    ADestination.clear();
    ADestination.append(AUnites, ANombre);
    return;
  }
  std::destroy_at(&ADestination);
  try {
    std::construct_at(&ADestination, AUnites, ANombre);
  } catch (...) {
    std::construct_at(&ADestination);
    throw;
  }
}

// Encodes the code unit at p[i] (i < n), or the surrogate pair starting
// there, to ASortie byte by byte; returns the position after what it read. A
// lone surrogate gives U+FFFD.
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

// While this many code units remain, the encoding may store whole words and
// blocks of 16 bytes past what it gives: room for the bytes of the units
// left (one at least each) then holds what it stores.
constexpr size_t kUnitesRestantesBlocsUtf8 = 16;

// Narrows the n (4 to 16) code units at p to as many bytes when all are
// plain ASCII, reading and writing nothing past either end (the first and
// last 8 or 4, overlapping); false, nothing written, otherwise.
inline bool RetrecirAsciiCourt(const char16_t* p, size_t n, char* ASortie) {
  const size_t bloc = n >= 8 ? 8 : 4;
  uint64_t bits = LireMot(p) | LireMot(p + n - 4);
  if (bloc == 8) bits |= LireMot(p + 4) | LireMot(p + n - 8);
  if ((bits & kBitsHautsUnites) != 0) return false;
#if defined(__SSE2__)
  if (bloc == 8) {
    const __m128i debut = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i fin = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(ASortie), _mm_packus_epi16(debut, debut));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(ASortie + n - 8), _mm_packus_epi16(fin, fin));
  } else {
    const __m128i debut = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i fin = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + n - 4));
    const auto quatre = [](__m128i AUnites) {
      return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(AUnites, AUnites)));
    };
    const uint32_t octetsDebut = quatre(debut);
    const uint32_t octetsFin = quatre(fin);
    std::memcpy(ASortie, &octetsDebut, sizeof octetsDebut);
    std::memcpy(ASortie + n - 4, &octetsFin, sizeof octetsFin);
  }
#else
  for (size_t k = 0; k < n; ++k) ASortie[k] = static_cast<char>(p[k]);
#endif
  return true;
}

// A code unit below U+D800 or from U+E000 (no surrogate) as one 32-bit word
// holding its 1 to 3 bytes (the rest zero), to be stored whole; answers the
// bytes it takes. Without a branch, so that texts mixing scripts and ASCII
// cost no mispredicted jump a character.
inline size_t MotUtf8SansPaire(uint32_t c, uint32_t& AMot) {
  const uint32_t un = c;
  const uint32_t deux = (0xC0 | (c >> 6)) | ((0x80 | (c & 0x3F)) << 8);
  const uint32_t trois = (0xE0 | (c >> 12)) | ((0x80 | ((c >> 6) & 0x3F)) << 8) | ((0x80 | (c & 0x3F)) << 16);
  AMot = c < 0x80 ? un : (c < 0x800 ? deux : trois);
  return 1 + static_cast<size_t>(c >= 0x80) + static_cast<size_t>(c >= 0x800);
}

// Encodes the n code units at p to ASortie in one pass, which has room for
// the bytes they take in UTF-8 (3 a unit always suffice); answers the bytes
// written. No unit past p + n is read.
//
// While kUnitesRestantesBlocsUtf8 units remain, by blocks of 8 units sorted
// by what they hold, each kind without a branch inside:
// - all ASCII: narrowed and stored at once;
// - all of one or two bytes (Greek, Cyrillic, accented Latin): each 16-bit
//   lane gives the unit's lead and continuation bytes, stored at once when
//   none is ASCII, else lane by lane, the position advanced by each length;
// - all of three bytes (CJK): computed at once and stored by halves;
// - others without a surrogate: each unit stored as one word of its bytes.
// Whatever is stored past the position is written over by what follows. A
// block holding a surrogate, and the last units, go unit by unit.
size_t EncoderUtf8Texte(const char16_t* p, size_t n, char* ASortie) {
  // A short text all ASCII (most names and keys): its first and last 8 (or
  // 4) units checked and narrowed at once, overlapping, instead of unit by
  // unit.
  if (n >= 4 && n < kUnitesRestantesBlocsUtf8 && RetrecirAsciiCourt(p, n, ASortie)) return n;
  char* sortie = ASortie;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i horsAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i horsDeuxOctets = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i surrogat = _mm_set1_epi16(static_cast<short>(0xD800));
  const __m128i tete = _mm_set1_epi16(0xC0);
  const __m128i six = _mm_set1_epi16(0x3F);
  const __m128i suite = _mm_set1_epi16(0x80);
  while (n - i >= kUnitesRestantesBlocsUtf8) {
    const __m128i unites = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hautsDeuxOctets = _mm_and_si128(unites, horsDeuxOctets);
    const __m128i estAscii = _mm_cmpeq_epi16(_mm_and_si128(unites, horsAscii), zero);
    // Two mask bits a unit: ASCII; of one or two bytes.
    const auto ascii = static_cast<uint32_t>(_mm_movemask_epi8(estAscii));
    const auto auPlusDeux = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(hautsDeuxOctets, zero)));
    if (ascii == 0xFFFF) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(sortie), _mm_packus_epi16(unites, unites));
      sortie += 8;
      i += 8;
      continue;
    }
    if (auPlusDeux == 0xFFFF) {
      const __m128i deux = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(unites, 6), tete),
                                        _mm_slli_epi16(_mm_or_si128(_mm_and_si128(unites, six), suite), 8));
      if (ascii == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sortie), deux);
        sortie += 16;
      } else {
        // ASCII among them: each unit's one or two bytes in its lane, stored
        // as 16 bits, the position advanced by its length.
        alignas(16) uint16_t formes[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(formes),
                        _mm_or_si128(_mm_and_si128(estAscii, unites), _mm_andnot_si128(estAscii, deux)));
        for (size_t k = 0; k < 8; ++k) {
          std::memcpy(sortie, &formes[k], sizeof formes[k]);
          sortie += 2 - ((ascii >> (2 * k)) & 1);
        }
      }
      i += 8;
      continue;
    }
    const bool sansSurrogat = _mm_movemask_epi8(_mm_cmpeq_epi16(hautsDeuxOctets, surrogat)) == 0;
    if (sansSurrogat && auPlusDeux == 0) {
      // Eight characters of three bytes: the first two bytes of each in one
      // 16-bit lane, the third in another, joined into 32-bit words of
      // which each 64-bit half keeps its six bytes together.
      const __m128i premiers = _mm_or_si128(
          _mm_or_si128(_mm_srli_epi16(unites, 12), _mm_set1_epi16(0xE0)),
          _mm_slli_epi16(_mm_or_si128(_mm_and_si128(_mm_srli_epi16(unites, 6), six), suite), 8));
      const __m128i troisiemes = _mm_or_si128(_mm_and_si128(unites, six), suite);
      const __m128i basse = _mm_set1_epi64x(0x0000000000FFFFFFll);
      const __m128i haute = _mm_set1_epi64x(0x0000FFFFFF000000ll);
      const auto serrer = [&](__m128i AMots) {
        return _mm_or_si128(_mm_and_si128(AMots, basse), _mm_and_si128(_mm_srli_epi64(AMots, 8), haute));
      };
      const __m128i quatrePremiers = serrer(_mm_unpacklo_epi16(premiers, troisiemes));
      const __m128i quatreDerniers = serrer(_mm_unpackhi_epi16(premiers, troisiemes));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(sortie), quatrePremiers);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(sortie + 6), _mm_srli_si128(quatrePremiers, 8));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(sortie + 12), quatreDerniers);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(sortie + 18), _mm_srli_si128(quatreDerniers, 8));
      sortie += 24;
      i += 8;
      continue;
    }
    if (sansSurrogat) {
      for (size_t k = 0; k < 8; ++k) {
        uint32_t mot;
        const size_t octets = MotUtf8SansPaire(p[i + k], mot);
        std::memcpy(sortie, &mot, sizeof mot);
        sortie += octets;
      }
      i += 8;
      continue;
    }
    // A pair may end past the block: i then stops one unit after it.
    for (const size_t fin = i + 8; i < fin;) i = EncoderUtf8(p, i, n, sortie);
  }
#else
  while (n - i >= kUnitesRestantesBlocsUtf8) {
    if (((LireMot(p + i) | LireMot(p + i + 4)) & kBitsHautsUnites) == 0) {
      for (size_t k = 0; k < 8; ++k) sortie[k] = static_cast<char>(p[i + k]);
      sortie += 8;
      i += 8;
      continue;
    }
    for (const size_t fin = i + 8; i < fin;) i = EncoderUtf8(p, i, n, sortie);
  }
#endif
  while (i < n) i = EncoderUtf8(p, i, n, sortie);
  return static_cast<size_t>(sortie - ASortie);
}

// A text is encoded by pieces of this many code units on the stack (3 bytes
// each at most), each appended to the output: one pass over the text, no
// count first and no room filled before it is written.
constexpr size_t kUnitesMorceauUtf8 = 1024;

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
  Utf8VersString(AUtf8, AUtf8.size(), ADestination);
}

void Utf8VersString(std::string_view AUtf8, size_t ALisibles, String& ADestination) {
  const auto* p = reinterpret_cast<const unsigned char*>(AUtf8.data());
  const size_t n = AUtf8.size();
  // A short text is decoded on the stack, then placed.
  if (n <= kOctetsDecodesSurPile) {
    // Plain ASCII without the room, or that a String holds in its own
    // storage while the destination has no block either: widened straight
    // into a String of its size built in place of the destination (cheaper
    // than growing it).
    const bool sansBloc = n <= kUnitesSansBloc && ADestination.capacity() <= kUnitesSansBloc;
    if ((ADestination.capacity() < n || sansBloc) && EstAsciiSeul(p, n, ALisibles)) {
      std::destroy_at(&ADestination);
      try {
        std::construct_at(&ADestination, p, p + n);
      } catch (...) {
        std::construct_at(&ADestination);
        throw;
      }
      return;
    }
    // Plain ASCII that fits: widened straight into the destination's own
    // storage, without the stack's copy nor the decoder's call.
    if (ADestination.capacity() >= n && EstAsciiSeul(p, n, ALisibles)) {
      ADestination.resize(n);
      char16_t* unites = ADestination.data();
      if (n <= 16)
        ElargirAsciiCourt(p, n, unites);
      else
        for (size_t i = 0; i < n; ++i) unites[i] = p[i];
      return;
    }
    char16_t unites[kOctetsDecodesSurPile + kUnitesEcritesEnPlus];
    size_t nombre = n == 0 ? 0 : ElargirDebutAscii(p, n, ALisibles, unites);
    // The rest decodes as a text of its own: the ASCII before it ends no
    // sequence.
    if (nombre < n) nombre += DecoderUtf8Texte(p + nombre, n - nombre, ALisibles - nombre, unites + nombre);
    PlacerUnites(ADestination, unites, nombre);
    return;
  }
  // A longer one is written in place, then cut. A destination without the
  // room is emptied first, so that growing it copies nothing.
  if (ADestination.capacity() < n + kUnitesEcritesEnPlus) ADestination.clear();
  ADestination.resize(n + kUnitesEcritesEnPlus);
  ADestination.resize(DecoderUtf8Texte(p, n, ALisibles, ADestination.data()));
}

// Flattened: the encoder's own body here, without a call on to it (the
// formatters write every text through this).
[[gnu::flatten]] size_t EcrireUtf8(char* ASortie, StringView ATexte) {
  return EncoderUtf8Texte(ATexte.data(), ATexte.size(), ASortie);
}

void AjouterUtf8(std::string& ASortie, StringView ATexte) {
  char morceau[3 * kUnitesMorceauUtf8];
  const char16_t* p = ATexte.data();
  const size_t n = ATexte.size();
  size_t i = 0;
  while (i < n) {
    size_t k = std::min(n - i, kUnitesMorceauUtf8);
    // A pair is not cut between two pieces: its high half goes with the next.
    if (i + k < n && p[i + k - 1] >= 0xD800 && p[i + k - 1] <= 0xDBFF) --k;
    const size_t octets = EncoderUtf8Texte(p + i, k, morceau);
    if (i == 0 && k < n) {
      // Room for the whole text at the first piece's bytes a unit, and a
      // little more; appends past it double the room, so that repeated
      // appends stay linear.
      const size_t estimes = octets + (n - k) * octets / k + (n - k) / 32 + 64;
      if (ASortie.capacity() - ASortie.size() < estimes)
        ASortie.reserve(std::max(ASortie.size() + estimes, 2 * ASortie.capacity()));
    }
    ASortie.append(morceau, octets);
    i += k;
  }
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
