// TSWHttpGestionSaml: the service class of the SOAP port GestionSaml
// (I_SWGestionSaml.h), over the delegation holder, the SAML auxiliary and
// the metadata fetcher, taken from the server's extension dictionary when
// there: a server without them answers "Action non supportée".
//
// An identifier that names no SAML configuration reads as empty values and
// writing it changes nothing. A write gives the configuration its metadata
// address only when it differs from the stored one, so the same address
// does not start a new check. A configuration identifier that is no braced
// GUID text raises EConvertError.
#pragma once

#include "controller/administration/I_AuxSWGestionDelegations.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/delegation/I_VerificateurMetadata.h"
#include "controller/soap/SWInvokableClass.h"
#include "controller/soap/parametres/ComposantParametres.h"
#include "controller/soap/delegations/I_SWGestionSaml.h"

namespace ql {

struct TComposantsSWHttpGestionSaml {
  IPtr<IGestionDelegationDAuthentification> GestionDelegation;
  IPtr<IAuxSWGestionSaml> AuxSWGestionSaml;
  IPtr<IVerificateurMetadata> VerificateurMetadata;
};

// AUrlPublique with the path pieces "FederationMetadata", "2007-06",
// "FederationMetadata.xml" appended (empty pieces of its path dropped);
// empty for an empty address.
String UrlFederationMetadata(StringView AUrlPublique);

class TSWHttpGestionSaml final
    : public TImplemente<TSWInvokableClassAvec<TSWHttpGestionSaml, TComposantsSWHttpGestionSaml>, ISWGestionSaml> {
  QL_CLASSE(TSWHttpGestionSaml, TSWInvokableClass)

 public:
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // ISWGestionSaml
  sw_delegations::TParametresSaml* GetParametresSaml(const String& AIdParametres) override;
  sw_delegations::TParametresSaml* InitialiserParametresSamlPourCreation() override;
  String CreerParametresSaml(const String& ANom, sw_delegations::TParametresSaml* AParametres) override;
  void SetParametresSaml(const String& AIdParametres, const String& ANom,
                         sw_delegations::TParametresSaml* AParametres) override;
  String GetUrlFederationMetataClientSaml(const String& AIdParametres) override;
  sw_delegations::TypeStatutContactServeurSamlSvcW GetServeurSamlContacte(const String& AIdParametres) override;
  sw_delegations::TResultatInterrogationMetadataSaml* VerifierAdresseMetadataSaml(
      const String& AIdParametres, const String& AAdresseMetadata) override;
  String GetFederationMetadataSaml(const String& AIdParametres) override;
};

}  // namespace ql
