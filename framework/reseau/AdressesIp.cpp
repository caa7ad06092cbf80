/*
 * Wraps the platform layer's socket addresses for the settings code: address to text, address to
 * bytes, text to bytes, plus family and loopback tests. Platform results are turned into this
 * layer's conventions, so a failed conversion or a wrong family becomes an Exception with a
 * resource text, while unreadable text only gives false.
 */
#include "framework/reseau/AdressesIp.h"

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "platform/ErreurPlateforme.h"

namespace ql {

namespace {

// Hands back the reference it was given, so the check can sit inside an expression; the result
// lives no longer than the argument.
const platform::TAdresseSocket& VerifierFamilleAdresse(const platform::TAdresseSocket& AAdresse, uint16_t AFamille) {
  if (platform::FamilleAdresse(AAdresse) != AFamille) throw Exception(ChargerChaineRessource(AdressesIp_RS_FamilleIncorrecte));
  return AAdresse;
}

}  // namespace

String SockAddrEnChaine(const platform::TAdresseSocket& AAdresse) {
  try {
    return Utf8VersString(platform::AdresseEnTexte(AAdresse));
  } catch (const platform::ErreurPlateforme& e) {
    throw Exception(Format(AdressesIp_RS_AdresseInvalide_DS, e.Code(), MessageSystemeErreur(e.Code())));
  }
}

const platform::TAdresseSocket& VerifierFamilleIPv4(const platform::TAdresseSocket& AAdresse) {
  return VerifierFamilleAdresse(AAdresse, platform::kFamilleIPv4);
}

const platform::TAdresseSocket& VerifierFamilleIPv6(const platform::TAdresseSocket& AAdresse) {
  return VerifierFamilleAdresse(AAdresse, platform::kFamilleIPv6);
}

bool TryChaineEnAdresseIp(StringView ATexte, std::vector<uint8_t>& AOctets) {
  std::optional<std::vector<uint8_t>> octets = platform::OctetsAdresseIp(StringVersUtf8(ATexte));
  if (!octets) return false;
  // Reached only on success, so a refused text leaves AOctets as it was.
  AOctets = std::move(*octets);
  return true;
}

bool EstAdresseBoucleLocale(const std::vector<uint8_t>& AOctets) {
  if (AOctets.size() == 4) return AOctets[0] == 127;
  if (AOctets.size() != 16) return false;
  for (std::size_t i = 0; i < 15; ++i) {
    if (AOctets[i] != 0) return false;
  }
  return AOctets[15] == 1;
}

std::vector<uint8_t> SockAddrEnOctets(const platform::TAdresseSocket& AAdresse) {
  std::vector<uint8_t> octets = platform::OctetsAdresse(AAdresse);
  if (octets.empty()) throw Exception(ChargerChaineRessource(AdressesIp_RS_FamilleIncorrecte));
  return octets;
}

}  // namespace ql
