// A login and a password kept obfuscated in memory: the clear text (its UTF-8
// bytes, padded to a multiple of 16 bytes) scrambled with a keystream seeded
// by four random salt bytes stored before it, so that no copy of a secret
// lies in memory as clear text and two copies of the same value differ.
// Clear text is produced only when asked for. An empty value stands for the
// local system account.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/texte/Chaine.h"

namespace ql {

QL_RESOURCESTRING(ValeursOffusquees_RS_ErreurDesoffuscation, u"Erreur de déssoffuscation.")

// AOctets obfuscated: four salt bytes, then the padded bytes scrambled.
std::vector<uint8_t> OffusquerOctets(const std::vector<uint8_t>& AOctets);
// The bytes of an obfuscated block; false (and nothing) for a damaged block.
[[nodiscard]] bool EssayerDesoffusquerOctets(const std::vector<uint8_t>& ABloc, std::vector<uint8_t>& AOctets);
// The text of a block made by OffusquerChaine; raises
// "Erreur de déssoffuscation." for a damaged (or empty) block.
std::vector<uint8_t> OffusquerChaine(StringView ATexte);
String DesoffusquerChaine(const std::vector<uint8_t>& ABloc);

// The fields common to the two records: the obfuscated block (empty while
// the value was never set) and how the clear values compare.
struct TypeValeurOffusquee {
  std::vector<uint8_t> ValeurOffusquee;
  TCompareOptions ModeComparaison;

  // The clear text; raises "Erreur de déssoffuscation." for a value never
  // set or damaged.
  String GetValeur() const { return DesoffusquerChaine(ValeurOffusquee); }
  bool EstDefinie() const { return !ValeurOffusquee.empty(); }

 protected:
  // The text without the characters at or below U+0020 at both ends,
  // obfuscated.
  void DefinirValeur(StringView AValeur, TCompareOptions AMode);
};

// A login: compared without regard to case.
struct TypeLoginOffusque : TypeValeurOffusquee {
  TypeLoginOffusque() = default;
  explicit TypeLoginOffusque(StringView AValeur) { SetValeur(AValeur); }
  void SetValeur(StringView AValeur) { DefinirValeur(AValeur, TCompareOptions{coIgnoreCase}); }
};

// A password: compared exactly.
struct TypeMotDePasseOffusque : TypeValeurOffusquee {
  TypeMotDePasseOffusque() = default;
  explicit TypeMotDePasseOffusque(StringView AValeur) { SetValeur(AValeur); }
  void SetValeur(StringView AValeur) { DefinirValeur(AValeur, TCompareOptions{}); }
};

}  // namespace ql
