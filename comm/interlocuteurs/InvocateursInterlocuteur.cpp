/*
 * Turns a proxy's call into a request handed to TInterlocuteur::RouterRequete, with the parameters
 * copied and the annex data serialised under the flags the request carries. A call that waits
 * first subscribes to the response manager. The number it gets travels in the request, and the
 * subscriber then serves both as receiver of the response and as end condition of the wait.
 * Callback calls reuse the number the callback was lent under, while notifications and one-way
 * calls send 0 and keep no subscriber. A callback invoker also listens to the interlocutor's
 * events, so that it stops sending once its target is gone.
 */
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"

#include <utility>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "framework/boucle/Attente.h"
#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

namespace ql {

namespace {

// The vector owns its bytes, so a request built from it no longer depends on the memory the
// caller's span points into.
std::vector<uint8_t> OctetsDesParametres(std::span<const uint8_t> AParametres) {
  return std::vector<uint8_t>(AParametres.begin(), AParametres.end());
}

}  // namespace

// ---- TInvocateurInterlocuteur ----

TInvocateurInterlocuteur::TInvocateurInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur, uint32_t ATypeClient,
                                                   bool ASansAttente)
    : TImplemente(true),
      FInterlocuteur(&InterlocuteurRouteur(AInterlocuteur)),
      FTypeClient(ATypeClient),
      FSansAttente(ASansAttente) {}

// Asked of the interlocutor at each call; no context is cached here.
const IPtr<IContexteSerialisation>& TInvocateurInterlocuteur::GetContexteSerialisation() {
  return FInterlocuteur->ContexteSerialisationEffectif();
}

// ---- TInvocateurServiceInterlocuteur ----

TInvocateurServiceInterlocuteur::TInvocateurServiceInterlocuteur(
    const IPtr<IInterlocuteur>& AInterlocuteur, uint32_t ATypeClient, const TGUID& AIdCible, IPtr<IAttente> AAttente,
    IPtr<IGestionAttenteMaxInterlocuteur> AGestionAttenteMax)
    : TInvocateurInterlocuteur(AInterlocuteur, ATypeClient, false),
      FIdCible(AIdCible),
      FAttente(AAttente ? std::move(AAttente) : IPtr<IAttente>(Creer<TAttenteBloquante>())),
      FGestionAttenteMax(std::move(AGestionAttenteMax)) {}

// Two paths share the preparation: a one-way call returns as soon as the request is routed, while
// a waiting call goes through subscribe, send, supervise, wait and withdraw, in that order.
void TInvocateurServiceInterlocuteur::Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService,
                                               int32_t AIndiceMethode, std::span<const uint8_t> AParametres,
                                               uint32_t AAutorisations, bool AAsynchronePossible) {
  TInterlocuteur& interlocuteur = Interlocuteur();
  // Held for the call: the proxy holding this invoker may go meanwhile.
  IPtr<TInvocateurServiceInterlocuteur> garde(this);
  // The source and the annex data are computed before any subscription exists: if the
  // serialisation raises, there is no exchange to end and AReponse is still untouched.
  const TGUID source = interlocuteur.GetIdentifiant();
  const std::vector<uint8_t> annexes = interlocuteur.SerialiserDonneesAnnexes(AAutorisations);
  AReponse.clear();
  // With exchange 0 and no subscriber, an error on the callee's side has no way back to this
  // caller; what RouterRequete itself raises still reaches it.
  if (AAsynchronePossible) {
    interlocuteur.RouterRequete(source, FIdCible, 0, AAutorisations, AGuidService, AIndiceMethode,
                                OctetsDesParametres(AParametres), annexes);
    return;
  }
  const IPtr<IGestionnaireReponsesServicesInvocables> reponses = interlocuteur.GetGestionnaireReponses();
  // The flag is inverted here: with kAutorisationAttenteNonInterrompue set, the subscriber is
  // built with false and its EstAtteinte ignores requests to interrupt.
  IPtr<TAbonneReponseServiceInvocableSynchrone> abonne =
      Creer<TAbonneReponseServiceInvocableSynchrone>((AAutorisations & kAutorisationAttenteNonInterrompue) == 0);
  // Subscribed before the send because the request must carry this number, and because a response
  // that arrives while RouterRequete is still running must already find its subscriber.
  const int32_t numero = reponses->Abonner(abonne);
  // Not a registration of the call's parameters: a failure of a nested
  // call's annex data must not end this wait.
  reponses->OublierAbonnementsRecents();
  // Becomes true only once Ajouter has returned, so neither exit path withdraws a supervision that
  // was not added.
  bool supervise = false;
  try {
    interlocuteur.RouterRequete(source, FIdCible, numero, AAutorisations, AGuidService, AIndiceMethode,
                                OctetsDesParametres(AParametres), annexes);
    if (FGestionAttenteMax) {
      FGestionAttenteMax->Ajouter(IPtr<IInterlocuteur>(&interlocuteur), source, FIdCible, numero, AAutorisations);
      supervise = true;
    }
    // Supervised calls wake every 500 ms; without supervision the period is 0. The callee's
    // exception and the interruption both leave through this call, hence through the handler
    // below.
    abonne->Attendre(AReponse, FAttente, supervise ? kPeriodeAttenteSupervisee : 0);
  } catch (...) {
    // The exchange is over whatever happened: nothing may wait for it any more.
    if (supervise) FGestionAttenteMax->Retirer(IPtr<IInterlocuteur>(&interlocuteur), numero);
    // Ended without failure or message, since the caller gets the exception being rethrown. The
    // exchange may already be over here, as when Attendre raises the callee's exception.
    reponses->Terminer(numero, false, StringView());
    throw;
  }
  // Kept after the try block: if this Retirer raises, the handler does not withdraw the same
  // number a second time.
  if (supervise) FGestionAttenteMax->Retirer(IPtr<IInterlocuteur>(&interlocuteur), numero);
}

