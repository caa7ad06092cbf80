#include "gui/controles/I_Toast.h"

#include <utility>

namespace ql {

namespace {

// Cleared at exit, before the objects it could reference go.
struct TInstanciateurGlobal {
  IPtr<IInstanciateurToast> Valeur;
  ~TInstanciateurGlobal() { Valeur = nullptr; }
};

TInstanciateurGlobal& Global() {
  static TInstanciateurGlobal global;
  return global;
}

}  // namespace

IPtr<IInstanciateurToast> InstanciateurToast() { return Global().Valeur; }

void DefinirInstanciateurToast(IPtr<IInstanciateurToast> AInstanciateur) { Global().Valeur = std::move(AInstanciateur); }

void FinaliserToast() { Global().Valeur = nullptr; }

}  // namespace ql
