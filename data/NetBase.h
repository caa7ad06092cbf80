// The database object of a base of Xi tables, as far as the instantiators
// need it: the base it persists (owned), its kind, its interlocutor, the
// serialization context its customisation gave, its published flag and the
// remote interlocutor of a copy; and the moments at which it calls the
// customisation hooks (IPersonnalisationNetBase):
//   construction      1, 2, 4, 10, 14
//   file opening      3
//   corrective step   5
//   preparation       11
//   after a read      7
//   re-initialisation 13, 8, 6
//   closing           9, 8
// Hooks 6 to 8 are skipped when the NetBase forbids publication. The file
// and its table bodies belong to the storage engine, not to this object.
//
//   IPtr<TNetBase> netBase = CreerNetBase<TNetBase>(0, std::move(base), false, personnalisation, information);
//   netBase->SetInterlocuteur(interlocuteur);
//   netBase->LireBase();
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/BaseXi.h"
#include "data/GestionNotificationsCommandesModifications.h"
#include "data/I_InfosNetBase.h"
#include "data/I_PersonnalisationNetBase.h"
#include "framework/invocation/I_Interlocuteur.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/ContexteSerialisation.h"

namespace ql {

struct IInformationApplication;
struct IGestionSessionsUtilisateurs;

class TNetBase : public TImplemente<TObjetInterfacable, IInfosNetBase, ICommandesNetBase> {
  QL_CLASSE(TNetBase, TObjetInterfacable)

 public:
  // AInterditPublication: the mode in which hooks 6 to 8 are never called.
  // The construction hooks run in CreerNetBase, once the object is whole.
  TNetBase(int32_t AGenre, std::unique_ptr<TBaseXi> ABase, bool AInterditPublication,
           IPtr<IPersonnalisationNetBase> APersonnalisation, IPtr<IInformationApplication> AInformation);
  ~TNetBase() override;

  // ---- What the instantiators read and set
  // The kind given at construction; 0 is the main kind.
  int32_t GetGenre() const { return FGenre; }
  TBaseXi* GetBase() const { return FBase.get(); }
  const IPtr<IInterlocuteur>& GetInterlocuteur() const { return FInterlocuteur; }
  // Also makes it the base's services provider, with its manager of
  // client-server notification invokers.
  void SetInterlocuteur(IPtr<IInterlocuteur> AInterlocuteur);
  // The context hook 1 gave.
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() const { return FContexteSerialisation; }
  // Written only by the instantiator's publication.
  bool GetPubliee() const { return FPubliee; }
  void SetPubliee(bool APubliee) { FPubliee = APubliee; }
  // Nil when none; set and cleared by hooks 7 and 8.
  const IPtr<IInterlocuteur>& GetInterlocuteurDistant() const { return FInterlocuteurDistant; }
  void SetInterlocuteurDistant(IPtr<IInterlocuteur> AInterlocuteur) { FInterlocuteurDistant = std::move(AInterlocuteur); }
  bool GetInterditPublication() const { return FInterditPublication; }
  const IPtr<IPersonnalisationNetBase>& GetPersonnalisation() const { return FPersonnalisation; }
  const IPtr<IInformationApplication>& GetInformation() const { return FInformation; }
  const IPtr<ISessionDeTravail>& GetSessionDeTravail() const { return FSessionDeTravail; }
  const std::vector<TypeModeOuvertureFichier>& GetModesOuverture() const { return FModesOuverture; }

  // ---- The engine's steps
  // Hook 3: the modes the file is created or opened in.
  void OuvrirFichier();
  // Hook 5.
  void AppliquerPatchsCorrectifs();
  // Hook 11.
  void PreparerBase();
  // The base's initial articles (every table, creation allowed), each
  // table's ApresLecture, the base opened and told, then hook 7.
  void LireBase();
  // Hook 13, the base emptied, hooks 8 and 6.
  void Reinitialiser();
  // Hooks 9 and 8, then the base closed.
  void Fermer();

  // ---- IInfosNetBase
  TSetOf<TypeEtatInfosNetBase> GetEtats() override { return FEtats; }
  void SetEtats(const TSetOf<TypeEtatInfosNetBase>& AEtats) override { FEtats = AEtats; }
  TSetOf<TypeOptionCreationNetBase> GetOptionsCreation() override { return {}; }

