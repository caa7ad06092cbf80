// The SOAP services' auxiliaries of the authentication delegations. Their
// operations come with the SOAP services.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/authentification/Type_ParamAuthWsFed.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/GUID.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

// The SOAP services' auxiliary of the CAS delegations.
struct IAuxSWGestionCAS : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{334EF2E7-1822-4AF0-8E7C-FB52F1471587}");
};

// The user profiles of the SOAP services, in the order of the group
// filters (TypeProfilUtilisateurCas).
QL_ENUMERATION(TypeProfilUtilisateurSvcW, Pu_Inconnu, Pu_Professeurs, Pu_Eleves, Pu_Parents, Pu_MaitresDeStage,
               Pu_Inspecteurs, Pu_PersonnelsAdministratifs, Pu_PersonnelsTechniques)

// The groups (separated by ";") that give a user a profile.
struct TCorrespProfilsUtilisateurGroupes {
  TypeProfilUtilisateurSvcW ProfilUtilisateur = Pu_Inconnu;
  String Groupes;

  bool operator==(const TCorrespProfilsUtilisateurGroupes&) const = default;
};

// The SOAP services' auxiliary of the WS-Federation delegations.
struct IAuxSWGestionWsFed : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{948EB86B-8A15-4A35-BA47-94C96DE788DC}");

  // The service URL of the configuration AIdParametres; the WS-Federation
  // public URL template when it has none or does not exist.
  virtual String GetUrlDeService(const TGUID& AIdParametres) = 0;
  // Empty: the heavy client's metadata address is not published.
  virtual String GetUrlMetadataClient() = 0;
  // The administrative and technical staff's groups of AParamAuthWsFed, in
  // that order, each when it has any.
  virtual std::vector<TCorrespProfilsUtilisateurGroupes> GetCorrespondancesProfils(
      const TypeParamAuthWsFed& AParamAuthWsFed) = 0;
};

// The SOAP services' auxiliary of the SAML delegations.
struct IAuxSWGestionSaml : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{36A2E540-9EBA-416A-A378-45F6E80909D8}");
};

// The SOAP services' auxiliary of the authentication delegations.
struct IAuxSWGestionDelegationsAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{911333DF-C869-452C-9D86-7DCFBF2D0E53}");
  // The SHA-1 thumbprint of the delegations' certificate; empty without one.
  virtual std::vector<uint8_t> GetEmpreinteCertificat() = 0;
  // When AEmpreinte differs from the current thumbprint, gives the
  // delegations the certificate of that thumbprint in the local machine's
  // "MY" store (none for an empty thumbprint or one the store lacks).
  virtual void AffecterEmpreinteCertificat(const std::vector<uint8_t>& AEmpreinte) = 0;
  virtual String GetUrlPubliqueModele(TypeDelegationAuthentification AProtocole) = 0;
  virtual void SetUrlPubliqueModele(TypeDelegationAuthentification AProtocole, StringView AUrl) = 0;
};

}  // namespace ql
