// The base of the delegated-login protocol clients: the journal they hand
// to the SAML token check (security/delegation/InterpreteurSamlAssertion.h).
// Its owner frees it.
#pragma once

#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"

namespace ql {

class TClientAuthentification : public TObjetInterfacable {
  QL_CLASSE(TClientAuthentification, TObjetInterfacable)

 public:
  explicit TClientAuthentification(IPtr<ICustomJournal> AJournal)
      : TObjetInterfacable(false), FJournal(std::move(AJournal)) {}

  const IPtr<ICustomJournal>& Journal() const { return FJournal; }

 private:
  IPtr<ICustomJournal> FJournal;
};

}  // namespace ql