// ---- TInvocateurCallbackInterlocuteur ----

// Marks the callback's target gone when its image goes; every other event
// is ignored.
class TAbonneInterlocuteurPourCallback : public TAbonneInterlocuteurSansEffet {
  QL_CLASSE(TAbonneInterlocuteurPourCallback, TAbonneInterlocuteurSansEffet)

 public:
  explicit TAbonneInterlocuteurPourCallback(TInvocateurCallbackInterlocuteur* AInvocateur)
      : FInvocateur(AInvocateur) {}
  // Called by the invoker's destructor. An event delivered later finds a null pointer and is
  // ignored, even if something else still holds this subscriber.
  void Detacher() { FInvocateur = nullptr; }

  void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant) override {
    if (FInvocateur != nullptr && AIdentifiant == FInvocateur->FIdCible) FInvocateur->FCibleDisparue = true;
  }

 private:
  TInvocateurCallbackInterlocuteur* FInvocateur;  // not held: it holds this subscriber
};

// The stored flags join those the callback was lent with and the fixed callback bits: AFlags 0x4
// gives 0x4 | 0x81000 = 0x81004.
TInvocateurCallbackInterlocuteur::TInvocateurCallbackInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur,
                                                                   uint32_t ATypeClient, const TGUID& AIdCible,
                                                                   int32_t ANumero, uint32_t AFlags)
    : TInvocateurInterlocuteur(AInterlocuteur, ATypeClient, true),
      FIdCible(AIdCible),
      FNumero(ANumero),
      FFlags(AFlags | kFlagsInvocateurCallback),
      FAbonnement(Creer<TAbonneInterlocuteurPourCallback>(this)) {
  // Done in the body, once the members are set: an event may arrive from here on, and the
  // subscriber then reads FIdCible and writes FCibleDisparue.
  Interlocuteur().GetAbonnes()->AjouterAbonne(IPtr<IInterface>(FAbonnement));
}

TInvocateurCallbackInterlocuteur::~TInvocateurCallbackInterlocuteur() {
  TInterlocuteur& interlocuteur = Interlocuteur();
  // Detached before anything that can raise, because the subscriber's pointer to this object must
  // be cleared even if RetirerAbonne fails.
  FAbonnement->Detacher();
  // An exception leaving a destructor would end the program, so whatever the withdrawal or the
  // release raises stops here.
  try {
    interlocuteur.GetAbonnes()->RetirerAbonne(IPtr<IInterface>(FAbonnement));
    // The release is a request like the others, under the lent number, but with an empty service
    // GUID, no parameters and the reserved method index. A target already gone gets none.
    if (!FCibleDisparue)
      interlocuteur.RouterRequete(interlocuteur.GetIdentifiant(), FIdCible, FNumero, FFlags, TGUID{},
                                  kIndiceFinAbonnementCallback, {}, interlocuteur.SerialiserDonneesAnnexes(FFlags));
  } catch (...) {
    // A release that cannot go (closed interlocutor, caller gone) is dropped:
    // the caller's side ends the registration when it closes.
  }
}

