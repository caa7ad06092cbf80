/*
 * Reads and writes whole text streams through an encoding, and converts text to and from HTML and
 * SGML entities. The LireContenu methods share LireTexteFlux, which detects the encoding before
 * decoding. The entity functions replace across the whole string one pattern at a time, so the
 * order of replacements decides the result, above all for the ampersand.
 * EncoderEntitesPourEncodage finds what an encoding cannot hold by converting the text there and
 * back and comparing.
 */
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
  // Index in UTF-16 units, not in characters, so that the character can be cut out of the original
  // string.
  size_t Position;
  size_t Longueur;
};

std::vector<TCaractereUcs4> EnUcs4(StringView ATexte) {
  std::vector<TCaractereUcs4> caracteres;
  caracteres.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size();) {
    if (EstSurrogatHaut(ATexte[i]) && i + 1 < ATexte.size() && EstSurrogatBas(ATexte[i + 1])) {
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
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

// Reads from the start whatever the stream's position was. The result counts bytes, including any
// byte-order mark, not characters.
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
  // The result is the length of the mark, which the decoding below skips.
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
  // Emptied first, so that a shorter text leaves no old bytes behind it. An empty text leaves an
  // empty file, without even the preamble.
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
  // The ampersand goes first; later it would also hit the new entities and turn "&lt;" into
  // "&amp;lt;".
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
  // Last, so that "&amp;lt;" decodes to "&lt;" and not on to "<".
  return RemplacerTout(resultat, u"&amp;", u"&");
}

String SautsDeLigneEnHtml(const String& ATexte) { return RemplacerTout(ATexte, u"\r\n", u"<br>\r\n"); }

// Encoding comes before the breaks are marked, or the "<br>" tags would be escaped themselves.
String TexteEnHtml(const String& ATexte) { return SautsDeLigneEnHtml(EncoderEntitesHtml(ATexte, false)); }

String TexteEnHtmlAvecSauts(const String& ATexte) {
  return RemplacerTout(EncoderEntitesHtml(ATexte, true), u"\r\n", u"<br />");
}

String MarquerTexteHTML(const String& ATexte, int32_t ANumero) {
  // ATexte is appended after formatting, so a "%" in it is not taken for a format specifier.
  return Format(u"%s[%d]", String(kMarqueurTexteHtml), ANumero) + ATexte;
}

bool EstTexteHTML(StringView ATexte) {
  const StringView marqueur(kMarqueurTexteHtml);
  if (ATexte.size() < marqueur.size()) return false;
  // The marker is ASCII: its letters compared without their case.
  for (size_t i = 0; i < marqueur.size(); ++i) {
    char16_t c = ATexte[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    // Only the text's letter is lowered, so the marker constant must itself be in lower case to
    // match.
    if (c != marqueur[i]) return false;
  }
  return true;
}

// Undoes MarquerTexteHTML: after the marker, "[42]Bonjour" gives 42 and "Bonjour". Without a
// marker the text comes back whole; with a marker but no valid number, only the marker is removed
// and AValeur keeps ADefaut.
String ExtraireTexteHTML(StringView ATexte, int32_t& AValeur, int32_t ADefaut) {
  AValeur = ADefaut;
  if (!EstTexteHTML(ATexte)) return String(ATexte);
  StringView reste = ATexte.substr(StringView(kMarqueurTexteHtml).size());
  if (reste.empty() || reste.front() != u'[') return String(reste);
  const size_t fin = reste.find(u']');
  // At most a sign and ten digits: anything longer is no 32-bit number.
  if (fin == StringView::npos || fin < 2 || fin > 12) return String(reste);
  int64_t valeur = 0;
  size_t i = 1;
  const bool negatif = reste[1] == u'-';
  if (negatif) ++i;
  if (i == fin) return String(reste);
  for (; i < fin; ++i) {
    if (reste[i] < u'0' || reste[i] > u'9') return String(reste);
    valeur = valeur * 10 + (reste[i] - u'0');
  }
  if (negatif) valeur = -valeur;
  // Checked after the sign is applied, so that -2147483648 is accepted. The 64-bit sum cannot
  // overflow with the eleven digits at most that get here.
  if (valeur < INT32_MIN || valeur > INT32_MAX) return String(reste);
  // Zero counts as no number: "[0]" is removed from the text but leaves ADefaut in AValeur.
  if (valeur != 0) AValeur = static_cast<int32_t>(valeur);
  return String(reste.substr(fin + 1));
}

// Gathers the references first, then replaces them, so decoded text is never searched for new
// ones. An unknown name raises even when ASeulementNonAscii would have left that entity alone.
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
    // Put off because an early "&" could form a new reference: "&amp;eacute;" must end as
    // "&eacute;", not as the letter.
    if (entite->GetCodeCaractere() == u'&') {
      esperluettes = true;
    } else {
      resultat = RemplacerTout(resultat, u"&" + nom + u";", entite->GetTexte());
    }
  }
  // Ampersands last: first every form of it as "&amp;", then "&amp;" as "&".
  if (esperluettes) {
    // Going through "&amp;" lets one final pass decode all forms together. "&#38;amp;" becomes
    // "&amp;amp;" and then "&amp;"; turned straight into "&", it would be decoded twice.
    for (const auto& [nom, entite] : retenues) {
      if (entite->GetCodeCaractere() == u'&' && nom != u"amp") {
        resultat = RemplacerTout(resultat, u"&" + nom + u";", u"&amp;");
      }
    }
    resultat = RemplacerTout(resultat, u"&amp;", u"&");
  }
  return resultat;
}

// Each round replaces one character, everywhere it occurs, until the text survives the conversion
// unchanged. For an encoding without the euro sign, it becomes "&euro;" with the HTML table and
// "&#8364;" with a table that lacks the name.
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
    // Raises when the texts differ only in length, which points to no character, or when a
    // character already replaced fails again.
    if (i == commun || !remplaces.insert(texte[i].Code).second) LeverErreurConversionUcs4();

    // The character's own code units: a lone surrogate has no text of its
    // own in the entity.
    const String caractere = resultat.substr(texte[i].Position, texte[i].Longueur);
    resultat = RemplacerTout(resultat, caractere, ATable.ChercherEntiteParCaractere(texte[i].Code)->GetEntite());
  }
}

}  // namespace ql
