#include "framework/texte/FluxTexte.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/texte/EntiteSgml.h"

namespace ql {

namespace {

bool EstSurrogatHaut(char16_t AUnite) { return AUnite >= 0xD800 && AUnite <= 0xDBFF; }
bool EstSurrogatBas(char16_t AUnite) { return AUnite >= 0xDC00 && AUnite <= 0xDFFF; }

// One character of a UTF-16 text: its code point and its code units. A lone
// surrogate is a character of its own, of that value.
struct TCaractereUcs4 {
  uint32_t Code;
  size_t Position;
  size_t Longueur;
};

std::vector<TCaractereUcs4> EnUcs4(StringView ATexte) {
  std::vector<TCaractereUcs4> caracteres;
  caracteres.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size();) {
    if (EstSurrogatHaut(ATexte[i]) && i + 1 < ATexte.size() && EstSurrogatBas(ATexte[i + 1])) {
      const uint32_t code = 0x10000 + ((static_cast<uint32_t>(ATexte[i]) - 0xD800) << 10) + (ATexte[i + 1] - 0xDC00);
      caracteres.push_back({code, i, 2});
      i += 2;
    } else {
      caracteres.push_back({ATexte[i], i, 1});
      ++i;
    }
  }
  return caracteres;
}

[[noreturn]] void LeverErreurConversionUcs4() {
  throw Exception(ChargerChaineRessource(FluxTexte_RS_ErreurConversionUcs4));
}

}  // namespace

int64_t LireTexteFlux(TStream& AFlux, String& ATexte, const TEncoding* AEncodageParDefaut) {
  AFlux.SetPosition(0);
  const int64_t taille = AFlux.GetSize();
  ATexte.clear();
  if (taille <= 0) return 0;
  std::vector<uint8_t> octets(static_cast<size_t>(taille));
  AFlux.ReadBuffer(octets.data(), taille);
  // The detection gives a shared standard encoding or the default one:
  // nothing to free afterwards.
  const TEncoding* encodage = nullptr;
  const size_t marque = static_cast<size_t>(DetecterEncodageTampon(
      octets, encodage, AEncodageParDefaut != nullptr ? AEncodageParDefaut : TEncoding::Default()));
  ATexte = encodage->GetString(octets, marque, octets.size() - marque);
  return taille;
}

// TFichierTexte

int64_t TFichierTexte::LireContenu(String& AContenu, const TEncoding* AEncodageParDefaut) {
  return LireTexteFlux(*this, AContenu, AEncodageParDefaut);
}

int64_t TFichierTexte::EcrireContenu(const String& AContenu, const TEncoding* AEncodage) {
  SetSize(0);
  SetPosition(0);
  if (AContenu.empty()) return 0;
  const TEncoding& encodage = AEncodage != nullptr ? *AEncodage : *TEncoding::Default();
  std::vector<uint8_t> octets = encodage.GetPreamble();
  const std::vector<uint8_t> texte = encodage.GetBytes(AContenu);
  octets.insert(octets.end(), texte.begin(), texte.end());
  WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  return static_cast<int64_t>(octets.size());
}

// TFluxMemoireTexte, TRessourceTexte

int64_t TFluxMemoireTexte::LireContenu(String& AContenu, const TEncoding* AEncodageParDefaut) {
  return LireTexteFlux(*this, AContenu, AEncodageParDefaut);
}

int64_t TRessourceTexte::LireContenu(String& AContenu, const TEncoding* AEncodageParDefaut) {
  return LireTexteFlux(*this, AContenu, AEncodageParDefaut);
}

// HTML text

String EncoderEntitesHtml(const String& ATexte, bool AAvecGuillemets) {
  String resultat = RemplacerTout(ATexte, u"&", u"&amp;");
  resultat = RemplacerTout(resultat, u"<", u"&lt;");
  resultat = RemplacerTout(resultat, u">", u"&gt;");
  if (AAvecGuillemets) resultat = RemplacerTout(resultat, u"\"", u"&quot;");
  return resultat;
}

