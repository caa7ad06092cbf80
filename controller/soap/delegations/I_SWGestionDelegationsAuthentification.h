// The contract of the SOAP port GestionDelegationsAuthentification: the
// overview of the controller's authentication delegations (the protocols,
// the login modes and spaces each supports, the configurations of each) and
// what acts on every configuration of a protocol (login modes, spaces,
// activation, deletion), on the signing certificate and on a protocol's
// public address template. Configurations are designated by their GUID in
// braced upper-case text.
//
// The operations are declared in the port's order, which is also the order
// of its WSDL; the parameter names are the request's element names.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

// The port's enumerations, in their own namespace: their value names would
// clash with the controller's (ML_VieScolaire). Converted by ordinal.
namespace sw_delegations {
QL_ENUMERATION(TypeDelegationAuthentificationSvcW, DA_Aucune, DA_Cas, DA_WsFed, DA_EduConnect, DA_Saml)
QL_ENUMERATION(TypeModeDeLoginSvcW, ML_Administratif, ML_Enseignant, ML_VieScolaire)
}  // namespace sw_delegations
using sw_delegations::TypeDelegationAuthentificationSvcW;
using sw_delegations::TypeModeDeLoginSvcW;

using TArrayOfModesDeLogin = std::vector<TypeModeDeLoginSvcW>;
// Space ordinals.
using TArrayEspacesDA = std::vector<int32_t>;

class TDescriptionParametresDelegation : public TRemotable {
  QL_CLASSE(TDescriptionParametresDelegation, TRemotable)

 public:
  String IdParametres;
  String Nom;
  bool Actif = false;
  TArrayOfModesDeLogin ModesDeLogin;
  TArrayEspacesDA Espaces;
};
QL_ARTICLE(TDescriptionParametresDelegation, IdParametres, Nom, Actif, ModesDeLogin, Espaces)

using TArrayOfDescriptionParametres = std::vector<std::unique_ptr<TDescriptionParametresDelegation>>;

class TDescriptionDelegations : public TRemotable {
  QL_CLASSE(TDescriptionDelegations, TRemotable)

 public:
  TypeDelegationAuthentificationSvcW Protocole = sw_delegations::DA_Aucune;
  TArrayOfModesDeLogin ModesDeLoginAutorises;
  TArrayEspacesDA EspacesAutorises;
  bool MultiInstanceAutorise = false;
  TArrayOfDescriptionParametres Parametres;
};
QL_ARTICLE(TDescriptionDelegations, Protocole, ModesDeLoginAutorises, EspacesAutorises, MultiInstanceAutorise,
           Parametres)

class TAffectationModeDeLogin : public TRemotable {
  QL_CLASSE(TAffectationModeDeLogin, TRemotable)

 public:
  TypeDelegationAuthentificationSvcW Delegation = sw_delegations::DA_Aucune;
  TArrayOfModesDeLogin ModesDeLogin;
};
QL_ARTICLE(TAffectationModeDeLogin, Delegation, ModesDeLogin)

class TAffectationEspace : public TRemotable {
  QL_CLASSE(TAffectationEspace, TRemotable)

 public:
  TypeDelegationAuthentificationSvcW Delegation = sw_delegations::DA_Aucune;
  TArrayEspacesDA Espaces;
};
QL_ARTICLE(TAffectationEspace, Delegation, Espaces)

using TArrayOfDescriptionDelegations = std::vector<std::unique_ptr<TDescriptionDelegations>>;
using TArrayOfAffectationsModeDeLogin = std::vector<std::unique_ptr<TAffectationModeDeLogin>>;
using TArrayOfAffectationsEspace = std::vector<std::unique_ptr<TAffectationEspace>>;

struct ISWGestionDelegationsAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6C0E3B52-91D4-4F7A-B8E5-2A47D19C60F3}");

  virtual void SetEmpreinteSHA1(const String& AEmpreinteSHA1) = 0;
  virtual void SetUrlPubliqueModele(TypeDelegationAuthentificationSvcW AProtocole, const String& AUrlPublique) = 0;
  virtual TArrayOfDescriptionDelegations GetInfosListeParametresDelegation() = 0;
  virtual TArrayOfAffectationsModeDeLogin GetModesDeLogin() = 0;
  virtual void SetModesDeLogin(const TArrayOfAffectationsModeDeLogin& AModesDeLogin) = 0;
  virtual TArrayOfAffectationsEspace GetEspaces() = 0;
  virtual void SetEspaces(const TArrayOfAffectationsEspace& AEspaces) = 0;
  virtual void AffecterActif(TypeDelegationAuthentificationSvcW AProtocole, const String& AIdParametres,
                             bool AActif) = 0;
  virtual void SupprimerParametres(TypeDelegationAuthentificationSvcW AProtocole, const String& AIdParametres) = 0;
  virtual bool GetGereEntityIdForce() = 0;
  virtual void AppliquerChangementsAChaud() = 0;
};
QL_SERVICE_INVOCABLE(ISWGestionDelegationsAuthentification, (SetEmpreinteSHA1, "AEmpreinteSHA1"),
                     (SetUrlPubliqueModele, "AProtocole, AUrlPublique"), (GetInfosListeParametresDelegation),
                     (GetModesDeLogin), (SetModesDeLogin, "AModesDeLogin"), (GetEspaces), (SetEspaces, "AEspaces"),
                     (AffecterActif, "AProtocole, AIdParametres, AActif"),
                     (SupprimerParametres, "AProtocole, AIdParametres"), (GetGereEntityIdForce),
                     (AppliquerChangementsAChaud))

// Every operation needs a super administrator.
QL_DROITS_SERVICE_INVOCABLE(ISWGestionDelegationsAuthentification,
    (SetEmpreinteSHA1, DroitNiveau(nasSuperAdministrateur)),
    (SetUrlPubliqueModele, DroitNiveau(nasSuperAdministrateur)),
    (GetInfosListeParametresDelegation, DroitNiveau(nasSuperAdministrateur)),
    (GetModesDeLogin, DroitNiveau(nasSuperAdministrateur)),
    (SetModesDeLogin, DroitNiveau(nasSuperAdministrateur)),
    (GetEspaces, DroitNiveau(nasSuperAdministrateur)),
    (SetEspaces, DroitNiveau(nasSuperAdministrateur)),
    (AffecterActif, DroitNiveau(nasSuperAdministrateur)),
    (SupprimerParametres, DroitNiveau(nasSuperAdministrateur)),
    (GetGereEntityIdForce, DroitNiveau(nasSuperAdministrateur)),
    (AppliquerChangementsAChaud, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
