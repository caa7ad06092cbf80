// The interlocutor: the end point every remote call crosses. It keeps a
// routing table of the interlocutors it reaches (itself first), takes in
// every message a hop hands it (Transmettre), runs requests addressed to it
// on its services, hands responses to the callers waiting in its response
// manager and forwards everything else one hop further. No lock: it is used
// on the main thread only, which its operations check.
//
// Routing tables are filled by lists of connected interlocutors: when a
// channel opens each side announces its table, and every change is passed
// on to the other neighbours. A remote interlocutor is represented here by
// an image, made when first announced, whose services are loaded from the
// peer on demand (ChargerProxies).
//
//   IPtr<TInterlocuteur> a = Creer<TInterlocuteur>(0x2000);   // active
//   a->GetServices()->AjouterProxy(proxy);
//   a->AnnoncerInterlocuteursConnectes(canal);   // a channel to a peer opened
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Format.h"
#include "framework/base/HachageGUID.h"
#include "framework/boucle/JetonVie.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/ReponseDifferee.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/Serialisation.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TGestionnaireReponsesServicesInvocables;

QL_RESOURCESTRING(Interlocuteur_RS_CanalFerme, u"Le canal de communication a été fermé.")
QL_RESOURCESTRING(Interlocuteur_RS_RequeteFormatIncorrect, u"La requête a un format incorrect.")
QL_RESOURCESTRING(Interlocuteur_RS_ReponseFormatIncorrect, u"La réponse a un format incorrect.")
QL_RESOURCESTRING(Interlocuteur_RS_RoutageImpossibleDepuis_S, u"Routage impossible depuis %s")
QL_RESOURCESTRING(Interlocuteur_RS_RoutageImpossibleVers_S, u"Routage impossible vers %s")
QL_RESOURCESTRING(Interlocuteur_RS_CanalPrecedentNonFerme,
                  u"Le canal de communication utilisé précédemment n'est pas encore fermé. Veuillez retenter de vous "
                  u"connecter ultérieurement.")
QL_RESOURCESTRING(Interlocuteur_RS_InfosRoutageFormatIncorrect, u"Les informations de routage ont un format incorrect")

// A message cannot be routed; travels back to the caller.
QL_DECLARER_EXCEPTION_SERIALISABLE(ERoutageImpossible, EExceptionSerialisable)
// The same for a message that arrived from a channel.
QL_DECLARER_EXCEPTION_SERIALISABLE(ERoutageImpossibleSilencieux, ERoutageImpossible)

// The bits of a message's flag word. The kind is the first of
// kOrdreGenresMessage set; the other bits qualify it. The one-way, the
// not-interruptible, the callback and the targeted-notification bits are
// declared with the interlocutor interface
// (framework/invocation/interlocuteurs/I_Interlocuteur.h).
inline constexpr uint32_t kMessageAjoutsInterlocuteurs = 0x1;
inline constexpr uint32_t kMessageRetraitsInterlocuteurs = 0x2;
inline constexpr uint32_t kMessageRequete = 0x4;
inline constexpr uint32_t kMessageReponse = 0x8;
inline constexpr uint32_t kMessageNotificationCS = 0x10;
inline constexpr uint32_t kMessageReponseRenvoyee = 0x40;
inline constexpr uint32_t kMessageVenuDUnCanal = 0x1000;
inline constexpr uint32_t kMessageControle = 0x4000;
inline constexpr uint32_t kMessageDonneesCanal = 0x200000;
inline constexpr uint32_t kMessageSignalCanal = 0x400000;
// The flag words of the messages the tables send: lists of additions and of
// removals, and the probe of a channel still open, with the channel options
// of the communication layer.
inline constexpr uint32_t kFlagsListeAjouts = 0x521;
inline constexpr uint32_t kFlagsListeRetraits = 0x122;
inline constexpr uint32_t kFlagsSondeCanal = 0x4100;
// Lists go to this address: the first interlocutor they reach takes them.
inline constexpr TGUID kIdVoisinInterlocuteurs = QL_GUID("{9610F1A5-4631-47BF-9BE7-4295802E5F43}");
inline constexpr uint32_t kOrdreGenresMessage[] = {kMessageAjoutsInterlocuteurs, kMessageRetraitsInterlocuteurs,
                                                   kMessageControle,          kMessageRequete,
                                                   kMessageReponse,           kMessageDonneesCanal,
                                                   kMessageSignalCanal};

