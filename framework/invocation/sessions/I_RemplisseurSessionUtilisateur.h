// The session fillers: they put a party's rights into its session's
// extensions, at creation when they can, later otherwise.
#pragma once

#include "framework/base/GUID.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IRemplisseurSessionUtilisateur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{FB978C08-984B-40D0-9800-9D06A2F2F4EE}");

  // Whether this filler has anything to give ASession.
  virtual bool ConcerneSession(const IPtr<ISessionUtilisateur>& ASession) = 0;
  // Whether it can give it now.
  virtual bool PeutRemplir(const IPtr<ISessionUtilisateur>& ASession) = 0;
  virtual void RemplirSession(const IPtr<ISessionUtilisateur>& ASession) = 0;
};

}  // namespace ql
