// What creates the identity-provider client of a delegation configuration,
// with its trace journal.
#pragma once

#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"
#include "security/delegation/ClientAuthentification.h"

namespace ql {

struct IInstanciateurClientAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{F572BB64-2D22-400E-B17C-44AC4BBE5F41}");

  // The client of the configuration AParametres (the protocol's own
  // configuration interface is asked of it), which keeps AJournal; nil when
  // the protocol makes none. The caller owns it.
  [[nodiscard]] virtual TObjetPossede<TClientAuthentification> Instancier(const IPtr<IParametresASDelegation>& AParametres,
                                                                          IPtr<ICustomJournal> AJournal) = 0;
};

}  // namespace ql