// The kind bit of AFlags (0 when none).
constexpr uint32_t GenreMessage(uint32_t AFlags) {
  for (uint32_t genre : kOrdreGenresMessage)
    if ((AFlags & genre) != 0) return genre;
  return 0;
}

// Fixed parts of the payloads: a request is GUID, method index, P, A, then
// P + A bytes; a response is status, N, then N bytes.
inline constexpr size_t kTailleEnTeteRequete = 28;
inline constexpr size_t kTailleEnTeteReponse = 5;

// Requests of IdSource are refused with Raison until TickcountMax.
struct TypeBlocageInterlocuteur {
  static constexpr int64_t kPermanent = INT64_MAX;
  TGUID IdSource{};
  int64_t TickcountMax = 0;
  String Raison;

  // Duration 0: permanent.
  static TypeBlocageInterlocuteur Create(const TGUID& AIdSource, int64_t AMaintenant, int32_t ADureeEnMinutes,
                                         const String& ARaison);
};

// A client-server notification that reached an image before its proxies
// were loaded; run once they are.
struct TypeNotificationCSEnAttente {
  TGUID GuidService{};
  int32_t IndiceMethode = 0;
  std::vector<uint8_t> Parametres;
  std::vector<uint8_t> DonneesAnnexes;
  uint32_t Autorisations = 0;
};

// The route to one reachable interlocutor: the local object that stands for
// it (nil in a table for the table's own interlocutor, which holds no
// reference to itself), the hop its messages leave through (nil for a local
// target), and the steps its announcement went through, provisional while
// only derived from another record.
struct TypeInfoRoutageInterlocuteur {
  IPtr<IInterlocuteur> Cible;
  TGUID IdIsolation{};
  IPtr<IIntermediaire> Intermediaire;
  std::vector<TypeInfoEtapeItineraire> InfoItineraire;
  bool InfoItineraireProvisoire = false;
  // The target is the table's own interlocutor (Cible is then nil).
  bool CiblePropre = false;
  // Insertion order: lists follow it.
  uint64_t Ordre = 0;

  static TypeInfoRoutageInterlocuteur Create(IPtr<IInterlocuteur> ACible, const TGUID& AIdIsolation,
                                             IPtr<IIntermediaire> AIntermediaire,
                                             std::vector<TypeInfoEtapeItineraire> AInfoItineraire,
                                             bool AInfoItineraireProvisoire);
};

// One table entry as it crosses a channel.
struct TypeInfoInterlocuteurConnectePortable {
  TGUID Identifiant{};
  TGUID IdCible{};
  TGUID IdInterlocuteurOrig{};
  TGUID IdInterlocuteurDeclarant{};
  uint32_t Roles = 0;
  IPtr<IRefJsonObject> InfoProtection;
  TGUID IdIsolation{};
  std::vector<TypeInfoEtapeItineraire> InfoItineraire;

  // From an in-process record: its target's identity; no itinerary when it
  // is provisional. A record without target stands for its own identifier.
  static TypeInfoInterlocuteurConnectePortable Create(const TypeInfoInterlocuteurConnecte& AInfoConnecte);
  void SerialiserDans(IFormatter& AFormateur) const;
  void DeserialiserDepuis(IFormatter& AFormateur);
};

// The payload of a list of additions or removals: its sender and records.
struct TypeInfoInterlocuteursConnectesPortableEtDeclarant {
  static constexpr int32_t kVersion = 2;
  TGUID IdInterlocuteurDeclarant{};
  std::vector<TypeInfoInterlocuteurConnectePortable> InfoConnectes;

  static TypeInfoInterlocuteursConnectesPortableEtDeclarant Create(
      const TGUID& AIdInterlocuteurDeclarant, std::vector<TypeInfoInterlocuteurConnectePortable> AInfoConnectes);
  // Version 2, declarant, count, records (binary formatter, UTF-8 texts).
  std::vector<uint8_t> Serialiser() const;
  // Reads that form; another version, a count the bytes cannot hold,
  // truncated or trailing bytes raise Exception
  // Interlocuteur_RS_InfosRoutageFormatIncorrect before anything is made for
  // the records.
  static TypeInfoInterlocuteursConnectesPortableEtDeclarant Deserialiser(const std::vector<uint8_t>& ADonnees);
};

