#include "framework/objets/ObjetInterfacable.h"

#include "framework/base/Format.h"

namespace ql {

TObjetInterfacable::TObjetInterfacable(bool ALibererALaDerniereReference)
    : FLibererALaDerniereReference(ALibererALaDerniereReference) {}

TObjetInterfacable::~TObjetInterfacable() {
  FConteneur = nullptr;
  FObjetConteneur = nullptr;
}

HRESULT TObjetInterfacable::QueryInterface(const TGUID& AIID, TReponseInterface& AReponse) {
  if (FDeleguerQueryInterface && FConteneur != nullptr) {
    return FConteneur->QueryInterface(AIID, AReponse);
  }
  return ObtenirInterface(AIID, AReponse) ? S_OK : E_NOINTERFACE;
}

bool TObjetInterfacable::ObtenirInterface(const TGUID&, TReponseInterface& AReponse) {
  return AReponse.Repondre(static_cast<IInterface*>(this)) || AReponse.Repondre(static_cast<IAvecConteneur*>(this));
}

int32_t TObjetInterfacable::AjouterAuConteneur() {
  // An interfaced container's final count is its own (both are final).
  if (FObjetConteneur != nullptr) return FObjetConteneur->TObjetInterfacable::_AddRef();
  return FConteneur->_AddRef();
}

int32_t TObjetInterfacable::RelacherAuConteneur() {
  // An aggregated object lives as long as its container: a count of 0
  // frees it only from the container's own destruction. Earlier, the
  // container is either about to go (and frees it then) or still being
  // built. Whether it is being destroyed is read before the release, which
  // may free the container and this object with it: nothing of either is
  // touched afterwards unless it is.
  const bool liberable = FLibererALaDerniereReference && FConstruit && FObjetConteneur != nullptr &&
                         FObjetConteneur->FEnDestruction;
  const int32_t resultat =
      FObjetConteneur != nullptr ? FObjetConteneur->TObjetInterfacable::_Release() : FConteneur->_Release();
  if (resultat == 0 && liberable) Detruire();
  return resultat;
}

IPtr<IInterface> TObjetInterfacable::GetConteneur() { return IPtr<IInterface>(FConteneur); }

bool TObjetInterfacable::AffecterConteneur(IInterface* AConteneur, bool ADeleguerQueryInterface) {
  if (FConteneur != nullptr || AConteneur == nullptr) return false;
  FConteneur = AConteneur;
  // Cast once here rather than at each release.
  FObjetConteneur = dynamic_cast<TObjetInterfacable*>(AConteneur);
  // The references already taken on the object now count on the container.
  const int32_t deja = FCompteurReferences.exchange(0, std::memory_order_acq_rel);
  for (int32_t i = 0; i < deja; ++i) FConteneur->_AddRef();
  FDeleguerQueryInterface = ADeleguerQueryInterface;
  return true;
}

void TObjetInterfacable::Liberer() {
  if (FEnDestruction) return;
  if (FConstruit && FConteneur == nullptr && CompteurReferences() == 0) {
    Detruire();
  } else {
    FLibererALaDerniereReference = true;
  }
}

void TObjetInterfacable::Free() { Detruire(); }

void TObjetInterfacable::Detruire() {
  if (FEnDestruction) {
    throw Exception(Format(ObjetInterfacable_RS_DoubleDestruction, ClassName()));
  }
  // Checked before the destructors run, so that a refused destruction leaves
  // a whole object behind rather than a destroyed one.
  if (CompteurReferences() != 0) {
    throw Exception(
        Format(ObjetInterfacable_RS_DestructionObjetReference, ClassName()));
  }
  FEnDestruction = true;
  // References taken and dropped by the destructors can no longer free it.
  FLibererALaDerniereReference = false;
  delete this;
}

void TLibererObjet::operator()(TObjetInterfacable* AObjet) const noexcept {
  try {
    AObjet->Free();
  } catch (...) {
    // Still referenced: the object stays allocated rather than be freed under
    // its references.
  }
}

}  // namespace ql
