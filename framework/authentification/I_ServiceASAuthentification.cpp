/*
 * Converts the authentication answer to a flat byte array and back, and gives the two login
 * exceptions their texts. Encoder and decoder rely on the same head size and offsets, so a layout
 * change must be made in both. The exceptions' class information is declared by a static object
 * during program initialisation, without an explicit call.
 */
#include "framework/authentification/I_ServiceASAuthentification.h"

#include <algorithm>
#include <utility>

#include "framework/base/AccesNonAligne.h"
#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceASAuthentification)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceASAuthentificationAsync)

namespace {

// Four identifier bytes plus one flag byte; the secret starts at this offset.
constexpr size_t kTailleEnTeteReponseAuthentification = 5;

struct TInitialisationServiceASAuthentification {
  TInitialisationServiceASAuthentification() {
    QL_DECLARER_META_INFO_CLASSE(ESAEchecAuthentification);
    QL_DECLARER_META_INFO_CLASSE(ESANonAutorise);
  }
} const InitialisationServiceASAuthentification;

}  // namespace

std::vector<uint8_t> EncoderReponseAuthentification(const TypeReponseAuthentificationASUtilisateur& AReponse) {
  // Sized once: the identifier (little-endian), the flag, then the secret.
  std::vector<uint8_t> octets(kTailleEnTeteReponseAuthentification + AReponse.SecretChiffrement.size());
  const uint32_t ident = AReponse.IdentUtilisateur;
  // Shifting fixes the byte order whatever the machine's: 0x01020304 is stored as 04 03 02 01.
  for (size_t i = 0; i < 4; ++i) octets[i] = static_cast<uint8_t>(ident >> (8 * i));
  octets[4] = AReponse.NecessiteCreationSuperAdministrateur ? 1 : 0;
  std::copy(AReponse.SecretChiffrement.begin(), AReponse.SecretChiffrement.end(),
            octets.begin() + kTailleEnTeteReponseAuthentification);
  return octets;
}

bool DecoderReponseAuthentification(const std::vector<uint8_t>& AOctets,
                                    TypeReponseAuthentificationASUtilisateur& AReponse) {
  // Cleared before the length test, so a refused input leaves no values from an earlier answer.
  AReponse = TypeReponseAuthentificationASUtilisateur{};
  if (AOctets.size() < kTailleEnTeteReponseAuthentification) return false;
  AReponse.IdentUtilisateur = LirePetitBoutiste32(AOctets.data());
  AReponse.NecessiteCreationSuperAdministrateur = AOctets[4] != 0;
  // The secret's length is not stored: it is whatever follows the head, so nothing can be appended
  // after it. Seven bytes give a two-byte secret; exactly five give an empty one and still
  // succeed.
  AReponse.SecretChiffrement.assign(AOctets.begin() + kTailleEnTeteReponseAuthentification, AOctets.end());
  return true;
}

ESAEchecAuthentification::ESAEchecAuthentification(String AMessage)
    : EExceptionSerialisable(AMessage.empty()
                                 ? ChargerChaineRessource(I_ServiceASAuthentification_RS_EchecAuthentification)
                                 : std::move(AMessage)) {}

ESANonAutorise::ESANonAutorise(const String&)
    : EExceptionSerialisable(ChargerChaineRessource(I_ServiceASAuthentification_RS_NonAutorise)) {}

}  // namespace ql
