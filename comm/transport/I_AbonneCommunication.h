// The subscriber of a channel sequencer: told of everything that happens on
// the channels of its attach point, on the sequencer's thread.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IAbonneCommunication : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E21823F6-CEFD-435D-99C0-3E35AF141EE5}");

  // The attach point is initialised and its first channels asked for.
  virtual void TraiterActivation() = 0;
  // The sequencer has finished.
  virtual void TraiterDesactivation() = 0;
  // A channel is open; ANomCanal is its JSON description.
  virtual void TraiterOuvertureCanal(uint64_t ACanal, const String& ANomCanal) = 0;
  // A channel is being closed (before its handle is).
  virtual void TraiterFermetureCanal(uint64_t ACanal) = 0;
  // A write that carried a non-zero exchange number has completed.
  virtual void TraiterEnvoiDonnees(uint64_t ACanal, int32_t AIdEchange) = 0;
  // One whole message arrived; a subscriber that keeps the bytes takes them
  // (the array is left empty).
  virtual void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) = 0;
  // An error on a channel (-1: on the attach point); AGravite 0, 1 or 2.
  virtual void TraiterErreur(uint64_t ACanal, const String& AMessage, int32_t AGravite) = 0;
  // A trace line, JSON text.
  virtual void TraiterTrace(const String& ATrace) = 0;
};
QL_SERVICE_INVOCABLE(IAbonneCommunication, (TraiterActivation), (TraiterDesactivation),
                     (TraiterOuvertureCanal, "ACanal, ANomCanal"), (TraiterFermetureCanal, "ACanal"),
                     (TraiterEnvoiDonnees, "ACanal, AIdEchange"), (TraiterReceptionDonnees, "ACanal, ADonnees"),
                     (TraiterErreur, "ACanal, AMessage, AGravite"), (TraiterTrace, "ATrace"))

// Told, on the next processing pass of a service, of the deferred requests
// signalled since: kind 0 before the pass handles the thread's events, kind 1
// after them.
struct IAbonneServiceAvecDemandesDifferees : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{74569DE7-83BA-4E5B-A56D-D52F9E3580A4}");

  virtual void TraiterDemandeDifferee(uint8_t AGenre) = 0;
};
QL_SERVICE_INVOCABLE(IAbonneServiceAvecDemandesDifferees, (TraiterDemandeDifferee, "AGenre"))

}  // namespace ql
