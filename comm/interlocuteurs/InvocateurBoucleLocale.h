// An in-process connection: calls travel as bytes between a calling side and
// a serving side, as they would over a channel (payload, annex data, call
// number, authorisation word; answers or serialized exceptions back), save
// that a byte array of kTailleMinOctetsDeposes or more is handed over as the
// shared block itself (its message carries a mark and a number); every
// message is delivered on the thread that sends or waits.
//
//   TListeProxiesServicesInvocables services;           // the server's
//   CreerService<TServiceGestionProxies>(&services, gestionAnnexes);
//   CreerService<TMonService>(&services);
//   IPtr<TConnexionBoucleLocale> connexion =
//       Creer<TConnexionBoucleLocale>(typeClient, &services, gestionAnnexes);
//   TListeProxiesServicesInvocables proxies;             // the client's
//   connexion->ChargerProxies(proxies);
//   proxies.GetService<IMonService>()->Faire(...);
//
// Messages wait in one queue, in the order they were sent. Sending delivers
// the queue at once unless a delivery is already running on this thread (a
// service calling a callback, an answer being sent): the message then goes
// after the current one. Waits for an answer deliver the queue too, so a
// call made from inside a delivery still gets its answer. Since nothing is
// delivered elsewhere, a wait that finds nothing left in transit ends: the
// call then raises EAbort, as a wait cut short does. A waited call made
// while nothing is in transit and no delivery runs skips the messages: the
// serving side reads its request where the caller wrote it and writes the
// answer into the caller's buffer, which then counts as delivered unless
// something went meanwhile (the answer then follows it as a message). It
// takes its call number all the same. A connection belongs to the first
// thread that sends, delivers or closes on it (checked in the builds with
// checks) until DetacherThread hands it over; Poster and
// AucunMessageEnAttente are for any thread.
//
// Programs join processes through interlocutors (comm/interlocuteurs/Interlocuteur) and
// their invokers (comm/interlocuteurs/InvocateursInterlocuteur); this connection stays as
// the small in-process path of tests and benchmarks, and raises the same
// EAbort text as those invokers.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/base/GUID.h"
#include "framework/boucle/I_Attente.h"
#include "framework/invocation/services/GestionnaireReponsesServicesInvocables.h"
#include "framework/invocation/I_GestionDonneesAnnexes.h"
#include "framework/invocation/services/I_GestionnaireReponsesServicesInvocables.h"
#include "framework/invocation/interlocuteurs/I_InvocateurService.h"
#include "framework/invocation/interlocuteurs/InterlocuteurSansRoutage.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/I_ContexteSerialisation.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(InvocateurBoucleLocale_RS_ConnexionFermee, u"La connexion est fermée.")

enum class TypeMessageBoucleLocale : uint8_t {
  tmbRequete,    // a call (or a callback call)
  tmbReponse,    // the answer payload of a call
  tmbException,  // the serialized exception that ended a call
};

// One message in transit.
struct TMessageBoucleLocale {
  TypeMessageBoucleLocale Genre = TypeMessageBoucleLocale::tmbRequete;
  int32_t Numero = 0;  // call number; 0: no answer awaited
  uint32_t Autorisations = 0;
  TGUID GuidService{};
  int32_t IndiceMethode = 0;
  std::vector<uint8_t> Charge;          // payload, answer or exception
  std::vector<uint8_t> DonneesAnnexes;  // requests only
};

class TConnexionBoucleLocale;

// One end of the connection: what it serves, what it awaits, and its
// serialization context (where it is named "Interlocuteur"). Aggregated into
// its connection: references to it keep the connection alive.
class TCoteBoucleLocale final : public TInterlocuteurSansRoutage {
  QL_CLASSE(TCoteBoucleLocale, TInterlocuteurSansRoutage)

