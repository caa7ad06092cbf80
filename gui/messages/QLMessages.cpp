/*
 * Builds the message titles, looking the application's part up again on each call.
 */
#include "gui/messages/QLMessages.h"

#include "framework/application/AccesInformationApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/systeme/QLPath.h"
#include "platform/systeme/Processus.h"

namespace ql {

String TitreApplicationMessages() {
  IPtr<IInformationApplication> information;
  if (EssayerInformationApplicationGlobale(information)) return information->Titre();
  // For an executable path ending in console.exe this gives console: extension off first, then the
  // folders.
  return TPath::NomDe(TPath::ChangerExtension(Utf8VersString(platform::CheminExecutable()), u""));
}

String TitreMessage(const String& AGenre) { return AGenre + u" - " + TitreApplicationMessages(); }

}  // namespace ql
