#include "web/http/ThreadServeurHttp.h"

#include <chrono>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/TraceSimple.h"

namespace ql {

namespace {

class TParamTraiterFinInitialisation final : public TParamAbonneSequenceurServeurHttp {
 public:
  void InvoquerAbonne(IAbonneSequenceurServeurHttp& AAbonne) override { AAbonne.TraiterFinInitialisation(); }
};

class TParamTraiterTrace final : public TParamAbonneSequenceurServeurHttp {
 public:
  explicit TParamTraiterTrace(String ATrace) : FTrace(std::move(ATrace)) {}
  void InvoquerAbonne(IAbonneSequenceurServeurHttp& AAbonne) override { AAbonne.TraiterTrace(FTrace); }

 private:
  const String FTrace;
};

class TParamTraiterErreur final : public TParamAbonneSequenceurServeurHttp {
 public:
  explicit TParamTraiterErreur(String AErreur) : FErreur(std::move(AErreur)) {}
  void InvoquerAbonne(IAbonneSequenceurServeurHttp& AAbonne) override { AAbonne.TraiterErreur(FErreur); }

 private:
  const String FErreur;
};

}  // namespace

// A request's step on the main thread; the I/O thread resumes when the
// operation's block is signalled back, whatever the handling did.
class TParamTraiterRequeteServeurHttp : public TParamGestionServeurHttp {
 public:
  TParamTraiterRequeteServeurHttp(TThreadServeurHttp& AThread, TEchangeServeurHttp* AEchange,
                                  TOverlapped* AOverlapped)
      : FThread(AThread), FSequenceur(*AThread.FSequenceur), FEchange(AEchange), FOverlapped(AOverlapped) {}

  bool InvoquerGestion(IGestionServeurHttp& AGestion) override {
    try {
      Traiter(AGestion);
    } catch (const Exception& e) {
      // The handling's failure becomes the exchange's answer.
      FEchange->RepondreErreur(e.Message());
      NotifierAnnulation();
      throw;
    } catch (...) {
      NotifierAnnulation();
      throw;
    }
    if (FEchange->EstReponseDifferee()) {
      // Signalled back once the reply is completed, or abandoned.
      AGestion.ArmerReponseDifferee(FEchange, [sequenceur = &FSequenceur, overlapped = FOverlapped] {
        sequenceur->SignalerPtrOverlapped(overlapped);
      });
      return true;
    }
    NotifierAnnulation();
    return true;
  }
  void NotifierAnnulation() override { FThread.SignalerRetour(FOverlapped); }

 protected:
  virtual void Traiter(IGestionServeurHttp& AGestion) = 0;

  TThreadServeurHttp& FThread;
  TSequenceurServeurHttp& FSequenceur;
  TEchangeServeurHttp* const FEchange;
  TOverlapped* const FOverlapped;
};

namespace ThreadServeurHttp {
namespace {

class TParamTraiterEntetesRequete final : public TParamTraiterRequeteServeurHttp {
 public:
  using TParamTraiterRequeteServeurHttp::TParamTraiterRequeteServeurHttp;

 protected:
  void Traiter(IGestionServeurHttp& AGestion) override { AGestion.TraiterEntetesRequete(FEchange); }
};

class TParamTraiterCorpsRequete final : public TParamTraiterRequeteServeurHttp {
 public:
  using TParamTraiterRequeteServeurHttp::TParamTraiterRequeteServeurHttp;

 protected:
  void Traiter(IGestionServeurHttp& AGestion) override { AGestion.TraiterCorpsRequete(FEchange); }
};

// A body that came with its headers: the headers are handled as alone
// (their checks and refusals first), then, in the same pass, the body, when
// the headers decided no response and left it direct, and the body is
// within its bound once received. Otherwise the I/O thread goes on as
// after the headers alone.
class TParamTraiterEntetesEtCorpsRequete final : public TParamTraiterRequeteServeurHttp {
 public:
  using TParamTraiterRequeteServeurHttp::TParamTraiterRequeteServeurHttp;

 protected:
  void Traiter(IGestionServeurHttp& AGestion) override {
    AGestion.TraiterEntetesRequete(FEchange);
    if (FEchange->GetStatut() != 0 || FEchange->EstReponseDifferee()) return;
    FEchange->RecevoirCorpsArrive();
    if (FEchange->CorpsDepasseLimite()) return;
    FEchange->SetCorpsTraiteAvecEntetes();
    AGestion.TraiterCorpsRequete(FEchange);
  }
};

}  // namespace
}  // namespace ThreadServeurHttp

// Queues the sequencer's notifications for the main thread. Holds the
// thread without counting it: the thread outlives its sequencer.
class TThreadServeurHttp::TProxyAbonne final : public TImplemente<TObjetInterfacable, IAbonneSequenceurServeurHttp> {
 public:
  explicit TProxyAbonne(TThreadServeurHttp& AThread) : TImplemente(true), FThread(AThread) {}
  void TraiterFinInitialisation() override { FThread.AjouterAbonne(std::make_unique<TParamTraiterFinInitialisation>()); }
  void TraiterTrace(const String& ATrace) override {
    FThread.AjouterAbonne(std::make_unique<TParamTraiterTrace>(ATrace), false);
  }
  void TraiterErreur(const String& AErreur) override {
    FThread.AjouterAbonne(std::make_unique<TParamTraiterErreur>(AErreur));
  }