 public:
  explicit TCoteBoucleLocale(TConnexionBoucleLocale& AConnexion);

  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return FGestionnaireReponses; }
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t ANumero) override;
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return FGestionDonneesAnnexes; }
  // The list set by SetListeProxies: on the serving side the services it
  // serves, on the calling side the proxies ChargerProxies loaded.
  TListeProxiesServicesInvocables* GetServices() override { return FListeProxies; }

  void SetGestionDonneesAnnexes(const IPtr<IGestionDonneesAnnexes>& AGestion) { FGestionDonneesAnnexes = AGestion; }
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() const { return FContexte; }
  // The side's own context, which names it "Interlocuteur".
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override { return FContexte; }
  // A new context of the side's own over AContexte, which it consults for
  // every other name.
  void SetContexteSerialisation(const IPtr<IContexteSerialisation>& AContexte) override;
  // The response manager, held as long as the side lives.
  TGestionnaireReponsesServicesInvocables& GestionnaireReponses() const { return *FGestionnaireReponses; }
  TConnexionBoucleLocale& GetConnexion() const { return FConnexion; }
  TCoteBoucleLocale& GetPair() const;

  // The proxies of this side's services list (not owned; nil: none). A
  // request is served only by the proxies offered to the kind of client at
  // the other end: the calling side, whose other end is of no kind, serves
  // none of the proxies it loaded.
  void SetListeProxies(TListeProxiesServicesInvocables* AListe) {
    FListeProxies = AListe;
    OublierProxyRetenu();
  }
  // The kind of client at the other end: a request reaches only the services
  // offered to it (and the proxy-management service).
  void SetTypeClientDistant(uint32_t ATypeClient) {
    FTypeClientDistant = ATypeClient;
    OublierProxyRetenu();
  }
  // The session the requests served here run under, made current in
  // AGestionSessionCourante for each of them.
  void SetSession(const IPtr<IAccesseurLectureEcritureSessionCourante>& AGestionSessionCourante,
                  const IPtr<ISessionUtilisateur>& ASession);

  // The annex data of a call, written by this side's manager into AOctets
  // (left empty when it has none).
  void EcrireDonneesAnnexes(uint32_t AAutorisations, std::vector<uint8_t>& AOctets);
  bool AvecGestionDonneesAnnexes() const { return static_cast<bool>(FGestionDonneesAnnexes); }
  std::vector<uint8_t> SerialiserDonneesAnnexes(uint32_t AAutorisations) override;

 protected:
  ~TCoteBoucleLocale() override;

 private:
  friend class TConnexionBoucleLocale;
  friend class TInvocateurBoucleLocale;

  void OublierProxyRetenu() {
    FProxyRetenu = nullptr;
    FObjetProxyRetenu = nullptr;
  }

  // Routes one message received from the other end.
  void Recevoir(TMessageBoucleLocale& AMessage);
  void RecevoirRequete(TMessageBoucleLocale& AMessage);
  void RecevoirAppelCallback(const TMessageBoucleLocale& AMessage);
  void RecevoirException(const TMessageBoucleLocale& AMessage);
  // Dispatches one request to the service it names; its answer's payload
  // goes into AReponse.
  void Servir(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
              std::span<const uint8_t> ACharge, std::span<const uint8_t> ADonneesAnnexes, uint32_t AAutorisations);
  // The proxy that serves AGuidService to the other end (held by the list:
  // the caller holds it for the call before anything else runs); raises
  // "Service non recensé %s" when there is none. AObjet: the same proxy
  // seen by its class, which holds it with no virtual call; nil when it has
  // none (held through its interface).
  IProxyServiceInvocable* ProxyServi(const TGUID& AGuidService, TObjetInterfacable*& AObjet);
  // The same when the proxy kept from the last request does not serve it.
  [[gnu::noinline]] IProxyServiceInvocable* ChercherProxyServi(const TGUID& AGuidService, TObjetInterfacable*& AObjet);

  TConnexionBoucleLocale& FConnexion;
  IPtr<TGestionnaireReponsesServicesInvocables> FGestionnaireReponses;
  IPtr<IGestionDonneesAnnexes> FGestionDonneesAnnexes;
  IPtr<IContexteSerialisation> FContexte;
  TListeProxiesServicesInvocables* FListeProxies = nullptr;
  uint32_t FTypeClientDistant = 0;
  IPtr<IAccesseurLectureEcritureSessionCourante> FGestionSessionCourante;
  IPtr<ISessionUtilisateur> FSession;
  // The proxy the last request reached, kept (not held: the list holds it)
  // while the list stays at the generation it was found in, so that the
  // requests that follow for the same service skip the lookup.
  IProxyServiceInvocable* FProxyRetenu = nullptr;
  TObjetInterfacable* FObjetProxyRetenu = nullptr;  // FProxyRetenu by its class, nil if none
  TGUID FGuidRetenu{};
  uint64_t FGenerationRetenue = 0;
};

