// The base of the delegation configurations: what every protocol shares
// (identifier, protocol, name, forced entity id, identifier source, active
// flag, spaces and login modes) and the decorations attached to it as
// extensions. It fixes the element form stored in the settings file (the
// "Parametres" element) and the binary form of remote calls; each protocol's
// class adds its settings after these.
//
// The element and the binary form come from a file or a peer: a list of
// spaces or of login modes naming more than kNombreMaxNomsListeDelegation
// parts is refused (EConvertError) rather than read in part; the binary form
// is read whole before the object changes.
//
// The console's descriptions read a configuration through
// IParametresASDelegation, which it answers too.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "controller/delegation/cadre/I_ParametresDelegationAuthentification.h"
#include "framework/authentification/I_GenreEspaceAdaptateur.h"
#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacableExtensible.h"
#include "framework/serialisation/I_MetaInfo.h"
#include "framework/serialisation/Serialisation.h"
#include "security/delegation/DecorationsParametresDelegation.h"

namespace ql {

QL_RESOURCESTRING(ParametresDelegationAuthentification_RS_ProtocoleIncorrect_SS, u"Protocole incorrect :%s <> %s")
QL_RESOURCESTRING(ParametresDelegationAuthentification_RS_ListeTropLongue_SD,
                  u"L'attribut %s contient plus de %d éléments.")

// The most parts a "Espaces" or "Modes" attribute may name: as many as a set
// of spaces holds.
inline constexpr int32_t kNombreMaxNomsListeDelegation = 256;

class TParametresDelegationAuthentification
    : public TImplemente<TObjetInterfacableExtensible, IParametresDelegationAuthentification, IParametresASDelegation,
                         IFSTout, IAvecMetaInfoClasse> {
  QL_CLASSE(TParametresDelegationAuthentification, TObjetInterfacable)

 public:
  // AAdaptateur (nil in the controller) names the spaces in the element
  // form; without it spaces are neither written nor read.
  explicit TParametresDelegationAuthentification(IPtr<IGenreEspaceAdaptateur> AAdaptateur);

  // ---- IParametresDelegationAuthentification ----
  TGUID GetIdParametres() override { return FIdParametres; }
  TypeDelegationAuthentification GetProtocole() override { return FProtocole; }
  void SetProtocole(TypeDelegationAuthentification AProtocole) override { FProtocole = AProtocole; }
  String GetNom() override { return FNom; }
  void SetNom(StringView ANom) override { FNom = String(ANom); }
  String GetEntityIdForce() override { return FEntityIdForceActif ? FEntityIdForce : String(); }
  bool SetEntityIdForce(StringView AEntityId) override;
  TGUID GetIdSourceIdentifiant() override { return FIdSourceIdentifiant; }
  void SetIdSourceIdentifiant(const TGUID& AId) override { FIdSourceIdentifiant = AId; }
  bool GetActif() override { return FActif; }
  void SetActif(bool AActif) override { FActif = AActif; }
  TypeOrdinauxEspaces GetEspaces() override { return FEspaces; }
  void SetEspaces(const TypeOrdinauxEspaces& AEspaces) override { FEspaces = AEspaces; }
  TypeModesDeLogin GetModesDeLogin() override { return FModesDeLogin; }
  void SetModesDeLogin(TypeModesDeLogin AModes) override { FModesDeLogin = AModes; }
  // Guest access without the identity provider: never in the base.
  bool GetAccesInviteSansDelegation() override { return false; }
  void SetAccesInviteSansDelegation(bool) override {}
  // ADecoration, when it answers IAvecConteneur, becomes the extension of
  // AIdDecoration (refused, changing nothing, when it does not answer
  // AIdDecoration or one is already there) and joins the decorations the
  // element form writes and reads, in the order of addition. Anything else
  // is ignored.
  void AjouterDecoration(const TGUID& AIdDecoration, const IPtr<IInterface>& ADecoration) override;
  void EcrireXML(const platform::TNoeudXml& ANoeud, bool AComplet) override;
  // The base answers false. Raises EConvertError for a malformed "Id" or
  // "IdSourceIdentifiant" GUID and for an oversized list.
  [[nodiscard]] bool LireXML(const platform::TNoeudXml& ANoeud, int32_t AVersion) override;
  // True for the same protocol; raises "Protocole incorrect :<own> <> <other>"
  // for another.
  [[nodiscard]] bool EstIdentique(const IPtr<IParametresDelegationAuthentification>& AAutre) override;
  [[nodiscard]] bool Correspond(const IPtr<IParametresDelegationAuthentification>& AAutre) override;
  // The base copies the forced entity id (through SetEntityIdForce).
  void CopierDepuis(const IPtr<IParametresDelegationAuthentification>& ASource) override;
  bool EstLoginDirect() override { return false; }
  void Initialiser(const TGUID& AIdParametres, StringView ANom, const TGUID& AIdSourceIdentifiant) override;
  void LibererRessources() override {}

  // ---- IParametresASDelegation ----
  TGUID GetIdentifiant() override { return FIdParametres; }
  bool GetGenre() override { return FActif; }
  bool GetRenseigne() override { return FEntityIdForceActif && !FEntityIdForce.empty(); }

  // ---- IFSTout: protocol, identifier, name, identifier source, then the
  // forced entity id when active (empty otherwise) ----
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // ---- IAvecMetaInfoClasse ----
  // The class's entry of the metadata registry; the first time it has no
  // instantiator, DeclarerInstanciateur gives it one.
  IPtr<IMetaInfoClasse> GetMetaInfoClasse() override;

 protected:
  // Attaches the protocol's instantiator to its class's entry under
  // IInstanciateur; the base attaches none.
  virtual void DeclarerInstanciateur(const IPtr<IMetaInfoClasse>&) {}

  const IPtr<IGenreEspaceAdaptateur>& Adaptateur() const { return FAdaptateur; }

 private:
  struct TDecorationAjoutee {
    TGUID Id;
    // The decoration's own interface, taken before it was attached; it
    // lives as long as this object (nil for an extension that is none).
    IDecorationParametresDelegationAuthentification* Decoration;
  };

  IPtr<IGenreEspaceAdaptateur> FAdaptateur;
  String FEntityIdForce;
  bool FEntityIdForceActif = false;
  TGUID FIdParametres{};
  TypeDelegationAuthentification FProtocole = daAucune;
  String FNom;
  TGUID FIdSourceIdentifiant{};
  bool FActif = false;
  std::vector<TDecorationAjoutee> FDecorations;
  TypeOrdinauxEspaces FEspaces;
  TypeModesDeLogin FModesDeLogin;
};

// The identifier of a configuration stored in version 2 of the settings:
// the MD5 digest of the UTF-8 bytes of its name, as the GUID's 16 bytes.
TGUID IdParametresDepuisNom(StringView ANom);

}  // namespace ql
