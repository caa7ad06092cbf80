/*
 * Creates the manager's owner so that it is freed at its last reference.
 */
#include "framework/invocation/ImplGestionGlobaleEvenements.h"

namespace ql {

TGestionGlobaleEvenements::TGestionGlobaleEvenements() : TImplemente(true), FGestionnaire(geiAbandonner) {}

TGestionGlobaleEvenements::~TGestionGlobaleEvenements() = default;

}  // namespace ql