// How an interlocutor is made. An image stands for the remote interlocutor
// AIdOrigine announced by AIdDeclarant; it keeps AInfoProtection as it is.
struct TypeCreationInterlocuteur {
  uint32_t Roles = 0;
  IPtr<IConnecteurInterlocuteur> Connecteur;
  IPtr<IRefJsonObject> InfoProtection;
  bool Isolation = false;
  TGUID IdIsolation{};
  TypeClasseFormatSerialisation ClasseFormat = nullptr;  // nil: TFSTout
  bool EstImage = false;
  TGUID IdOrigine{};  // null: its own identifier
  TGUID IdDeclarant{};
  IPtr<IHorlogeTicks> Horloge;  // nil: the system's
};

// The payloads, built and checked in one place.
std::vector<uint8_t> EcrireRequeteInterlocuteur(const TGUID& AGuidService, int32_t AIndiceMethode,
                                                const std::vector<uint8_t>& AParametres,
                                                const std::vector<uint8_t>& ADonneesAnnexes);
std::vector<uint8_t> EcrireReponseInterlocuteur(uint8_t AStatut, const std::vector<uint8_t>& ADonnees);

class TInterlocuteur : public TImplemente<TObjetInterfacable, IInterlocuteur, IIntermediaire> {
  QL_CLASSE(TInterlocuteur, TObjetInterfacable)

 public:
  // A new identifier; active (its own route) at once. The descriptor is a
  // copy of AInfoProtection (or an empty object) with "type" = "endpoint",
  // "id" and "roles". AHorloge (system's when nil) times the blocks.
  explicit TInterlocuteur(uint32_t ARoles, IPtr<IRefJsonObject> AInfoProtection = nullptr,
                          IPtr<IHorlogeTicks> AHorloge = nullptr);
  // The same from a whole description: an image keeps the given descriptor
  // and waits for its proxies (ChargerProxies).
  explicit TInterlocuteur(const TypeCreationInterlocuteur& ACreation);
  ~TInterlocuteur() override;

  // ---- IIntermediaire
  IPtr<IRefJsonObject> GetInfoProtection() override { return FInfoProtection; }
  // Entry point of every message a hop hands over.
  void Transmettre(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource, const TGUID& ACible, int32_t ANumero,
                   uint32_t AFlags, const std::vector<uint8_t>& ADonnees) override;

