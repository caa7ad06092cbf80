// The keys of the sent-mail base derived from a sender's recovery key: the
// internal encryption key (MD5 of the recovery key's UTF-8 bytes between the
// affixes of the key), the recovery-key fingerprint (SHA-1 between the
// affixes of the fingerprint), and the base encryption key recovered from
// its stored form (hexadecimal of its AES-CBC encryption with the internal
// key and the zero IV). The four affixes fix the stored keys of every base:
// they never change.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/objets/ClasseFinalisable.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

inline constexpr char16_t kPrefixeCleChiffrementInterneBBEE[] = u"k7#Qe";
inline constexpr char16_t kSuffixeCleChiffrementInterneBBEE[] = u"Zr!4m";
inline constexpr char16_t kPrefixeEmpreinteCleRecuperationBBEE[] = u"p2$Wx";
inline constexpr char16_t kSuffixeEmpreinteCleRecuperationBBEE[] = u"Tj9&v";

class TUtilitaireBBBE : public TClasseNonInstanciable {
 public:
  // The 16-byte internal encryption key of the recovery key.
  [[nodiscard]] static std::vector<uint8_t> CalculerCleChiffrementInterne(
      const TypeMotDePasseOffusque& ACleRecuperation);
  // The 20-byte fingerprint of the recovery key.
  [[nodiscard]] static std::vector<uint8_t> CalculerEmpreinteCleRecuperation(
      const TypeMotDePasseOffusque& ACleRecuperation);
  // The base encryption key stored as ACleChiffrementChiffree (hexadecimal).
  // Text that is not hexadecimal raises EConvertError "Valeur héxadécimale
  // incorrecte"; a wrong recovery key EExceptionChiffrement "Échec de
  // l'opération de chiffrement".
  [[nodiscard]] static std::vector<uint8_t> DesoffusquerCleChiffrement(
      const TypeMotDePasseOffusque& ACleRecuperation, const TypeMotDePasseOffusque& ACleChiffrementChiffree);

  // What a key record stores: the fingerprint as 40 upper-case hexadecimal
  // digits, and the base encryption key enciphered under the internal key
  // (AES-CBC, zero IV, PKCS#7) as upper-case hexadecimal, the form
  // DesoffusquerCleChiffrement reads.
  [[nodiscard]] static TypeMotDePasseOffusque EmpreinteCleRecuperationHexa(
      const TypeMotDePasseOffusque& ACleRecuperation);
  [[nodiscard]] static TypeMotDePasseOffusque OffusquerCleChiffrement(const TypeMotDePasseOffusque& ACleRecuperation,
                                                                     const std::vector<uint8_t>& ACleChiffrement);
  // A secret answer as it enters the key scheme: the characters of code 32
  // or less removed at both ends, then lower-cased.
  [[nodiscard]] static TypeMotDePasseOffusque NormaliserReponseSecrete(const TypeMotDePasseOffusque& AReponse);
};

}  // namespace ql
