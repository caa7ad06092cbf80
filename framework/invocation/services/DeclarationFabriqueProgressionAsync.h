// The asynchronous progress factory crosses remote calls (a callee reports
// progress on its caller's factory): its methods as an invocable service.
// Declared here rather than beside the interface, which lies in a lower
// layer than the declarations of services.
#pragma once

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/systeme/QLPatience.h"

namespace ql {

QL_SERVICE_INVOCABLE(IFabriqueProgressionAsync, (Instancier, "AIdentifiant, AOptions, ACaption"),
                     (Liberer, "AIdentifiant"), (Afficher, "AIdentifiant"), (Masquer, "AIdentifiant"),
                     (SetChangeTitre, "AIdentifiant, ATexte"), (SetTexteInfo, "AIdentifiant, ATexte"),
                     (SetValeur, "AIdentifiant, AValeur"), (SetValeurMin, "AIdentifiant, AValeurMin"),
                     (SetValeurMax, "AIdentifiant, AValeurMax"), (SetOptions, "AIdentifiant, AOptions"))

}  // namespace ql
