// The remote service with which the console reads and changes the
// controller's delegated-authentication settings, and the interfaces of the
// console's delegation frames.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/authentification/Type_ParamAuthCas.h"
#include "framework/authentification/Type_ParamAuthWsFed.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

// Configurations are addressed by GUID: the Creer methods return one, and the Modifier methods,
// AffecterActif and SupprimerConfiguration take one as AIdParametres.
struct IServiceASGestionDelegationsAuthentifications : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{05EECDF0-2C02-4F37-8679-E54776E8E939}");

  // The SHA-1 thumbprint of the delegation certificate, whether forced
  // entity identifiers are managed, and one description per protocol (CAS,
  // WS-Federation, EduConnect when available, SAML).
  virtual void GetInfos(std::vector<uint8_t>& AEmpreinteCertificat, bool& AGereEntityIdForce,
                        std::vector<IPtr<IDelegationAuthentificationAS>>& ADelegationsAuthentification) = 0;
  // The CAS settings travel whole in one TypeParamAuthCas record, so a field added to that record
  // needs no new parameter here.
  virtual TGUID CreerParametresCas(const String& ANom, const String& AUrlDeService,
                                   const TypeParamAuthCas& AParamAuthCas) = 0;
  virtual void ModifierParametresCas(const TGUID& AIdParametres, const String& ANom, const String& AUrlDeService,
                                     const TypeParamAuthCas& AParamAuthCas) = 0;
  virtual TGUID CreerParametresWsFed(const String& ANom, const String& AUrlDeService,
                                     const TypeParamAuthWsFed& AParamAuthWsFed) = 0;
  // AEstEntityIdForce exists only on the modification. CreerParametresWsFed has no such parameter,
  // so a caller that must state it does so here, with the identifier of an existing configuration.
  virtual void ModifierParametresWsFed(const TGUID& AIdParametres, const String& ANom, const String& AUrlDeService,
                                       const TypeParamAuthWsFed& AParamAuthWsFed, bool AEstEntityIdForce) = 0;
  // SAML settings are passed one by one, not in a record. The three booleans are adjacent and of
  // one type, so two swapped arguments still compile; keep to the declared order.
  virtual TGUID CreerParametresSaml(const String& ANom, const String& AUrlDeService, const String& AUrlMetadataServeur,
                                    const String& AIdentifiantUnique, bool ALoginDirect, bool ADirectToutLeTemps,
                                    bool ADirectPasDeReponse) = 0;
  // After the identifier, the parameters follow the order of CreerParametresSaml.
  virtual void ModifierParametresSaml(const TGUID& AIdParametres, const String& ANom, const String& AUrlDeService,
                                      const String& AUrlMetadataServeur, const String& AIdentifiantUnique,
                                      bool ALoginDirect, bool ADirectToutLeTemps, bool ADirectPasDeReponse) = 0;
  // A SHA-1 thumbprint is 20 bytes long, a length the vector type does not enforce.
  virtual void AffecterEmpreinteCertificat(const std::vector<uint8_t>& AEmpreinteSha1) = 0;
  // The protocol goes with the identifier, here and in SupprimerConfiguration, whereas the
  // Modifier methods carry it in their name.
  virtual void AffecterActif(TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres, bool AActif) = 0;
  // Each element names its protocol, so one call can carry the assignments of several protocols.
  virtual void AffecterModesDeLoginOuEspaces(const std::vector<TypeAffectationsProtocole>& AAffectations) = 0;
  virtual void SupprimerConfiguration(TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres) = 0;
  // The controller's federation metadata document.
  virtual String GetFederationMetadata() = 0;
};
// Pairs each method with its parameter names in declaration order, "out" marking those that return
// a value. A change to a signature above must be repeated here. Where a list spans two literals,
// the compiler joins them, so the first must end with its comma and space or two names would run
// together.
QL_SERVICE_INVOCABLE(IServiceASGestionDelegationsAuthentifications,
                     (GetInfos, "out AEmpreinteCertificat, out AGereEntityIdForce, out ADelegationsAuthentification"),
                     (CreerParametresCas, "ANom, AUrlDeService, AParamAuthCas"),
                     (ModifierParametresCas, "AIdParametres, ANom, AUrlDeService, AParamAuthCas"),
                     (CreerParametresWsFed, "ANom, AUrlDeService, AParamAuthWsFed"),
                     (ModifierParametresWsFed, "AIdParametres, ANom, AUrlDeService, AParamAuthWsFed, AEstEntityIdForce"),
                     (CreerParametresSaml, "ANom, AUrlDeService, AUrlMetadataServeur, AIdentifiantUnique, ALoginDirect, "
                                           "ADirectToutLeTemps, ADirectPasDeReponse"),
                     (ModifierParametresSaml, "AIdParametres, ANom, AUrlDeService, AUrlMetadataServeur, "
                                              "AIdentifiantUnique, ALoginDirect, ADirectToutLeTemps, ADirectPasDeReponse"),
                     (AffecterEmpreinteCertificat, "AEmpreinteSha1"),
                     (AffecterActif, "AProtocole, AIdParametres, AActif"),
                     (AffecterModesDeLoginOuEspaces, "AAffectations"),
                     (SupprimerConfiguration, "AProtocole, AIdParametres"),
                     (GetFederationMetadata))

}  // namespace ql
