/*
 * Finds the image names in a style sheet with one pattern per extension, run on small pieces of
 * the text.
 */
#include "web/OutilsRechercheProjetHttp.h"

#include "framework/base/RegEx.h"
#include "framework/internet/CodageUrl.h"
#include "framework/texte/Chaine.h"

namespace ql {

TypeEnsemble<String> TOutilsRechercheProjetHttp::RechercheRessourcesDll(
    const String& AChaine, const TypeFonctionControleRessourceDll& AControle) {
  TypeEnsemble<String> resultat;
  for (const StringView extension : {StringView(u"png"), StringView(u"cur")}) {
    // The lazy capture stops at the first matching extension: "FichiersRessource/Fl%C3%A8che.PNG"
    // captures "Fl%C3%A8che", the callback receives "fl%c3%a8che" and "png", and the set receives
    // "flèche.png".
    const TRegEx reference(u"(?:FichiersRessource\\/)(.*?)(?=\\." + String(extension) + u"\\b)",
                           roIgnoreCase | roNotEmpty);
    for (const String& bloc : DecouperChaine(AChaine, u"}")) {
      for (const String& fragment : DecouperChaine(bloc, u";")) {
        for (const TMatch& trouve : reference.Matches(fragment)) {
          const String nom = EnMinuscules(trouve.Groups()[1].Value());
          resultat.Add(DecoderUrl(nom) + u"." + String(extension));
          if (AControle) AControle(nom, String(extension));
        }
      }
    }
  }
  return resultat;
}

}  // namespace ql
