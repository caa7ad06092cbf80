#include "framework/objets/ObjetInterfacableExtensible.h"

namespace ql {

bool TObjetInterfacableExtensible::AttacherExtension(const TGUID& AGuid, IAvecConteneur* AExtension) {
  if (!FExtensions) FExtensions = std::make_unique<TExtensionsAttachees>();
  if (AExtension == nullptr || FExtensions->contains(AGuid)) return false;
  IPtr<IInterface> interface;
  if (AExtension->QueryInterface(AGuid, interface) != S_OK || !interface) return false;
  if (!AExtension->AffecterConteneur(static_cast<IInterfaceExtensible*>(this), true)) return false;
  // Stored before the query's reference is dropped: that release now counts
  // on this object.
  FExtensions->emplace(AGuid, interface.Get());
  return true;
}

bool TObjetInterfacableExtensible::ObtenirInterface(const TGUID& AIID, IPtr<IInterface>& AInterface) {
  if (TImplemente::ObtenirInterface(AIID, AInterface)) return true;
  if (!FExtensions) return false;
  auto it = FExtensions->find(AIID);
  if (it == FExtensions->end()) return false;
  AInterface = it->second;
  return true;
}

TObjetInterfacableExtensible::~TObjetInterfacableExtensible() {
  if (!FExtensions) return;
  // An attached extension counts its references on this object, whose
  // destruction has begun: the release of a reference taken on it finds the
  // count back at 0 and frees the extension (when it was created to go at its
  // last reference) without freeing this object a second time.
  // Each entry leaves the map before its extension goes, so that an
  // extension's destructor querying this object never reaches a freed one.
  while (!FExtensions->empty()) {
    auto it = FExtensions->begin();
    IInterface* extension = it->second;
    FExtensions->erase(it);
    { IPtr<IInterface> reference(extension); }
  }
  FExtensions.reset();
}

}  // namespace ql