String DecoderEntitesHtml(const String& ATexte, bool AAvecGuillemets) {
  String resultat = AAvecGuillemets ? RemplacerTout(ATexte, u"&quot;", u"\"") : ATexte;
  resultat = RemplacerTout(resultat, u"&gt;", u">");
  resultat = RemplacerTout(resultat, u"&lt;", u"<");
  return RemplacerTout(resultat, u"&amp;", u"&");
}

String SautsDeLigneEnHtml(const String& ATexte) { return RemplacerTout(ATexte, u"\r\n", u"<br>\r\n"); }

String TexteEnHtml(const String& ATexte) { return SautsDeLigneEnHtml(EncoderEntitesHtml(ATexte, false)); }

String TexteEnHtmlAvecSauts(const String& ATexte) {
  return RemplacerTout(EncoderEntitesHtml(ATexte, true), u"\r\n", u"<br />");
}

String MarquerTexteHTML(const String& ATexte, int32_t ANumero) {
  return Format(u"%s[%d]", String(kMarqueurTexteHtml), ANumero) + ATexte;
}

String DecoderEntitesSgml(const String& ATexte, const TEntitesSgml& ATable, bool ASeulementNonAscii) {
  // The entities to decode, each name once, in the order found.
  std::vector<std::pair<String, IPtr<IEntiteSgml>>> retenues;
  std::unordered_set<String> vues;
  for (size_t debut = ATexte.find(u'&'); debut != String::npos;) {
    const size_t fin = ATexte.find(u';', debut + 1);
    if (fin == String::npos) throw Exception(Format(FluxTexte_RS_EntiteNonTerminee, ATexte));
    String nom = ATexte.substr(debut + 1, fin - debut - 1);
    if (vues.insert(nom).second) {
      IPtr<IEntiteSgml> entite = ATable.ChercherEntiteParNom(nom);
      if (!ASeulementNonAscii || entite->GetCodeCaractere() > 127) retenues.emplace_back(std::move(nom), entite);
    }
    debut = ATexte.find(u'&', fin + 1);
  }

  String resultat = ATexte;
  bool esperluettes = false;
  for (const auto& [nom, entite] : retenues) {
    if (entite->GetCodeCaractere() == u'&') {
      esperluettes = true;
    } else {
      resultat = RemplacerTout(resultat, u"&" + nom + u";", entite->GetTexte());
    }
  }
  // Ampersands last: first every form of it as "&amp;", then "&amp;" as "&".
  if (esperluettes) {
    for (const auto& [nom, entite] : retenues) {
      if (entite->GetCodeCaractere() == u'&' && nom != u"amp") {
        resultat = RemplacerTout(resultat, u"&" + nom + u";", u"&amp;");
      }
    }
    resultat = RemplacerTout(resultat, u"&amp;", u"&");
  }
  return resultat;
}

String EncoderEntitesPourEncodage(const String& ATexte, const TEncoding& AEncodage, const TEntitesSgml& ATable) {
  String resultat = ATexte;
  // A character replaced once cannot come back but through the entities
  // themselves: an encoding that cannot hold them would never end.
  std::unordered_set<uint32_t> remplaces;
  for (;;) {
    const String allerRetour = ConvertirParEncodage(resultat, AEncodage);
    if (allerRetour == resultat) return resultat;

    const std::vector<TCaractereUcs4> texte = EnUcs4(resultat);
    const std::vector<TCaractereUcs4> converti = EnUcs4(allerRetour);
    const size_t commun = std::min(texte.size(), converti.size());
    size_t i = 0;
    while (i < commun && texte[i].Code == converti[i].Code) ++i;
    if (i == commun || !remplaces.insert(texte[i].Code).second) LeverErreurConversionUcs4();

    // The character's own code units: a lone surrogate has no text of its
    // own in the entity.
    const String caractere = resultat.substr(texte[i].Position, texte[i].Longueur);
    resultat = RemplacerTout(resultat, caractere, ATable.ChercherEntiteParCaractere(texte[i].Code)->GetEntite());
  }
}

}  // namespace ql