// Returning normally says nothing about the callback's execution: nothing is awaited, and a call
// to a vanished target returns just as quietly.
void TInvocateurCallbackInterlocuteur::Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService,
                                                int32_t AIndiceMethode, std::span<const uint8_t> AParametres,
                                                uint32_t AAutorisations, bool) {
  AReponse.clear();
  if (FCibleDisparue) return;
  TInterlocuteur& interlocuteur = Interlocuteur();
  // The call's own flags are added to the stored ones: 0x10 with 0x81004 gives 0x81014. The annex
  // data and the request must both see this combined value.
  const uint32_t flags = AAutorisations | FFlags;
  interlocuteur.RouterRequete(interlocuteur.GetIdentifiant(), FIdCible, FNumero, flags, AGuidService, AIndiceMethode,
                              OctetsDesParametres(AParametres), interlocuteur.SerialiserDonneesAnnexes(flags));
}

// ---- TInvocateurNotificationInterlocuteur ----

TInvocateurNotificationInterlocuteur::TInvocateurNotificationInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur,
                                                                           uint32_t ATypeClient)
    : TImplemente(AInterlocuteur, ATypeClient, true) {}

// False leaves the call to Invoquer, also when there is no image but a target is set, since
// Invoquer is what can clear it. The annex data are written on the true path alone, so they are
// not serialised twice.
bool TInvocateurNotificationInterlocuteur::TraiterAppelSansDestinataire(int32_t, uint32_t AAutorisations) {
  TInterlocuteur& interlocuteur = Interlocuteur();
  // The images as Invoquer walks them (the list may be another's).
  if (!interlocuteur.IdentifiantsImages().empty() || interlocuteur.GetIdCibleNotification() != TGUID{}) return false;
  // What the call would do before it looks for an image.
  static_cast<void>(interlocuteur.SerialiserDonneesAnnexes(AAutorisations | kFlagsInvocateurNotification));
  return true;
}

void TInvocateurNotificationInterlocuteur::Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService,
                                                    int32_t AIndiceMethode, std::span<const uint8_t> AParametres,
                                                    uint32_t AAutorisations, bool) {
  AReponse.clear();
  TInterlocuteur& interlocuteur = Interlocuteur();
  // The notification target serves one notification only.
  struct TFinCiblage {
    TInterlocuteur& Interlocuteur;
    bool Ciblee;
    // Runs on every exit from Invoquer, exceptions included. The object is built before the annex
    // data are serialised, so a failure there clears the target too.
    ~TFinCiblage() {
      if (Ciblee) Interlocuteur.SetIdCibleNotification(TGUID{});
    }
  } finCiblage{interlocuteur, (AAutorisations & kMessageNotificationCiblee) != 0};
  const uint32_t flags = AAutorisations | kFlagsInvocateurNotification;
  // Serialised once and shared by all the images, and even when there is none, so that its checks
  // apply in every case.
  const std::vector<uint8_t> annexes = interlocuteur.SerialiserDonneesAnnexes(flags);
  // Copied once, for the first image that may receive it: none may.
  std::vector<uint8_t> parametres;
  bool copies = false;
  for (const TGUID& image : interlocuteur.IdentifiantsImages()) {
    if (!interlocuteur.AutoriserEnvoiNotification(image, flags)) continue;
    // std::exchange returns the old value, so the copy is made at the first allowed image only.
    // With A refused, then B and C allowed, it is made at B and reused for C.
    if (!std::exchange(copies, true)) parametres = OctetsDesParametres(AParametres);
    // An exception here ends the loop: the images after this one are not sent the notification.
    interlocuteur.RouterRequete(interlocuteur.GetIdentifiant(), image, 0, flags, AGuidService, AIndiceMethode,
                                parametres, annexes);
  }
}

