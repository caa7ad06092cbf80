// The serialization context that carries the session manager, where the
// annex session data of a base find it when they are read.
#pragma once

#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/serialisation/ContexteSerialisation.h"

namespace ql {

// The name of the session manager in the context.
inline constexpr char16_t kNomGestionSessionsUtilisateursContexte[] = u"GestionSessionsUtilisateurs";

class TContexteSerialisationSessionUtilisateur : public TContexteSerialisation {
  QL_CLASSE(TContexteSerialisationSessionUtilisateur, TContexteSerialisation)

 public:
  // A context without parent.
  explicit TContexteSerialisationSessionUtilisateur(const IPtr<IGestionSessionsUtilisateurs>& AGestion);
};

}  // namespace ql
