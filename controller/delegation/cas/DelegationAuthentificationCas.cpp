/*
 * Holds the settings of a live CAS delegation, read from its parameters at construction, and
 * passes identification requests to the manager of its client. Until a client with a manager is
 * set, identification gives nothing instead of raising.
 */
#include "controller/delegation/cas/DelegationAuthentificationCas.h"

#include <utility>

#include "security/delegation/DecorationsParametresDelegation.h"

namespace ql {

namespace {

// The address is an optional decoration: parameters without that interface give an empty string
// and construction goes on.
String UrlServiceDe(const IPtr<IParametresDelegationAuthentificationCAS>& AParametres) {
  const auto decoration = Interroger<IDecorationParametresAvecUrlDeService>(AParametres);
  return decoration ? decoration->GetUrlDeService() : String();
}

}  // namespace

// AParametres must not be null, since it is dereferenced here.
TDelegationAuthentificationCas::TDelegationAuthentificationCas(
    const IPtr<IParametresDelegationAuthentificationCAS>& AParametres)
    : TImplemente(IPtr<IParametresDelegationAuthentification>(AParametres)),
      FParamAuthCas(AParametres->GetParamAuthCas()),
      FUrlService(UrlServiceDe(AParametres)) {}

IPtr<IResultatIdentification> TDelegationAuthentificationCas::Identifier(
    const IPtr<IInformationsIdentificationUtilisateur>& AInformations) {
  if (!FClient || !FClient->GetGestionnaireIdentification()) return nullptr;
  return FClient->GetGestionnaireIdentification()->Identifier(AInformations);
}

IPtr<IResultatIdentification> TDelegationAuthentificationCas::IdentifierDepuisVecteur(
    const TypeVecteurIdentite&, const IPtr<IInformationsConnexionProduit>&) {
  throw ENotSupportedException(ChargerChaineRessource(DelegationAuthentificationCas_RS_Identifier2));
}

}  // namespace ql