  // ---- IInterlocuteur
  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override;
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t ANumero) override;
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return FGestionDonneesAnnexes; }
  void SetGestionDonneesAnnexes(const IPtr<IGestionDonneesAnnexes>& AGestion) { FGestionDonneesAnnexes = AGestion; }
  TListeProxiesServicesInvocables* GetServices() override { return FServices.get(); }
  TGUID GetIdentifiant() override { return FIdentifiant; }
  TGUID GetIdentifiantDistant() override { return FIdOrigine; }
  uint32_t GetRoles() override { return FRoles; }
  bool EstActif() override { return !FRoutes.empty(); }
  void Activer(bool AActif) override;
  // The targets of its routes other than itself, as last recomputed.
  std::vector<IPtr<IInterlocuteur>> GetInterlocuteursConnectes() override { return FConnectes; }
  TableauInfosInterlocuteursConnectes GetInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& APour,
                                                                      bool AAvecEtapePropre) override;
  void AjouterInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& ADe,
                                           const TableauInfosInterlocuteursConnectes& AInfos,
                                           bool AVerifierCanal) override;
  void SupprimerInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& ADe,
                                             const TableauInfosInterlocuteursConnectes& AInfos) override;
  std::vector<TypeInfoEtapeItineraire> GetItineraire(const TGUID& AIdentifiant) override;
  void ActiverChiffrement(const TGUID& AIdPropre, const TGUID& AIdCible, const TGUID& AIdCanal,
                          const std::vector<uint8_t>& ACle) override;
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override { return FContexteDonne; }
  void SetContexteSerialisation(const IPtr<IContexteSerialisation>& AContexte) override;
  TGestionnaireInvocateursMultiplesCS* GetNotificationsCS() override { return FNotificationsCS.get(); }
  // AAutre's notification proxies pass the notifications they receive to
  // this one's subscribers (and no longer).
  void AbonnerProxies(const IPtr<IInterlocuteur>& AAutre) override;
  void DesabonnerProxies(const IPtr<IInterlocuteur>& AAutre) override;
  void ViderNotificationsCSEnAttente() override { FNotificationsEnAttente.clear(); }

  // ---- Identity, connector and state
  bool EstImage() const { return FEstImage; }
  TGUID GetIdOrigine() const { return FIdOrigine; }
  TGUID GetIdDeclarant() const { return FIdDeclarant; }
  bool EstIsole() const { return FIsolation; }
  TGUID GetIdIsolation() const { return FIdIsolation; }
  TypeClasseFormatSerialisation GetClasseFormat() const { return FClasseFormat; }
  // The connector it was made on; nil for an image (which keeps its
  // creator's for its invoker factory only) and after Fermer.
  IPtr<IConnecteurInterlocuteur> GetConnecteur() const { return FEstImage ? nullptr : FConnecteur; }
  // Whether the connector says it is connected; false without one.
  bool ConnecteurConnecte();
  // Switches the connector on (then Activer(true)) or off.
  void ActiverConnecteur(bool AActif);
  // The connector's invoker factory; nil without connector.
  IPtr<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs();
  // Identifiers other than its own whose route leads to it: its images in
  // other processes, as last recomputed; notifications go to them.
  std::vector<TGUID> IdentifiantsImages() const override { return FIdsImages; }

  // ---- Connected-interlocutor tables
  // One record per route; with isolation and AIntermediaire, only what that
  // hop may see; with AAvecEtape, its own step appended to each itinerary.
  TableauInfosInterlocuteursConnectes ListerInterlocuteursConnectes(const IPtr<IIntermediaire>& AIntermediaire,
                                                                    bool AAvecEtape);
  // Adds the records that are new (or complete provisional ones), reached
  // through AIntermediaire, and passes them on to the other neighbours. With
  // ARefuserCanalNonFerme, a record still reached through another hop probes
  // that hop and raises ERoutageImpossibleSilencieux.
  void AjouterInterlocuteursConnectes(const TableauInfosInterlocuteursConnectes& AInfos,
                                      const IPtr<IIntermediaire>& AIntermediaire, bool ARefuserCanalNonFerme);
  // Removes the records reached through AIntermediaire (any hop when nil)
  // and the routes to inactive targets, and passes the removal on.
  void RetirerInterlocuteursConnectes(const TableauInfosInterlocuteursConnectes& AInfos,
                                      const IPtr<IIntermediaire>& AIntermediaire);
  // The itinerary of AId's route, its interlocutor steps completed with their
  // references where this table knows them; empty without route.
  std::vector<TypeInfoEtapeItineraire> ItineraireVers(const TGUID& AId);
  // Sends its table to the peer of the channel AIntermediaire that just
  // opened.
  void AnnoncerInterlocuteursConnectes(const IPtr<IIntermediaire>& AIntermediaire);

  // ---- Proxies of an image
  // Loads the peer's service and notification proxies and annex-data manager
  // through an invoker of the connector's factory toward the origin, then
  // runs the notifications that waited for them, in order. Subscribes the
  // notification proxies to AGestionnaireGlobal when given. Images only,
  // once (until DechargerProxies or a deactivation).
  void ChargerProxies(TGestionnaireInvocateursMultiplesCS* AGestionnaireGlobal);
  void DechargerProxies(TGestionnaireInvocateursMultiplesCS* AGestionnaireGlobal);
  bool ProxiesCharges() const { return FEtatProxies == kProxiesCharges; }
  size_t NombreNotificationsEnAttente() const { return FNotificationsEnAttente.size(); }

  // ---- Routing
  // The given context's child naming this interlocutor "Interlocuteur".
  const IPtr<IContexteSerialisation>& ContexteSerialisationEffectif();
  // Adds (replaces) the route to AIdentifiant through AIntermediaire: an
  // in-process interlocutor or a channel end.
  void AjouterRoute(const TGUID& AIdentifiant, const IPtr<IIntermediaire>& AIntermediaire,
                    const TGUID& AIdIsolation = {});
  void RetirerRoute(const TGUID& AIdentifiant);
  bool ARoute(const TGUID& AIdentifiant) const { return FRoutes.count(AIdentifiant) != 0; }
  // The caller of the request being run here (null outside one).
  TGUID GetIdAppelant() const override { return FIdAppelant; }
  int32_t GetNumeroEchangeCourant() const { return FNumeroEchangeCourant; }
  // The kind of client (TypeClientAppelantCourant) of every request that
  // arrives over one of its channels: made current while the request is
  // routed, whether it runs here or on an interlocutor of this process linked
  // to it. The owner of the end point sets it, since the end point decides
  // who its callers are; the caller's own word is never taken. Always made
  // current, so that a request served while another one waits on the same
  // thread never runs under the waiting one's kind; 0 (the default): nothing
  // is offered to its callers.
  void SetTypeClientCanaux(uint32_t ATypeClient) { FTypeClientCanaux = ATypeClient; }
  uint32_t GetTypeClientCanaux() const { return FTypeClientCanaux; }

  void RouterRequete(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                     const TGUID& AGuidService, int32_t AIndiceMethode, const std::vector<uint8_t>& AParametres,
                     const std::vector<uint8_t>& ADonneesAnnexes);
  void RouterReponse(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags, uint8_t AStatut,
                     const std::vector<uint8_t>& ADonnees);
  // Channel data and signals travel toward ACible until the interlocutor
  // AIdInterlocuteur, whose hop toward ACible takes them: the data as its
  // channel key (empty: no cipher), the signal as the order to close.
  void RouterDonneesCanal(const TGUID& ASource, const TGUID& ACible, const TGUID& AIdInterlocuteur,
                          const std::vector<uint8_t>& ADonnees);
  void RouterSignalCanal(const TGUID& ASource, const TGUID& ACible, const TGUID& AIdInterlocuteur);
  std::vector<uint8_t> SerialiserException(const std::exception& AException);
  std::unique_ptr<Exception> DeserialiserException(const std::vector<uint8_t>& ADonnees);
  // Sends an interruption toward the callee, which comes back to ASource as
  // the error of exchange ANumero.
  void InterrompreAttente(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                          const String& AMessage);
  // Requests of AIdSource fail with ARaison for ADureeEnMinutes (0: always).
  void BloquerSource(const TGUID& AIdSource, int32_t ADureeEnMinutes, const String& ARaison);
  // The annex data of a call made here, by the annex-data manager (empty
  // without one). When the manager fails, the exchanges registered while the
  // call's parameters were written end with its message.
  std::vector<uint8_t> SerialiserDonneesAnnexes(uint32_t AAutorisations) override;
  // Whether a notification may go to AIdCible: with kMessageNotificationCiblee
  // only to the notification target (when one is set); then the subscribers
  // may refuse.
  bool AutoriserEnvoiNotification(const TGUID& AIdCible, uint32_t AAutorisations) override;
  // Asks the subscribers whether the current caller may go on; raises the
  // exception the first refusing one gave.
  void VerifierContraintesApplicatives();
  TGUID GetIdCibleNotification() const override { return FIdCibleNotification; }
  void SetIdCibleNotification(const TGUID& AId) override { FIdCibleNotification = AId; }
  // The subscribers of its events.
  const IPtr<IInvocateurMultipleInterface>& GetAbonnes() const { return FAbonnes; }
  // Activer(false) and drops the annex-data manager.
  virtual void Fermer();

 private:
  static constexpr uint8_t kProxiesNonCharges = 0;
  static constexpr uint8_t kProxiesEnChargement = 1;
  static constexpr uint8_t kProxiesCharges = 2;
  using TCarteSortante = std::vector<std::pair<IPtr<IIntermediaire>, std::optional<std::vector<TGUID>>>>;

  // The local object a route stands for (itself for its own routes).
  IPtr<IInterlocuteur> CibleDe(const TypeInfoRoutageInterlocuteur& ARoute);
  void StockerRoute(const TGUID& AIdentifiant, TypeInfoRoutageInterlocuteur ARoute);
  // The routes in insertion order.
  std::vector<std::pair<TGUID, const TypeInfoRoutageInterlocuteur*>> RoutesDansLOrdre() const;
  // Each next hop other than AExclu, with the isolation identifiers it may
  // see (none: no filter).
  TCarteSortante CarteSortante(const IPtr<IIntermediaire>& AExclu) const;
  bool PasseFiltreIsolation(const TGUID& AIdIsolation, const std::optional<std::vector<TGUID>>& AFiltre) const;
  TableauInfosInterlocuteursConnectes FiltrerIsolation(const TableauInfosInterlocuteursConnectes& AInfos,
                                                       const std::optional<std::vector<TGUID>>& AFiltre) const;
  void EnvoyerListe(const IPtr<IIntermediaire>& AIntermediaire, uint32_t AFlags,
                    const TableauInfosInterlocuteursConnectes& AInfos);
  void EnvoyerListePortable(const IPtr<IIntermediaire>& AIntermediaire, uint32_t AFlags,
                            std::vector<TypeInfoInterlocuteurConnectePortable> AInfos);
  void RecalculerEnsembles();
  void NotifierChangements();
  void RecevoirAjouts(const IPtr<IIntermediaire>& AEmetteur, const std::vector<uint8_t>& ADonnees);
  void RecevoirRetraits(const IPtr<IIntermediaire>& AEmetteur, const std::vector<uint8_t>& ADonnees);
  void RecevoirControle(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource, const TGUID& ACible,
                        uint32_t AFlags);
  void RecevoirMessageCanal(uint32_t AGenre, const TGUID& ASource, const TGUID& ACible,
                            const std::vector<uint8_t>& ADonnees);
  void RouterVersCanal(uint32_t AGenre, const TGUID& ASource, const TGUID& ACible, const TGUID& AIdInterlocuteur,
                       const std::vector<uint8_t>& ADonnees);
  void ViderProxies();
  void ElaguerBlocages();
  [[noreturn]] void LeverRoutageImpossible(bool ASilencieux, TPatternVerifie<String> ATexte, const TGUID& AId);
  // A message from a channel end may only speak for what lies beyond it.
  bool SourceAdmiseDepuis(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource) const;
  void RecevoirRequete(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource, const TGUID& ACible,
                       int32_t ANumero, uint32_t AFlags, const std::vector<uint8_t>& ADonnees);
  void RecevoirReponse(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                       const std::vector<uint8_t>& ADonnees);
  void VerifierBlocages(const TGUID& ASource);
  // How a call served here answers later (a deferred answer): routed back
  // as RouterRequete answers, unless this interlocutor is gone or closed.
  TDestinationReponseDifferee DestinationReponseDifferee(const TGUID& ASource, const TGUID& ACible, int32_t ANumero,
                                                         uint32_t AFlags);
  std::vector<uint8_t> ExecuterRequete(const TGUID& ASource, int32_t ANumero, uint32_t AFlags,
                                       const TGUID& AGuidService, int32_t AIndiceMethode,
                                       const std::vector<uint8_t>& AParametres,
                                       const std::vector<uint8_t>& ADonneesAnnexes);

  uint32_t FRoles;
  IPtr<IConnecteurInterlocuteur> FConnecteur;
  bool FEstImage;
  bool FIsolation;
  TGUID FIdIsolation;
  TypeClasseFormatSerialisation FClasseFormat;
  TGUID FIdentifiant;
  TGUID FIdOrigine;
  TGUID FIdDeclarant;
  IPtr<IRefJsonObject> FInfoProtection;
  IPtr<IHorlogeTicks> FHorloge;
  std::unique_ptr<TListeProxiesServicesInvocables> FServices;
  std::unique_ptr<TGestionnaireInvocateursMultiplesCS> FNotificationsCS;
  uint8_t FEtatProxies;
  std::vector<TypeNotificationCSEnAttente> FNotificationsEnAttente;
  IPtr<IGestionDonneesAnnexes> FGestionDonneesAnnexes;
  IPtr<IGestionnaireReponsesServicesInvocables> FGestionnaireReponses;
  IPtr<IContexteSerialisation> FContexteDonne;
  IPtr<IContexteSerialisation> FContexteEffectif;
  std::unordered_map<TGUID, TypeInfoRoutageInterlocuteur> FRoutes;
  uint64_t FOrdreRoutes = 0;
  std::vector<IPtr<IInterlocuteur>> FConnectes, FConnectesPrecedents;
  std::vector<TGUID> FIdsImages, FIdsImagesPrecedents;
  std::vector<TypeBlocageInterlocuteur> FBlocages;
  IPtr<IInvocateurMultipleInterface> FAbonnes;
  TGUID FIdCibleNotification{};
  TGUID FIdAppelant{};
  int32_t FNumeroEchangeCourant = 0;
  uint32_t FTypeClientCanaux = 0;
  // Bound to the thread that first calls it: the main thread.
  QL_VERIFICATEUR_SEQUENCE(FSequence);
  // Cuts the deferred answers still pending when this interlocutor goes.
  TJetonVie FJeton;
};

// The routing interlocutor behind AInterlocuteur, for the invokers and
// supervisors that call its routing operations; EInvalidCast for another
// implementation of IInterlocuteur (nil included).
inline TInterlocuteur& InterlocuteurRouteur(const IPtr<IInterlocuteur>& AInterlocuteur) {
  auto* interlocuteur = dynamic_cast<TInterlocuteur*>(AInterlocuteur.Get());
  if (interlocuteur == nullptr) LeverErreurTranstypage();
  return *interlocuteur;
}

}  // namespace ql
