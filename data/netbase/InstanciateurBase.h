// The base of every base instantiator: it gives the NetBase engine its
// default customisation and publishes at most one base at a time, linking
// the published base's interlocutor with the publication interlocutor.
// Concrete instantiators create the pair and name the publication
// interlocutor. No lock: used from the thread that opens, reads and closes
// the base.
//
//   instanciateur->InstancierBase(0, base, netBase);
//   instanciateur->PublierBase(netBase.Get(), true);   // "Impossible de publier deux bases" when another is
//   instanciateur->PublierBase(nullptr, true);         // unpublishes
#pragma once

#include <cstdint>
#include <vector>

#include "data/netbase/I_InstanciateurBase.h"
#include "data/netbase/I_PersonnalisationNetBase.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(InstanciateurBase_RS_PublicationDeuxBases, u"Impossible de publier deux bases")

struct IInformationApplication;

class TCustomInstanciateurBase : public TImplemente<TObjetInterfacable, IPersonnalisationNetBase, IInstanciateurBase> {
  QL_CLASSE(TCustomInstanciateurBase, TObjetInterfacable)

 public:
  // AObservateur may be nil (every creator gives nil).
  TCustomInstanciateurBase(IPtr<IInformationApplication> AInformation, IPtr<IObservateurInstanciateurBase> AObservateur);

  // ---- IInstanciateurBase
  TNetBase* GetBasePubliee() override { return FBasePubliee; }
  // Nothing when ANetBase is already the published one (nil included);
  // raises "Impossible de publier deux bases" when another is published and
  // ANetBase is not nil; "Interlocuteur non trouvé." when linking without a
  // publication interlocutor, the reference and the flags then unchanged.
  void PublierBase(TNetBase* ANetBase, bool ARelier) override;
  void RelayerObservateur1(TNetBase* ANetBase, int32_t AValeur, const String& ATexte) override;
  void RelayerObservateur2(TNetBase* ANetBase, int32_t AValeur, const String& ATexte) override;

  // The interlocutor bases are published through; nil when none.
  virtual IPtr<IInterlocuteur> GetInterlocuteurPublication() = 0;

  // ---- IPersonnalisationNetBase, the defaults
  // A context without session manager.
  IPtr<IContexteSerialisation> CreerContexteSerialisation(TNetBase* ANetBase) override;
  // GOF_LectureEcriture.
  std::vector<TypeModeOuvertureFichier> GetModesOuverture() override;
  // A TNetSessionDeTravail over ANetBase's base.
  IPtr<ISessionDeTravail> CreerSessionDeTravail(TGestionnaireInvocateursMultiples* AGestionnaireInvocateurs,
                                                TNetBase* ANetBase, IInterface* ANotification,
                                                int32_t AValeur) override;
  IPtr<IInterface> GetFournisseurPatchsCorrectifs() override { return nullptr; }
  // Activates the base's interlocutor.
  void ActiverNetBase(TNetBase* ANetBase) override;
  // For kind 0: the interlocutor connected to the publication interlocutor
  // with a role of the base's interlocutor becomes the remote interlocutor
  // (given the base's context, subscribed to the base's notifications)
  // unless it is the base's own; raises "Interlocuteur non trouvé." when
  // there is none.
  void ApresLectureNetBase(TNetBase* ANetBase) override;
  // Unpublishes the base when published, drops its remote interlocutor and
  // deactivates its interlocutor.
  void FermetureNetBase(TNetBase* ANetBase) override;
  void AvantFermetureNetBase(TNetBase*) override {}
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override { return nullptr; }
  IPtr<IInterface> GetObjetAInstaller(TNetBase*) override { return nullptr; }
  bool GetReponseBooleenne() override { return true; }
  void AvantReinitialisationNetBase(TNetBase*) override {}
  IPtr<IInterface> GetObjetFichier() override { return nullptr; }
  // For kind 0: the remote interlocutor of hook 7 given the base's context
  // only.
  void RelierContexteSeulement(TNetBase* ANetBase) override;

  const IPtr<IInformationApplication>& GetInformation() const { return FInformation; }

 private:
  // The interlocutor connected to the publication interlocutor with a role
  // of ANetBase's interlocutor; raises "Interlocuteur non trouvé.".
  IPtr<IInterlocuteur> InterlocuteurDistantDe(TNetBase& ANetBase);

  IPtr<IInformationApplication> FInformation;
  IPtr<IObservateurInstanciateurBase> FObservateur;
  TNetBase* FBasePubliee = nullptr;
};

}  // namespace ql
