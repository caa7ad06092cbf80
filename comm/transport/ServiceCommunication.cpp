/*
 * Switches a communication service on and off and delivers its channel events to subscribers. The
 * channel side pushes actions onto an outer stack under a mutex; a pass of Executer moves them to
 * an inner stack and runs them on the internal subscriber, which updates the active state or
 * forwards the event. A switch subscribes a temporary condition, asks for the start or stop, then
 * waits while the condition itself runs passes. Requests travel the other way, through the
 * sequencer proxy of the thread or main-loop object. Passes must be bracketed by Entrer and
 * Sortir, which keep them from nesting.
 */
#include "comm/transport/ServiceCommunication.h"

#include <exception>
#include <limits>
#include <utility>

#include "comm/transport/CommunicationBouclePrincipale.h"
#include "comm/transport/ThreadCommunication.h"
#include "framework/base/Exception.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/BouclePrincipale.h"

namespace ql {

namespace {

// How often a stop checks its deadline while it waits.
constexpr int64_t kPeriodeVerificationArretServiceCommMs = 50;
// A marker tested by equality, so that a wait without deadline skips the clock comparison.
constexpr int64_t kAucuneEcheanceServiceComm = std::numeric_limits<int64_t>::max();

// Runs one processing pass of AService unless one is already running: a
// wait for the service's own events then ends even when no idle processing
// runs the service.
void ExecuterPassageServiceComm(IServiceQuorlane& AService) {
  // Refused when called from inside a pass, for instance by a subscriber that switches the
  // service; Sortir must not run then, since no entry was taken.
  if (!AService.Entrer()) return;
  // Gives the entry back even when Executer throws; otherwise Entrer would refuse every later
  // pass.
  struct TSortie {
    IServiceQuorlane& Service;
    ~TSortie() { Service.Sortir(); }
  } sortie{AService};
  AService.Executer();
}

// Ends the wait of an activation or a stop, collecting the errors reported
// before the activation.
class TConditionAttenteActivationServiceCommunication final
    : public TImplemente<TObjetInterfacable, IConditionFinDAttente, IAbonneCommunication> {
 public:
  TConditionAttenteActivationServiceCommunication(bool AActiver, IServiceQuorlane& AService,
                                                  IPtr<IHorlogeTicks> AHorloge)
      : TImplemente(true), FActiver(AActiver), FService(AService), FHorloge(std::move(AHorloge)) {}

  // 0: no deadline. A new deadline lets a wait that ended on the previous one
  // go on until the thread ends.
  void SetDelai(int64_t ADelaiMs) {
    // The deadline is an absolute tick: at tick 10000, a delay of 3000 gives 13000.
    FEcheance = ADelaiMs == 0 ? kAucuneEcheanceServiceComm : FHorloge->GetTickCountMs() + ADelaiMs;
    // Only an end caused by the deadline is undone. A wait ended by a real deactivation stays
    // ended.
    if (FFaitParEcheance) FFait = FFaitParEcheance = false;
  }
  void LeverErreur() const {
    if (FErreur) throw Exception(FTexteErreur);
  }

  // The pass comes first because it may deliver the awaited event, which sets FFait through the
  // subscriber methods below; the tests after it therefore read FFait again.
  bool EstAtteinte(bool AForcer, bool) override {
    if (!FFait) ExecuterPassageServiceComm(FService);
    // A forced wait gives up on an activation with an error, but a stop goes on waiting for its
    // deactivation or its deadline.
    if (!FFait && AForcer && FActiver) Terminer(ChargerChaineRessource(Attente_RS_ArretApplicationEnCours));
    if (!FFait && FEcheance != kAucuneEcheanceServiceComm && FHorloge->GetTickCountMs() >= FEcheance) {
      Terminer(ChargerChaineRessource(ServiceCommunication_RS_DelaiOuvertureDepasse));
      FFaitParEcheance = true;
    }
    return FFait;
  }

  // An activation delivered late, during a stop, does not end the wait for the deactivation.
  void TraiterActivation() override {
    if (FActiver) FFait = true;
  }
  void TraiterDesactivation() override {
    // An activation already seen ended the wait: a later deactivation is no
    // failure to open.
    if (FActiver && !FFait) Terminer(ChargerChaineRessource(ServiceCommunication_RS_EchecOuvertureCanal));
    FFait = true;
    // The end is now a real one, so a later SetDelai must not reopen the wait.
    FFaitParEcheance = false;
  }
  // Errors are gathered without ending the wait: "A" then "B" gives two lines. If a deactivation
  // follows, Terminer keeps this text rather than the general failure message.
  void TraiterErreur(uint64_t, const String& AMessage, int32_t) override {
    if (!FActiver || FFait) return;
    if (FErreur) FTexteErreur += u"\r\n";
    FTexteErreur += AMessage;
    FErreur = true;
  }
  void TraiterOuvertureCanal(uint64_t, const String&) override {}
  void TraiterFermetureCanal(uint64_t) override {}
  void TraiterEnvoiDonnees(uint64_t, int32_t) override {}
  void TraiterReceptionDonnees(uint64_t, std::vector<uint8_t>&) override {}
  void TraiterTrace(const String&) override {}

 private:
  // Records AMessage (when no error was recorded) and ends the wait.
  void Terminer(const String& AMessage) {
    if (!FErreur) {
      FTexteErreur = AMessage;
      FErreur = true;
    }
    FFait = true;
  }

  bool FFait = false;
  const bool FActiver;
  int64_t FEcheance = kAucuneEcheanceServiceComm;
  bool FErreur = false;
  String FTexteErreur;
  // Tells an end by deadline, which SetDelai may undo, from an end by event, which is final.
  bool FFaitParEcheance = false;
  IServiceQuorlane& FService;
  IPtr<IHorlogeTicks> FHorloge;
};

// Ends once the pending work of a service switched off has been processed.
class TConditionAttenteArretServiceCommunication final
    : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConditionAttenteArretServiceCommunication(IServiceCommunication& AService)
      : TImplemente(true), FService(AService) {}
  // Both arguments are ignored, so a forced wait still drains the pending work.
  bool EstAtteinte(bool, bool) override {
    if (!FFait) ExecuterPassageServiceComm(FService);
    // Pending means GetActif true with the communication inactive. Once nothing is pending the
    // wait ends; it also ends if a drained event activated the service again, since GetActif would
    // then stay true. The result is recomputed at each call.
    FFait = !(FService.GetActif() && !FService.GetActifCommunication());
    return FFait;
  }

