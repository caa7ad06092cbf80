// Keeps a copy of the user base's server states in step with the
// controller's: subscribed to the base's notifications of state changes, it
// writes each change into the data-servers or secondary-servers table. The
// base owns it (registered in its objects by class).
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/I_NotifieurCSModificationDonneesRAMUTI.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TBaseXiUTI;

class TAbonneModificationEtatServeursUTI
    : public TImplemente<TObjetInterfacable, INotifieurCSModificationDonneesRAMUTI> {
  QL_CLASSE(TAbonneModificationEtatServeursUTI, TObjetInterfacable)

 public:
  // Creates the subscriber of ABase, registers it in the base's objects
  // (owned) and subscribes it to the base's invoker of the notification
  // when the base has a notification manager.
  static TAbonneModificationEtatServeursUTI* Creer(TBaseXiUTI& ABase);

  explicit TAbonneModificationEtatServeursUTI(TBaseXiUTI& ABase);
  // Unsubscribes.
  ~TAbonneModificationEtatServeursUTI() override;

  // A number the table does not hold is ignored; fewer than 16 bytes raise
  // EArgumentException and write nothing.
  void SurModificationEtatServeurDonnees(uint32_t ANumeroServeurDonnees, TypeEtatServeur AEtat,
                                         const std::vector<uint8_t>& AUtilisePar) override;
  void SurModificationEtatServeurSecondaire(uint32_t ANumeroServeurSecondaire, TypeEtatServeur AEtat,
                                            const std::vector<uint8_t>& AUtilisePar) override;

 private:
  TBaseXiUTI& FBase;
  IPtr<IInvocateurMultipleInterface> FInvocateur;
  // Subscribed in its place (see the .cpp).
  IPtr<IInterface> FRelais;
};

}  // namespace ql
