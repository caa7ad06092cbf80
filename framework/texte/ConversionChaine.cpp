/*
 * Converts between bytes, hexadecimal text, text encodings, Booleans and integers, and cuts texts
 * at separators. Hexadecimal output is built in OctetsEnHexa and hexadecimal input is read in
 * TryHexaEnOctets; the vector and UTF-8 variants only size or re-encode around these two. Parsing
 * comes in pairs: a Try function reports failure by returning false, and its counterpart without
 * Try calls it and raises EConvertError instead. The raw-memory functions rely on the caller for a
 * buffer of ACompte bytes.
 */
#include "framework/texte/ConversionChaine.h"

#include <algorithm>
#include <utility>

#include "framework/base/Base64.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

constexpr char16_t kChiffresMajuscules[] = u"0123456789ABCDEF";
constexpr char16_t kChiffresMinuscules[] = u"0123456789abcdef";

[[noreturn]] void LeverValeurHexaIncorrecte() {
  throw EConvertError(ChargerChaineRessource(ConversionChaine_RS_ValeurHexaIncorrecte));
}

}  // namespace

String OctetsEnHexa(const void* AOctets, size_t ACompte, bool AMajuscules) {
  const char16_t* chiffres = AMajuscules ? kChiffresMajuscules : kChiffresMinuscules;
  const auto* octets = static_cast<const uint8_t*>(AOctets);
  // Sized once, so byte i owns positions 2i and 2i+1: 0x3F as the first byte puts "3" at 0 and "F"
  // at 1. A count of 0 gives an empty text without reading AOctets.
  String texte(2 * ACompte, u'0');
  for (size_t i = 0; i < ACompte; ++i) {
    texte[2 * i] = chiffres[octets[i] >> 4];
    texte[2 * i + 1] = chiffres[octets[i] & 0x0F];
  }
  return texte;
}

String TableauOctetsEnHexa(const std::vector<uint8_t>& AOctets, bool AMajuscules) {
  return OctetsEnHexa(AOctets.data(), AOctets.size(), AMajuscules);
}

bool ChiffreHexa(char16_t ACaractere, uint8_t& AValeur) {
  const int valeur = ValeurChiffreHexa(ACaractere);
  if (valeur < 0) return false;
  AValeur = static_cast<uint8_t>(valeur);
  return true;
}

bool TryHexaEnOctets(StringView ATexte, void* ADestination, size_t ACompte) {
  // The halved length alone would accept 5 digits for 2 bytes, hence the parity test. Comparing by
  // division also avoids the overflow that 2 * ACompte could have.
  if (ATexte.size() / 2 != ACompte || ATexte.size() % 2 != 0) return false;
  auto* octets = static_cast<uint8_t*>(ADestination);
  for (size_t i = 0; i < ACompte; ++i) {
    uint8_t fort = 0;
    uint8_t faible = 0;
    if (!ChiffreHexa(ATexte[2 * i], fort) || !ChiffreHexa(ATexte[2 * i + 1], faible)) return false;
    // Reached only when both digits are valid, so a bad pair leaves its byte untouched. "A7" gives
    // 10 << 4 | 7 = 167.
    octets[i] = static_cast<uint8_t>(fort << 4 | faible);
  }
  return true;
}

void HexaEnOctets(StringView ATexte, void* ADestination, size_t ACompte) {
  if (!TryHexaEnOctets(ATexte, ADestination, ACompte)) LeverValeurHexaIncorrecte();
}

bool TryHexaEnTableauOctets(StringView ATexte, std::vector<uint8_t>& AOctets) {
  // An odd length is rounded down here and then refused by the parity test of TryHexaEnOctets.
  // After a failure AOctets keeps its new size, with zeros from the bad pair on.
  AOctets.assign(ATexte.size() / 2, 0);
  return TryHexaEnOctets(ATexte, AOctets.data(), AOctets.size());
}

std::vector<uint8_t> HexaEnTableauOctets(StringView ATexte) {
  std::vector<uint8_t> octets;
  if (!TryHexaEnTableauOctets(ATexte, octets)) LeverValeurHexaIncorrecte();
  return octets;
}

std::vector<uint8_t> TableauOctetsEnHexaUtf8(const std::vector<uint8_t>& AOctets) {
  // Hexadecimal digits are ASCII, one UTF-8 byte each, so the result is twice as long as AOctets.
  const std::string utf8 = StringVersUtf8(TableauOctetsEnHexa(AOctets, true));
  return std::vector<uint8_t>(utf8.begin(), utf8.end());
}

