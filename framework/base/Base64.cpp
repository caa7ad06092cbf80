/*
 * Turns bytes into Base64 text and back, 3 bytes to 4 characters, through a 24-bit group held in
 * an integer. Encoding can break the text into lines; decoding skips blanks and checks the
 * alphabet and the padding as it goes, handing over its bytes only once the whole text has passed.
 */
#include "framework/base/Base64.h"

#include "framework/base/Exception.h"

namespace ql {

namespace {

// A character's index is its 6-bit value; ValeurBase64 computes the inverse by ranges ('a' is 26),
// so the two must agree.
constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a character of the alphabet; -1 for any other.
int ValeurBase64(char16_t C) {
  if (C >= u'A' && C <= u'Z') return C - u'A';
  if (C >= u'a' && C <= u'z') return C - u'a' + 26;
  if (C >= u'0' && C <= u'9') return C - u'0' + 52;
  if (C == u'+') return 62;
  if (C == u'/') return 63;
  return -1;
}

bool EstBlancBase64(char16_t C) { return C == u'\r' || C == u'\n' || C == u'\t' || C == u' '; }

}  // namespace

String OctetsEnBase64(const void* AOctets, size_t ATaille, size_t ALongueurLigne) {
  const auto* octets = static_cast<const uint8_t*>(AOctets);
  // Rounded up to whole groups: 4 bytes make 2 groups, hence 8 characters.
  const size_t caracteres = (ATaille + 2) / 3 * 4;
  String texte;
  texte.reserve(caracteres + (ALongueurLigne > 0 ? caracteres / ALongueurLigne * 2 : 0));
  size_t dansLaLigne = 0;
  auto ajouter = [&](char16_t C) {
    // The break is written only when another character follows a full line, so none ends the text.
    // Padding passes through here too and counts in the line.
    if (ALongueurLigne > 0 && dansLaLigne == ALongueurLigne) {
      texte += u"\r\n";
      dansLaLigne = 0;
    }
    texte.push_back(C);
    ++dansLaLigne;
  };
  size_t i = 0;
  for (; i + 3 <= ATaille; i += 3) {
    const uint32_t bloc = (octets[i] << 16) | (octets[i + 1] << 8) | octets[i + 2];
    for (int decalage = 18; decalage >= 0; decalage -= 6) ajouter(kAlphabet[(bloc >> decalage) & 0x3F]);
  }
  const size_t reste = ATaille - i;
  if (reste > 0) {
    // Missing bytes count as zero bits: the single byte 0x41 gives 0x410000, whose first two 6-bit
    // values are both 16, hence "QQ==".
    const uint32_t bloc = (octets[i] << 16) | (reste == 2 ? octets[i + 1] << 8 : 0);
    ajouter(kAlphabet[(bloc >> 18) & 0x3F]);
    ajouter(kAlphabet[(bloc >> 12) & 0x3F]);
    ajouter(reste == 2 ? kAlphabet[(bloc >> 6) & 0x3F] : u'=');
    ajouter(u'=');
  }
  return texte;
}

String TableauOctetsEnBase64(const std::vector<uint8_t>& AOctets, size_t ALongueurLigne) {
  return OctetsEnBase64(AOctets.data(), AOctets.size(), ALongueurLigne);
}

bool TryBase64EnOctets(StringView ATexte, std::vector<uint8_t>& AOctets) {
  std::vector<uint8_t> octets;
  octets.reserve(ATexte.size() / 4 * 3);
  uint32_t bloc = 0;
  int dansLeBloc = 0;  // characters of the current group of 4
  int remplissage = 0;
  for (const char16_t c : ATexte) {
    if (EstBlancBase64(c)) continue;
    if (c == u'=') {
      // Padding: at most two, closing a group of which two characters at
      // least were data.
      if (dansLeBloc < 2 || ++remplissage > 2) return false;
    } else {
      const int valeur = ValeurBase64(c);
      // A data character after "=" is refused, as in "QQ=A".
      if (valeur < 0 || remplissage > 0) return false;
      bloc |= static_cast<uint32_t>(valeur) << (18 - 6 * dansLeBloc);
    }
    if (++dansLeBloc == 4) {
      octets.push_back(static_cast<uint8_t>(bloc >> 16));
      // Each "=" stands for one byte less: "QQ==" gives one byte, a group with a single "=" two.
      if (remplissage < 2) octets.push_back(static_cast<uint8_t>(bloc >> 8));
      if (remplissage < 1) octets.push_back(static_cast<uint8_t>(bloc));
      // Nothing may follow a padded group.
      if (remplissage > 0) remplissage = 3;
      bloc = 0;
      dansLeBloc = 0;
    }
  }
  // An incomplete last group is refused; an empty text passes and gives no bytes.
  if (dansLeBloc != 0) return false;
  AOctets = std::move(octets);
  return true;
}

std::vector<uint8_t> Base64EnOctets(StringView ATexte) {
  std::vector<uint8_t> octets;
  if (!TryBase64EnOctets(ATexte, octets)) throw EConvertError(ChargerChaineRessource(Base64_RS_TexteIncorrect));
  return octets;
}

}  // namespace ql
