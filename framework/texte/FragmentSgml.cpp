#include "framework/texte/FragmentSgml.h"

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

// Without the blanks and control characters (up to U+0020) at both ends.
String Rogner(const String& ATexte) {
  size_t debut = 0;
  size_t fin = ATexte.size();
  while (debut < fin && ATexte[debut] <= u' ') ++debut;
  while (fin > debut && ATexte[fin - 1] <= u' ') --fin;
  return ATexte.substr(debut, fin - debut);
}

}  // namespace

TRegEx TOptimInitRegEx::RegEx() {
  static const TRegEx balise(u"<\\/?\\w[^>]*>", roNotEmpty);
  return balise;
}

String SupprimerBalisesHtml(const String& ATexte, bool ACompacter) {
  String resultat = TOptimInitRegEx::RegEx().Replace(ATexte, u" ");
  if (ACompacter) resultat = Rogner(CompacterEspaces(resultat));
  return resultat;
}

}  // namespace ql
