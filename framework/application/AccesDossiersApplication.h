// The special-folder service of the process, as registered in the
// process-wide extension dictionary.
#pragma once

#include "framework/objets/DeclarationsObjets.h"

namespace ql {

struct IDossierSpecial;  // framework/application/I_DossiersApplication.h

// The IDossierSpecial registered in the process-wide extension dictionary.
// When none is registered: nil if AAccepterNil, else raises
// EExtensionNonSupportee_GraveNePasIgnorer.
IPtr<IDossierSpecial> GetDossierSpecial(bool AAccepterNil = false);

}  // namespace ql
