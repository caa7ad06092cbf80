// The controller's holder of authentication delegations (CAS, WS-Federation,
// EduConnect, SAML): every delegation configuration and the common
// parameters, kept in the settings section "DelegationDAuthentification",
// the live delegations made from the active configurations, and the
// service-provider metadata document. The consoles, web services and login
// services reach the configurations only through it; its local subscribers
// hear of each change (INotifDelegationDAuthentification).
//
// The lists it answers share their configuration objects with it: a change
// made on one is the holder's. Main thread only; it takes no lock.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/delegation/cadre/I_DelegationAuthentification.h"
#include "controller/delegation/cadre/I_InstanciateursDelegation.h"
#include "controller/delegation/cadre/I_ParametresDelegationAuthentification.h"
#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/Interface.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

using TListeParametresDelegation = std::vector<IPtr<IParametresDelegationAuthentification>>;
using TListeDelegations = std::vector<IPtr<IDelegationAuthentification>>;
// A set of protocols, one bit per value of TypeDelegationAuthentification.
using TypeProtocolesDelegation = TSetOfOctet<TypeDelegationAuthentification>;

// What the holder tells its local subscribers.
struct INotifDelegationDAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{893BB84B-09C4-4D82-950B-EBA7005F2D3A}");

  virtual void SurModificationCertificat() = 0;
  // AParametres was stored (added or replaced).
  virtual void SurModificationParametres(const IPtr<IParametresDelegationAuthentification>& AParametres) = 0;
};

// The namespace of the metadata document, its root's and its descriptors'.
inline constexpr char16_t kEspaceNomsMetadataSaml[] = u"urn:oasis:names:tc:SAML:2.0:metadata";

// A configuration that describes itself in the service-provider metadata
// document (the SAML and WS-Federation configurations), its elements in
// kEspaceNomsMetadataSaml.
struct IAlimentationMetadata : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{95790E88-8988-4D33-9A19-89BA1295CBE9}");

  // Appends its descriptors under ANoeudPere (the "EntityDescriptor"),
  // with ACertificat (the common TLS certificate, possibly nil).
  virtual void AlimenterMetadata(const platform::TNoeudXml& ANoeudPere, const IPtr<ICertificat>& ACertificat) = 0;
};