 private:
  IServiceCommunication& FService;
  bool FFait = false;
};

}  // namespace

// Delivers the thread's events: activation and deactivation change the
// service's state, the others go to the subscribers as they are.
class TServiceCommunication::TAbonneInterne final : public TImplemente<TObjetInterfacable, IAbonneCommunication> {
 public:
  explicit TAbonneInterne(TServiceCommunication& AService) : TImplemente(true), FService(AService) {}
  void TraiterActivation() override {
    // Set before the subscribers are told, so that one reading GetActifCommunication in its
    // handler sees true.
    FService.FActif = true;
    FService.Abonnes().TraiterActivation();
  }
  // Goes through the virtual TerminerThread, so a derived service can release its channel side
  // before the state is cleared and the subscribers are told.
  void TraiterDesactivation() override { FService.TerminerThread(); }
  void TraiterOuvertureCanal(uint64_t ACanal, const String& ANomCanal) override {
    FService.Abonnes().TraiterOuvertureCanal(ACanal, ANomCanal);
  }
  void TraiterFermetureCanal(uint64_t ACanal) override { FService.Abonnes().TraiterFermetureCanal(ACanal); }
  void TraiterEnvoiDonnees(uint64_t ACanal, int32_t AIdEchange) override {
    FService.Abonnes().TraiterEnvoiDonnees(ACanal, AIdEchange);
  }
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) override {
    FService.Abonnes().TraiterReceptionDonnees(ACanal, ADonnees);
  }
  void TraiterErreur(uint64_t ACanal, const String& AMessage, int32_t AGravite) override {
    FService.Abonnes().TraiterErreur(ACanal, AMessage, AGravite);
  }
  void TraiterTrace(const String& ATrace) override { FService.Abonnes().TraiterTrace(ATrace); }

 private:
  TServiceCommunication& FService;
};