class TConnexionBoucleLocale : public TObjetInterfacable {
  QL_CLASSE(TConnexionBoucleLocale, TObjetInterfacable)

 public:
  // ATypeClient: the kind of client the calling side presents. The serving
  // side serves AServicesServeur (not owned: it must outlive the calls) with
  // AGestionServeur as its annex-data manager.
  TConnexionBoucleLocale(uint32_t ATypeClient, TListeProxiesServicesInvocables* AServicesServeur = nullptr,
                         IPtr<IGestionDonneesAnnexes> AGestionServeur = nullptr);

  TCoteBoucleLocale& CoteAppelant() const { return *FCoteAppelant; }
  TCoteBoucleLocale& CoteServeur() const { return *FCoteServeur; }
  uint32_t GetTypeClient() const { return FTypeClient; }

  // A new invoker of the calling side's calls, for the proxies of the
  // client; it keeps the connection alive.
  IPtr<IInvocateurService> GetInvocateur();

  // Asks the serving side's proxy-management service for the proxies offered
  // to this client, adds them to AListe with this connection's invoker, and
  // keeps the annex-data manager received as the calling side's. AListe
  // becomes the calling side's services list (GetServices): it must outlive
  // the connection's use.
  void ChargerProxies(TListeProxiesServicesInvocables& AListe);

  // How a call waits for its answer (default: a TAttenteBloquante).
  IPtr<IAttente> GetAttente() const { return FAttente; }
  void SetAttente(const IPtr<IAttente>& AAttente) { FAttente = AAttente; }

  // Sees every message as it is sent, before delivery (traces, tests); while
  // one is set, every call travels as messages.
  using TObservateur = std::function<void(const TCoteBoucleLocale& ADestinataire, const TMessageBoucleLocale&)>;
  void SetObservateur(TObservateur AObservateur) { FObservateur = std::move(AObservateur); }

  // Sends AMessage to ADestinataire; delivers the queue unless a delivery is
  // already running. Raises "La connexion est fermée." once closed. The
  // caller holds a reference to the connection while it sends (an invoker
  // holds its side), which keeps it alive through the delivery.
  void Envoyer(TCoteBoucleLocale& ADestinataire, TMessageBoucleLocale&& AMessage);
  // Queues AMessage without delivering (from destructors); dropped once
  // closed.
  void Poster(TCoteBoucleLocale& ADestinataire, TMessageBoucleLocale AMessage) noexcept;
  // Delivers the messages in transit, in order (re-entrant); their payload
  // blocks are then given back for the next messages (RendreTamponOctets).
  void TraiterMessagesEnAttente();
  bool AucunMessageEnAttente();

  // Ends the connection: drops the messages in transit and ends, failed with
  // AMessage, every call awaited and every callback lent on both sides.
  void Fermer(StringView AMessage);
  bool EstFermee() const { return FFermee; }

  // The connection is handed over to another thread: the next one that
  // sends, delivers or closes on it becomes its thread.
  void DetacherThread() { QL_DETACHER_SEQUENCE(FSequence); }

 protected:
  ~TConnexionBoucleLocale() override;

 private:
  friend class TInvocateurBoucleLocale;
  friend class TCoteBoucleLocale;
  friend class TAbonneSynchroneBoucleLocale;

  struct TMessageEnTransit {
    TCoteBoucleLocale* Destinataire;
    TMessageBoucleLocale Message;
  };
  // A delivery running for the time it lives.
  struct TProfondeurLivraison {
    int32_t& Valeur;
    explicit TProfondeurLivraison(int32_t& AValeur) : Valeur(AValeur) { ++Valeur; }
    ~TProfondeurLivraison() { --Valeur; }
    TProfondeurLivraison(const TProfondeurLivraison&) = delete;
    TProfondeurLivraison& operator=(const TProfondeurLivraison&) = delete;
  };
  // Nothing in transit and nobody to see messages: a message sent now would
  // be the next delivered.
  bool RienEnTransit() const {
    return !FFermee && !FObservateur && FNombreEnTransit.load(std::memory_order_acquire) == 0 &&
           !FTeteHorsFilePresente.load(std::memory_order_acquire);
  }
  bool TraiterUnMessage();
  // Delivers one message taken out of the queue (or never put in it).
  void Livrer(TCoteBoucleLocale& ADestinataire, TMessageBoucleLocale& AMessage);
  void LivrerMessages();

