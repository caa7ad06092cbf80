#include "framework/texte/FragmentSgml.h"

#include "framework/texte/Chaine.h"

namespace ql {

namespace {

// Each pair of spaces becomes one, left to right without overlap: four
// spaces give two.
String CompacterEspaces(const String& ATexte) {
  String resultat;
  resultat.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size(); ++i) {
    resultat += ATexte[i];
    if (ATexte[i] == u' ' && i + 1 < ATexte.size() && ATexte[i + 1] == u' ') ++i;
  }
  return resultat;
}

}  // namespace

TRegEx TOptimInitRegEx::RegEx() {
  static const TRegEx balise(u"<\\/?\\w[^>]*>", roNotEmpty);
  return balise;
}

String SupprimerBalisesHtml(const String& ATexte, bool ACompacter) {
  String resultat = TOptimInitRegEx::RegEx().Replace(ATexte, u" ");
  if (ACompacter) resultat = String(Rogner(CompacterEspaces(resultat)));
  return resultat;
}

}  // namespace ql