 private:
  TThreadServeurHttp& FThread;
};

// Queues the request handling for the main thread and answers false: the
// main thread signals the operation back.
class TThreadServeurHttp::TProxyGestion final : public TImplemente<TObjetInterfacable, IGestionOverlappedServeurHttp> {
 public:
  explicit TProxyGestion(TThreadServeurHttp& AThread) : TImplemente(true), FThread(AThread) {}
  bool TraiterEntetesRequete(TEchangeServeurHttp* AEchange, TOverlapped* AOverlapped) override {
    return ConfierEntetes<ThreadServeurHttp::TParamTraiterEntetesRequete>(AEchange, AOverlapped);
  }
  bool TraiterCorpsRequete(TEchangeServeurHttp* AEchange, TOverlapped* AOverlapped) override {
    FThread.AjouterGestion(
        std::make_unique<ThreadServeurHttp::TParamTraiterCorpsRequete>(FThread, AEchange, AOverlapped));
    return false;
  }
  bool TraiterEntetesEtCorpsRequete(TEchangeServeurHttp* AEchange, TOverlapped* AOverlapped) override {
    return ConfierEntetes<ThreadServeurHttp::TParamTraiterEntetesEtCorpsRequete>(AEchange, AOverlapped);
  }
  void AnnulerTraitementsEnCours() override {
    FThread.AjouterGestion(std::make_unique<TParamAnnulerTraitementsEnCours>());
  }

 private:
  // A request whose response is kept is answered here, the others are
  // queued.
  template <typename TParam>
  bool ConfierEntetes(TEchangeServeurHttp* AEchange, TOverlapped* AOverlapped) {
    if (FThread.FReponsesGardees && FThread.FReponsesGardees->Repondre(*AEchange)) return true;
    FThread.AjouterGestion(std::make_unique<TParam>(FThread, AEchange, AOverlapped));
    return false;
  }

  TThreadServeurHttp& FThread;
};

// The sequencer's command block: its signal asks for the stop.
class TThreadServeurHttp::TParamCommandeDemanderArret final : public TParamOperationOverlapped {
 public:
  explicit TParamCommandeDemanderArret(TSequenceurServeurHttp& ASequenceur) : FSequenceur(ASequenceur) {}
  void Terminer(int32_t ACode, uint32_t) override {
    if (ACode != platform::WAIT_TIMEOUT && !FSequenceur.ArretDemande()) FSequenceur.DemanderArret();
  }

