// The participants of the publication management of the user base: asked
// before it is put into service (an exception stops putting it into
// service) and told when it changes. The publication management multicasts
// to its list of participants, an IInvocateurMultipleInterface of this
// interface (ListeAbonnesGestionPublication makes one).
#pragma once

#include "data/administration/Type_ContextesServeurDonnees.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IAbonneGestionPublication : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0B7A93E5-2C4D-4F81-9E6A-D85C1B2F7A30}");

  // Just before the user base is put into service.
  virtual void SurPreMiseEnService() = 0;
  virtual void QueryActivation(const TypeContexteActivation& AContexte) = 0;
  virtual void QueryDesactivation(const TypeContexteDesactivation& AContexte) = 0;
  // After a putting into service (true) or a taking out of service (false).
  virtual void SurChangementPublication(bool AEnService) = 0;
};
QL_SERVICE_INVOCABLE(IAbonneGestionPublication, (SurPreMiseEnService), (QueryActivation, "AContexte"),
                     (QueryDesactivation, "AContexte"), (SurChangementPublication, "AEnService"))

// A new list of participants, multicasting in registration order and
// raising the first exception of a participant once the others are skipped
// (geiAbandonner).
IPtr<IInvocateurMultipleInterface> ListeAbonnesGestionPublication();

}  // namespace ql
