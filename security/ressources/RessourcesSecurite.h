// The certificates among the security library's program resources, listed
// in ressources/Ressources.tsv and remade by ressources/refaire-certificats.sh
// (remaking changes the self-test certificate's thumbprint):
// - "C" followed by the 40 upper-case hexadecimal digits of a certificate's
//   SHA-1 thumbprint: a PKCS#12 container holding that certificate and its
//   private key, under the containers' password. The one shipped holds the
//   certificate cipher's self-test certificate (RSA-2048, key encipherment
//   and data encipherment), kEmpreinteCertificatAutoTest;
// - "CER_TICKETSAVCBC": a public certificate (DER, RSA-2048, key
//   encipherment) whose private key the program never holds;
// - "CER_CERTIFICATPUBEMPLOYE": a public certificate (DER, RSA-2048,
//   digital signature) that checks the challenges signed by the support
//   staff, whose private key the program never holds either.
//
// Three settings of OptionsLibrairies().certificatsressources stand in for
// what the program ships, each empty by default for the shipped value: the
// containers' password, the container file of the self-test certificate
// and the support staff's certificate file. None is ever written to a trace
// or journal.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

QL_RESOURCESTRING(RessourcesSecurite_RS_ConteneurTropGrand_SD, u"Le conteneur %s dépasse %d octets")
QL_RESOURCESTRING(RessourcesSecurite_RS_CertificatTropGrand_SD, u"Le certificat %s dépasse %d octets")

// The 20 bytes of a SHA-1 thumbprint written in 40 hexadecimal digits.
consteval std::array<uint8_t, 20> EmpreinteDepuisHexa(const char (&AHexa)[41]) {
  std::array<uint8_t, 20> empreinte{};
  for (size_t i = 0; i < empreinte.size(); ++i) {
    const int fort = ValeurChiffreHexa(static_cast<char16_t>(AHexa[2 * i]));
    const int faible = ValeurChiffreHexa(static_cast<char16_t>(AHexa[2 * i + 1]));
    if (fort < 0 || faible < 0) throw "not a hexadecimal digit";
    empreinte[i] = static_cast<uint8_t>(fort * 16 + faible);
  }
  return empreinte;
}

// The SHA-1 thumbprint of the certificate cipher's self-test certificate.
inline constexpr std::array<uint8_t, 20> kEmpreinteCertificatAutoTest =
    EmpreinteDepuisHexa("2CAC5FDD0CED12B37C4E5BE2B5CB8073ACB5574B");

inline constexpr char16_t kNomRessourceTicketSav[] = u"CER_TICKETSAVCBC";
inline constexpr char16_t kNomRessourceCertificatPubEmploye[] = u"CER_CERTIFICATPUBEMPLOYE";

// The resource name of the container of a certificate: "C" followed by its
// thumbprint in upper-case hexadecimal digits.
String NomRessourceCertificatPrive(std::span<const uint8_t> AEmpreinte);

// The password of the resource containers: the setting MotDePasseConteneurs
// when given (the hexadecimal storage form of an obfuscated password), else
// the shipped one. A setting that is no such form raises EConvertError
// "Valeur héxadécimale incorrecte".
TypeMotDePasseOffusque MotDePasseConteneursRessources();

// The PKCS#12 container of the certificate AEmpreinte. For the self-test
// certificate with the setting ConteneurCertificatAutoTest given: that
// file, read whole (a missing file raises EResNotFound "Ressource <file>
// introuvable", one above kTailleMaxFichierCertificat bytes
// "Le conteneur <file> dépasse <n> octets" before it is read). Otherwise
// the resource NomRessourceCertificatPrive(AEmpreinte) (EResNotFound when
// the program does not hold it).
std::vector<uint8_t> ConteneurCertificatEnRessource(std::span<const uint8_t> AEmpreinte);

// The DER bytes of the resource CER_TICKETSAVCBC.
std::span<const uint8_t> CertificatTicketSavEnRessource();

// The DER bytes of the support staff's certificate: with the setting
// CertificatPubEmploye given, that file, read whole (a missing file raises
// EResNotFound "Ressource <file> introuvable", one above
// kTailleMaxFichierCertificat bytes "Le certificat <file> dépasse <n>
// octets" before it is read); otherwise the resource
// CER_CERTIFICATPUBEMPLOYE.
std::vector<uint8_t> CertificatPubEmployeEnRessource();

}  // namespace ql
