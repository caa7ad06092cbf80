// What a personalisation of the screens (TPersonnalisationUtilisateur,
// PersonnalisationUtilisateur.h) offers by interface: being told of a change,
// and being created by name for the registry that owns it.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TPersonnalisationUtilisateur;

struct INotifieurChangementPU : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E1F5E8DC-B298-4CA1-9ACE-69024ED6FB45}");

  // Marks the personalisation as changed (Modifie).
  virtual void NotifierChangement() = 0;
};

// Declared with a multiple class: creates its personalisations on demand.
struct IInstanciateurPU : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{FF483817-AAC7-422D-A987-752C44EC875F}");

  // A new personalisation of the declared class, named ANom; the caller owns it.
  virtual TObjetPossede<TPersonnalisationUtilisateur> Instancier(StringView ANom) = 0;
};

}  // namespace ql