class TServiceCommunication::TRecepteurActions final
    : public TImplemente<TObjetInterfacable, IAvecPileActionsAbonneCommunication> {
 public:
  explicit TRecepteurActions(TServiceCommunication& AService) : TImplemente(true), FService(AService) {}
  void EmpilerAction(std::unique_ptr<TActionAbonneCommunication> AAction) override {
    FService.EmpilerActionAbonne(std::move(AAction));
  }

 private:
  TServiceCommunication& FService;
};

// Both subscriber lists share FPileInvocations, which Executer processes at the start of a pass.
// It is declared before them in the class, so it exists when they are created.
TServiceCommunication::TServiceCommunication(IPtr<IAttente> AAttente, IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(true),
      FAttente(std::move(AAttente)),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))),
      FPileInvocations(std::make_shared<TPileInvocationsMultiples>()),
      FAbonnes(TInvocateurMultiple::CreerInvocateur<IAbonneCommunication>(geiAbandonner, FPileInvocations)),
      FAbonnesDemandesDifferees(
          TInvocateurMultiple::CreerInvocateur<IAbonneServiceAvecDemandesDifferees>(geiAbandonner, FPileInvocations)),
      FInvocateurAbonnes(FAbonnes->InvocateurDe<IAbonneCommunication>()),
      FInvocateurDemandesDifferees(FAbonnesDemandesDifferees->InvocateurDe<IAbonneServiceAvecDemandesDifferees>()),
      FAbonneInterne(Creer<TAbonneInterne>(*this)),
      FRecepteurActions(Creer<TRecepteurActions>(*this)) {}

TServiceCommunication::~TServiceCommunication() = default;

bool TServiceCommunication::GetActif() { return FActif || ExisteTraitementEnCours(); }

// Pending work is drained even when the communication was already inactive and the first call
// returned at once.
void TServiceCommunication::SetActif(bool AActif) {
  SetActifCommunication(AActif);
  if (!AActif && GetActif())
    FAttente->Attendre(Creer<TConditionAttenteArretServiceCommunication>(*this), kPeriodeVerificationArretServiceCommMs);
}

// The order matters: kind 0 is notified before the stacked actions, kind 1 after them. A kind 1
// request signalled while an action runs is thus served in the same pass, a kind 0 one in the
// next. Returns true when nothing is left pending.
bool TServiceCommunication::Executer() {
  FPileInvocations->Traiter();
  // Cleared before the call, so a request signalled again by the subscriber is kept for the next
  // pass.
  if (FDemandeDifferee[0]) {
    FDemandeDifferee[0] = false;
    FInvocateurDemandesDifferees->TraiterDemandeDifferee(0);
  }
  TraiterActionsEmpilees();
  if (FDemandeDifferee[1]) {
    FDemandeDifferee[1] = false;
    FInvocateurDemandesDifferees->TraiterDemandeDifferee(1);
  }
  return !ExisteTraitementEnCours();
}

// The count stays at 0 or 1: a second entry is refused, not nested.
bool TServiceCommunication::Entrer() {
  if (FNombreEntrees > 0) return false;
  ++FNombreEntrees;
  return true;
}

void TServiceCommunication::Sortir() {
  if (FNombreEntrees > 0) --FNombreEntrees;
}

