// The contract of the SOAP port GestionWsFed: the WS-Federation
// configurations of the controller's authentication delegation read,
// created and edited, the check of a federation metadata address, the
// controller's metadata address and document for a configuration, and the
// forced entity id of a configuration. Activation, deletion, login modes
// and spaces are the overview port's.
//
// The operations are declared in the port's order, which is also the order
// of its WSDL; the parameter names are the request's element names.
#pragma once

#include <memory>
#include <vector>

#include "controller/administration/I_AuxSWGestionDelegations.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

// In their own namespace: the SAML port has a status enumeration of the same
// value names.
namespace sw_wsfed {

QL_ENUMERATION(TypeAttributUtilisateurWsFedSvcW, Auwf_IdentifiantUnique, Auwf_Nom, Auwf_Prenom, Auwf_DateNaissance,
               Auwf_CodePostal, Auwf_Groupe)
// Equal by ordinal to TypeStatutContactServeur.
QL_ENUMERATION(TypeStatutContactServeurSvcW, Scs_Inconnu, Scs_Contacte, Scs_EnCours, Scs_Erreur)

class TCorrespondanceAttributNamespce : public TRemotable {
  QL_CLASSE(TCorrespondanceAttributNamespce, TRemotable)

 public:
  TypeAttributUtilisateurWsFedSvcW Attribut = Auwf_IdentifiantUnique;
  String Namespace;
};
QL_ARTICLE(TCorrespondanceAttributNamespce, Attribut, Namespace)

// One profile's groups, separated by ";": the SOAP form of the auxiliary's
// record of the same name (TypeProfilUtilisateurSvcW is the auxiliary's).
class TCorrespProfilsUtilisateurGroupes : public TRemotable {
  QL_CLASSE(TCorrespProfilsUtilisateurGroupes, TRemotable)

 public:
  TypeProfilUtilisateurSvcW ProfilUtilisateur = Pu_Inconnu;
  String Groupes;
};
QL_ARTICLE(TCorrespProfilsUtilisateurGroupes, ProfilUtilisateur, Groupes)

class TClaim : public TRemotable {
  QL_CLASSE(TClaim, TRemotable)

 public:
  String Uri;
  String Description;
};
QL_ARTICLE(TClaim, Uri, Description)

using TArrayOfClaims = std::vector<std::unique_ptr<TClaim>>;
using TArrayOfCorrespondances = std::vector<std::unique_ptr<TCorrespondanceAttributNamespce>>;
using TArrayOfCorrespProfilsUtilisateurGroupes = std::vector<std::unique_ptr<TCorrespProfilsUtilisateurGroupes>>;

// A WS-Federation configuration. The claims, the guest flag, the login,
// public, direct and guest addresses are read only.
class TParametresWsFed : public TRemotable {
  QL_CLASSE(TParametresWsFed, TRemotable)

 public:
  String UrlMetadataServeur;
  TArrayOfClaims RevendicationsDisponibles;
  TArrayOfCorrespondances CorrespondancesRevendications;
  bool RechercheParIdentite = false;
  TArrayOfCorrespProfilsUtilisateurGroupes CorrespondancesProfilsUtilisateurGroupes;
  bool AccesDirectAuxEspaces = false;
  bool AccesDirectToutLeTemps = false;
  bool AccesDirectPasDeReponse = false;
  String URLAccesDirect;
  bool AccesInviteSansWsFed = false;
  String URLAccesInviteSansWsFed;
  String UrlPublique;
  bool UseEntityIdForce = false;
  String UrlLogin;
};
QL_ARTICLE(TParametresWsFed, UrlMetadataServeur, RevendicationsDisponibles, CorrespondancesRevendications,
           RechercheParIdentite, CorrespondancesProfilsUtilisateurGroupes, AccesDirectAuxEspaces,
           AccesDirectToutLeTemps, AccesDirectPasDeReponse, URLAccesDirect, AccesInviteSansWsFed,
           URLAccesInviteSansWsFed, UrlPublique, UseEntityIdForce, UrlLogin)

class TResultatInterrogationMetadata : public TRemotable {
  QL_CLASSE(TResultatInterrogationMetadata, TRemotable)

 public:
  TypeStatutContactServeurSvcW StatutContactServeur = Scs_Inconnu;
  std::unique_ptr<TParametresWsFed> Parametres;
};
QL_ARTICLE(TResultatInterrogationMetadata, StatutContactServeur, Parametres)

}  // namespace sw_wsfed

struct ISWGestionWsFed : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8B4D1F72-6E3A-4C95-B0E8-51A9C3D7F264}");

  // New objects, freed by the run time once encoded.
  virtual sw_wsfed::TParametresWsFed* GetParametresWsFed(const String& AIdParametres) = 0;
  virtual sw_wsfed::TParametresWsFed* InitialiserParametresWsFedPourCreation() = 0;
  virtual String CreerParametresWsFed(const String& ANom, sw_wsfed::TParametresWsFed* AParametres) = 0;
  virtual void SetParametresWsFed(const String& AIdParametres, const String& ANom,
                                  sw_wsfed::TParametresWsFed* AParametres) = 0;
  virtual String GetUrlFederationMetataClient(const String& AIdParametres) = 0;
  virtual sw_wsfed::TypeStatutContactServeurSvcW GetServeurWsFedContacte(const String& AIdParametres) = 0;
  virtual sw_wsfed::TResultatInterrogationMetadata* VerifierAdresseMetadata(const String& AIdParametres,
                                                                                  const String& AAdresseMetadata) = 0;
  virtual String GetFederationMetadata(const String& AIdParametres) = 0;
  virtual void SetEntityIdForce(const String& AIdParametres, const String& AEntityIdForce) = 0;
};
QL_SERVICE_INVOCABLE(ISWGestionWsFed, (GetParametresWsFed, "AIdParametres"), (InitialiserParametresWsFedPourCreation),
                     (CreerParametresWsFed, "ANom, AParametres"),
                     (SetParametresWsFed, "AIdParametres, ANom, AParametres"),
                     (GetUrlFederationMetataClient, "AIdParametres"), (GetServeurWsFedContacte, "AIdParametres"),
                     (VerifierAdresseMetadata, "AIdParametres, AAdresseMetadata"),
                     (GetFederationMetadata, "AIdParametres"), (SetEntityIdForce, "AIdParametres, AEntityIdForce"))

// Every operation needs a super administrator.
QL_DROITS_SERVICE_INVOCABLE(ISWGestionWsFed,
    (GetParametresWsFed, DroitNiveau(nasSuperAdministrateur)),
    (InitialiserParametresWsFedPourCreation, DroitNiveau(nasSuperAdministrateur)),
    (CreerParametresWsFed, DroitNiveau(nasSuperAdministrateur)),
    (SetParametresWsFed, DroitNiveau(nasSuperAdministrateur)),
    (GetUrlFederationMetataClient, DroitNiveau(nasSuperAdministrateur)),
    (GetServeurWsFedContacte, DroitNiveau(nasSuperAdministrateur)),
    (VerifierAdresseMetadata, DroitNiveau(nasSuperAdministrateur)),
    (GetFederationMetadata, DroitNiveau(nasSuperAdministrateur)),
    (SetEntityIdForce, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
