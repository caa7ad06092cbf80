/*
 * Builds vectors that own their elements from spans of numbers or strings, copies string vectors,
 * and joins the non-empty strings of a span into one text.
 */
#include "framework/base/TypesUtiles.h"

namespace ql {

std::vector<uint32_t> TableauCardinaux(std::span<const uint32_t> AValeurs) {
  return std::vector<uint32_t>(AValeurs.begin(), AValeurs.end());
}

std::vector<int32_t> TableauCardinaux(std::span<const int32_t> AValeurs) {
  return std::vector<int32_t>(AValeurs.begin(), AValeurs.end());
}

std::vector<String> TableauChaines(std::span<const String> ATextes) {
  return std::vector<String>(ATextes.begin(), ATextes.end());
}

std::vector<String> CopierTableauChaines(const std::vector<String>& ATableau) {
  std::vector<String> copie;
  copie.reserve(ATableau.size());
  // Building from pointer and length makes new characters for each copy, whatever copying a String
  // itself would do.
  for (const String& texte : ATableau) copie.emplace_back(texte.data(), texte.size());
  return copie;
}

String JoindreNonVides(std::span<const String> ATextes, StringView ASeparateur) {
  String resultat;
  bool premier = true;
  for (const String& texte : ATextes) {
    if (texte.empty()) continue;
    // Empty texts are skipped before this point, so "a", "", "b" with "," gives "a,b".
    if (!premier) resultat += ASeparateur;
    resultat += texte;
    premier = false;
  }
  return resultat;
}

}  // namespace ql
