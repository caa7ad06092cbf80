/*
 * Finds the words of a text with ICU, checks them with a Hunspell dictionary and returns errors
 * and suggestions. TFabriqueHunspell looks through its folders for the .aff and .dic files of a
 * language and builds a TCorrecteurHunspell from them; its constructor settles the dictionary's
 * encoding once. Each word then goes through EncoderMot before Hunspell sees it, and suggestions
 * are converted back to UTF-16. Positions and lengths count UTF-16 units. A word given to
 * AjouterMot changes what later calls on the same corrector find.
 */
#include "platform/texte/CorrecteurHunspell.h"

#include <hunspell.hxx>
#include <unicode/ubrk.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/texte/ConvertisseurIcu.h"

namespace ql::platform {

namespace {

struct TFermetureIterateurMots {
  void operator()(UBreakIterator* AIterateur) const noexcept { ubrk_close(AIterateur); }
};

// Tags name files: only letters, digits, "-" and "_" may reach a path.
bool BaliseLangueValide(std::string_view ALangue) {
  // An empty tag would otherwise look for files named just ".aff" and ".dic".
  if (ALangue.empty() || ALangue.size() > 85) return false;
  return std::all_of(ALangue.begin(), ALangue.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// "fr-FR" gives "fr_fr": the files' base name, compared in lower case.
std::string NomFichiersDictionnaire(std::string_view ALangue) {
  std::string nom(ALangue);
  // Plain ASCII arithmetic, independent of the C library's current locale: "FR-fr" and "fr_FR"
  // both give "fr_fr".
  for (char& c : nom) c = c == '-' ? '_' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return nom;
}

// Bytes outside A to Z are left alone, so the multi-byte characters of a UTF-8 file name stay
// whole.
std::string NomEnMinusculesAscii(std::string ANom) {
  for (char& c : ANom)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ANom;
}

// ICU's converter of a dictionary's SET line; the library's own names that
// ICU spells otherwise are rewritten.
std::string NomEncodageIcuHunspell(const std::string& AEncodage) {
  static constexpr std::string_view kPrefixeMicrosoft = "microsoft-cp";
  if (AEncodage.empty()) return "ISO-8859-1";  // the library's default
  // "microsoft-cp1251" gives "windows-1251". The prefix is compared with its case; a name without
  // it goes to ICU unchanged.
  if (AEncodage.compare(0, kPrefixeMicrosoft.size(), kPrefixeMicrosoft) == 0)
    return "windows-" + AEncodage.substr(kPrefixeMicrosoft.size());
  return AEncodage;
}

bool EstEncodageUtf8(const std::string& ANomIcu) {
  const std::string nom = NomEnMinusculesAscii(ANomIcu);
  return nom == "utf-8" || nom == "utf8";
}

bool MotsEgauxSansCasse(std::u16string_view A, std::u16string_view B) {
  UErrorCode statut = U_ZERO_ERROR;
  // Compares by full case folding, so words of different lengths can be equal ("ß" and "ss"). A
  // failed comparison counts as different.
  return u_strCaseCompare(A.data(), static_cast<int32_t>(A.size()), B.data(), static_cast<int32_t>(B.size()),
                          U_FOLD_CASE_DEFAULT, &statut) == 0 &&
         U_SUCCESS(statut);
}

// Only blanks (spaces, tabs, line breaks, no-break spaces) in the range.
bool SeulementDesBlancs(std::u16string_view ATexte) {
  // An empty range passes too, which happens when one word starts right where the previous one
  // ends.
  return std::all_of(ATexte.begin(), ATexte.end(), [](char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x00A0 || c == 0x202F;
  });
}

}  // namespace

std::vector<TMotTexte> MotsDuTexte(std::u16string_view ATexte) {
  // ICU counts text in int32_t; this bound also keeps the casts of positions and word lengths
  // exact.
  if (ATexte.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw ErreurPlateforme("ubrk_open", ERROR_INVALID_PARAMETER);
  std::vector<TMotTexte> mots;
  if (ATexte.empty()) return mots;
  UErrorCode statut = U_ZERO_ERROR;
  // The iterator reads ATexte in place, so the text must outlive it. The empty locale name selects
  // ICU's root rules, whatever the user's locale.
  std::unique_ptr<UBreakIterator, TFermetureIterateurMots> iterateur(
      ubrk_open(UBRK_WORD, "", ATexte.data(), static_cast<int32_t>(ATexte.size()), &statut));
  if (U_FAILURE(statut)) throw ErreurPlateforme("ubrk_open", ERROR_INVALID_PARAMETER);
  int32_t debut = ubrk_first(iterateur.get());
  // debut has to take the old boundary before fin moves on. "Le 12 mai" has boundaries 0, 2, 3, 5,
  // 6 and 9; the blanks and the number are passed over, leaving {0, 2} and {6, 3}.
  for (int32_t fin = ubrk_next(iterateur.get()); fin != UBRK_DONE; debut = fin, fin = ubrk_next(iterateur.get())) {
    // Letters from UBRK_WORD_LETTER on; numbers and the rest are below it.
    if (ubrk_getRuleStatus(iterateur.get()) >= UBRK_WORD_LETTER)
      mots.push_back({static_cast<uint32_t>(debut), static_cast<uint32_t>(fin - debut)});
  }
  return mots;
}

TCorrecteurHunspell::TCorrecteurHunspell(std::string ALangue, const std::string& AFichierAff,
                                         const std::string& AFichierDic)
    : FLangue(std::move(ALangue)),
      FHunspell(std::make_unique<Hunspell>(AFichierAff.c_str(), AFichierDic.c_str())) {
  FEncodageIcu = NomEncodageIcuHunspell(FHunspell->get_dict_encoding());
  FEncodageUtf8 = EstEncodageUtf8(FEncodageIcu);
  // UTF-8 is converted without a named converter, so only other encodings are looked up. Refusing
  // an unknown one here spares each later word the same failure.
  if (!FEncodageUtf8 && !ConvertisseurIcuDisponible(FEncodageIcu.c_str()))
    throw ErreurPlateforme("CreateSpellChecker", ERROR_INVALID_PARAMETER);
}

TCorrecteurHunspell::~TCorrecteurHunspell() = default;

// False means the word cannot be written in the dictionary's encoding: MotCorrect and Verifier
// then take it as misspelled, Suggerer and AjouterMot do nothing. AOctets is meaningful only after
// true.
bool TCorrecteurHunspell::EncoderMot(std::u16string_view AMot, std::string& AOctets) const {
  if (FEncodageUtf8) {
    // At most three bytes for each UTF-16 unit.
    AOctets.resize(AMot.size() * 3);
    int32_t longueur = 0;
    UErrorCode statut = U_ZERO_ERROR;
    u_strToUTF8(AOctets.data(), static_cast<int32_t>(AOctets.size()), &longueur, AMot.data(),
                static_cast<int32_t>(AMot.size()), &statut);
    if (U_FAILURE(statut)) return false;  // a lone surrogate
    AOctets.resize(static_cast<size_t>(longueur));
    return true;
  }
  const std::vector<uint8_t> octets = EncoderParIcu(FEncodageIcu.c_str(), AMot);
  // A character the code page lacks became "?".
  if (std::count(octets.begin(), octets.end(), '?') != std::count(AMot.begin(), AMot.end(), u'?')) return false;
  AOctets.assign(octets.begin(), octets.end());
  return true;
}

bool TCorrecteurHunspell::MotCorrect(std::u16string_view AMot) {
  if (AMot.size() > kLongueurMaxMotHunspell) return false;
  std::string octets;
  return EncoderMot(AMot, octets) && FHunspell->spell(octets);
}

std::vector<TErreurOrthographeHunspell> TCorrecteurHunspell::Verifier(std::u16string_view ATexte) {
  std::vector<TErreurOrthographeHunspell> erreurs;
  std::u16string_view precedent;
  uint32_t finPrecedent = 0;
  std::string octets;
  for (const TMotTexte& mot : MotsDuTexte(ATexte)) {
    const std::u16string_view texteMot = ATexte.substr(mot.Debut, mot.Longueur);
    // Repetition is tested before spelling. In "le le chat" the second word gives {2, 3}, that is
    // " le" with the blank before it, so deleting the range leaves "le chat".
    if (!precedent.empty() && MotsEgauxSansCasse(precedent, texteMot) &&
        SeulementDesBlancs(ATexte.substr(finPrecedent, mot.Debut - finPrecedent))) {
      erreurs.push_back({finPrecedent, mot.Debut + mot.Longueur - finPrecedent, CORRECTIVE_ACTION_DELETE});
    } else if (mot.Longueur > kLongueurMaxMotHunspell || !EncoderMot(texteMot, octets) ||
               !FHunspell->spell(octets)) {
      erreurs.push_back({mot.Debut, mot.Longueur, CORRECTIVE_ACTION_GET_SUGGESTIONS});
    }
    // Updated after a repeated word as well, so "le le le" gives two deletions, {2, 3} and {5, 3}.
    precedent = texteMot;
    finPrecedent = mot.Debut + mot.Longueur;
  }
  return erreurs;
}

std::vector<std::u16string> TCorrecteurHunspell::Suggerer(std::u16string_view AMot) {
  std::vector<std::u16string> suggestions;
  std::string octets;
  if (AMot.empty() || AMot.size() > kLongueurMaxMotHunspell || !EncoderMot(AMot, octets)) return suggestions;
  for (const std::string& suggestion : FHunspell->suggest(octets)) {
    if (FEncodageUtf8) {
      // UTF-8 never decodes to more UTF-16 units than it has bytes, so this size is enough; the
      // real length is set afterwards.
      std::u16string texte(suggestion.size(), u'\0');
      int32_t longueur = 0;
      UErrorCode statut = U_ZERO_ERROR;
      u_strFromUTF8WithSub(texte.data(), static_cast<int32_t>(texte.size()), &longueur, suggestion.data(),
                           static_cast<int32_t>(suggestion.size()), 0xFFFD, nullptr, &statut);
      // Drops this suggestion alone and keeps the others.
      if (U_FAILURE(statut)) continue;
      texte.resize(static_cast<size_t>(longueur));
      suggestions.push_back(std::move(texte));
    } else {
      suggestions.push_back(DecoderParIcu(FEncodageIcu.c_str(), reinterpret_cast<const uint8_t*>(suggestion.data()),
                                          suggestion.size()));
    }
  }
  return suggestions;
}

void TCorrecteurHunspell::AjouterMot(std::u16string_view AMot) {
  std::string octets;
  if (AMot.empty() || AMot.size() > kLongueurMaxMotHunspell || !EncoderMot(AMot, octets)) return;
  // Goes into the dictionary Hunspell holds in memory, so it lasts as long as this corrector.
  FHunspell->add(octets);
}

TFabriqueHunspell::TFabriqueHunspell(std::vector<std::string> ADossiers) : FDossiers(std::move(ADossiers)) {
  // One existing folder is enough, as TrouverFichiers skips the missing ones; an empty list throws
  // too.
  if (std::none_of(FDossiers.begin(), FDossiers.end(), [](const std::string& d) { return EstDossier(d); }))
    throw ErreurPlateforme("CoCreateInstance", ERROR_PATH_NOT_FOUND);
}

bool TFabriqueHunspell::TrouverFichiers(std::string_view ALangue, std::string& AAff, std::string& ADic) const {
  if (!BaliseLangueValide(ALangue)) return false;
  const std::string base = NomFichiersDictionnaire(ALangue);
  // The order of FDossiers is the priority: the first folder holding both files wins.
  for (const std::string& dossier : FDossiers) {
    if (!EstDossier(dossier)) continue;
    std::vector<TEntreeDossier> entrees;
    try {
      entrees = ListerDossier(dossier);
    } catch (const ErreurPlateforme&) {
      continue;  // an unreadable folder holds no dictionary for us
    }
    // Cleared for each folder, so an .aff from one is never paired with a .dic from another. After
    // false, one of the two may still hold a path.
    AAff.clear();
    ADic.clear();
    for (const TEntreeDossier& entree : entrees) {
      if (entree.EstDossier) continue;
      const std::string nom = NomEnMinusculesAscii(entree.Nom);
      // The comparison uses the lowered name, but the path keeps the entry's own spelling, which a
      // case-sensitive file system needs.
      if (nom == base + ".aff") AAff = dossier + "/" + entree.Nom;
      if (nom == base + ".dic") ADic = dossier + "/" + entree.Nom;
    }
    if (!AAff.empty() && !ADic.empty()) return true;
  }
  return false;
}

bool TFabriqueHunspell::EstSupporte(std::string_view ALangue) const {
  std::string aff, dic;
  // The folders are listed again at each call, so a dictionary added meanwhile is seen.
  return TrouverFichiers(ALangue, aff, dic);
}

std::unique_ptr<TCorrecteurHunspell> TFabriqueHunspell::CreerCorrecteur(std::string_view ALangue) const {
  std::string aff, dic;
  // Searches anew instead of relying on an earlier EstSupporte, as the files may have changed in
  // between.
  if (!TrouverFichiers(ALangue, aff, dic)) throw ErreurPlateforme("CreateSpellChecker", ERROR_NOT_SUPPORTED);
  return std::unique_ptr<TCorrecteurHunspell>(new TCorrecteurHunspell(std::string(ALangue), aff, dic));
}

}  // namespace ql::platform
