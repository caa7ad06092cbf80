// The thread of the HTTP clients: runs the loop on which the transfers of
// its requests go (platform/reseau/RequeteHttp.h), so that a slow server never
// holds the thread that executes a request. One serves every request of its
// owner; the program's own serves the requests made outside a session.
#pragma once

#include <memory>

#include "framework/boucle/QLThread.h"
#include "platform/boucle/BoucleEvenements.h"
#include "platform/reseau/RequeteHttp.h"

namespace ql {

class TThreadClientsHttp final : public TQLThread {
 public:
  // Starts the thread and returns once its loop is ready.
  TThreadClientsHttp();
  // Stops the thread; the requests made over it are closed before.
  ~TThreadClientsHttp() override;

  // From any thread, for the requests' creation.
  platform::TMoteurRequetesHttp& Moteur() { return *FMoteur; }

 protected:
  void Execute() override;
  void TerminatedSet() override { FBoucle.Reveiller(); }

 private:
  platform::TBoucleEvenements FBoucle;
  std::unique_ptr<platform::TMoteurRequetesHttp> FMoteur;  // made and freed on the thread
};

// The program's thread for requests made outside a session, started at the
// first call and kept until the process ends.
TThreadClientsHttp& ThreadClientsHttpProcessus();

}  // namespace ql
