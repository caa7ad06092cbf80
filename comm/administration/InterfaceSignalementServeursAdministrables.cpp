/*
 * Builds the pipe name the consoles are reached under and expands the implementation half of their
 * start-signal service.
 */
#include "comm/administration/InterfaceSignalementServeursAdministrables.h"

#include "framework/base/Format.h"
#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceSignalerServeurAdministrable)

String NomTubeServeursAdministrables(const String& A1, const String& A2, const String& A3,
                                     const TypeVersion& AVersion) {
  // Reduced to three numbers first, so indices 0 to 2 can be read below; 5.2 ends the name with
  // 5.2.0.
  const TypeVersion version = TypeVersion::Create(AVersion, 3, true);
  return Format(u"\\\\.\\pipe\\Quorlane\\%s\\%s\\%s\\%d.%d.%d",
                A1, A2, A3, static_cast<int32_t>(version.Numeros[0]), static_cast<int32_t>(version.Numeros[1]),
                static_cast<int32_t>(version.Numeros[2]));
}

}  // namespace ql