void TServiceCommunication::SetActifCommunication(bool AActif) {
  // Without a change of state nothing is subscribed, started or awaited.
  if (AActif == FActif) return;
  auto condition = Creer<TConditionAttenteActivationServiceCommunication>(AActif, *this, FHorloge);
  const IPtr<IInterface> abonne(condition);
  // Subscribed before the start or stop is asked for, so the condition cannot miss the resulting
  // event.
  FAbonnes->AjouterAbonne(abonne);
  // Unsubscribes on every way out, including the exception LeverErreur raises. Declared after
  // abonne, it is destroyed first, while its reference is still valid.
  struct TRetrait {
    IInvocateurMultipleInterface& Abonnes;
    const IPtr<IInterface>& Abonne;
    ~TRetrait() { Abonnes.RetirerAbonne(Abonne); }
  } retrait{*FAbonnes, abonne};

  if (AActif) {
    // No deadline is set for an opening: the wait ends on activation, deactivation or a forced
    // end.
    DemarrerThread();
    FAttente->Attendre(condition, kPeriodeVerificationArretServiceCommMs);
    condition->LeverErreur();
    return;
  }
  // First an ordinary stop, with a limited time for the deactivation to arrive.
  DemanderArretThread(false);
  condition->SetDelai(kDelaiArretServiceCommunicationMs);
  FAttente->Attendre(condition, kPeriodeVerificationArretServiceCommMs);
  // Still active after the first wait: the closing is forced, and SetDelai(0) reopens the expired
  // condition so the second wait has no deadline.
  if (FActif) {
    DemanderArretThread(true);
    condition->SetDelai(0);
    FAttente->Attendre(condition, kPeriodeVerificationArretServiceCommMs);
  }
}

// Only sets a flag, so repeated signals before a pass give one notification. Other kinds are
// ignored.
void TServiceCommunication::SignalerDemandeDifferee(uint8_t AGenre) {
  if (AGenre < 2) FDemandeDifferee[AGenre] = true;
}

int32_t TServiceCommunication::NouvelIdEchange() {
  // Reset before the increment, because signed overflow is undefined: after 2147483647 the next
  // result is 1.
  if (FDernierIdEchange == std::numeric_limits<int32_t>::max()) FDernierIdEchange = 0;
  return ++FDernierIdEchange;
}

void TServiceCommunication::DemarrerThread() {
  if (TServicesApplication::GetArretEnCours(dsiIdle)) throw CreerExceptionArretApplication();
}

void TServiceCommunication::TerminerThread() {
  // Cleared before the notification, so a subscriber that switches the service on from its handler
  // is not turned away by the equality test in SetActifCommunication.
  FActif = false;
  Abonnes().TraiterDesactivation();
}

bool TServiceCommunication::ExisteTraitementEnCours() { return FDemandeDifferee[0] || FDemandeDifferee[1]; }

// The receiver the communication thread's proxy pushes into.
class TServiceCommPointDAttache::TRecepteurActionsThread final
    : public TImplemente<TObjetInterfacable, IAvecPileActionsAbonneCommunication> {
 public:
  explicit TRecepteurActionsThread(TServiceCommPointDAttache& AService) : TImplemente(true), FService(AService) {}
  void EmpilerAction(std::unique_ptr<TActionAbonneCommunication> AAction) override {
    FService.EmpilerActionDuThread(std::move(AAction));
  }

 private:
  TServiceCommPointDAttache& FService;
};

// The place of execution is fixed here for the object's life: Automatique depends on the thread
// that runs this constructor, the two other values do not.
TServiceCommPointDAttache::TServiceCommPointDAttache(IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                                     IPtr<IAttente> AAttente, bool AEncapsulerMessagesEnModeFlux,
                                                     IPtr<IHorlogeTicks> AHorloge,
                                                     ExecutionServiceCommunication AExecution)
    : TServiceCommunication(std::move(AAttente), std::move(AHorloge)),
      FPointDAttache(std::move(APointDAttache)),
      FEncapsulerMessagesEnModeFlux(AEncapsulerMessagesEnModeFlux),
      FSurBouclePrincipale(AExecution == ExecutionServiceCommunication::BouclePrincipale ||
                           (AExecution == ExecutionServiceCommunication::Automatique &&
                            TBouclePrincipale::EstThreadPrincipal())),
      FRecepteurActionsThread(Creer<TRecepteurActionsThread>(*this)) {
  // Bound in the body because FJeton, the last member, is not yet constructed while the
  // initialiser list sets the others.
  if (FSurBouclePrincipale) FPasseBoucle = FJeton.Lier([this] { ExecuterPasseBoucle(); });
}