  uint32_t FTypeClient;
  TObjetPossede<TCoteBoucleLocale> FCoteAppelant;
  TObjetPossede<TCoteBoucleLocale> FCoteServeur;
  IPtr<IAttente> FAttente;
  TObservateur FObservateur;
  std::mutex FVerrou;
  // In order from FTeteEnTransit; the block is kept from one message to the
  // next (the queue is empty between calls).
  std::vector<TMessageEnTransit> FEnTransit;
  size_t FTeteEnTransit = 0;
  // The messages in transit, set under FVerrou, read without it by the
  // delivery loop to end without taking the lock.
  std::atomic<size_t> FNombreEnTransit{0};
  // The front of the queue, kept out of it without the lock: a message this
  // connection's thread sends during a delivery (a call's answer) while
  // nothing else is in transit. Every message in FEnTransit came after it.
  // Touched by this connection's thread only; FTeteHorsFilePresente tells
  // the others whether it holds one.
  TMessageEnTransit FTeteHorsFile{};
  std::atomic<bool> FTeteHorsFilePresente{false};
  int32_t FProfondeurTraitement = 0;
  // The payload of the answer being delivered, which the call waiting for
  // it may take instead of copying (the message gives its block back after
  // delivery either way); nil outside such a delivery.
  std::vector<uint8_t>* FChargeCedable = nullptr;
  bool FFermee = false;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

class TAbonneSynchroneBoucleLocale;

// The invoker of one side's calls to the other side.
class TInvocateurBoucleLocale : public TImplemente<TObjetInterfacable, IInvocateurService> {
  QL_CLASSE(TInvocateurBoucleLocale, TObjetInterfacable)

 public:
  explicit TInvocateurBoucleLocale(TCoteBoucleLocale& ACote);

  uint32_t GetTypeClient() override;
  uint32_t GetValeurConnexion() override { return 0; }
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override;
  void Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations, bool AAsynchronePossible) override;

 private:
  // The end of a synchronous call: nothing more goes into the caller's
  // buffer, and the reusable subscriber is free again.
  struct TFinAppel {
    TInvocateurBoucleLocale& Invocateur;
    TAbonneSynchroneBoucleLocale& Abonne;
    bool Reutilisable;
    ~TFinAppel();
  };

  // A call that travels as messages through the connection's queue.
  [[gnu::noinline]] void InvoquerParMessage(std::vector<uint8_t>& AReponse, const TGUID& AGuidService,
                                            int32_t AIndiceMethode, std::span<const uint8_t> AParametres,
                                            uint32_t AAutorisations, bool AAsynchronePossible);
  void AttendreReponse(std::vector<uint8_t>& AReponse, TMessageBoucleLocale&& ARequete,
                       TAbonneSynchroneBoucleLocale& AAbonne, const IPtr<IAbonneReponseServiceInvocable>& AReference);
  // A waited call sent while nothing is in transit and no delivery runs:
  // served at once, its answer written straight into AReponse when it is
  // the next message, else sent after what went meanwhile and waited for.
  void InvoquerDirectement(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                           std::span<const uint8_t> AParametres, uint32_t AAutorisations);
  void AttendreFin(TAbonneSynchroneBoucleLocale& AAbonne, int32_t ANumero);

  TCoteBoucleLocale* FCote;
  IPtr<IInterface> FConnexion;  // keeps the side alive
  // The subscriber of synchronous calls, made once and reused by each call
  // that finds it free (a call made while another waits gets its own).
  IPtr<IAbonneReponseServiceInvocable> FAbonne;
  TAbonneSynchroneBoucleLocale* FAbonneLibre = nullptr;  // FAbonne's object while no call uses it
};

}  // namespace ql
