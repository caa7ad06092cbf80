#include "framework/texte/MasqueSaisie.h"

#include <algorithm>
#include <vector>

namespace ql {

namespace {

constexpr char16_t kSeparateurChampsMasque = u';';
constexpr char16_t kEchappementMasque = u'\\';
constexpr char16_t kBlancMasqueParDefaut = u'_';
constexpr char16_t kLitterauxNonGardes = u'0';
// The fields follow a separator among the mask's last characters only, so
// that a ";" earlier in the mask is a literal.
constexpr size_t kLongueurZoneChamps = 4;

// One element of the mask proper: a literal character or a position.
struct TElementMasque {
  bool EstPosition = false;
  char16_t Litteral = 0;
};

struct TMasqueLu {
  std::vector<TElementMasque> Elements;
  bool DepuisLaDroite = false;
  StringView Champs;  // what follows the first field separator
  bool AvecChamps = false;
};

bool EstPositionMasque(char16_t C) {
  switch (C) {
    case u'0': case u'L': case u'A': case u'C':
    case u'9': case u'l': case u'a': case u'c': case u'#':
      return true;
    default:
      return false;
  }
}

// Index of the field separator that ends the mask proper, or the mask's
// length. A separator escaped by "\" is a literal.
size_t FinMasquePropre(StringView AMasque) {
  const size_t debut = AMasque.size() >= kLongueurZoneChamps ? AMasque.size() - kLongueurZoneChamps : 0;
  // The escapes are read from the start: "\\;" is an escaped "\" then a
  // separator.
  bool echappe = false;
  for (size_t i = 0; i < AMasque.size(); ++i) {
    if (echappe) {
      echappe = false;
      continue;
    }
    if (AMasque[i] == kEchappementMasque) {
      echappe = true;
    } else if (AMasque[i] == kSeparateurChampsMasque && i >= debut) {
      return i;
    }
  }
  return AMasque.size();
}

TMasqueLu LireMasqueSaisie(StringView AMasque) {
  TMasqueLu masque;
  const size_t fin = FinMasquePropre(AMasque);
  if (fin < AMasque.size()) {
    masque.AvecChamps = true;
    masque.Champs = AMasque.substr(fin + 1);
  }
  for (size_t i = 0; i < fin; ++i) {
    const char16_t c = AMasque[i];
    if (c == kEchappementMasque) {
      if (++i < fin) masque.Elements.push_back({false, AMasque[i]});
    } else if (c == u'!') {
      masque.DepuisLaDroite = true;
    } else if (c == u'>' || c == u'<') {
      // Case directives change what an entry field accepts, not the layout.
    } else {
      masque.Elements.push_back({EstPositionMasque(c), c});
    }
  }
  return masque;
}

// Latin letters, accented ones included: the alphabets the console's masks
// are typed in.
bool EstLettre(char16_t C) {
  if ((C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z')) return true;
  return C >= u'\u00C0' && C <= u'\u024F' && C != u'\u00D7' && C != u'\u00F7';
}

bool ChampsGardentLitteraux(const TMasqueLu& AMasque) {
  return !(AMasque.AvecChamps && !AMasque.Champs.empty() && AMasque.Champs[0] == kLitterauxNonGardes);
}

}  // namespace

String FormatMaskText(StringView AMasque, StringView AValeur) {
  const TMasqueLu masque = LireMasqueSaisie(AMasque);
  if (ChampsGardentLitteraux(masque)) return String(AValeur);
  constexpr char16_t blanc = u' ';
  String resultat;
  resultat.reserve(masque.Elements.size() + AValeur.size());
  if (!masque.DepuisLaDroite) {
    size_t suivant = 0;
    for (const TElementMasque& element : masque.Elements) {
      if (!element.EstPosition)
        resultat += element.Litteral;
      else
        resultat += suivant < AValeur.size() ? AValeur[suivant++] : blanc;
    }
    resultat.append(AValeur.substr(std::min(suivant, AValeur.size())));
    return resultat;
  }
  // From the right: built backwards, then turned round.
  size_t restants = AValeur.size();
  for (auto element = masque.Elements.rbegin(); element != masque.Elements.rend(); ++element) {
    if (!element->EstPosition)
      resultat += element->Litteral;
    else
      resultat += restants > 0 ? AValeur[--restants] : blanc;
  }
  std::reverse(resultat.begin(), resultat.end());
  return String(AValeur.substr(0, restants)) + resultat;
}

char16_t CaractereBlancMasque(StringView AMasque) {
  const TMasqueLu masque = LireMasqueSaisie(AMasque);
  // "<save>;<blank>": the blank comes only after a second field.
  if (masque.AvecChamps && masque.Champs.size() == 3 && masque.Champs[1] == kSeparateurChampsMasque)
    return masque.Champs[2];
  return kBlancMasqueParDefaut;
}

bool MasqueGardeLitteraux(StringView AMasque) { return ChampsGardentLitteraux(LireMasqueSaisie(AMasque)); }

std::vector<TCaseMasque> CasesMasqueSaisie(StringView AMasque) {
  const TMasqueLu masque = LireMasqueSaisie(AMasque);
  std::vector<TCaseMasque> cases;
  cases.reserve(masque.Elements.size());
  for (const TElementMasque& element : masque.Elements) cases.push_back({element.EstPosition, element.Litteral});
  return cases;
}

bool CaseAccepte(char16_t AGenre, char16_t ACaractere) {
  const bool chiffre = ACaractere >= u'0' && ACaractere <= u'9';
  const bool lettre = EstLettre(ACaractere);
  switch (AGenre) {
    case u'0': case u'9': return chiffre;
    case u'#': return chiffre || ACaractere == u'+' || ACaractere == u'-';
    case u'L': case u'l': return lettre;
    case u'A': case u'a': return lettre || chiffre;
    case u'C': case u'c': return ACaractere >= u' ';
    default: return false;
  }
}

bool CaseRequise(char16_t AGenre) {
  return AGenre == u'0' || AGenre == u'L' || AGenre == u'A' || AGenre == u'C';
}

}  // namespace ql
