#include "framework/objets/ObjetInterfacableExtensible.h"

namespace ql {

bool TObjetInterfacableExtensible::AttacherExtension(const TGUID& AGuid, IAvecConteneur* AExtension) {
  if (!FExtensions) FExtensions = std::make_unique<TExtensionsAttachees>();
  if (AExtension == nullptr || FExtensions->contains(AGuid)) return false;
  TReponseInterface reponse(AGuid);
  if (AExtension->QueryInterface(AGuid, reponse) != S_OK || !reponse) return false;
  if (!AExtension->AffecterConteneur(static_cast<IInterfaceExtensible*>(this), true)) return false;
  // Stored before the query's reference is dropped: that release now counts
  // on this object.
  FExtensions->emplace(AGuid, reponse.Memoriser());
  return true;
}

bool TObjetInterfacableExtensible::ObtenirInterface(const TGUID& AIID, TReponseInterface& AReponse) {
  if (TImplemente::ObtenirInterface(AIID, AReponse)) return true;
  if (!FExtensions) return false;
  auto it = FExtensions->find(AIID);
  return it != FExtensions->end() && AReponse.Repondre(it->second);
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
    const TGUID guid = it->first;
    TReponseInterface reference(guid);
    reference.Repondre(it->second);
    FExtensions->erase(it);
  }
  FExtensions.reset();
}

}  // namespace ql
