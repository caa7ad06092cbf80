// A delegation configuration: one named set of settings with which the
// controller hands its users' login to an outside identity provider, one
// class per protocol over TParametresDelegationAuthentification; and the
// parameters every configuration shares (the controller's TLS certificate,
// its entity id, one public address template per protocol).
//
// Both are owned by the delegation holder, on the main thread, and cross
// remote calls by value.
#pragma once

#include <array>

#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/Interface.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

struct IParametresDelegationAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A3DA8182-3EED-49FD-9288-4548A3723F42}");

  virtual TGUID GetIdParametres() = 0;
  virtual TypeDelegationAuthentification GetProtocole() = 0;
  virtual void SetProtocole(TypeDelegationAuthentification AProtocole) = 0;
  virtual String GetNom() = 0;
  virtual void SetNom(StringView ANom) = 0;
  // The forced entity id when it is active, otherwise empty.
  virtual String GetEntityIdForce() = 0;
  // An empty stored value takes AEntityId, a stored one is kept; the forced
  // entity id is active exactly when AEntityId is not empty. Answers that.
  virtual bool SetEntityIdForce(StringView AEntityId) = 0;
  virtual TGUID GetIdSourceIdentifiant() = 0;
  virtual void SetIdSourceIdentifiant(const TGUID& AId) = 0;
  virtual bool GetActif() = 0;
  virtual void SetActif(bool AActif) = 0;
  virtual TypeOrdinauxEspaces GetEspaces() = 0;
  virtual void SetEspaces(const TypeOrdinauxEspaces& AEspaces) = 0;
  virtual TypeModesDeLogin GetModesDeLogin() = 0;
  virtual void SetModesDeLogin(TypeModesDeLogin AModes) = 0;
  virtual bool GetAccesInviteSansDelegation() = 0;
  virtual void SetAccesInviteSansDelegation(bool AValeur) = 0;
  // Attaches ADecoration as an extension under AIdDecoration (see
  // TParametresDelegationAuthentification::AjouterDecoration).
  virtual void AjouterDecoration(const TGUID& AIdDecoration, const IPtr<IInterface>& ADecoration) = 0;
  // The element form, written into ANoeud (a "Parametres" element);
  // AComplet adds the identifier source, the forced entity id and the
  // decorations.
  virtual void EcrireXML(const platform::TNoeudXml& ANoeud, bool AComplet) = 0;
  // Reads the element form of the settings section's version AVersion;
  // true when the stored form is outdated and the file must be rewritten.
  [[nodiscard]] virtual bool LireXML(const platform::TNoeudXml& ANoeud, int32_t AVersion) = 0;
  // Same protocol and same settings; raises "Protocole incorrect :..." for
  // configurations of two protocols.
  [[nodiscard]] virtual bool EstIdentique(const IPtr<IParametresDelegationAuthentification>& AAutre) = 0;
  // Whether both name the same provider.
  [[nodiscard]] virtual bool Correspond(const IPtr<IParametresDelegationAuthentification>& AAutre) = 0;
  // Copies the settings, not the identifier, name, identifier source,
  // active flag, spaces and modes.
  virtual void CopierDepuis(const IPtr<IParametresDelegationAuthentification>& ASource) = 0;
  virtual bool EstLoginDirect() = 0;
  virtual void Initialiser(const TGUID& AIdParametres, StringView ANom, const TGUID& AIdSourceIdentifiant) = 0;
  // Called when the configuration is deleted.
  virtual void LibererRessources() = 0;
};

// One public address template per protocol, daAucune to daSAML.
using TypeUrlPubliquesModeles = std::array<String, static_cast<size_t>(daSAML) + 1>;

struct IParametresCommunDelegationAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B4035756-3F48-4267-9DED-628A7E92AF36}");

  virtual IPtr<ICertificat> GetCertificat() = 0;
  virtual void SetCertificat(IPtr<ICertificat> ACertificat) = 0;
  virtual String GetEntityId() = 0;
  virtual void SetEntityId(StringView AEntityId) = 0;
  virtual TypeUrlPubliquesModeles GetUrlPubliquesModeles() = 0;
  virtual void SetUrlPubliquesModeles(const TypeUrlPubliquesModeles& AModeles) = 0;
  virtual bool GetGereEntityIdForce() = 0;
  virtual void SetGereEntityIdForce(bool AValeur) = 0;
  // Read from and written under the settings section's element.
  virtual void LireXML(const platform::TNoeudXml& ANoeud) = 0;
  virtual void EcrireXML(const platform::TNoeudXml& ANoeudPere) = 0;
};

}  // namespace ql
