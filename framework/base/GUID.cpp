/*
 * Converts an identifier between its fields, its braced 38-character text and its 16 stored bytes,
 * and draws new random ones. The text and byte readers use the same offsets as the writers, so
 * that a value written by one side is read back unchanged by the other. CreerGUID goes through the
 * byte form, then forces the bits that mark its kind.
 */
#include "framework/base/GUID.h"
#include "framework/base/TextesBibliotheque.h"

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "platform/base/Aleatoire.h"

namespace ql {


namespace {

constexpr char16_t kChiffresGuid[] = u"0123456789ABCDEF";

// Writes the highest digit first: 0x2F on 4 digits gives "002F". Bits above ANbChiffres digits are
// dropped.
void AjouterHexa(String& ATexte, uint32_t AValeur, int ANbChiffres) {
  for (int i = ANbChiffres - 1; i >= 0; --i) ATexte.push_back(kChiffresGuid[(AValeur >> (4 * i)) & 0xF]);
}

}  // namespace

String TGUID::EnTexte() const {
  String t;
  t.reserve(38);
  t.push_back(u'{');
  AjouterHexa(t, D1, 8);
  t.push_back(u'-');
  AjouterHexa(t, D2, 4);
  t.push_back(u'-');
  AjouterHexa(t, D3, 4);
  t.push_back(u'-');
  AjouterHexa(t, D4[0], 2);
  AjouterHexa(t, D4[1], 2);
  t.push_back(u'-');
  for (int i = 2; i < 8; ++i) AjouterHexa(t, D4[i], 2);
  t.push_back(u'}');
  return t;
}

TGUID TGUID::DepuisTexte(StringView ATexte) {
  auto refuser = [&]() -> TGUID {
    throw EConvertError(Format(TextesBibliotheque_RS_GuidIncorrect, String(ATexte)));
  };
  // The length is tested first, so the fixed positions here and in lire stay inside the text.
  if (ATexte.size() != 38 || ATexte[0] != u'{' || ATexte[37] != u'}' || ATexte[9] != u'-' ||
      ATexte[14] != u'-' || ATexte[19] != u'-' || ATexte[24] != u'-') {
    return refuser();
  }
  auto lire = [&](size_t APosition, int ANbChiffres, uint32_t& AValeur) {
    AValeur = 0;
    for (int i = 0; i < ANbChiffres; ++i) {
      const int chiffre = ValeurChiffreHexa(ATexte[APosition + i]);
      if (chiffre < 0) return false;
      AValeur = (AValeur << 4) | static_cast<uint32_t>(chiffre);
    }
    return true;
  };
  TGUID g;
  uint32_t v = 0;
  // After a first bad digit nothing more is read; the half-filled g is then dropped by the
  // refusal.
  bool ok = lire(1, 8, g.D1);
  ok = ok && lire(10, 4, v);
  g.D2 = static_cast<uint16_t>(v);
  ok = ok && lire(15, 4, v);
  g.D3 = static_cast<uint16_t>(v);
  // The jump from 22 to 25 steps over the dash at 24.
  const size_t positions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; ok && i < 8; ++i) {
    ok = lire(positions[i], 2, v);
    g.D4[i] = static_cast<uint8_t>(v);
  }
  if (!ok) return refuser();
  return g;
}

std::array<uint8_t, 16> TGUID::EnOctets() const {
  std::array<uint8_t, 16> o{};
  for (int i = 0; i < 4; ++i) o[i] = static_cast<uint8_t>(D1 >> (8 * i));
  for (int i = 0; i < 2; ++i) o[4 + i] = static_cast<uint8_t>(D2 >> (8 * i));
  for (int i = 0; i < 2; ++i) o[6 + i] = static_cast<uint8_t>(D3 >> (8 * i));
  for (int i = 0; i < 8; ++i) o[8 + i] = D4[i];
  return o;
}

TGUID TGUID::DepuisOctets(const std::array<uint8_t, 16>& AOctets) {
  TGUID g;
  // Starts from the highest byte: 78 56 34 12 gives 0x12345678.
  for (int i = 3; i >= 0; --i) g.D1 = (g.D1 << 8) | AOctets[i];
  g.D2 = static_cast<uint16_t>(AOctets[4] | (AOctets[5] << 8));
  g.D3 = static_cast<uint16_t>(AOctets[6] | (AOctets[7] << 8));
  for (int i = 0; i < 8; ++i) g.D4[i] = AOctets[8 + i];
  return g;
}

TGUID CreerGUID() {
  std::array<uint8_t, 16> o{};
  platform::RemplirAleatoire(o.data(), o.size());
  TGUID g = TGUID::DepuisOctets(o);
  // 0xABCD becomes 0x4BCD.
  g.D3 = static_cast<uint16_t>((g.D3 & 0x0FFF) | 0x4000);   // version 4
  g.D4[0] = static_cast<uint8_t>((g.D4[0] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

}  // namespace ql
