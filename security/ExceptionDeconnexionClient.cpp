/*
 * Carries a disconnection reason inside a serialisable exception. Writing and reading both start
 * with the inherited part and then handle one byte, so the two must change together. A static
 * object declares the class's meta info during static initialisation, before any code of main
 * runs.
 */
#include "security/ExceptionDeconnexionClient.h"

#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationExceptionDeconnexionClient {
  TInitialisationExceptionDeconnexionClient() { QL_DECLARER_META_INFO_CLASSE(EExceptionDeconnexionClient); }
} const InitialisationExceptionDeconnexionClient;

// The accepted values are listed one by one: a mode added to the enumeration must be added here
// too, or Deserialiser refuses it.
bool EstModeDeconnexionConnu(uint8_t AMode) {
  switch (AMode) {
    case MDA_Aucun:
    case MDA_DeconnexionParAdministrateur:
    case MDA_ArretFonctionServeur:
    case MDA_AdresseIpInterditeACeTypeDeClient:
    case MDA_AdresseIpBlacklistee:
    case MDA_DeconnexionParAdministrateurAvantRedemarrage:
    case MDA_ServeurNonConnecteAuControleur:
      return true;
    default:
      return false;
  }
}

}  // namespace

EExceptionDeconnexionClient::EExceptionDeconnexionClient(const String&) : EExceptionSerialisable(String()) {}

EExceptionDeconnexionClient::EExceptionDeconnexionClient(TypeModeDeconnexionApplicatif AModeDeconnexion)
    : EExceptionSerialisable(String()), FModeDeconnexion(AModeDeconnexion) {}

void EExceptionDeconnexionClient::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireByte(FModeDeconnexion);
}

void EExceptionDeconnexionClient::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Deserialiser(AFormateur, AFormat);
  // The raw byte is tested before the cast, so FModeDeconnexion keeps its earlier value when the
  // reading is refused.
  const uint8_t mode = AFormateur.LireByte();
  // A value from a peer: only the reasons this system knows are taken.
  if (!EstModeDeconnexionConnu(mode))
    throw EReadError(Format(u"TypeModeDeconnexionApplicatif: %d", static_cast<int>(mode)));
  FModeDeconnexion = static_cast<TypeModeDeconnexionApplicatif>(mode);
}

}  // namespace ql