  // ---- ICommandesNetBase
  // Made at construction when the customisation gives a formatter class
  // list; none otherwise.
  TLectureEcritureCommandesModifications* GetLectureEcritureCommandes() override {
    return FLectureEcritureCommandes.get();
  }
  TBaseXi* GetBaseXi() override { return FBase.get(); }
  // The identifier of its interlocutor; false without one.
  bool TryGetIdProxies(TGUID& AIdProxies) override;

 private:
  template <class T, class... TArguments>
  friend IPtr<T> CreerNetBase(TArguments&&... AArguments);

  // Hooks 1, 2, 4, 10 and 14.
  void Construire();
  // The multicast invokers of the interlocutor; none without one.
  TGestionnaireInvocateursMultiples* GestionnaireInvocateurs() const;

  int32_t FGenre;
  std::unique_ptr<TBaseXi> FBase;
  bool FInterditPublication;
  IPtr<IPersonnalisationNetBase> FPersonnalisation;
  IPtr<IInformationApplication> FInformation;
  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IContexteSerialisation> FContexteSerialisation;
  bool FPubliee = false;
  IPtr<IInterlocuteur> FInterlocuteurDistant;
  IPtr<IInterface> FFichier;
  IPtr<ISessionDeTravail> FSessionDeTravail;
  IPtr<IInterface> FListeNetFormatterClass;
  IPtr<IInterface> FObjetFichier;
  IPtr<IInterface> FObjetInstalle;
  std::vector<TypeModeOuvertureFichier> FModesOuverture;
  TSetOf<TypeEtatInfosNetBase> FEtats;
  std::unique_ptr<TLectureEcritureCommandesModifications> FLectureEcritureCommandes;
};

// Creates a NetBase of class T and runs its construction hooks.
template <class T, class... TArguments>
IPtr<T> CreerNetBase(TArguments&&... AArguments) {
  static_assert(std::is_base_of_v<TNetBase, T>, "a database object derives from TNetBase");
  IPtr<T> netBase = Creer<T>(std::forward<TArguments>(AArguments)...);
  static_cast<TNetBase&>(*netBase).Construire();
  return netBase;
}

// The serialization context of a NetBase and of its commands: the session
// manager under "GestionSessionsUtilisateurs" when one is given (for the
// session annex data), and the NetBase.
class TContexteSerialisationNetBase : public TContexteSerialisation {
  QL_CLASSE(TContexteSerialisationNetBase, TContexteSerialisation)

 public:
  // ANetBase is not held (it holds its context).
  TContexteSerialisationNetBase(const IPtr<IGestionSessionsUtilisateurs>& AGestionSessions, TNetBase* ANetBase);

  TNetBase* GetNetBase() const { return FNetBase; }

 private:
  TNetBase* FNetBase;
};

// The engine's work session over a base.
class TNetSessionDeTravail : public TImplemente<TObjetInterfacable, ISessionDeTravail> {
  QL_CLASSE(TNetSessionDeTravail, TObjetInterfacable)

 public:
  // None of the pointers is held: the NetBase owns the base and the session.
  TNetSessionDeTravail(TBaseXi* ABase, TGestionnaireInvocateursMultiples* AGestionnaireInvocateurs,
                       IInterface* ANotification, int32_t AValeur)
      : TImplemente(true),
        FBase(ABase),
        FGestionnaireInvocateurs(AGestionnaireInvocateurs),
        FNotification(ANotification),
        FValeur(AValeur) {}

  TBaseXi* GetBase() const { return FBase; }
  TGestionnaireInvocateursMultiples* GetGestionnaireInvocateurs() const { return FGestionnaireInvocateurs; }
  IInterface* GetNotification() const { return FNotification; }
  int32_t GetValeur() const { return FValeur; }

 private:
  TBaseXi* FBase;
  TGestionnaireInvocateursMultiples* FGestionnaireInvocateurs;
  IInterface* FNotification;
  int32_t FValeur;
};

}  // namespace ql
