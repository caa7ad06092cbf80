// TSWHttpGestionWsFed: the service class of the SOAP port GestionWsFed
// (I_SWGestionWsFed.h), over the delegation holder, the WS-Federation
// auxiliary and the metadata fetcher, taken from the server's extension
// dictionary when there: a server without them answers "Action non
// supportée".
//
// An identifier that names no WS-Federation configuration reads as the
// emptied record and writing it changes nothing; SetEntityIdForce refuses it
// ("Mauvais Identifiant de paramètre!"). A write starts from the stored
// record, so the fields the port does not carry keep their values. A
// configuration identifier that is no braced GUID text raises EConvertError.
#pragma once

#include "controller/administration/I_AuxSWGestionDelegations.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/delegation/I_VerificateurMetadata.h"
#include "controller/soap/SWInvokableClass.h"
#include "controller/soap/parametres/ComposantParametres.h"
#include "controller/soap/delegations/I_SWGestionWsFed.h"
#include "framework/authentification/Type_ParamAuthWsFed.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(SWGestionWsFed_RS_MauvaisIdentifiant, u"Mauvais Identifiant de paramètre!")

struct TComposantsSWHttpGestionWsFed {
  IPtr<IGestionDelegationDAuthentification> GestionDelegation;
  IPtr<IAuxSWGestionWsFed> AuxSWGestionWsFed;
  IPtr<IVerificateurMetadata> VerificateurMetadata;
};

class TSWHttpGestionWsFed final
    : public TImplemente<TSWInvokableClassAvec<TSWHttpGestionWsFed, TComposantsSWHttpGestionWsFed>, ISWGestionWsFed> {
  QL_CLASSE(TSWHttpGestionWsFed, TSWInvokableClass)

 public:
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // ISWGestionWsFed
  sw_wsfed::TParametresWsFed* GetParametresWsFed(const String& AIdParametres) override;
  sw_wsfed::TParametresWsFed* InitialiserParametresWsFedPourCreation() override;
  String CreerParametresWsFed(const String& ANom, sw_wsfed::TParametresWsFed* AParametres) override;
  void SetParametresWsFed(const String& AIdParametres, const String& ANom,
                          sw_wsfed::TParametresWsFed* AParametres) override;
  String GetUrlFederationMetataClient(const String& AIdParametres) override;
  sw_wsfed::TypeStatutContactServeurSvcW GetServeurWsFedContacte(const String& AIdParametres) override;
  sw_wsfed::TResultatInterrogationMetadata* VerifierAdresseMetadata(const String& AIdParametres,
                                                                    const String& AAdresseMetadata) override;
  String GetFederationMetadata(const String& AIdParametres) override;
  void SetEntityIdForce(const String& AIdParametres, const String& AEntityIdForce) override;

 private:
  std::unique_ptr<sw_wsfed::TParametresWsFed> VersSoap(const TGUID& AId, const TypeParamAuthWsFed& AParam,
                                                       bool AEntityIdForce) const;
};

}  // namespace ql
