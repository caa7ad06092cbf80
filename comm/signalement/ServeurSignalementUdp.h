// The network announcement over UDP as its owner sees it: created with the
// settings and the TCP server's announcement message, activated (the
// sockets are open once Activer returns) and deactivated.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/signalement/LimitationDemandeDePresence.h"
#include "comm/signalement/ParamSignalementUdp.h"
#include "comm/signalement/ThreadSignalementUdp.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/JetonVie.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql {

QL_RESOURCESTRING(ServeurSignalementUdp_RS_ParametresIncorrects,
                  u"Les paramètres de signalement sur le réseau sont incorrects")

class TServeurSignalementUdp {
 public:
  // Refuses (Exception ServeurSignalementUdp_RS_ParametresIncorrects)
  // settings with no protocol or incoherent groups, and an empty message.
  // The thread is made, not started, with a copy of both; the reply is the
  // message in a checked frame (EncapsulerAvecCrc). The replies keep to the
  // limits of ALimitation (nil: its defaults), and the saturation events are
  // recorded into it on the main thread; it must outlive this object.
  // AHorloge: the clock of the limits (nil: the system's).
  TServeurSignalementUdp(const TParamSignalementUdp& AParam, const std::vector<uint8_t>& AMessageSignalement,
                         TLimitationDemandeDePresence* ALimitation = nullptr, IPtr<IHorlogeTicks> AHorloge = nullptr);
  ~TServeurSignalementUdp();
  TServeurSignalementUdp(const TServeurSignalementUdp&) = delete;
  TServeurSignalementUdp& operator=(const TServeurSignalementUdp&) = delete;

  // Starts the thread and waits until its sockets are ready; raises the
  // reason the thread failed (it has then ended, its sockets closed).
  void Activer();
  // Asks the thread to stop and waits for its end.
  void Desactiver();

 private:
  TThreadPossede<TThreadSignalementUdp> FThread;
  // The saturation events the thread posts to the main thread are bound to
  // it: one that arrives once this object is gone is dropped.
  TJetonVie FJeton;
};

}  // namespace ql
