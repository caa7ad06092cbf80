// The channels of an attach point served on the main loop, without a thread
// of their own: the sequencer's completions are handled on the main thread
// as they come, in the loop's turn that brings them, and a request of the
// main thread runs at once (a write that cannot finish goes on when the
// socket is writable, on the loop). It is what TThreadCommunication is to a
// service with a thread, with the same requests, the same events to one
// subscriber and the same end: requests made once the channels are no
// longer served stay queued and are cancelled when the object goes. Other
// threads' requests cross on a locked stack and run from work posted to the
// main loop.
//
// Made, started, asked to stop and freed on the main thread.
#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "comm/transport/I_AbonneCommunication.h"
#include "comm/transport/I_PointDAttacheCanauxCommunication.h"
#include "comm/transport/PileActionsSequenceurCommunication.h"
#include "framework/boucle/JetonVie.h"
#include "framework/containers/ObjetEmpilable.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TSequenceurCommunication;

class TCommunicationBouclePrincipale final {
 public:
  // Raises what the sequencer raises, "Impossible d'accéder aux mêmes
  // canaux..." when another sequencer drives the attach point.
  TCommunicationBouclePrincipale(IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                 IPtr<IAbonneCommunication> AAbonneCommunication, bool AEncapsulerMessagesEnModeFlux);
  // Ends the service when it still runs (its channels closed at once, the
  // deactivation told), then cancels the requests still queued: the
  // subscriber hears of each interrupted write that carried an exchange
  // number.
  ~TCommunicationBouclePrincipale();
  TCommunicationBouclePrincipale(const TCommunicationBouclePrincipale&) = delete;
  TCommunicationBouclePrincipale& operator=(const TCommunicationBouclePrincipale&) = delete;

  // Prepares the attach point and asks for the first channels. What this
  // raises ends the service at once and is kept for AttendreArret.
  void Demarrer();
  // From any thread.
  TProxySequenceurCommunication& ProxySequenceur() { return *FProxySequenceur; }
  // Whether the service has ended (its deactivation told).
  bool EstTermine() const;
  // Raises, once, the exception that ended the service.
  void AttendreArret();

 private:
  class TRecepteurRequetes;

  void EmpilerRequete(std::unique_ptr<TActionSequenceurCommunication> AAction);
  // The requests of other threads, on the main thread.
  void ExecuterRequetesEmpilees();
  void Terminer(std::exception_ptr AErreur);

  std::unique_ptr<TSequenceurCommunication> FSequenceur;
  IPtr<IAbonneCommunication> FAbonneCommunication;
  std::unique_ptr<TProxySequenceurCommunication> FProxySequenceur;
  bool FDemarre = false;
  bool FTermine = false;
  std::exception_ptr FErreur;
  platform::TMutex FSectionCritique;
  TPileObjetsEmpilables FPileExterne QL_GARDE_PAR(FSectionCritique);
  // Bound to FJeton once, copied for each post from another thread.
  std::function<void()> FTravailRequetes;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
  // The last member.
  TJetonVie FJeton;
};

}  // namespace ql
