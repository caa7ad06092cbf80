// The filler of the application's own session (the one whose who-object is
// a TQuiApplication), ready at once. It gives, in this order: server
// management, user-base security, the users' administration, the sent-mail
// base marker, application notifications, and the product bases' import and
// export.
#pragma once

#include "framework/invocation/sessions/I_RemplisseurSessionUtilisateur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TRemplisseurSessionApplicative : public TImplemente<TObjetInterfacable, IRemplisseurSessionUtilisateur> {
  QL_CLASSE(TRemplisseurSessionApplicative, TObjetInterfacable)

 public:
  TRemplisseurSessionApplicative() : TImplemente(true) {}

  bool ConcerneSession(const IPtr<ISessionUtilisateur>& ASession) override;
  bool PeutRemplir(const IPtr<ISessionUtilisateur>&) override { return true; }
  void RemplirSession(const IPtr<ISessionUtilisateur>& ASession) override;
};

}  // namespace ql
