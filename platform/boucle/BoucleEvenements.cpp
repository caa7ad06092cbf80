#include "platform/boucle/BoucleEvenements.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include "platform/boucle/BoucleEvenementsAsio.h"
#include "platform/boucle/SignauxArretPrecoces.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql::platform {

namespace asio = boost::asio;

struct TBoucleEvenements::TEtat {
  asio::io_context Contexte{1};  // one thread runs it: no locking between handlers
  // Keeps the loop waiting for work when its queue is empty, instead of
  // returning at once.
  asio::executor_work_guard<asio::io_context::executor_type> Garde{Contexte.get_executor()};

  std::map<TIdMinuterie, std::unique_ptr<asio::steady_timer>> Minuteries;
  TIdMinuterie DernierIdMinuterie = 0;

  std::optional<asio::signal_set> Signaux;
  std::vector<int> SignauxInstalles;
  TGestionSignal GestionSignal;

  // The loop's thread: bound by the first run or timer, not by the
  // construction, since an owner may build the loop for a thread it starts.
  QL_VERIFICATEUR_SEQUENCE(Sequence);

  void AttendreSignal() {
    Signaux->async_wait([this](const boost::system::error_code& AErreur, int ASignal) {
      if (AErreur) return;  // removed or replaced
      AttendreSignal();  // re-armed first: the handler may remove the signals
      // A copy: the handler may replace or remove itself while it runs.
      const TGestionSignal gestion = GestionSignal;
      if (gestion) gestion(ASignal);
    });
  }

  void RetirerSignaux() {
    if (!Signaux) return;
    // Removing the last registration of a signal gives it back SIG_DFL.
    boost::system::error_code ignoree;
    Signaux->clear(ignoree);
    Signaux->cancel(ignoree);
    Signaux.reset();
    SignauxInstalles.clear();
    GestionSignal = nullptr;
  }
};

TBoucleEvenements::TBoucleEvenements() : FEtat(std::make_unique<TEtat>()) {}

// Not checked: the last owner may free the loop on another thread once the
// loop's thread has ended.
TBoucleEvenements::~TBoucleEvenements() {
  FEtat->RetirerSignaux();
  FEtat->Minuteries.clear();
}

void TBoucleEvenements::Poster(TTravail ATravail) {
  asio::post(FEtat->Contexte, std::move(ATravail));
}

size_t TBoucleEvenements::ExecuterPrets() {
  QL_VERIFIER_SEQUENCE(FEtat->Sequence);
  return FEtat->Contexte.poll();
}

size_t TBoucleEvenements::ExecuterPendant(int64_t ADelaiMaxMs) {
  QL_VERIFIER_SEQUENCE(FEtat->Sequence);
  // No delay: what is ready, without waiting (a wait of 0 ms would end
  // before running anything).
  if (ADelaiMaxMs == 0) return FEtat->Contexte.poll();
  // A first handler ready now runs at once; the readiness of the loop's
  // sockets and timers is asked for once per call, by the wait itself.
  size_t executes = ADelaiMaxMs < 0 ? FEtat->Contexte.run_one()
                                    : FEtat->Contexte.run_one_for(std::chrono::milliseconds(ADelaiMaxMs));
  if (executes > 0) executes += FEtat->Contexte.poll();
  return executes;
}

void TBoucleEvenements::Reveiller() {
  // An empty handler: running it is what ends the wait.
  asio::post(FEtat->Contexte, [] {});
}

TBoucleEvenements::TIdMinuterie TBoucleEvenements::ProgrammerMinuterie(int64_t ADelaiMs,
                                                                       TTravail ATravail) {
  QL_VERIFIER_SEQUENCE(FEtat->Sequence);
  const TIdMinuterie id = ++FEtat->DernierIdMinuterie;
  auto minuterie = std::make_unique<asio::steady_timer>(FEtat->Contexte);
  minuterie->expires_after(std::chrono::milliseconds(ADelaiMs > 0 ? ADelaiMs : 0));
  minuterie->async_wait([this, id, travail = std::move(ATravail)](const boost::system::error_code& AErreur) mutable {
    // A timer cancelled after its expiry was queued has left the table: its
    // work must not run then either.
    if (AErreur || FEtat->Minuteries.erase(id) == 0) return;
    travail();
  });
  FEtat->Minuteries.emplace(id, std::move(minuterie));
  return id;
}

bool TBoucleEvenements::AnnulerMinuterie(TIdMinuterie AId) {
  QL_VERIFIER_SEQUENCE(FEtat->Sequence);
  auto trouvee = FEtat->Minuteries.find(AId);
  if (trouvee == FEtat->Minuteries.end()) return false;
  // The timer object goes with its entry: asio completes its wait with
  // operation_aborted, and the handler holds no reference to it.
  FEtat->Minuteries.erase(trouvee);
  return true;
}

size_t TBoucleEvenements::NombreMinuteriesEnCours() const {
  QL_VERIFIER_SEQUENCE(FEtat->Sequence);
  return FEtat->Minuteries.size();
}

void TBoucleEvenements::InstallerGestionSignaux(TGestionSignal AGestion, std::initializer_list<int> ASignaux) {
  QL_VERIFIER_SEQUENCE(FEtat->Sequence);
  TEtat& etat = *FEtat;
  etat.GestionSignal = std::move(AGestion);
  if (!etat.Signaux) {
    etat.Signaux.emplace(etat.Contexte);
    etat.AttendreSignal();
  }
  // A replacement keeps the registration of a signal both lists hold: it
  // never has its default action back in between.
  for (const int signal : ASignaux) etat.Signaux->add(signal);
  for (const int signal : etat.SignauxInstalles) {
    if (std::find(ASignaux.begin(), ASignaux.end(), signal) != ASignaux.end()) continue;
    boost::system::error_code ignoree;
    etat.Signaux->remove(signal, ignoree);
  }
  etat.SignauxInstalles.assign(ASignaux.begin(), ASignaux.end());
  // A stop signal held since the program's start is delivered now.
  for (const int signal : ASignaux) {
    if (!PrendreSignalArretRetenu(signal)) continue;
    asio::post(etat.Contexte, [&etat, signal] {
      const TGestionSignal gestion = etat.GestionSignal;
      if (gestion) gestion(signal);
    });
  }
}

void TBoucleEvenements::InstallerGestionSignaux(TGestionSignal AGestion) {
  InstallerGestionSignaux(std::move(AGestion), {SIGINT, SIGTERM});
}

asio::io_context& ContexteAsio(TBoucleEvenements& ABoucle) { return ABoucle.FEtat->Contexte; }

void TBoucleEvenements::RetirerGestionSignaux() {
  QL_VERIFIER_SEQUENCE(FEtat->Sequence);
  FEtat->RetirerSignaux();
}

}  // namespace ql::platform
