// The framework's main loop run from Qt's event loop, for the programs with
// windows.
//
// While a TLiaisonBoucleQt exists, Qt's loop runs rounds of the framework's
// loop: the ready work (posted from any thread, timers due, sockets), the
// main-loop services, then the idle services ("dsiIdle"). A round runs again
// at once while work ran or a service has more to do; otherwise after
// kPeriodeLiaisonBoucleQtMs, so that work posted from another thread or a
// timer falling due waits at most that long (the framework's loop has no
// handle Qt could watch). An exception leaving a round goes to the loop's
// handler (SetGestionnaireExceptionBoucle), and must not reach Qt without
// one.
//
// TAttenteApplicationQt is the wait object of such a program: a wait on the
// main thread (IAttente::Attendre, a blocking call) keeps both loops
// turning, running Qt's pending events and the idle services between slices
// of the framework's loop of at most kPeriodeLiaisonBoucleQtMs.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/boucle/AttenteApplicationVcl.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

inline constexpr int32_t kPeriodeLiaisonBoucleQtMs = 10;

class TLiaisonBoucleQt {
 public:
  // Needs the application object.
  TLiaisonBoucleQt();
  ~TLiaisonBoucleQt();
  TLiaisonBoucleQt(const TLiaisonBoucleQt&) = delete;
  TLiaisonBoucleQt& operator=(const TLiaisonBoucleQt&) = delete;

  // One round now; true when nothing is left to do at once.
  [[nodiscard]] bool ExecuterTour();

 private:
  class TRelaisQt;
  std::unique_ptr<TRelaisQt> FRelais;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// Processes the application's messages: Qt's pending events (AAttenteMs > 0:
// those that come within that many milliseconds, so that a caller looping
// on a condition does not spin), then the framework loop's ready work. Main
// thread only.
void TraiterMessagesApplication(int32_t AAttenteMs = 0);

class TAttenteApplicationQt : public TAttenteApplicationVcl {
  QL_CLASSE(TAttenteApplicationQt, TAttenteApplicationVcl)

 public:
  TAttenteApplicationQt() = default;

  // Main thread: the other visible forms disabled for a modal wait (the
  // handle holds the window deactivator); nil without an application
  // object.
  void* DesactiverFenetres() override;
  // Enables them again and frees the handle; nil is ignored.
  void ReactiverFenetres(void* AFenetres) override;

 protected:
  void EtatInactivite(bool& AAttendre, bool& AVerifierApresTraitement) override;
};

}  // namespace ql
