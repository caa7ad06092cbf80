#include "framework/texte/EntiteSgml.h"

#include <string>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"

namespace ql {

namespace {

// The UTF-16 text of a code point; U+FFFD for a value that is no Unicode
// scalar value.
String TexteDuCodePoint(uint32_t ACode) {
  if (ACode > 0x10FFFF || (ACode >= 0xD800 && ACode <= 0xDFFF)) return String(1, u'\uFFFD');
  if (ACode <= 0xFFFF) return String(1, static_cast<char16_t>(ACode));
  const uint32_t reste = ACode - 0x10000;
  return String{static_cast<char16_t>(0xD800 + (reste >> 10)), static_cast<char16_t>(0xDC00 + (reste & 0x3FF))};
}

int ValeurChiffre(char16_t ACaractere, uint32_t ABase) {
  int valeur = -1;
  if (ACaractere >= u'0' && ACaractere <= u'9') {
    valeur = ACaractere - u'0';
  } else if (ACaractere >= u'a' && ACaractere <= u'f') {
    valeur = ACaractere - u'a' + 10;
  } else if (ACaractere >= u'A' && ACaractere <= u'F') {
    valeur = ACaractere - u'A' + 10;
  }
  return valeur < static_cast<int>(ABase) ? valeur : -1;
}

// The unsigned 64-bit reading of numeric references: decimal digits, or a
// hexadecimal number after x, X, $, 0x or 0X. False for anything else,
// including an empty number and a value beyond 64 bits.
bool TryLireNombre(StringView ATexte, uint64_t& AValeur) {
  uint32_t base = 10;
  if (ATexte.starts_with(u"0x") || ATexte.starts_with(u"0X")) {
    base = 16;
    ATexte.remove_prefix(2);
  } else if (!ATexte.empty() && (ATexte[0] == u'x' || ATexte[0] == u'X' || ATexte[0] == u'$')) {
    base = 16;
    ATexte.remove_prefix(1);
  }
  if (ATexte.empty()) return false;
  uint64_t valeur = 0;
  for (const char16_t caractere : ATexte) {
    const int chiffre = ValeurChiffre(caractere, base);
    if (chiffre < 0) return false;
    if (valeur > (UINT64_MAX - static_cast<uint64_t>(chiffre)) / base) return false;
    valeur = valeur * base + static_cast<uint64_t>(chiffre);
  }
  AValeur = valeur;
  return true;
}

}  // namespace

// TEntiteSgml

TEntiteSgml::TEntiteSgml(uint32_t ACodeCaractere, const String& ANom)
    : TImplemente(true),
      FCodeCaractere(ACodeCaractere),
      FTexte(TexteDuCodePoint(ACodeCaractere)),
      FEntiteNumerique(u"&#" + Latin1VersString(std::to_string(ACodeCaractere)) + u";") {
  FEntite = ANom.empty() ? FEntiteNumerique : u"&" + ANom + u";";
}

// TEntitesSgml

TEntitesSgml::TEntitesSgml() {
  AjouterEntite(34, u"quot");
  AjouterEntite(38, u"amp");
  AjouterEntite(60, u"lt");
  AjouterEntite(62, u"gt");
}

// The members go in reverse order: the name dictionary first, then the
// code-point one.
TEntitesSgml::~TEntitesSgml() = default;

void TEntitesSgml::AjouterEntite(uint32_t ACodePoint, const String& ANom) {
  const IPtr<IEntiteSgml> entite = Creer<TEntiteSgml>(ACodePoint, ANom);
  FDictParCaractere.Add(ACodePoint, entite);
  FDictParNom.Add(ANom, entite);
}

IPtr<IEntiteSgml> TEntitesSgml::ChercherEntiteParCaractere(uint32_t ACaractere) const {
  IPtr<IEntiteSgml> entite;
  if (FDictParCaractere.TryGetValue(ACaractere, entite)) return entite;
  return Creer<TEntiteSgml>(ACaractere);
}

bool TEntitesSgml::TryChercherEntiteParNom(const String& ANom, IPtr<IEntiteSgml>& AEntite) const {
  if (!ANom.empty() && ANom[0] == u'#') {
    uint64_t valeur = 0;
    if (!TryLireNombre(StringView(ANom).substr(1), valeur) || valeur > UINT32_MAX) {
      AEntite = nullptr;
      return false;
    }
    AEntite = ChercherEntiteParCaractere(static_cast<uint32_t>(valeur));
    return true;
  }
  return FDictParNom.TryGetValue(ANom, AEntite);
}

IPtr<IEntiteSgml> TEntitesSgml::ChercherEntiteParNom(const String& ANom) const {
  IPtr<IEntiteSgml> entite;
  if (!TryChercherEntiteParNom(ANom, entite)) {
    throw Exception(Format(EntiteSgml_RS_EntiteInconnue, ANom));
  }
  return entite;
}

// TEntitesXml

TEntitesXml::TEntitesXml() { AjouterEntite(39, u"apos"); }

}  // namespace ql
