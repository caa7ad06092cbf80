// The SOAP services' auxiliaries of the authentication delegations.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/authentification/Type_ParamAuthCas.h"
#include "framework/authentification/Type_ParamAuthWsFed.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

// One space's categories, separated by ";".
struct TCorrespEspaceCategories {
  int32_t Espace = 0;
  String Categories;
};
using TArrayOfCorrespEspaceCategories = std::vector<TCorrespEspaceCategories>;

// An ENT configuration model.
struct TModeleConfigENT {
  uint32_t IDModeleConfig = 0;
  String Libelle;
  String Description;
  String URLDocumentation;
};
using TArrayOfModeleConfigENT = std::vector<TModeleConfigENT>;

// The SOAP services' auxiliary of the CAS delegations: what depends on the
// product (the ENT configuration models, the spaces' categories, the
// service address shown for a configuration).
struct IAuxSWGestionCAS : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{334EF2E7-1822-4AF0-8E7C-FB52F1471587}");
  // In APosition, the position in the record's category filters of the
  // space AEspace; whether the space has one.
  virtual bool GetPositionFiltreEspace(int32_t AEspace, int32_t& APosition) = 0;
  // The space-to-category correspondences the record's filters give.
  virtual TArrayOfCorrespEspaceCategories GetCorrespondancesEspacesCategories(const TypeParamAuthCas& AParam) = 0;
  // Told once the configuration AIdParametres was changed.
  virtual void SurModificationParametres(const TGUID& AIdParametres) = 0;
  virtual TArrayOfModeleConfigENT GetModelesConfigENT(const TGUID& AIdParametres) = 0;
  virtual void AppliquerModeleConfigENT(const TGUID& AIdParametres, uint32_t AIdModele) = 0;
  // The CAS settings the model AIdModele gives.
  virtual TypeParamAuthCas GetModeleConfigCAS(const TGUID& AIdParametres, uint32_t AIdModele) = 0;
  virtual void MAJModelesConfigENT() = 0;
  // The service address of the CAS configuration AIdParametres.
  virtual String GetUrlServiceCas(const TGUID& AIdParametres) = 0;
  // The guest access address without CAS.
  virtual String GetUrlAccesInvite() = 0;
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
  // The guest access address without WS-Federation.
  virtual String GetUrlAccesInvite() = 0;
};

// The SOAP services' auxiliary of the SAML delegations.
struct IAuxSWGestionSaml : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{36A2E540-9EBA-416A-A378-45F6E80909D8}");

  // The service address of the SAML configuration AIdParametres.
  virtual String GetUrlPubliqueParametres(const TGUID& AIdParametres) = 0;
  // The guest access address without SAML.
  virtual String GetUrlAccesInvite() = 0;
  // The direct access address.
  virtual String GetUrlAccesDirect() = 0;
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
