// Broadcasts the modification commands a base journals to the programs that
// hold a copy of it: the commands meant for broadcast are packed one after
// another into one byte array, sent through the SurNotificationCommandes
// notification of the base's multiple-invoker manager. Also the installation
// of a base's command writer and broadcaster.
//
//   InstallerJournalisationCommandes(*netBase, ecrivain,
//                                    Creer<TInstanciateurNotifiantCommandesModificationsNotificationsCS>());
#pragma once

#include <vector>

#include "data/netdonnees/CommandeModification.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"

namespace ql {

QL_RESOURCESTRING(NotifiantCommandesModificationsNotificationsCS_RS_NotifieurAbsent,
                  u"INotifieurCSCommandesModifications absent dans la base !!")

class TNotifiantCommandesModificationsNotificationsCS
    : public TImplemente<TObjetInterfacable, INotifiantCommandesModifications> {
  QL_CLASSE(TNotifiantCommandesModificationsNotificationsCS, TObjetInterfacable)

 public:
  // AGestionnaire belongs to the base, which outlives its broadcaster.
  explicit TNotifiantCommandesModificationsNotificationsCS(TGestionnaireInvocateursMultiplesCS& AGestionnaire)
      : TImplemente(true), FGestionnaire(AGestionnaire) {}

  // Raises Exception, sending nothing, when the base declared no
  // INotifieurCSCommandesModifications proxy.
  void NotifierCommandes(std::vector<TypeCommandeSerialisee>& ACommandes, const TGUID& AIdSource) override;

 private:
  TGestionnaireInvocateursMultiplesCS& FGestionnaire;
};

class TInstanciateurNotifiantCommandesModificationsNotificationsCS
    : public TImplemente<TObjetInterfacable, IInstanciateurNotifiantCommandesModifications> {
  QL_CLASSE(TInstanciateurNotifiantCommandesModificationsNotificationsCS, TObjetInterfacable)

 public:
  TInstanciateurNotifiantCommandesModificationsNotificationsCS() : TImplemente(true) {}
  IPtr<INotifiantCommandesModifications> InstancierNotifiant(TGestionnaireInvocateursMultiplesCS& AGestionnaire) override;
};

class TNetBase;

// Gives ABase its command writer and, when AInstanciateur is given, the
// broadcaster it makes on the multiple-invoker manager of the base's
// interlocutor; then switches journalling on. The broadcaster follows that
// manager: install once the base has the interlocutor it publishes through.
// Raises Exception, installing nothing, when a broadcaster is asked for and
// the base has no such manager.
void InstallerJournalisationCommandes(TNetBase& ABase, const IPtr<IEcrivainDirectCommandesModifications>& AEcrivain,
                                      const IPtr<IInstanciateurNotifiantCommandesModifications>& AInstanciateur);

}  // namespace ql
