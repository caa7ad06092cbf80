// The least user session: its two extension dictionaries and nothing else.
// It stands for the sessions of the session manager where only the rights
// checks of the serving side matter (in-process end points, tests).
#pragma once

#include "framework/invocation/I_SessionUtilisateur.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TSessionUtilisateurSimple : public TImplemente<TObjetInterfacable, ISessionUtilisateur> {
  QL_CLASSE(TSessionUtilisateurSimple, TObjetInterfacable)

 public:
  TSessionUtilisateurSimple();

  TDictionnaireExtensions& GetExtensions() override { return FExtensions; }
  TDictionnaireExtensions& GetExtensionsVolatiles() override { return FExtensionsVolatiles; }

 private:
  TDictionnaireExtensions FExtensions;
  // Declared last, so that it is emptied first when the session goes.
  TDictionnaireExtensions FExtensionsVolatiles;
};

}  // namespace ql
