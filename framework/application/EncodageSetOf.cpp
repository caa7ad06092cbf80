#include "framework/application/EncodageSetOf.h"

#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

// The parts of S cut at ASeparateur: the remaining text is trimmed before
// each part, and a separator at the very end gives no empty part.
std::vector<StringView> DecouperElements(StringView S, StringView ASeparateur) {
  std::vector<StringView> parties;
  StringView reste = Rogner(S);
  while (!reste.empty()) {
    const size_t position = reste.find(ASeparateur);
    parties.push_back(reste.substr(0, position));
    if (position == StringView::npos) break;
    reste = Rogner(reste.substr(position + ASeparateur.size()));
  }
  return parties;
}

// The member a number stands for: its low 8 bits.
bool LireMembre(StringView S, uint8_t& AMembre) {
  int32_t valeur = 0;
  if (!TryChaineEnEntier(S, valeur)) return false;
  AMembre = static_cast<uint8_t>(static_cast<uint32_t>(valeur) & 0xFFu);
  return true;
}

void Inclure(TypeOctetsSetOf& ASetOf, uint8_t AMembre) { ASetOf[AMembre / 8] |= static_cast<uint8_t>(1u << (AMembre % 8)); }

bool Contient(const TypeOctetsSetOf& ASetOf, int AMembre) { return (ASetOf[AMembre / 8] >> (AMembre % 8)) & 1u; }

}  // namespace

bool TEncodageSetOf::EncoderSetOfEnCHaine(String& AChaine, const TypeOctetsSetOf& ASetOf) {
  String interieur;
  int debut = -1;  // first member of the current run, -1 outside a run
  for (int membre = 0; membre <= 256; ++membre) {
    const bool present = membre < 256 && Contient(ASetOf, membre);
    if (present && debut < 0) debut = membre;
    if (!present && debut >= 0) {
      if (!interieur.empty()) interieur += u',';
      const int dernier = membre - 1;
      interieur += dernier == debut ? Format(u"%d", debut) : Format(u"%d..%d", debut, dernier);
      debut = -1;
    }
  }
  AChaine = u"[" + interieur + u"]";
  return true;
}

bool TEncodageSetOf::DecoderChaineEnSetOf(StringView AChaine, TypeOctetsSetOf& ASetOf) {
  ASetOf.fill(0);
  const StringView texte = Rogner(AChaine);
  if (texte.size() < 2 || texte.front() != u'[' || texte.back() != u']') return false;
  const StringView interieur = texte.substr(1, texte.size() - 2);
  for (StringView element : DecouperElements(interieur, u",")) {
    if (element.empty()) return false;
    // "3.." (nothing after the "..") is refused, as "..5" is.
    const StringView rogne = Rogner(element);
    if (rogne.size() >= 2 && rogne.substr(rogne.size() - 2) == u"..") return false;
    const std::vector<StringView> parties = DecouperElements(element, u"..");
    uint8_t premier = 0;
    uint8_t dernier = 0;
    if (parties.size() == 1) {
      if (!LireMembre(parties[0], premier)) return false;
      Inclure(ASetOf, premier);
    } else if (parties.size() == 2) {
      if (!LireMembre(parties[0], premier) || !LireMembre(parties[1], dernier)) return false;
      for (int membre = premier; membre <= dernier; ++membre) Inclure(ASetOf, static_cast<uint8_t>(membre));
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace ql
