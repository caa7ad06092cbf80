// The deferred work queue: two queues of work items run one item per pass,
// the primary one by an idle service and the secondary one by a main-loop
// service, and the menu items recorded by name so that a command can be
// triggered now or later by its name. Main thread only; no lock.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "framework/base/Classe.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/boucle/MinuterieBoucle.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// The base of the work items: Etat drops them while the application stops,
// GererException deals with nothing, no re-entrance.
class TTraitementDiffere : public TImplemente<TObjetInterfacable, ITraitementDiffere> {
  QL_CLASSE(TTraitementDiffere, TObjetInterfacable)

 public:
  TTraitementDiffere() : TImplemente(true) {}

  String GetNom() override { return FNom; }
  TypeEtatTraitementDiffere Etat(bool ATerminaison) override { return ATerminaison ? etdAbandonner : etdExecuter; }
  bool GererException(bool, const Exception&) override { return false; }
  bool AutoriserReentrance() override { return false; }

 protected:
  String FNom;
};

// A click of a menu item, with its sender (the item itself when nil).
class TTraitementDiffereMenu : public TTraitementDiffere {
  QL_CLASSE(TTraitementDiffereMenu, TTraitementDiffere)

 public:
  TTraitementDiffereMenu(IPtr<IElementMenu> AElement, TObject* AEmetteur);
  // False when the handler raised.
  bool Executer() override;

 private:
  IPtr<IElementMenu> FElement;
  TObject* FEmetteur;
};

class TTraitementDiffereNotifyEvent : public TTraitementDiffere {
  QL_CLASSE(TTraitementDiffereNotifyEvent, TTraitementDiffere)

 public:
  TTraitementDiffereNotifyEvent(TNotifyEvent AGestionnaire, TObject* AEmetteur, bool ALibererEmetteur);
  // False when the handler raised; the sender it owns is freed either way.
  bool Executer() override;

 protected:
  // Frees an owned sender that was never handed to its handler.
  ~TTraitementDiffereNotifyEvent() override;

 private:
  void LibererEmetteur();

  TNotifyEvent FGestionnaire;
  TObject* FEmetteur;
  bool FLibererEmetteur;
};

class TTraitementDiffereCallback : public TTraitementDiffere {
  QL_CLASSE(TTraitementDiffereCallback, TTraitementDiffere)

 public:
  TTraitementDiffereCallback(TProcedureCallback AProcedure, void* AContexte);
  // False when the procedure raised.
  bool Executer() override;

 private:
  TProcedureCallback FProcedure;
  void* FContexte;
};

class TGestionTraitementDiffere;

// Runs one queue of the manager, once per round of its trigger.
class TServiceTraitementDiffere : public TImplemente<TObjetInterfacable, IServiceQuorlane> {
  QL_CLASSE(TServiceTraitementDiffere, TObjetInterfacable)

 public:
  TServiceTraitementDiffere(TGestionTraitementDiffere& AGestionnaire, bool ASecondaire);

  bool GetActif() override { return true; }
  void SetActif(bool) override {}
  // One pass of its queue: true when the queue is empty afterwards.
  bool Executer() override;
  // Shared by both services through the manager's counter: a pass never runs
  // inside another, unless the running item allows it.
  bool Entrer() override;
  void Sortir() override;
  // The manager is gone: nothing to run any more.
  void Detacher() { FGestionnaire = nullptr; }

 private:
  TGestionTraitementDiffere* FGestionnaire;  // not owned
  bool FSecondaire;
};

class TGestionTraitementDiffere : public TImplemente<TObjetInterfacable, IGestionTraitementDiffere> {
  QL_CLASSE(TGestionTraitementDiffere, TObjetInterfacable)

 public:
  static constexpr int64_t kIntervalleMinuterieMs = 500;

  // Registers its idle service (dsiIdle) and its main-loop service
  // (dsiBouclePrincApp), both first of their round.
  TGestionTraitementDiffere();

  void EnregistrerMenu(const IPtr<IElementMenu>& AMenu) override;
  void EnregistrerElementMenu(const IPtr<IElementMenu>& AElement) override;
  bool AjouterNotifyEvent(TNotifyEvent AGestionnaire, TObject* AEmetteur, bool ALibererEmetteur,
                          bool ASecondaire) override;
  bool DeclencherMenu(StringView ANom, TObject* AEmetteur, bool AImmediat, bool ASecondaire) override;
  bool Ajouter(const IPtr<ITraitementDiffere>& ATraitement, bool ASecondaire) override;
  bool AjouterCallback(TProcedureCallback AProcedure, void* AContexte, bool ASecondaire) override;
  bool EnAttente() override;
  bool Existe(StringView ANom) override;
  void Arreter() override;

  // The wake-up timer runs while something is queued, so that the loop comes
  // back to the services.
  bool MinuterieActive() const { return FTimer.Active(); }

 protected:
  ~TGestionTraitementDiffere() override;

 private:
  friend class TServiceTraitementDiffere;
  using TFile = std::vector<IPtr<ITraitementDiffere>>;

  // One pass of a queue: drops what asks to be dropped, runs the first item
  // ready; true when the queue is empty afterwards.
  bool ExecuterFile(bool ASecondaire);
  void ExecuterTraitement(const IPtr<ITraitementDiffere>& ATraitement);
  TFile& File(bool ASecondaire) { return ASecondaire ? FFileSecondaire : FFilePrincipale; }
  void MettreAJourMinuterie();
  void EnregistrerSousElements(const IPtr<IElementMenu>& AMenu);

  int32_t FCompteurReentrance = 0;
  std::map<String, IPtr<IElementMenu>> FElementsMenu;
  TFile FFilePrincipale;
  TFile FFileSecondaire;
  IPtr<TServiceTraitementDiffere> FServiceInactivite;
  IPtr<TServiceTraitementDiffere> FServiceBouclePrincipale;
  TMinuterieBoucle FTimer{kIntervalleMinuterieMs, false};
};

}  // namespace ql
