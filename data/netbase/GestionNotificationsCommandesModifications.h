// Where a program's copy of a base receives the modification commands the
// controller publishes: the commands are handed to the command reader of the
// base's database object, which applies them to the tables (or holds them
// back while a transaction is open), the tables' hooks then telling the
// lists that show them.
//
//   TGestionNotificationsCommandesModifications::Installer(netBase);   // owned by its base
#pragma once

#include <cstdint>
#include <vector>

#include "data/netbase/I_NotifieurCSCommandesModifications.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TAbonnementNotificationsCommandes;
class TBaseXi;
class TGestionnaireInvocateursMultiples;
class TLectureEcritureCommandesModifications;

// What the notification of commands needs of a database object.
struct ICommandesNetBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{EBB61D26-9B36-4C90-AE7B-DC88E29CF1DC}");

  // The command reader, or none.
  virtual TLectureEcritureCommandesModifications* GetLectureEcritureCommandes() = 0;
  virtual TBaseXi* GetBaseXi() = 0;
  // The proxies identifier of its communication link; false without link.
  virtual bool TryGetIdProxies(TGUID& AIdProxies) = 0;
};

class TGestionNotificationsCommandesModifications
    : public TImplemente<TObjetInterfacable, INotifieurCSCommandesModifications> {
  QL_CLASSE(TGestionNotificationsCommandesModifications, TObjetInterfacable)

 public:
  // Creates the manager of ABaseDeDonnees (not owned; it outlives its
  // base), registers it in the base's objects by class, owned by the base,
  // and subscribes it to the base's multiple-invocation manager, when the
  // base has one.
  static TGestionNotificationsCommandesModifications* Installer(ICommandesNetBase& ABaseDeDonnees);
  explicit TGestionNotificationsCommandesModifications(ICommandesNetBase& ABaseDeDonnees);
  // Unsubscribes first.
  ~TGestionNotificationsCommandesModifications() override;

  // Moves the subscription to the base's multiple-invocation manager of now
  // (none: unsubscribed). The database object calls it each time it gives
  // its base another interlocutor, which may come after the installation;
  // the previous manager must still be alive.
  void SuivreGestionnaireInvocateurs();

  // Nothing for an empty stream or a database object without command
  // reader; otherwise the reader plays the commands, as their emitter when
  // AIdProxiesSource is the proxies identifier of the database object's
  // link. The reader's exceptions pass.
  void SurNotificationCommandes(const TOctetsPartages& AFluxCommandes, const TGUID& AIdProxiesSource) override;

 private:
  ICommandesNetBase& FBaseDeDonnees;
  TBaseXi* FBase;
  TGestionnaireInvocateursMultiples* FGestionnaireAbonnement = nullptr;
  // The subscriber the invoker holds, forwarding to this object: an object
  // its base frees cannot be held by interface references.
  IPtr<TAbonnementNotificationsCommandes> FAbonnement;
};

}  // namespace ql