 private:
  TSequenceurServeurHttp& FSequenceur;
};

TThreadServeurHttp::TThreadServeurHttp(IPtr<IReveilThread> AReveilService, String APrefixeUrl,
                                       platform::TParametresServeurHttp AParametres,
                                       IPtr<IFabriqueEchangesServeurHttp> AFabriqueEchanges,
                                       uint32_t ADelaiArretMs)
    : TQLThread(std::move(AReveilService), false), FDelaiArretMs(ADelaiArretMs) {
  FSequenceur = std::make_unique<TSequenceurServeurHttp>(std::move(APrefixeUrl), std::move(AParametres),
                                                         std::move(AFabriqueEchanges), Creer<TProxyAbonne>(*this),
                                                         Creer<TProxyGestion>(*this));
  FSequenceur->SetParamCommandes(std::make_unique<TParamCommandeDemanderArret>(*FSequenceur));
}

TThreadServeurHttp::~TThreadServeurHttp() {
  // What was kept goes back first: the I/O thread ends only once it did.
  GrouperRetours(false);
  Terminate();
  // The requests queued for the main thread go back unhandled, so that the
  // I/O thread's loop can end; the thread wakes this wait at each request it
  // queues and when its loop ends. Past the bound the wait goes on (the
  // thread still uses the sequencer), said once on the debug output: a
  // request the main thread holds and never hands back keeps the thread.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(FDelaiArretMs);
  bool signale = false;
  while (FEnExecution.load() && !FBoucleFinie.load()) {
    TPileObjetsEmpilables abonne;
    TPileObjetsEmpilables gestion;
    RecupererParamPourService(abonne, gestion);
    while (auto param = DepilerParamGestionServeurHttp(gestion)) param->NotifierAnnulation();
    if (FReveilArret.Attendre(FDelaiArretMs) || signale ||
        std::chrono::steady_clock::now() < limite)
      continue;
    signale = true;
    try {
      TracerDebug(u"TThreadServeurHttp : le thread d'entrées-sorties ne s'est pas arrêté en %d ms, l'attente continue",
                  static_cast<int32_t>(FDelaiArretMs));
    } catch (...) {
      // A line that cannot be written changes nothing to the wait.
    }
  }
  ArreterEtAttendre();
  {
    platform::TPriseMutex prise(FSectionCritique);
    FPileParamAbonneSequenceur.Vider(true);
    FPileParamGestion.Vider(true);
  }
  FSequenceur->DetruireParamCommandes();
  FSequenceur.reset();
}

void TThreadServeurHttp::Execute() {
  // Against the destructor's Terminate: one of the two sees the other.
  FEnExecution.store(true);
  if (Terminated()) return;
  // Wakes the destructor's wait on every way out.
  struct TFinBoucle {
    TThreadServeurHttp& Thread;
    ~TFinBoucle() {
      Thread.FBoucleFinie.store(true);
      Thread.FReveilArret.Signaler();
    }
  } fin{*this};
  try {
    FSequenceur->Initialiser();
    FSequenceur->Boucler();
  } catch (...) {
    FSequenceur->Finaliser();
    throw;
  }
  FSequenceur->Finaliser();
}

void TThreadServeurHttp::DemanderArret() { FSequenceur->SignalerCommandes(); }

void TThreadServeurHttp::TerminatedSet() { DemanderArret(); }

void TThreadServeurHttp::RecupererParamPourService(TPileObjetsEmpilables& AParamAbonne,
                                                   TPileObjetsEmpilables& AParamGestion) {
  platform::TPriseMutex prise(FSectionCritique);
  AParamAbonne.TransfererDepuis(FPileParamAbonneSequenceur);
  AParamGestion.TransfererDepuis(FPileParamGestion);
  FReveilDu = false;
  FTracesEnAttente = 0;
}

void TThreadServeurHttp::Ajouter(TPileObjetsEmpilables& APile, std::unique_ptr<TObjetEmpilable> AObjet) {
  APile.Empiler(std::move(AObjet));
}

void TThreadServeurHttp::AjouterAbonne(std::unique_ptr<TParamAbonneSequenceurServeurHttp> AParam, bool AReveiller) {
  bool reveiller = false;
  {
    platform::TPriseMutex prise(FSectionCritique);
    Ajouter(FPileParamAbonneSequenceur, std::move(AParam));
    // The traces stay bounded when no request wakes the main thread.
    if (!AReveiller && ++FTracesEnAttente >= kTracesSansReveilServeurHttp) AReveiller = true;
    if (AReveiller) reveiller = !std::exchange(FReveilDu, true);
  }
  if (reveiller) ReveillerThreadPrincipal();
}

void TThreadServeurHttp::AjouterGestion(std::unique_ptr<TParamGestionServeurHttp> AParam) {
  bool reveiller;
  {
    platform::TPriseMutex prise(FSectionCritique);
    Ajouter(FPileParamGestion, std::move(AParam));
    reveiller = !std::exchange(FReveilDu, true);
  }
  // A destructor waiting for the stop hands it back.
  FReveilArret.Signaler();
  if (reveiller) ReveillerThreadPrincipal();
}

void TThreadServeurHttp::GrouperRetours(bool AGrouper) {
  FGrouperRetours = AGrouper;
  if (!AGrouper) EnvoyerRetours();
}

void TThreadServeurHttp::SignalerRetour(TOverlapped* AOverlapped) {
  if (!FGrouperRetours) {
    FSequenceur->SignalerPtrOverlapped(AOverlapped);
    return;
  }
  FRetours.push_back(AOverlapped);
  // A long pass does not hold its first responses to its end.
  if (FRetours.size() >= kRetoursGroupesMaxServeurHttp) EnvoyerRetours();
}

void TThreadServeurHttp::EnvoyerRetours() {
  if (FRetours.empty()) return;
  // In their order, before what the main thread posts next (a stop).
  FSequenceur->SignalerPtrsOverlapped(FRetours);
  FRetours.clear();
}

bool TParamAnnulerTraitementsEnCours::InvoquerGestion(IGestionServeurHttp& AGestion) {
  AGestion.AnnulerTraitementsEnCours();
  return true;
}

std::unique_ptr<TParamAbonneSequenceurServeurHttp> DepilerParamAbonneServeurHttp(TPileObjetsEmpilables& APile) {
  std::unique_ptr<TObjetEmpilable> objet;
  if (!APile.TryDepiler(objet)) return nullptr;
  return std::unique_ptr<TParamAbonneSequenceurServeurHttp>(
      static_cast<TParamAbonneSequenceurServeurHttp*>(objet.release()));
}

std::unique_ptr<TParamGestionServeurHttp> DepilerParamGestionServeurHttp(TPileObjetsEmpilables& APile) {
  std::unique_ptr<TObjetEmpilable> objet;
  if (!APile.TryDepiler(objet)) return nullptr;
  return std::unique_ptr<TParamGestionServeurHttp>(static_cast<TParamGestionServeurHttp*>(objet.release()));
}

}  // namespace ql
