// The errors of putting a server into service or out of it. A
// non-recoverable one stops putting the user base into service.
#pragma once

#include "framework/serialisation/resultats/ExceptionSerialisable.h"

namespace ql {

// Message first, then an optional title.
QL_DECLARER_EXCEPTION_SERIALISABLE(EErreurActivationDesactivationServeur, EExceptionSerialisableAvecTitre)
QL_DECLARER_EXCEPTION_SERIALISABLE(EErreurActivationServeur, EErreurActivationDesactivationServeur)
QL_DECLARER_EXCEPTION_SERIALISABLE(EErreurNonRecuperableActivationServeur, EErreurActivationServeur)
// The security settings allow no address: raised before putting the user
// base into service.
QL_DECLARER_EXCEPTION_SERIALISABLE(EErreurMiseEnServiceParametresSecuriteIncorrects,
                                   EErreurNonRecuperableActivationServeur)
// No super administrator can log in to the user base: raised before putting
// it into service.
QL_DECLARER_EXCEPTION_SERIALISABLE(EErreurMiseEnServiceMdPAdminNonValide, EErreurNonRecuperableActivationServeur)

}  // namespace ql
