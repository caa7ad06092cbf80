/*
 * The tag is the hash of one text, the CRC's decimal digits with the key appended; the
 * one-argument form merely supplies the key from the options.
 */
#include "web/ProtectionCRCFichierRessource.h"

#include <string>

#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/ConversionChaine.h"
#include "security/chiffrement/Hachage.h"

namespace ql {

String TProtectionCRCFichierRessource::CalculerCRC32Protege(uint32_t ACRC32) {
  return CalculerCRC32Protege(ACRC32, OptionsLibrairies().certificatsressources.CleProtectionCRCRessources);
}

String TProtectionCRCFichierRessource::CalculerCRC32Protege(uint32_t ACRC32, StringView ACle) {
  const std::string chiffres = std::to_string(ACRC32);
  // Decimal digits are ASCII, so widening them one by one is exact.
  String texte(chiffres.begin(), chiffres.end());
  texte += ACle;
  return TableauOctetsEnHexa(HacherSHA256Chaine(texte), true);
}

}  // namespace ql
