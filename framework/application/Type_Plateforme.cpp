/*
 * Gives a platform its bit-width label; anything but win32 is "64bit".
 */
#include "framework/application/Type_Plateforme.h"

namespace ql {

String LibellePlateforme(TypePlateforme APlateforme) { return APlateforme == win32 ? u"32bit" : u"64bit"; }

}  // namespace ql
