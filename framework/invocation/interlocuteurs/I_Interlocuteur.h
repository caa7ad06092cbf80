// The end points of the remote-invocation fabric (interlocutors), as far as
// the framework, the data layer and the console speak of them without its
// implementation: an interlocutor has an identifier, role bits and a routing
// table of the interlocutors it reaches; the callback parameters find it in
// the serialization context of every call it carries, under the name
// "Interlocuteur", and clients of remote services take the proxies of the
// peer's services from it. Also the records of a reachable interlocutor and
// of the route to it, the provider that hands out the connection to a server
// by its roles, and the subscribers of an interlocutor's events.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/I_GestionDonneesAnnexes.h"
#include "framework/invocation/services/I_GestionnaireReponsesServicesInvocables.h"
#include "framework/invocation/interlocuteurs/I_InvocateurService.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/DeclarationsSerialisation.h"
#include "framework/serialisation/I_ContexteSerialisation.h"
#include "framework/serialisation/resultats/I_RefJsonObject.h"

namespace ql {

class TListeProxiesServicesInvocables;

// The name of the connection in the serialization context of its calls.
inline constexpr char16_t kNomInterlocuteurContexte[] = u"Interlocuteur";

// Authorisation bit of a request that is a call of a callback: the receiving
// side hands it to its response manager under the request's call number.
inline constexpr uint32_t kAutorisationAppelCallback = 0x100000;
// Authorisation bit of a one-way request: no answer is sent.
inline constexpr uint32_t kAutorisationSansReponse = 0x80000;
// Authorisation bit of a notification that may go only to the interlocutor's
// notification target (SetIdCibleNotification), reset once sent.
inline constexpr uint32_t kMessageNotificationCiblee = 0x2000;
// Authorisation bit of a call whose wait cannot be interrupted.
inline constexpr uint32_t kAutorisationAttenteNonInterrompue = 0x40000000;

// The slot of the callback call that ends the subscription of its number.
inline constexpr int32_t kIndiceFinAbonnementCallback = -1;

class TGestionnaireInvocateursMultiplesCS;
struct IInterlocuteur;

// A hop of the fabric: a channel end or an interlocutor.
struct IIntermediaire : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A2505301-28F7-4B25-935B-1A044B02B947}");

  // The protection information of the hop (the channel's description); nil
  // when none.
  virtual IPtr<IRefJsonObject> GetInfoProtection() = 0;
  // Hands a message over: a channel end sends it to its peer, an
  // interlocutor takes it in. AEmetteur is the hop it came from; ANumero the
  // exchange number (0 when none).
  virtual void Transmettre(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource, const TGUID& ACible,
                           int32_t ANumero, uint32_t AFlags, const std::vector<uint8_t>& ADonnees) = 0;
};

// One step of a route: an interlocutor, or an intermediary known only by its
// protection information.
struct TypeInfoEtapeItineraire {
  IPtr<IRefJsonObject> InfoProtection_;
  bool EstInterlocuteur = false;
  TGUID IDInterlocuteur{};           // null for an intermediary
  IPtr<IInterlocuteur> Interlocuteur;  // nil for an intermediary and after reading

  static TypeInfoEtapeItineraire CreerPourInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur);
  static TypeInfoEtapeItineraire CreerPourIntermediaire(const IPtr<IIntermediaire>& AIntermediaire);
  // The protection information as a byte array (its UTF-8 JSON text, empty
  // when none), EstInterlocuteur, then, for an interlocutor only, its GUID.
  void SerialiserDans(IFormatter& AFormateur) const;
  // Reads that form back; a protection text that is not a JSON object
  // raises EInvalidCast; Interlocuteur stays nil.
  void DeserialiserDepuis(IFormatter& AFormateur);
};

// One interlocutor reachable from another, and the route to it.
struct TypeInfoInterlocuteurConnecte {
  TGUID Identifiant{};
  IPtr<IInterlocuteur> Cible;
  TGUID IdIsolation{};
  std::vector<TypeInfoEtapeItineraire> InfoItineraire;
  bool InfoItineraireProvisoire = false;

  static TypeInfoInterlocuteurConnecte Create(const TGUID& AIdentifiant, IPtr<IInterlocuteur> ACible,
                                              const TGUID& AIdIsolation,
                                              std::vector<TypeInfoEtapeItineraire> AInfoItineraire,
                                              bool AInfoItineraireProvisoire);
};

using TableauInfosInterlocuteursConnectes = std::vector<TypeInfoInterlocuteurConnecte>;

struct IInterlocuteur : virtual IIntermediaire {
  static constexpr TGUID IID = QL_GUID("{B83F0E26-5C71-4A9D-8E42-7D16A0C95F3B}");

