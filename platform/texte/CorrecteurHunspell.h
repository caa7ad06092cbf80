// The spell checker: Hunspell dictionaries found on a search path, texts cut
// into words at ICU's word boundaries. Shaped as the platform's
// spell-checking API: a factory that knows which language tags it supports
// and creates a checker for one, a checker that reports the errors of a
// text (a misspelt word asks for suggestions, a word repeated right after
// itself is to be deleted), suggests words, and accepts words for its own
// life (added or ignored).
//
// A tag "fr-FR" names the files "fr_FR.aff" and "fr_FR.dic" of one folder of
// the path, found whatever their case; a tag holding anything but letters,
// digits, "-" and "_" names no file. Texts are UTF-16; each dictionary's
// declared encoding is converted through ICU's converters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;  // the library's dictionary, opaque here

namespace ql::platform {

// Corrective actions, numbered as the platform's spell-checking API does.
constexpr uint8_t CORRECTIVE_ACTION_NONE = 0;
constexpr uint8_t CORRECTIVE_ACTION_GET_SUGGESTIONS = 1;
constexpr uint8_t CORRECTIVE_ACTION_REPLACE = 2;
constexpr uint8_t CORRECTIVE_ACTION_DELETE = 3;

// Words longer than this (UTF-16 units) are reported misspelt without
// asking the library, and get no suggestion: its cost grows fast with the
// length of a word.
constexpr size_t kLongueurMaxMotHunspell = 100;

// One error of a checked text: 0-based position and length in UTF-16 units.
struct TErreurOrthographeHunspell {
  uint32_t Debut = 0;
  uint32_t Longueur = 0;
  uint8_t Action = CORRECTIVE_ACTION_NONE;

  friend bool operator==(const TErreurOrthographeHunspell&, const TErreurOrthographeHunspell&) = default;
};

// A word of a text: 0-based position and length in UTF-16 units.
struct TMotTexte {
  uint32_t Debut = 0;
  uint32_t Longueur = 0;
};

// The words of a text at ICU's word boundaries (letters, kana or ideographs;
// numbers, blanks and punctuation are not words). Raises ErreurPlateforme
// "ubrk_open" (ERROR_INVALID_PARAMETER) when ICU cannot cut the text, and
// for a text longer than ICU's 32-bit lengths.
std::vector<TMotTexte> MotsDuTexte(std::u16string_view ATexte);

// The checker of one language. Used by one thread at a time.
class TCorrecteurHunspell {
 public:
  ~TCorrecteurHunspell();
  TCorrecteurHunspell(const TCorrecteurHunspell&) = delete;
  TCorrecteurHunspell& operator=(const TCorrecteurHunspell&) = delete;

  // The errors of the text, in text order. A word equal to the word before
  // it (without regard to case), with only blanks between them, is reported
  // with CORRECTIVE_ACTION_DELETE over the blanks and the repeated word, so
  // that deleting the range leaves one of them; a word the dictionary does
  // not accept with CORRECTIVE_ACTION_GET_SUGGESTIONS over the word.
  std::vector<TErreurOrthographeHunspell> Verifier(std::u16string_view ATexte);
  // Whether the dictionary accepts one word as it stands.
  bool MotCorrect(std::u16string_view AMot);
  // The library's suggestions for a word, best first; none for a word the
  // dictionary cannot hold or longer than kLongueurMaxMotHunspell.
  std::vector<std::u16string> Suggerer(std::u16string_view AMot);
  // Accepts the word from now on, for the life of this checker (the
  // caller keeps it in a file when it must last). An empty word, or one
  // longer than kLongueurMaxMotHunspell, is left out.
  void AjouterMot(std::u16string_view AMot);

  // The tag the checker was created for.
  const std::string& Langue() const { return FLangue; }

 private:
  friend class TFabriqueHunspell;
  TCorrecteurHunspell(std::string ALangue, const std::string& AFichierAff, const std::string& AFichierDic);

  // The word in the dictionary's encoding; false when a character has no
  // place in it (the dictionary cannot hold the word).
  bool EncoderMot(std::u16string_view AMot, std::string& AOctets) const;

  std::string FLangue;
  std::unique_ptr<Hunspell> FHunspell;
  std::string FEncodageIcu;  // ICU's converter name of the dictionary's encoding
  bool FEncodageUtf8;
};

// The dictionaries of a search path.
class TFabriqueHunspell {
 public:
  // Raises ErreurPlateforme "CoCreateInstance" (ERROR_PATH_NOT_FOUND) when
  // no folder of the path exists: there is no spell checking at all.
  explicit TFabriqueHunspell(std::vector<std::string> ADossiers);

  const std::vector<std::string>& Dossiers() const { return FDossiers; }

  // A dictionary exists for the tag: its two files in one folder of the path.
  bool EstSupporte(std::string_view ALangue) const;
  // A checker for the tag. Raises ErreurPlateforme "CreateSpellChecker":
  // ERROR_NOT_SUPPORTED when no dictionary exists for it,
  // ERROR_INVALID_PARAMETER when ICU has no converter for its encoding.
  std::unique_ptr<TCorrecteurHunspell> CreerCorrecteur(std::string_view ALangue) const;

 private:
  // The paths of the tag's two files, found in the first folder holding both.
  bool TrouverFichiers(std::string_view ALangue, std::string& AAff, std::string& ADic) const;

  std::vector<std::string> FDossiers;
};

}  // namespace ql::platform
