// The least user session: an application session without who-object,
// filler or tracer. It stands for the sessions of the session manager where
// only the rights checks of the serving side matter (in-process end points,
// tests).
#pragma once

#include "framework/invocation/sessions/SessionUtilisateur.h"

namespace ql {

class TSessionUtilisateurSimple : public TSessionUtilisateur {
  QL_CLASSE(TSessionUtilisateurSimple, TSessionUtilisateur)

 public:
  TSessionUtilisateurSimple();
};

}  // namespace ql
