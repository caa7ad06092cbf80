// The live WS-Federation delegation of one active configuration: the
// sign-in address a user is sent to (the passive sign-in request with
// "wa=wsignin1.0", the realm and the reply address), the controller's
// federation metadata for this delegation, and the identification through
// the WS-Federation client it owns.
//
// The realm is the configuration's forced entity id, else the common one;
// the reply address is the service address's path with the segment
// "ClientWsFed" appended.
#pragma once

#include <vector>

#include "controller/delegation/cadre/DelegationAuthentification.h"
#include "controller/delegation/cadre/I_ParametresDelegationAuthentification.h"
#include "controller/delegation/wsfed/ClientWsFed.h"
#include "controller/delegation/wsfed/I_ParametresDelegationWsFed.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(ImplDelegationAuthentificationWsFed_RS_Identifier2, u"TDelegationAuthentificationWsFed.Identifier2")

// The segment the reply addresses append to a service's path.
inline constexpr char16_t kSegmentClientWsFed[] = u"ClientWsFed";

// The one "ID" of every delegation's metadata.
inline constexpr char16_t kIdMetadataWsFed[] = u"_C624A9BC-4C4A-4120-BC0A-E0F2E69D4D27";

// The reply address of a service address: its path split at "/" (the last
// empty part dropped), "ClientWsFed" appended, the URL put together again.
// An address that does not parse is taken as a path alone.
String AdresseRetourWsFed(StringView AUrlService);

class TDelegationAuthentificationWsFed
    : public TImplemente<TDelegationAuthentification, IDelegationAuthentificationWsFed> {
  QL_CLASSE(TDelegationAuthentificationWsFed, TDelegationAuthentification)

 public:
  TDelegationAuthentificationWsFed(const IPtr<IParametresDelegationAuthentificationWsFed>& AParametres,
                                   const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns);

  TClientWsFed* GetClient() override { return FClient.get(); }
  void SetClient(TObjetPossede<TClientWsFed> AClient) override { FClient = std::move(AClient); }
  TypeParamAuthWsFed GetParamAuthWsFed() override { return FParamAuthWsFed; }
  IPtr<ICertificat> GetCertificatChiffrement() override;
  std::vector<IPtr<ICertificat>> GetCertificatsSignature() override { return FCertificatsSignature; }
  String GetUrlService() override { return FUrlService; }
  String GetFederationMetadata() override;
  String GetUrlConnexion(StringView AParametre) override;
  const String& GetEntityId() const { return FEntityId; }

  // The client's identification manager; nothing without client or manager.
  [[nodiscard]] IPtr<IResultatIdentification> Identifier(
      const IPtr<IInformationsIdentificationUtilisateur>& AInformations) override;
  // Raises ENotSupportedException "TDelegationAuthentificationWsFed.Identifier2".
  [[nodiscard]] IPtr<IResultatIdentification> IdentifierDepuisVecteur(
      const TypeVecteurIdentite& AVecteur, const IPtr<IInformationsConnexionProduit>& AInformationsConnexion) override;
  IPtr<ICustomJournal> GetJournal() override { return FClient ? FClient->Journal() : nullptr; }

 protected:
  // The passive requestor endpoints after the reply address (none here).
  virtual void AjouterPointsAccesSecondaires(std::vector<String>&) {}

 private:
  TObjetPossede<TClientWsFed> FClient;
  const std::vector<IPtr<ICertificat>> FCertificatsSignature;
  const TypeParamAuthWsFed FParamAuthWsFed;
  const String FEntityId;
  const String FUrlService;
};

}  // namespace ql
