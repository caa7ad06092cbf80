// Sends each application newly connected to an interlocutor the current
// state of the registered initialisation notifiers, to it alone: before each
// notifier runs, the interlocutor's notification target is set to the
// newcomer, so the notifier's first targeted notification (flag
// kMessageNotificationCiblee) reaches only that application.
//
//   IPtr<IAbonneurInterlocuteurPourNotifieurInitialisation> a =
//       Creer<TAbonneurInterlocuteurPourNotifieurInitialisation>(interlocuteurPrincipal);
//   a->AjouterNotifieur(notifieur);
//
// Runs on the thread on which the interlocutor signals its subscribers.
#pragma once

#include <vector>

#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// A service that sends its current state through its notification proxies
// when an application connects.
struct INotifieurInitialisation : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{03B43B74-E0C4-4394-9C56-E085D4E829AB}");

  virtual void NotifierInitialisation(const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
};

struct IAbonneurInterlocuteurPourNotifieurInitialisation : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4E27236D-14BF-451A-B226-A40310088108}");

  // Appends ANotifieur, even when it is already registered.
  virtual void AjouterNotifieur(const IPtr<INotifieurInitialisation>& ANotifieur) = 0;
  // Removes the first entry that is ANotifieur; nothing when absent.
  virtual void RetirerNotifieur(const IPtr<INotifieurInitialisation>& ANotifieur) = 0;
  // Forgets the notifiers, leaves the interlocutor's subscribers and releases
  // the interlocutor.
  virtual void Desabonner() = 0;
};

class TAbonneurInterlocuteurPourNotifieurInitialisation
    : public TImplemente<TObjetInterfacable, IAbonneurInterlocuteurPourNotifieurInitialisation> {
  QL_CLASSE(TAbonneurInterlocuteurPourNotifieurInitialisation, TObjetInterfacable)

 public:
  // Subscribes to AInterlocuteur, after its other subscribers; EInvalidCast
  // when it is not a routing interlocutor.
  explicit TAbonneurInterlocuteurPourNotifieurInitialisation(IPtr<IInterlocuteur> AInterlocuteur);
  ~TAbonneurInterlocuteurPourNotifieurInitialisation() override;

  void AjouterNotifieur(const IPtr<INotifieurInitialisation>& ANotifieur) override;
  void RetirerNotifieur(const IPtr<INotifieurInitialisation>& ANotifieur) override;
  void Desabonner() override;

 private:
  class TAbonnement;

  void SurAjoutIdentifiantImage(const TGUID& AIdentifiant);

  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<TAbonnement> FAbonnement;
  std::vector<IPtr<INotifieurInitialisation>> FNotifieurs;
};

}  // namespace ql
