// The filler of the application's own session (the one whose who-object is
// a TQuiApplication). For now it gives the session nothing: the application
// rights come with the rights of each subsystem.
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
  void RemplirSession(const IPtr<ISessionUtilisateur>&) override {}
};

}  // namespace ql
