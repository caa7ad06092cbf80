// The live CAS delegation: what the holder of delegations keeps for an
// active CAS configuration, through which the login manager reaches the CAS
// client and the identification of users. It owns its client.
#pragma once

#include "controller/delegation/cadre/DelegationAuthentification.h"
#include "controller/delegation/cas/ClientCas.h"
#include "controller/delegation/cas/I_ParametresDelegationCas.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(DelegationAuthentificationCas_RS_Identifier2, u"TDelegationAuthentificationCas.Identifier2")
QL_RESOURCESTRING(DelegationAuthentificationCas_RS_CertificatObligatoire,
                  u"L'utilisation d'un certificat est obligatoire pour utiliser la délégation CAS sur le client lourd")
QL_RESOURCESTRING(DelegationAuthentificationCas_RS_CertificatUrlService,
                  u"Le certificat ne convient pas car il ne correspond pas à l'url de service")

struct IDelegationAuthentificationCas : virtual IDelegationAuthentification {
  static constexpr TGUID IID = QL_GUID("{A26405EE-D02F-446D-8111-2779BF30AF48}");

  virtual String GetUrlService() = 0;
  // Nil until set; owned by the delegation.
  virtual TClientCas* GetClient() = 0;
  // Frees the current client and keeps AClient.
  virtual void SetClient(TObjetPossede<TClientCas> AClient) = 0;
  virtual TypeParamAuthCas GetParamAuthCas() = 0;
};

class TDelegationAuthentificationCas : public TImplemente<TDelegationAuthentification, IDelegationAuthentificationCas> {
  QL_CLASSE(TDelegationAuthentificationCas, TDelegationAuthentification)

 public:
  explicit TDelegationAuthentificationCas(const IPtr<IParametresDelegationAuthentificationCAS>& AParametres);

  String GetUrlService() override { return FUrlService; }
  TClientCas* GetClient() override { return FClient.get(); }
  void SetClient(TObjetPossede<TClientCas> AClient) override { FClient = std::move(AClient); }
  TypeParamAuthCas GetParamAuthCas() override { return FParamAuthCas; }

  // The client's identification manager; nothing without client or manager.
  [[nodiscard]] IPtr<IResultatIdentification> Identifier(
      const IPtr<IInformationsIdentificationUtilisateur>& AInformations) override;
  // Raises ENotSupportedException "TDelegationAuthentificationCas.Identifier2".
  [[nodiscard]] IPtr<IResultatIdentification> IdentifierDepuisVecteur(
      const TypeVecteurIdentite& AVecteur, const IPtr<IInformationsConnexionProduit>& AInformationsConnexion) override;
  // The client's trace journal.
  IPtr<ICustomJournal> GetJournal() override { return FClient ? FClient->Journal() : nullptr; }

 private:
  const TypeParamAuthCas FParamAuthCas;
  const String FUrlService;
  TObjetPossede<TClientCas> FClient;
};

}  // namespace ql
