// What the four attach points share: the in-use flag, the loop of the
// sequencer that drives them, and the closing of a channel handle.
#pragma once

#include <cstdint>

#include "comm/transport/I_PointDAttacheCanauxCommunication.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/BoucleEvenements.h"

namespace ql {

class TPointDAttacheCanaux : public TImplemente<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
  QL_CLASSE(TPointDAttacheCanaux, TObjetInterfacable)

 public:
  TPointDAttacheCanaux() : TImplemente(true) {}

  bool GetVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AVerrouille) override { FVerrouille = AVerrouille; }
  [[nodiscard]] int32_t Finaliser() override { return 0; }
  // -1 gives 0; otherwise the handle is closed.
  [[nodiscard]] int32_t FermerCanal(uint64_t ACanal) override;

 protected:
  // Keeps the loop of the sequencer's port: the channels live on it.
  void RetenirPort(TSequenceurOperationsOverlapped& APortTerminaison);

  bool FVerrouille = false;
  platform::TBoucleEvenements* FBoucle = nullptr;
};

}  // namespace ql