// The switch-off has to happen at this level: in the base destructor, virtual calls would no
// longer reach this class's overrides.
TServiceCommPointDAttache::~TServiceCommPointDAttache() {
  try {
    // An activation delivered while the pending work drains makes the
    // service active again: it is switched off until nothing is left.
    do SetActif(false);
    while (GetActif());
  } catch (...) {
    // Freeing goes on: the thread is stopped below whatever a subscriber did.
  }
  // No pass runs any more: what the end below reports stays in the stacks.
  FJeton.Revoquer();
  // Whatever is still pushed during this release finds the stacks and their mutex alive, since
  // members are destroyed only after this body.
  FThread.reset();
  FCommunicationBoucle.reset();
}

void TServiceCommPointDAttache::DemarrerThread() {
  // Called first, so that its exception leaves nothing created.
  TServiceCommunication::DemarrerThread();
  // Starting again while the channels are served does nothing.
  if (CanauxServis()) return;
  auto proxy = Creer<TProxyAbonneCommunication>(FRecepteurActionsThread);
  if (FSurBouclePrincipale) {
    FCommunicationBoucle = std::make_unique<TCommunicationBouclePrincipale>(FPointDAttache, proxy,
                                                                            FEncapsulerMessagesEnModeFlux);
    // The object is stored before it starts, so CanauxServis and ProxyRequetes already see it
    // during the start.
    FCommunicationBoucle->Demarrer();
    return;
  }
  FThread.reset(new TThreadCommunication(Attente(), FPointDAttache, proxy, FEncapsulerMessagesEnModeFlux));
  FThread->Start();
}

TProxySequenceurCommunication* TServiceCommPointDAttache::ProxyRequetes() {
  if (FThread) return &FThread->ProxySequenceur();
  if (FCommunicationBoucle) return &FCommunicationBoucle->ProxySequenceur();
  return nullptr;
}

bool TServiceCommPointDAttache::ServiceCanauxTermine() const {
  if (FThread) return FThread->EstTermine();
  return FCommunicationBoucle && FCommunicationBoucle->EstTermine();
}

// Without a thread or main-loop object the request is dropped.
void TServiceCommPointDAttache::DemanderArretThread(bool AForcerFermeture) {
  if (TProxySequenceurCommunication* proxy = ProxyRequetes()) proxy->DemanderArret(AForcerFermeture);
}

void TServiceCommPointDAttache::DemanderEnvoiDonneesThread(uint64_t ACanal, std::vector<uint8_t>& ADonnees,
                                                           int32_t AIdEchange) {
  if (TProxySequenceurCommunication* proxy = ProxyRequetes())
    proxy->DemanderEnvoiDonnees(ACanal, ADonnees, AIdEchange);
  else
    ADonnees.clear();
}

void TServiceCommPointDAttache::DemanderFermetureCanalThread(uint64_t ACanal, const String& ARaison,
                                                             int32_t AGravite) {
  if (TProxySequenceurCommunication* proxy = ProxyRequetes()) proxy->DemanderFermetureCanal(ACanal, ARaison, AGravite);
}

// Errors are reported before the base class announces the deactivation: a waiting activation thus
// records the real cause, and the general opening failure is used only when there is none.
void TServiceCommPointDAttache::TerminerThread() {
  // The exception that ended the thread or the main-loop service, told on
  // channel -1.
  auto signaler = [this](auto& AService) {
    // AttendreArret passes on the exception that ended the service; caught here, it becomes an
    // error event and the shutdown goes on.
    try {
      AService.AttendreArret();
    } catch (const std::exception& e) {
      Abonnes().TraiterErreur(kCanalAucun, MessageException(e), 0);
    }
  };
  // Moved to a local first, so that a subscriber called from signaler finds the channels no longer
  // served, and a nested call does not handle the same thread twice.
  if (TThreadPossede<TThreadCommunication> thread = std::move(FThread)) {
    signaler(*thread);
    thread.reset();
  }
  if (std::unique_ptr<TCommunicationBouclePrincipale> communication = std::move(FCommunicationBoucle)) {
    signaler(*communication);
    communication.reset();
  }
  TServiceCommunication::TerminerThread();
}

