/*
 * Turns a typed text and a list of entries into sorted matches. RechercherEntrees normalises the
 * text, splits it into words and runs two passes over the normalised entries; a flag per entry
 * keeps the second pass from listing again what the first found. First-pass levels are above zero
 * and second-pass levels below it, so one sort ranks both groups together.
 */
#include "gui/recherche/ResultatsRecherche.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "framework/texte/Chaine.h"

namespace ql {

namespace {

constexpr int32_t kNiveauParfaitIdentique = 100;
constexpr int32_t kNiveauParfait = 99;
// A contained match ranks 50 − its position; from position 50 on it is none.
constexpr int32_t kBaseNiveauContenu = 50;
constexpr int32_t kPenaliteDesordre = 50;

// The end is cut to the mask's size: a run reaching past it marks only what fits.
void Marquer(std::vector<uint8_t>& AMasque, size_t ADebut, size_t ALongueur) {
  const size_t fin = std::min(AMasque.size(), ADebut + ALongueur);
  for (size_t k = ADebut; k < fin; ++k) AMasque[k] = 1;
}

bool AucunMarque(const std::vector<uint8_t>& AMasque, size_t ADebut, size_t ALongueur) {
  const size_t fin = std::min(AMasque.size(), ADebut + ALongueur);
  for (size_t k = ADebut; k < fin; ++k) {
    if (AMasque[k] != 0) return false;
  }
  return true;
}

// The first occurrence of AMot in AEntree none of whose characters is marked.
size_t PremiereOccurrenceLibre(StringView AEntree, StringView AMot, const std::vector<uint8_t>& AMasque) {
  // Stepping by one character, not by the word's length, also tries occurrences that overlap a
  // rejected one.
  for (size_t p = AEntree.find(AMot); p != StringView::npos; p = AEntree.find(AMot, p + 1)) {
    if (AucunMarque(AMasque, p, AMot.size())) return p;
  }
  return StringView::npos;
}

// The second pass on one entry: the words one by one. False when it fails.
bool ChercherMotAMot(StringView AEntree, const std::vector<String>& AMots, TypeSearchDepth AProfondeur,
                     TResultInfo& AResultat) {
  AResultat.FWordMask.assign(AEntree.size(), 0);
  int64_t somme = 0;
  bool desordre = false;
  size_t depart = 0;
  for (size_t i = 0; i < AMots.size(); ++i) {
    const String& mot = AMots[i];
    // Once one word is out of order, the later ones are looked up anywhere in the entry.
    size_t p = desordre ? StringView::npos : AEntree.find(mot, depart);
    if (p == StringView::npos) {
      // The first word is searched from the entry's start, so its failure means it is nowhere.
      if (i == 0 || AProfondeur == sdPosDependant) return false;
      p = PremiereOccurrenceLibre(AEntree, mot, AResultat.FWordMask);
      if (p == StringView::npos) return false;
      desordre = true;
    }
    Marquer(AResultat.FWordMask, p, mot.size());
    somme += static_cast<int64_t>(p) + 1;
    // The character after the word is skipped too. For JEAN then DUPONT in "DUPONT JEAN", JEAN at
    // 7 adds 8 and the next start, 12, is past the end; DUPONT is then found free at 0 and adds 1,
    // so the level is -50 - 9 = -59. Typed in the entry's order, the level is -9.
    depart = p + mot.size() + 1;
  }
  const int64_t niveau = desordre ? -kPenaliteDesordre - somme : -somme;
  AResultat.FMatchType = mtLow;
  AResultat.FMatchLevel = static_cast<int32_t>(std::max<int64_t>(niveau, INT32_MIN));
  return true;
}

}  // namespace

bool ResultatAvant(const TResultInfo& A, const TResultInfo& B) {
  if (A.FMatchLevel != B.FMatchLevel) return A.FMatchLevel > B.FMatchLevel;
  return A.FString < B.FString;
}

// The invariant full case mapping is also the user's: the French locale has
// no case rule of its own.
String NormaliserRecherche(StringView ATexte) { return SupprimerAccents(EnMajuscules(ATexte)); }

std::vector<String> MotsRecherche(StringView ATexteNormalise) {
  std::vector<String> mots;
  String mot;
  bool entreGuillemets = false;
  for (const char16_t c : ATexteNormalise) {
    // A quote does not end the word: A"B C"D is the single word AB CD. An unclosed quote runs to
    // the end of the text.
    if (c == u'"') {
      entreGuillemets = !entreGuillemets;
    } else if (c == u' ' && !entreGuillemets) {
      if (!mot.empty()) mots.push_back(std::move(mot));
      mot.clear();
    } else {
      mot.push_back(c);
    }
  }
  if (!mot.empty()) mots.push_back(std::move(mot));
  return mots;
}

void RechercherEntrees(const std::vector<TEntreeRecherche>& AEntrees, const std::vector<String>& ANormalisees,
                       StringView ATexte, TypeSearchDepth AProfondeur, int32_t AMaxResults,
                       TSearchResults& AResultats) {
  AResultats.clear();
  const size_t nombre = std::min(AEntrees.size(), ANormalisees.size());
  AResultats.reserve(nombre);
  const String n = NormaliserRecherche(ATexte);
  const std::vector<String> mots = MotsRecherche(n);
  if (mots.empty()) return;
  String joints;
  for (const String& mot : mots) {
    if (!joints.empty()) joints.push_back(u' ');
    joints += mot;
  }

  std::vector<uint8_t> trouvees(nombre, 0);
  for (size_t i = 0; i < nombre; ++i) {
    const String& e = ANormalisees[i];
    TResultInfo resultat;
    if (e == n) {
      resultat.FMatchType = mtPerfect;
      // For paris, the entry PARIS gets 100 and Paris 99: the original text is compared with the
      // normalised search.
      resultat.FMatchLevel = AEntrees[i].Texte == n ? kNiveauParfaitIdentique : kNiveauParfait;
      resultat.FWordMask.assign(e.size(), 1);
    } else {
      const size_t p = e.find(joints);
      // Positions 0 to 48 give levels 49 to 1. An entry matched further on stays unflagged, so the
      // second pass may still find it.
      if (p == String::npos || static_cast<int64_t>(p) + 1 >= kBaseNiveauContenu) continue;
      resultat.FMatchType = mtMediumPos;
      resultat.FMatchLevel = kBaseNiveauContenu - static_cast<int32_t>(p + 1);
      resultat.FWordMask.assign(e.size(), 0);
      Marquer(resultat.FWordMask, p, joints.size());
    }
    resultat.FObject = AEntrees[i].Objet;
    resultat.FString = AEntrees[i].Texte;
    AResultats.push_back(std::move(resultat));
    trouvees[i] = 1;
  }

  // A negative AMaxResults compares as less than any size and skips this pass. The limit only
  // decides whether the pass runs; the results are not cut to it.
  if (AProfondeur != sdExactContains && std::cmp_less(AResultats.size(), AMaxResults)) {
    for (size_t i = 0; i < nombre; ++i) {
      if (trouvees[i] != 0) continue;
      TResultInfo resultat;
      if (!ChercherMotAMot(ANormalisees[i], mots, AProfondeur, resultat)) continue;
      resultat.FObject = AEntrees[i].Objet;
      resultat.FString = AEntrees[i].Texte;
      AResultats.push_back(std::move(resultat));
    }
  }
  // Entries with equal level and text keep their order in AEntrees.
  std::stable_sort(AResultats.begin(), AResultats.end(), ResultatAvant);
}

}  // namespace ql
