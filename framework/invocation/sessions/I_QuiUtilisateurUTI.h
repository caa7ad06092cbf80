// What a who-object answers when its caller is a user of the user base: the
// user's number in the users table, the user's identifier (Ident) and the
// identifier a CAS server knows the user by. Asked of a session's who-object
// with Supports (framework/invocation/sessions/Qui.h):
//
//   IPtr<IQuiUtilisateurUTI> utilisateur;
//   if (Supports<IQuiUtilisateurUTI>(session->GetQui(), utilisateur)) numero = utilisateur->GetNumero();
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IQuiUtilisateurUTI : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7B1A5077-D5AA-48EA-8E72-163AF84FAF64}");

  // The user's number in the users table, kept once found until the
  // who-object's caches are reset; 0 while it is not found (no open base).
  virtual uint32_t GetNumero() = 0;
  // The user's identifier, fixed for the who-object's life.
  virtual uint32_t GetIdent() = 0;
  // The user's identifier at the CAS identity source; empty when it has none.
  virtual String GetIdentifiantCAS() = 0;
};

}  // namespace ql
