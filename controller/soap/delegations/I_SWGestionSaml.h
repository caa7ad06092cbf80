// The contract of the SOAP port GestionSaml: the SAML 2.0 configurations of
// the controller's authentication delegation read, created and edited, the
// check of an identity provider's metadata address, and what the identity
// provider needs of the controller (its metadata address and document).
// Activation, deletion, login modes and spaces are the overview port's.
//
// The operations are declared in the port's order, which is also the order
// of its WSDL; the parameter names are the request's element names.
#pragma once

#include <memory>
#include <vector>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

namespace sw_delegations {

// Equal by ordinal to TypeStatutContactServeur.
QL_ENUMERATION(TypeStatutContactServeurSamlSvcW, Scs_Inconnu, Scs_Contacte, Scs_EnCours, Scs_Erreur)

// A claim the identity provider offers.
class TClaimSaml : public TRemotable {
  QL_CLASSE(TClaimSaml, TRemotable)

 public:
  String Uri;
  String Description;
};
QL_ARTICLE(TClaimSaml, Uri, Description)

using TArrayOfClaimsSaml = std::vector<std::unique_ptr<TClaimSaml>>;

// A SAML configuration. The claims, the guest flag, the login, public,
// direct and guest addresses are read only.
class TParametresSaml : public TRemotable {
  QL_CLASSE(TParametresSaml, TRemotable)

 public:
  String UrlMetadataServeur;
  TArrayOfClaimsSaml RevendicationsDisponibles;
  String IdentifiantUnique;
  bool AccesDirectAuxEspaces = false;
  bool AccesDirectToutLeTemps = false;
  bool AccesDirectPasDeReponse = false;
  String URLAccesDirect;
  bool AccesInviteSansSaml = false;
  String URLAccesInviteSansSaml;
  String UrlPublique;
  String UrlLogin;
};
QL_ARTICLE(TParametresSaml, UrlMetadataServeur, RevendicationsDisponibles, IdentifiantUnique, AccesDirectAuxEspaces,
           AccesDirectToutLeTemps, AccesDirectPasDeReponse, URLAccesDirect, AccesInviteSansSaml,
           URLAccesInviteSansSaml, UrlPublique, UrlLogin)

class TResultatInterrogationMetadataSaml : public TRemotable {
  QL_CLASSE(TResultatInterrogationMetadataSaml, TRemotable)

 public:
  TypeStatutContactServeurSamlSvcW StatutContactServeur = Scs_Inconnu;
  std::unique_ptr<TParametresSaml> Parametres;
};
QL_ARTICLE(TResultatInterrogationMetadataSaml, StatutContactServeur, Parametres)

}  // namespace sw_delegations

struct ISWGestionSaml : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D5E27A61-3C9F-4B08-A1D4-7F6E2B9C0E35}");

  // New objects, freed by the run time once encoded.
  virtual sw_delegations::TParametresSaml* GetParametresSaml(const String& AIdParametres) = 0;
  virtual sw_delegations::TParametresSaml* InitialiserParametresSamlPourCreation() = 0;
  virtual String CreerParametresSaml(const String& ANom, sw_delegations::TParametresSaml* AParametres) = 0;
  virtual void SetParametresSaml(const String& AIdParametres, const String& ANom,
                                 sw_delegations::TParametresSaml* AParametres) = 0;
  virtual String GetUrlFederationMetataClientSaml(const String& AIdParametres) = 0;
  virtual sw_delegations::TypeStatutContactServeurSamlSvcW GetServeurSamlContacte(const String& AIdParametres) = 0;
  virtual sw_delegations::TResultatInterrogationMetadataSaml* VerifierAdresseMetadataSaml(
      const String& AIdParametres, const String& AAdresseMetadata) = 0;
  virtual String GetFederationMetadataSaml(const String& AIdParametres) = 0;
};
QL_SERVICE_INVOCABLE(ISWGestionSaml, (GetParametresSaml, "AIdParametres"), (InitialiserParametresSamlPourCreation),
                     (CreerParametresSaml, "ANom, AParametres"), (SetParametresSaml, "AIdParametres, ANom, AParametres"),
                     (GetUrlFederationMetataClientSaml, "AIdParametres"), (GetServeurSamlContacte, "AIdParametres"),
                     (VerifierAdresseMetadataSaml, "AIdParametres, AAdresseMetadata"),
                     (GetFederationMetadataSaml, "AIdParametres"))

// Every operation needs a super administrator.
QL_DROITS_SERVICE_INVOCABLE(ISWGestionSaml,
    (GetParametresSaml, DroitNiveau(nasSuperAdministrateur)),
    (InitialiserParametresSamlPourCreation, DroitNiveau(nasSuperAdministrateur)),
    (CreerParametresSaml, DroitNiveau(nasSuperAdministrateur)),
    (SetParametresSaml, DroitNiveau(nasSuperAdministrateur)),
    (GetUrlFederationMetataClientSaml, DroitNiveau(nasSuperAdministrateur)),
    (GetServeurSamlContacte, DroitNiveau(nasSuperAdministrateur)),
    (VerifierAdresseMetadataSaml, DroitNiveau(nasSuperAdministrateur)),
    (GetFederationMetadataSaml, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
