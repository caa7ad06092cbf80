// The two session notifiers: each creates the multicast invoker of its
// notification interface at construction and keeps it until it goes.
#pragma once

#include "data/sessions/I_NotifSession.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TNotifieurChangementSession : public TImplemente<TObjetInterfacable, INotifieurChangementSession> {
  QL_CLASSE(TNotifieurChangementSession, TObjetInterfacable)

 public:
  TNotifieurChangementSession();
  IPtr<IInvocateurMultipleInterface> GetInvocateur() override { return FInvocateur; }

 private:
  IPtr<IInvocateurMultipleInterface> FInvocateur;
};

class TNotifieurEventImpactantSession : public TImplemente<TObjetInterfacable, INotifieurEventImpactantSession> {
  QL_CLASSE(TNotifieurEventImpactantSession, TObjetInterfacable)

 public:
  TNotifieurEventImpactantSession();
  IPtr<IInvocateurMultipleInterface> GetInvocateur() override { return FInvocateur; }

 private:
  IPtr<IInvocateurMultipleInterface> FInvocateur;
};

}  // namespace ql
