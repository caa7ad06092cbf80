// The application information of the process, as registered in the
// process-wide extension dictionary.
#pragma once

#include "framework/objets/DeclarationsObjets.h"

namespace ql {

struct IInformationApplication;  // framework/application/I_InformationApplication.h

// The IInformationApplication registered in the process-wide extension
// dictionary. When none is registered: nil if AAccepterNil, else raises
// EExtensionNonSupportee_GraveNePasIgnorer (what every caller asks).
IPtr<IInformationApplication> GetInformationApplication(bool AAccepterNil = false);
// The same without raising: false (and nil) when none is registered.
[[nodiscard]] bool EssayerInformationApplicationGlobale(IPtr<IInformationApplication>& AInformation);

}  // namespace ql
