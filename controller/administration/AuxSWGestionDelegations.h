// The SOAP services' auxiliaries of the authentication delegations, each over
// the delegation manager. The delegations' auxiliary reads and sets the
// certificate and the public address templates, the WS-Federation one the
// service URLs and profile groups of its configurations; the SAML one has
// its own header.
#pragma once

#include "controller/administration/I_AuxSWGestionDelegations.h"
#include "controller/administration/ImplAuxSWGestionCASCastellan.h"
#include "controller/administration/delegations/ImplAuxSWGestionSamlCastellan.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TAuxSWGestionWsFedCastellan : public TImplemente<TObjetInterfacable, IAuxSWGestionWsFed> {
  QL_CLASSE(TAuxSWGestionWsFedCastellan, TObjetInterfacable)

 public:
  explicit TAuxSWGestionWsFedCastellan(IPtr<IGestionDelegationDAuthentification> AGestionDelegation)
      : TImplemente(true), FGestionDelegation(std::move(AGestionDelegation)) {}

  String GetUrlDeService(const TGUID& AIdParametres) override;
  String GetUrlMetadataClient() override { return String(); }
  String GetUrlAccesInvite() override { return String(); }
  std::vector<TCorrespProfilsUtilisateurGroupes> GetCorrespondancesProfils(
      const TypeParamAuthWsFed& AParamAuthWsFed) override;

 private:
  IPtr<IGestionDelegationDAuthentification> FGestionDelegation;
};

class TAuxSWGestionDelegationsAuthentification
    : public TImplemente<TObjetInterfacable, IAuxSWGestionDelegationsAuthentification> {
  QL_CLASSE(TAuxSWGestionDelegationsAuthentification, TObjetInterfacable)

 public:
  explicit TAuxSWGestionDelegationsAuthentification(IPtr<IGestionDelegationDAuthentification> AGestionDelegation)
      : TImplemente(true), FGestionDelegation(std::move(AGestionDelegation)) {}

  std::vector<uint8_t> GetEmpreinteCertificat() override { return FGestionDelegation->GetEmpreinteCertificat(); }
  void AffecterEmpreinteCertificat(const std::vector<uint8_t>& AEmpreinte) override;
  String GetUrlPubliqueModele(TypeDelegationAuthentification AProtocole) override {
    return FGestionDelegation->GetUrlPubliqueModele(AProtocole);
  }
  void SetUrlPubliqueModele(TypeDelegationAuthentification AProtocole, StringView AUrl) override {
    FGestionDelegation->SetUrlPubliqueModele(AProtocole, AUrl);
  }

 private:
  IPtr<IGestionDelegationDAuthentification> FGestionDelegation;
};

}  // namespace ql