  // The response manager of this side of the connection: call numbers of the
  // calls it awaits and of the callbacks it lent.
  virtual IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() = 0;
  // An invoker that sends every call back to the peer as a call of the
  // callback registered there under ANumero (authorisation word ORed with
  // kAutorisationAppelCallback, no answer awaited).
  virtual IPtr<IInvocateurService> CreerInvocateurCallback(int32_t ANumero) = 0;
  // The annex-data manager of this side (nil when none).
  virtual IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() = 0;
  // The services list of this side (nil when it has none): on a client's
  // connection, the proxies of the services the peer offers it, found by
  // GUID with GetServiceDeGuid. Valid while the connection is held.
  virtual TListeProxiesServicesInvocables* GetServices() = 0;

  // ---- Identity and routing
  virtual TGUID GetIdentifiant() = 0;
  // The distant interlocutor this one stands for (its own identifier unless
  // another was given at its creation).
  virtual TGUID GetIdentifiantDistant() = 0;
  // The role bits.
  virtual uint32_t GetRoles() = 0;
  // True when the routing table holds at least one route.
  virtual bool EstActif() = 0;
  // Registers (or removes) its routing entry.
  virtual void Activer(bool AActif) = 0;
  // The interlocutors connected to it, in its list's order.
  virtual std::vector<IPtr<IInterlocuteur>> GetInterlocuteursConnectes() = 0;
  // The records of the interlocutors it reaches, given for APour (or nobody),
  // with its own step appended to each route when AAvecEtapePropre.
  virtual TableauInfosInterlocuteursConnectes GetInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& APour,
                                                                              bool AAvecEtapePropre) = 0;
  // Adds records received from ADe; with AVerifierCanal, a route still held
  // through another channel raises ERoutageImpossibleSilencieux.
  virtual void AjouterInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& ADe,
                                                   const TableauInfosInterlocuteursConnectes& AInfos,
                                                   bool AVerifierCanal) = 0;
  // Removes records received from ADe.
  virtual void SupprimerInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& ADe,
                                                     const TableauInfosInterlocuteursConnectes& AInfos) = 0;
  // The route of its routing entry for AIdentifiant; empty when none.
  virtual std::vector<TypeInfoEtapeItineraire> GetItineraire(const TGUID& AIdentifiant) = 0;
  // Switches the link toward the next step enciphered with ACle, at the
  // interlocutor whose own identifier is AIdCanal, following the route from
  // AIdPropre toward AIdCible; raises without a routing table.
  virtual void ActiverChiffrement(const TGUID& AIdPropre, const TGUID& AIdCible, const TGUID& AIdCanal,
                                  const std::vector<uint8_t>& ACle) = 0;

  // ---- Serialization and notifications
  virtual const IPtr<IContexteSerialisation>& GetContexteSerialisation() = 0;
  // Replaces the context; the derived one is rebuilt on next use.
  virtual void SetContexteSerialisation(const IPtr<IContexteSerialisation>& AContexte) = 0;
  // Its manager of client-server notification invokers (nil when none).
  virtual TGestionnaireInvocateursMultiplesCS* GetNotificationsCS() = 0;
  // Subscribes (unsubscribes) AAutre's proxies to that manager.
  virtual void AbonnerProxies(const IPtr<IInterlocuteur>& AAutre) = 0;
  virtual void DesabonnerProxies(const IPtr<IInterlocuteur>& AAutre) = 0;
  // Drops its queue of pending client-server notifications.
  virtual void ViderNotificationsCSEnAttente() = 0;

  // ---- The exchange being run and the notifications it sends
  // The caller of the request being run here (null outside one): the
  // source of what that request makes.
  virtual TGUID GetIdAppelant() const = 0;
  // Identifiers other than its own whose route leads to it (its images in
  // other processes): the targets of its notifications.
  virtual std::vector<TGUID> IdentifiantsImages() const = 0;
  // Whether a notification with AAutorisations may go to AIdCible: with
  // kMessageNotificationCiblee only to the notification target, when
  // one is set; then its subscribers may refuse.
  virtual bool AutoriserEnvoiNotification(const TGUID& AIdCible, uint32_t AAutorisations) = 0;
  // The only target of the next targeted notification (null: none).
  virtual TGUID GetIdCibleNotification() const = 0;
  virtual void SetIdCibleNotification(const TGUID& AId) = 0;
  // The annex data of a call made here with AAutorisations, written by its
  // annex-data manager (empty without one).
  virtual std::vector<uint8_t> SerialiserDonneesAnnexes(uint32_t AAutorisations) = 0;
};