// ---- TFabriqueInvocateursInterlocuteurs ----

TFabriqueInvocateursInterlocuteurs::TFabriqueInvocateursInterlocuteurs(
    uint32_t ATypeClient, IPtr<IAttente> AAttente, IPtr<IGestionAttenteMaxInterlocuteur> AGestionAttenteMax)
    : TImplemente(true),
      FTypeClient(ATypeClient),
      FAttente(AAttente ? std::move(AAttente) : IPtr<IAttente>(Creer<TAttenteBloquante>())),
      FGestionAttenteMax(std::move(AGestionAttenteMax)) {}

// AFlags matters to callback invokers alone. The service invokers share this factory's wait and
// supervision objects.
IPtr<IInvocateurService> TFabriqueInvocateursInterlocuteurs::CreerInvocateur(
    const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdCible, int32_t ANumeroEchange, uint32_t AFlags) {
  // 0 is the number sent when no answer is expected, so it cannot designate a lent callback; any
  // other value, negative ones included, does.
  if (ANumeroEchange != 0)
    return Creer<TInvocateurCallbackInterlocuteur>(AInterlocuteur, FTypeClient, AIdCible, ANumeroEchange, AFlags);
  return Creer<TInvocateurServiceInterlocuteur>(AInterlocuteur, FTypeClient, AIdCible, FAttente, FGestionAttenteMax);
}

IPtr<IInvocateurService> CreerInvocateurNotificationInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur,
                                                                  uint32_t ATypeDeClient) {
  return Creer<TInvocateurNotificationInterlocuteur>(AInterlocuteur, ATypeDeClient);
}

// ---- TAbonneReponseServiceInvocableSynchrone ----

TAbonneReponseServiceInvocableSynchrone::TAbonneReponseServiceInvocableSynchrone(bool AInterruptible)
    : TImplemente(true), FInterruptible(AInterruptible) {}

// Stores the bytes without ending the wait: FTermine is set by SurFin or by an interruption, so a
// response must be followed by SurFin.
void TAbonneReponseServiceInvocableSynchrone::SurReponse(int32_t, int64_t, const std::vector<uint8_t>& AReponse,
                                                         uint32_t, const IPtr<IContexteSerialisation>&) {
  FResultat = AReponse;
}

// Does not end the wait either. A stored exception takes precedence over a stored result when
// Attendre finishes.
void TAbonneReponseServiceInvocableSynchrone::SurException(std::unique_ptr<Exception> AException) {
  FException = std::move(AException);
}

// The first end counts. After an interruption a late end changes nothing. An exception already
// received is kept: SurException(E) then SurFin(true, "x") leaves E, while SurFin(true, "x") alone
// stores Exception("x").
void TAbonneReponseServiceInvocableSynchrone::SurFin(bool AEchec, StringView AMessage) {
  if (FTermine) return;
  FTermine = true;
  if (AEchec && !FException) FException = std::make_unique<Exception>(String(AMessage));
}

// The wait's test, which AForcer turns into a request to interrupt. A call already finished keeps
// its outcome, and a non-interruptible one returns false until SurFin comes.
bool TAbonneReponseServiceInvocableSynchrone::EstAtteinte(bool AForcer, bool) {
  if (AForcer && FInterruptible && !FTermine) {
    FInterrompu = true;
    FTermine = true;
  }
  return FTermine;
}

void TAbonneReponseServiceInvocableSynchrone::Attendre(std::vector<uint8_t>& AResultat, const IPtr<IAttente>& AAttente,
                                                       int64_t APeriode) {
  // The end may have come during the send, in which case there is nothing to wait for.
  if (!FTermine) AAttente->Attendre(IPtr<IConditionFinDAttente>(this), APeriode);
  // Tested before the interruption: an error received before the wait was interrupted is reported
  // rather than EAbort.
  if (FException) LeverException(*FException);
  if (FInterrompu) throw EAbort(ChargerChaineRessource(InvocateursInterlocuteur_RS_AttenteInterrompue));
  // Moved out, so this serves one call. An end without failure or response gives an empty result.
  AResultat = std::move(FResultat);
}

}  // namespace ql
