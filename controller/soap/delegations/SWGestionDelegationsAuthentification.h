// TSWGestionDelegationsAuthentification: the service class of the SOAP port
// GestionDelegationsAuthentification (I_SWGestionDelegationsAuthentification.h),
// over the delegation holder and the delegations' auxiliary, taken from the
// server's extension dictionary when there (a server without them answers
// each operation "Action non supportée"). It keeps no state: each
// operation converts its values and calls one of the two.
//
// Spaces travel as ordinals: values outside 0..255 are ignored, repeats
// count once. A configuration identifier that is no braced GUID text raises
// EConvertError; a thumbprint that is no even-length hexadecimal text raises
// EConvertError "Valeur héxadécimale incorrecte"; both before anything
// changes.
#pragma once

#include <span>

#include "controller/administration/I_AuxSWGestionDelegations.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/soap/SWInvokableClass.h"
#include "controller/soap/parametres/ComposantParametres.h"
#include "controller/soap/delegations/I_SWGestionDelegationsAuthentification.h"

namespace ql {

struct TComposantsSWGestionDelegationsAuthentification {
  IPtr<IGestionDelegationDAuthentification> GestionDelegation;
  IPtr<IAuxSWGestionDelegationsAuthentification> AuxSWGestionDA;
};

// The conversions the delegation ports share.
TypeDelegationAuthentification ProtocoleDeSvcW(TypeDelegationAuthentificationSvcW AProtocole);
TypeDelegationAuthentificationSvcW ProtocoleEnSvcW(TypeDelegationAuthentification AProtocole);
TArrayOfModesDeLogin ModesDeLoginEnTableau(TypeModesDeLogin AModes);
TypeModesDeLogin ModesDeLoginDeTableau(std::span<const TypeModeDeLoginSvcW> AModes);
TArrayEspacesDA EspacesEnTableau(const TypeOrdinauxEspaces& AEspaces);
TypeOrdinauxEspaces EspacesDeTableau(std::span<const int32_t> AEspaces);

class TSWGestionDelegationsAuthentification final
    : public TImplemente<TSWInvokableClassAvec<TSWGestionDelegationsAuthentification,
                                               TComposantsSWGestionDelegationsAuthentification>,
                         ISWGestionDelegationsAuthentification> {
  QL_CLASSE(TSWGestionDelegationsAuthentification, TSWInvokableClass)

 public:
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // ISWGestionDelegationsAuthentification
  void SetEmpreinteSHA1(const String& AEmpreinteSHA1) override;
  void SetUrlPubliqueModele(TypeDelegationAuthentificationSvcW AProtocole, const String& AUrlPublique) override;
  TArrayOfDescriptionDelegations GetInfosListeParametresDelegation() override;
  TArrayOfAffectationsModeDeLogin GetModesDeLogin() override;
  void SetModesDeLogin(const TArrayOfAffectationsModeDeLogin& AModesDeLogin) override;
  TArrayOfAffectationsEspace GetEspaces() override;
  void SetEspaces(const TArrayOfAffectationsEspace& AEspaces) override;
  void AffecterActif(TypeDelegationAuthentificationSvcW AProtocole, const String& AIdParametres, bool AActif) override;
  void SupprimerParametres(TypeDelegationAuthentificationSvcW AProtocole, const String& AIdParametres) override;
  bool GetGereEntityIdForce() override;
  void AppliquerChangementsAChaud() override;
};

}  // namespace ql