// An intermediary at which messages leave for a channel.
struct IIntermediaireCommunication : virtual IIntermediaire {
  static constexpr TGUID IID = QL_GUID("{27EB7F6E-7CF1-4E5C-A51A-B3E93526D710}");

  // Builds the channel's cipher from the key material, or removes it when
  // ACle is empty.
  virtual void DefinirCleChiffrement(const std::vector<uint8_t>& ACle) = 0;
  // Asks the connector to close the channel; nothing when already closed.
  virtual void FermerCanal() = 0;
};

struct IFabriqueInvocateursInterlocuteurs;

// What an interlocutor is created on: its channel side.
struct IConnecteurInterlocuteur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5010380E-ED76-4D13-9203-DD4E8CB0CE66}");

  virtual bool GetActif() = 0;
  virtual void SetActif(bool AActif) = 0;
  virtual IPtr<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() = 0;
};

// The pending exchanges an interlocutor waits for, interrupted when too long.
struct IGestionAttenteMaxInterlocuteur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{60D12B3A-2F24-4351-99B0-8F4A5354A189}");

  virtual void Ajouter(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdSource, const TGUID& AIdCible,
                       int32_t ANumero, uint32_t AFlags) = 0;
  virtual void Retirer(const IPtr<IInterlocuteur>& AInterlocuteur, int32_t ANumero) = 0;
};

// Makes the invokers of an interlocutor's calls: a callback invoker for an
// exchange number, a service invoker otherwise.
struct IFabriqueInvocateursInterlocuteurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{92EB8EB0-E4FE-4CD2-8B06-5489BDA4225C}");

  virtual IPtr<IInvocateurService> CreerInvocateur(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdCible,
                                                   int32_t ANumeroEchange, uint32_t AFlags) = 0;
};

// The events an interlocutor multicasts to its subscribers.
struct IAbonneInterlocuteur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9E81C8CE-FD73-4EB6-B124-7D4A04DD4EAD}");

  virtual void SurConnexion(const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
  virtual void SurDeconnexion(const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
  // A subscriber refuses the caller AIdInterlocuteurImage by writing its
  // exception into AException (ExceptionEnOctets), unless a subscriber before
  // it already did; empty: accepted. Bytes, so that the refusal comes back
  // through a multicast or remote call and nobody has to free it.
  virtual void SurVerificationContraintesApplicatives(const TGUID& AIdInterlocuteurImage,
                                                      std::vector<uint8_t>& AException) = 0;
  virtual void SurAjoutIdentifiantImage(const TGUID& AIdentifiant) = 0;
  virtual void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant) = 0;
  virtual void SurTrace(const String& AMessage) = 0;
  virtual void SurErreur(const IPtr<IInterlocuteur>& AInterlocuteur, const String& AMessage, bool AFatale) = 0;
  virtual void SurEnvoiNotification(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdCible,
                                    int32_t AAutorisations, bool& AAutoriserEnvoi) = 0;
  virtual void SurActivationConnecteur() = 0;
  virtual void SurDesactivationConnecteur() = 0;
};
QL_SERVICE_INVOCABLE(IAbonneInterlocuteur, (SurConnexion, "AInterlocuteur"), (SurDeconnexion, "AInterlocuteur"),
                     (SurVerificationContraintesApplicatives, "AIdInterlocuteurImage, AException"),
                     (SurAjoutIdentifiantImage, "AIdentifiant"), (SurSuppressionIdentifiantImage, "AIdentifiant"),
                     (SurTrace, "AMessage"), (SurErreur, "AInterlocuteur, AMessage, AFatale"),
                     (SurEnvoiNotification, "AInterlocuteur, AIdCible, AAutorisations, AAutoriserEnvoi"),
                     (SurActivationConnecteur), (SurDesactivationConnecteur))

// Hands out the connection to a server by the roles it plays (bits of a
// mask; 8: the controller's end point that serves the user base).
struct IFournisseurInterlocuteur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{48DF68E5-E303-4B21-900A-6DE96FD2D6BE}");

  // A connection to a server that plays one of the roles of ARoles; raises
  // "Interlocuteur non trouvé." when there is none.
  virtual IPtr<IInterlocuteur> GetInterlocuteur(uint32_t ARoles) = 0;
  // The same, nil when there is none.
  virtual IPtr<IInterlocuteur> ChercherInterlocuteur(uint32_t ARoles) = 0;
};

// The connection named in AContexte; nil when there is none.
inline IPtr<IInterlocuteur> InterlocuteurDuContexte(const IPtr<IContexteSerialisation>& AContexte) {
  IPtr<IInterface> trouve;
  if (!AContexte || !AContexte->TryGetInterface(String(kNomInterlocuteurContexte), trouve)) return nullptr;
  return Interroger<IInterlocuteur>(trouve);
}

}  // namespace ql
