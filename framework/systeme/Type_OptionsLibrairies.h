// The developer options of the shared libraries: a process-wide record,
// copied at start-up from its default value. The options layer fills it from
// the options file; the libraries read it.
#pragma once

#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(Type_OptionsLibrairies_RS_NomOptions, u"Options Librairies")
QL_RESOURCESTRING(Type_OptionsLibrairies_RS_ComparaisonsParIcu,
                  u"Passe par la dll ICU pour les comparaisons de chaînes (valeur prise en compte au démarrage "
                  u"uniquement)")

struct TypeOptionsLibrairies {
  // String comparisons go through ICU collation; read at start-up only.
  bool ComparaisonsParIcu = true;
  // Developer inspection of what the libraries draw and build.
  bool EspionStructureQuorlane = false;
};

inline constexpr TypeOptionsLibrairies kOptionsLibrairiesDefaut{};

// The process's options: changed on the main thread while the application
// starts, read afterwards.
TypeOptionsLibrairies& OptionsLibrairies();

}  // namespace ql
