#include "framework/internet/ThreadClientsHttp.h"

#include "framework/base/ExceptionSysteme.h"

namespace ql {

TThreadClientsHttp::TThreadClientsHttp() : TQLThread(nullptr, true) {
  Start();
  AttendreFinInitialisation();
}

TThreadClientsHttp::~TThreadClientsHttp() { ArreterEtAttendre(); }

void TThreadClientsHttp::Execute() {
  FMoteur = AppelerPlateforme([&] { return std::make_unique<platform::TMoteurRequetesHttp>(FBoucle); });
  SignalerFinInitialisation();
  while (!Terminated()) static_cast<void>(FBoucle.ExecuterPendant(-1));
  FMoteur.reset();
}

TThreadClientsHttp& ThreadClientsHttpProcessus() {
  // Never freed: requests may still close on it while the process ends.
  static TThreadClientsHttp* const thread = new TThreadClientsHttp;
  return *thread;
}

}  // namespace ql