struct IGestionDelegationDAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{EE5D5288-6064-4AB3-A7DE-B9439731E451}");

  // 1-3: the common certificate (nil: none); setting it gives it to every
  // configuration and live delegation, saves and tells the subscribers.
  // Its SHA-1 thumbprint (20 bytes), empty without certificate.
  virtual IPtr<ICertificat> GetCertificat() = 0;
  virtual void SetCertificat(IPtr<ICertificat> ACertificat) = 0;
  virtual std::vector<uint8_t> GetEmpreinteCertificat() = 0;
  // 4-5: the protocol's public address template; setting it journals
  // "SetUrlPubliqueModele %s : %s", gives it to every configuration of the
  // protocol as service address and saves, telling nobody.
  virtual String GetUrlPubliqueModele(TypeDelegationAuthentification AProtocole) = 0;
  virtual void SetUrlPubliqueModele(TypeDelegationAuthentification AProtocole, StringView AUrl) = 0;
  // 6-7: what the delegation factory says the protocol serves.
  virtual TypeModesDeLogin GetModesDeLoginSupportes(TypeDelegationAuthentification AProtocole) = 0;
  virtual TypeOrdinauxEspaces GetEspacesSupportes(TypeDelegationAuthentification AProtocole) = 0;
  // 8-10: the common entity id and whether configurations may force their
  // own (setting it saves).
  virtual String GetEntityId() = 0;
  virtual bool GetGereEntityIdForce() = 0;
  virtual void SetGereEntityIdForce(bool AValeur) = 0;
  // 11-12: local subscribers, in order, each once.
  virtual void Abonner(const IPtr<INotifDelegationDAuthentification>& AAbonne) = 0;
  virtual void Desabonner(const IPtr<INotifDelegationDAuthentification>& AAbonne) = 0;
  // 13: the first stored configuration that Correspond(AParametres); nil
  // when none.
  [[nodiscard]] virtual IPtr<IParametresDelegationAuthentification> ChercherParametresCorrespondants(
      const IPtr<IParametresDelegationAuthentification>& AParametres) = 0;
  // 14: a new configuration of the protocol, not stored, with a service
  // address decoration when AUrlDeService is not empty and the certificate
  // decoration when there is a certificate. Raises without a parameter
  // instantiator for the protocol.
  [[nodiscard]] virtual IPtr<IParametresDelegationAuthentification> CreerParametres(
      TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres, StringView ANom,
      const TGUID& AIdSourceIdentifiant, StringView AUrlDeService) = 0;
  // 15-18: the stored configurations: the first active one of a protocol,
  // those of a protocol, all of them, one by protocol and identifier (nil
  // when none).
  [[nodiscard]] virtual IPtr<IParametresDelegationAuthentification> GetParametresActifs(
      TypeDelegationAuthentification AProtocole) = 0;
  [[nodiscard]] virtual TListeParametresDelegation GetParametresDeProtocole(
      TypeDelegationAuthentification AProtocole) = 0;
  [[nodiscard]] virtual TListeParametresDelegation GetTousLesParametres() = 0;
  [[nodiscard]] virtual IPtr<IParametresDelegationAuthentification> GetParametres(
      TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres) = 0;
  // 19-22: the live delegations: the first of a client kind and protocol;
  // the one of a client kind, protocol and configuration; the one of a
  // client kind and configuration; the light client's of the first active
  // configuration serving a space. Nil when none.
  [[nodiscard]] virtual IPtr<IDelegationAuthentification> GetDelegation(TypeDelegationClient ATypeClient,
                                                                        TypeDelegationAuthentification AProtocole) = 0;
  [[nodiscard]] virtual IPtr<IDelegationAuthentification> GetDelegationDeProtocole(
      TypeDelegationClient ATypeClient, TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres) = 0;
  [[nodiscard]] virtual IPtr<IDelegationAuthentification> GetDelegationDeParametres(TypeDelegationClient ATypeClient,
                                                                                    const TGUID& AIdParametres) = 0;
  [[nodiscard]] virtual IPtr<IDelegationAuthentification> GetDelegationPourEspace(TypeOrdinalEspace AEspace) = 0;
  // 23: the factory makes the delegation of AParametres for that client
  // kind; kept (replacing the one of the same kind and configuration)
  // unless it made none or AVerificationSeule. Raises what the
  // instantiator raises.
  virtual void InstancierDelegation(TypeDelegationClient ATypeClient,
                                    const IPtr<IParametresDelegationAuthentification>& AParametres,
                                    bool AVerificationSeule) = 0;
  // 24: releases every live delegation of that client kind.
  virtual void SupprimerDelegations(TypeDelegationClient ATypeClient) = 0;
  // 25: the live delegations of that client kind whose protocol is in the
  // set, in their order.
  [[nodiscard]] virtual TListeDelegations GetDelegations(TypeDelegationClient ATypeClient,
                                                         TypeProtocolesDelegation AProtocoles) = 0;
  // 26: ANom, or "ANom 1", "ANom 2"... the first that no configuration of
  // the protocol is named (case included).
  [[nodiscard]] virtual String NomUnique(TypeDelegationAuthentification AProtocole, StringView ANom) = 0;
  // 27: only AIdParametres of the protocol is active, and only when
  // AActif; then saves.
  virtual void AffecterActif(TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres, bool AActif) = 0;
  // 28: every configuration of each assignment's protocol gets its modes
  // and spaces; then saves once.
  virtual void AffecterModesDeLoginOuEspaces(const std::vector<TypeAffectationsProtocole>& AAffectations) = 0;
  // 29: stores AParametres under a unique name (changing the caller's
  // object), or with ACopier a new configuration copying it that takes the
  // protocol's template as service address and the certificate; answers
  // the identifier.
  virtual TGUID AjouterParametres(const IPtr<IParametresDelegationAuthentification>& AParametres, bool ACopier) = 0;
  // 30: stores AParametres (in place of the one of the same protocol and
  // identifier, else appended with the modes and spaces of the protocol's
  // first), saves and tells the subscribers; nothing but the journal line
  // for daAucune.
  virtual void SetParametresDelegation(const IPtr<IParametresDelegationAuthentification>& AParametres) = 0;
  // 31: removes the configuration and saves; live delegations stay and
  // subscribers are not told.
  virtual void SupprimerParametres(TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres) = 0;
  // 32: the service-provider metadata document; a zero identifier asks for
  // the common entity id's.
  [[nodiscard]] virtual String GetMetadataFederation(const TGUID& AIdParametres) = 0;
  // 33: checks every delegation the active configurations need can be
  // made (raising before anything changed), then rebuilds them all.
  virtual void AppliquerChangementsAChaud() = 0;
  // 34: "urn:uuid:" and a new random GUID, upper case, without braces.
  [[nodiscard]] virtual String GenererEntityId() = 0;
};

}  // namespace ql