void TServiceCommPointDAttache::EmpilerActionAbonne(std::unique_ptr<TActionAbonneCommunication> AAction) {
  EmpilerActionDuThread(std::move(AAction));
}

void TServiceCommPointDAttache::EmpilerActionDuThread(std::unique_ptr<TActionAbonneCommunication> AAction) {
  bool etaitVide;
  {
    std::lock_guard verrou(FSectionCritique);
    // Read under the same lock as the push, so exactly one push sees the stack empty. Three events
    // arriving before a pass cause one wake-up; once a pass has emptied the stack, the next push
    // wakes again.
    etaitVide = FPileExterne.EstVide();
    FPileExterne.Empiler(std::move(AAction));
    FAucuneActionEmpilee = false;
  }
  // The lock is already released here, as the pass being woken takes the same non-recursive mutex.
  if (etaitVide) {
    FNombreReveilsBoucle.fetch_add(1, std::memory_order_relaxed);
    // On the main loop, the pass runs in the turn that brought the events.
    if (FSurBouclePrincipale)
      TBouclePrincipale::Poster(FPasseBoucle);
    else
      Attente()->Reveiller(nullptr);
  }
}

void TServiceCommPointDAttache::ExecuterPasseBoucle() {
  if (!Entrer()) {
    // Remembered rather than lost: Sortir posts the pass again once the running one ends.
    FPasseDemandee = true;
    return;
  }
  // Actions already moved to FPileInterne trigger no wake-up of their own, since only a push onto
  // an empty FPileExterne does.
  bool actionsRestantes = false;
  try {
    static_cast<void>(Executer());
  } catch (const Exception&) {
    // Dropped, as the idle processing drops it; the actions left after the
    // one that raised get a pass of their own.
    actionsRestantes = !FPileInterne.EstVide();
  } catch (...) {
    // Other exceptions go on to the caller, but the entry is given back first so later passes can
    // run.
    Sortir();
    throw;
  }
  Sortir();
  if (actionsRestantes) TBouclePrincipale::Poster(FPasseBoucle);
}

void TServiceCommPointDAttache::Sortir() {
  // The entry is released before posting, so the new pass can get in.
  TServiceCommunication::Sortir();
  if (FPasseDemandee && FSurBouclePrincipale) {
    FPasseDemandee = false;
    TBouclePrincipale::Poster(FPasseBoucle);
  }
}

// Takes the waiting actions in one batch under the lock, then runs them without it, so the thread
// can keep pushing meanwhile. FPileInterne is a member, so actions left behind by an exception
// stay for the next pass.
void TServiceCommPointDAttache::TraiterActionsEmpilees() {
  bool aucuneAction;
  {
    std::lock_guard verrou(FSectionCritique);
    FPileInterne.TransfererDepuis(FPileExterne);
    // From here on, true means nothing has been pushed since this transfer.
    FAucuneActionEmpilee = true;
  }
  std::unique_ptr<TObjetEmpilable> action;
  while (FPileInterne.TryDepiler(action)) {
    static_cast<TActionAbonneCommunication&>(*action).Executer(AbonneInterne());
    action.reset();
  }
  {
    // An action pushed while the loop ran has set the flag back to false; ending the service is
    // then left to a later pass, which runs that action first.
    std::lock_guard verrou(FSectionCritique);
    aucuneAction = FAucuneActionEmpilee;
  }
  if (ServiceCanauxTermine() && aucuneAction) TerminerThread();
}

bool TServiceCommPointDAttache::ExisteTraitementEnCours() {
  // FPileInterne is read without the lock because only passes fill and empty it; the communication
  // thread touches FPileExterne and the flag.
  if (TServiceCommunication::ExisteTraitementEnCours() || !FPileInterne.EstVide()) return true;
  std::lock_guard verrou(FSectionCritique);
  return !FAucuneActionEmpilee;
}

}  // namespace ql
