/*
 * Holds one main base through its life: instantiated on demand by Ouvrir, replaced by
 * InstancierBase(0), released by Fermer or the destructor.
 */
#include "controller/GestionBaseUtilisateurs.h"

#include <utility>

namespace ql {

TGestionBaseUtilisateurs::TGestionBaseUtilisateurs(IPtr<IInstanciateurBase> AInstanciateur, uint32_t AOptionCreation)
    : TImplemente(true), FInstanciateur(std::move(AInstanciateur)), FOptionCreation(AOptionCreation) {}

TGestionBaseUtilisateurs::~TGestionBaseUtilisateurs() {
  try {
    Fermer();
  } catch (...) {
    // A copy whose controller cannot be told is let go all the same.
  }
}

IPtr<TNetBase> TGestionBaseUtilisateurs::InstancierBase(int32_t AGenre) {
  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  // Closing comes first, so if the instantiator throws, no main base is held.
  if (AGenre == 0) Fermer();
  FInstanciateur->InstancierBase(AGenre, base, netBase);
  if (AGenre == 0) {
    FNetBase = netBase;
    FBaseAnnexeInstanciee = false;
  } else if (AGenre == 1) {
    FBaseAnnexeInstanciee = true;
  }
  return netBase;
}

void TGestionBaseUtilisateurs::Ouvrir() {
  if (!FNetBase) InstancierBase(0);
  FNetBase->LireBase();
}

void TGestionBaseUtilisateurs::Fermer() {
  if (!FNetBase) return;
  // The field is emptied before closing, so GetBase answers null even if the close throws; the
  // local keeps the base alive meanwhile.
  const IPtr<TNetBase> netBase = std::move(FNetBase);
  FNetBase = nullptr;
  if (netBase->GetBase()->GetOuverte()) netBase->Fermer();
}

TBaseXiUTI* TGestionBaseUtilisateurs::GetBase() {
  return FNetBase ? dynamic_cast<TBaseXiUTI*>(FNetBase->GetBase()) : nullptr;
}

}  // namespace ql
