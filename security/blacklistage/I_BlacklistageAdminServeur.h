// The blocking of administration workstations after repeated failed
// administrator logins. A workstation is known by the blacklisting
// identifier its client puts in its connection identity record.
#pragma once

#include <vector>

#include "framework/base/GUID.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IBlacklistageAdminServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0F6C2B7E-8D41-4A3C-B5E9-7A2D16C84F03}");

  // Whether the workstation may try to log in now. AItineraire: the route of
  // its connection, kept in the journal when the workstation is new.
  [[nodiscard]] virtual bool DemandeAutorisee(const TGUID& AIdBlacklistage,
                                              const std::vector<TypeInfoEtapeItineraire>& AItineraire) = 0;
  // The outcome of the workstation's login; an unknown workstation is
  // ignored.
  virtual void ResultatLogin(const TGUID& AIdBlacklistage, bool ASucces) = 0;
};

}  // namespace ql
