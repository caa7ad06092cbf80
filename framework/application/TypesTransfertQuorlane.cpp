/*
 * Separates requests that move a selection from those moving everything.
 */
#include "framework/application/TypesTransfertQuorlane.h"

namespace ql {

bool EstRequeteSelection(TypeRequete ARequete) { return ARequete == SelecVersOrig || ARequete == SelecVersDest; }

}  // namespace ql