std::vector<uint8_t> HexaUtf8EnTableauOctets(const std::vector<uint8_t>& AHexaUtf8) {
  return HexaEnTableauOctets(
      Utf8VersString(std::string_view(reinterpret_cast<const char*>(AHexaUtf8.data()), AHexaUtf8.size())));
}

String ChaineEnBase64Ansi(StringView ATexte) { return TableauOctetsEnBase64(TEncoding::ANSI()->GetBytes(ATexte)); }

void LibererEncodage(const TEncoding*& AEncodage) {
  // Standard encodings are shared with other users, so only an owned one may be deleted.
  if (AEncodage && !TEncoding::IsStandardEncoding(AEncodage)) delete AEncodage;
  AEncodage = nullptr;
}

int DetecterEncodageTampon(const std::vector<uint8_t>& AOctets, const TEncoding*& AEncodage,
                           const TEncoding* AEncodageParDefaut) {
  // Cleared first: with an encoding already set, the class library's
  // detection would only check that encoding's own mark.
  AEncodage = nullptr;
  return TEncoding::GetBufferEncoding(AOctets, AEncodage, AEncodageParDefaut);
}

String ConvertirParEncodage(StringView ATexte, const TEncoding& AEncodage) {
  return AEncodage.GetString(AEncodage.GetBytes(ATexte));
}

String NomFichierCompatible(StringView ATexte) {
  // Ligatures go first, since the ASCII conversion would turn "œ" into "?". The removal goes last
  // to take away the "?" of that conversion: "Bœuf: été" becomes "Boeuf: ?t?", then "Boeuf:_?t?",
  // then "Boeuf_t". The result can be empty.
  String nom = ConvertirParEncodage(DevelopperLigatures(ATexte), *TEncoding::ASCII());
  std::replace(nom.begin(), nom.end(), u' ', u'_');
  SupprimerCaracteres(nom, u"?*,\"~/\\<>:|");
  return nom;
}

String BooleenEnChaine(bool AValeur) { return AValeur ? String(u"-1") : String(u"0"); }

bool TryChaineEnBooleen(StringView ATexte, bool& AValeur) {
  int32_t nombre = 0;
  // Numbers are tried first, which reads back the "-1" and "0" of BooleenEnChaine.
  if (TryChaineEnEntier(ATexte, nombre)) {
    AValeur = nombre != 0;
    return true;
  }
  if (MemeTexte(ATexte, u"True")) {
    AValeur = true;
    return true;
  }
  if (MemeTexte(ATexte, u"False")) {
    AValeur = false;
    return true;
  }
  return false;
}

bool ChaineEnBooleen(StringView ATexte) {
  bool valeur = false;
  if (!TryChaineEnBooleen(ATexte, valeur)) throw EConvertError(Format(TextesBibliotheque_RS_BooleenIncorrect, ATexte));
  return valeur;
}

int32_t ChaineEnEntier(StringView ATexte) {
  int32_t valeur = 0;
  if (!TryChaineEnEntier(ATexte, valeur)) throw EConvertError(Format(TextesBibliotheque_RS_EntierIncorrect, ATexte));
  return valeur;
}

String OctetsEnChaine(const std::vector<uint8_t>& AOctets) { return String(AOctets.begin(), AOctets.end()); }

std::vector<uint8_t> ChaineEnOctets(StringView ATexte) {
  std::vector<uint8_t> octets(ATexte.size());
  // The high byte is dropped, so only characters up to U+00FF survive the round trip with
  // OctetsEnChaine; U+20AC becomes 0xAC.
  for (size_t i = 0; i < ATexte.size(); ++i) octets[i] = static_cast<uint8_t>(ATexte[i] & 0xFF);
  return octets;
}

String TMethodesConversionChaine::DecodeTexte(String& ATexteADecoder, StringView ASeparateur) {
  // find would match an empty separator at position 0 and yield an empty part.
  if (ASeparateur.empty()) return ATexteADecoder;
  const size_t position = ATexteADecoder.find(ASeparateur);
  // Repeated calls on "a;b" give "a", then "b" here, and leave the text empty. "a;" and "a" both
  // leave it empty after one call, so a trailing separator cannot be told apart.
  if (position == String::npos) return std::exchange(ATexteADecoder, String());
  String avant = ATexteADecoder.substr(0, position);
  ATexteADecoder.erase(0, position + ASeparateur.size());
  return avant;
}

}  // namespace ql
