// The registry of the interlocutors a process publishes, so that a component
// finds the interlocutor of a role without holding it.
#pragma once

#include <cstdint>

#include "framework/invocation/I_Interlocuteur.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGestionnaireInterlocuteurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6AAF7AC2-78F7-4884-A0F7-A18F86661A73}");

  // Adds an interlocutor.
  virtual void Publier(const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
  // The first published interlocutor sharing a role bit with ARoles, or nil.
  virtual IPtr<IInterlocuteur> Trouver(uint32_t ARoles) = 0;
  // Empties the registry and closes every interlocutor that was in it.
  virtual void FermerTout() = 0;
};

}  // namespace ql
