#include "framework/base/Chaine.h"

#include <algorithm>

namespace ql {

namespace {

constexpr char16_t kRemplacement = u'\uFFFD';

bool EstSuite(unsigned char c) { return (c & 0xC0) == 0x80; }

void AjouterPointDeCode(String& ASortie, char32_t ACode) {
  if (ACode < 0x10000) {
    ASortie.push_back(static_cast<char16_t>(ACode));
  } else {
    ACode -= 0x10000;
    ASortie.push_back(static_cast<char16_t>(0xD800 + (ACode >> 10)));
    ASortie.push_back(static_cast<char16_t>(0xDC00 + (ACode & 0x3FF)));
  }
}

void AjouterPointDeCodeUtf8(std::string& ASortie, char32_t ACode) {
  if (ACode < 0x80) {
    ASortie.push_back(static_cast<char>(ACode));
  } else if (ACode < 0x800) {
    ASortie.push_back(static_cast<char>(0xC0 | (ACode >> 6)));
    ASortie.push_back(static_cast<char>(0x80 | (ACode & 0x3F)));
  } else if (ACode < 0x10000) {
    ASortie.push_back(static_cast<char>(0xE0 | (ACode >> 12)));
    ASortie.push_back(static_cast<char>(0x80 | ((ACode >> 6) & 0x3F)));
    ASortie.push_back(static_cast<char>(0x80 | (ACode & 0x3F)));
  } else {
    ASortie.push_back(static_cast<char>(0xF0 | (ACode >> 18)));
    ASortie.push_back(static_cast<char>(0x80 | ((ACode >> 12) & 0x3F)));
    ASortie.push_back(static_cast<char>(0x80 | ((ACode >> 6) & 0x3F)));
    ASortie.push_back(static_cast<char>(0x80 | (ACode & 0x3F)));
  }
}

}  // namespace

String Utf8VersString(std::string_view AUtf8) {
  String resultat;
  resultat.reserve(AUtf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(AUtf8.data());
  const size_t n = AUtf8.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      resultat.push_back(c);
      ++i;
      continue;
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
      resultat.push_back(kRemplacement);
      ++i;
      continue;
    }
    size_t j = 1;
    for (; j < longueur && i + j < n; ++j) {
      const unsigned char s = p[i + j];
      const bool valide = (j == 1) ? (s >= min2 && s <= max2) : EstSuite(s);
      if (!valide) break;
      code = (code << 6) | (s & 0x3F);
    }
    if (j == longueur) {
      AjouterPointDeCode(resultat, code);
    } else {
      resultat.push_back(kRemplacement);
    }
    i += j;
  }
  return resultat;
}

void AjouterUtf8(std::string& ASortie, StringView ATexte) {
  // At least one byte per code unit; the room doubles so that repeated
  // appends stay linear.
  if (ASortie.capacity() - ASortie.size() < ATexte.size())
    ASortie.reserve(std::max(ASortie.size() + ATexte.size(), 2 * ASortie.capacity()));
  const size_t n = ATexte.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = ATexte[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && ATexte[i + 1] >= 0xDC00 &&
        ATexte[i + 1] <= 0xDFFF) {
      const char32_t code =
          0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(ATexte[i + 1]) - 0xDC00);
      AjouterPointDeCodeUtf8(ASortie, code);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      AjouterPointDeCodeUtf8(ASortie, kRemplacement);
    } else {
      AjouterPointDeCodeUtf8(ASortie, c);
    }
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
