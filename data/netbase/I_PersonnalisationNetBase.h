// The customisation hooks of the NetBase engine: fifteen operations a
// database object is given at construction, which the engine calls at fixed
// moments of a base's life (see TNetBase for when), and the work session one
// of them makes.
#pragma once

#include <cstdint>
#include <vector>

#include "data/format/FichierReseau.h"
#include "data/format/I_ListeNetFormatterClass.h"
#include "framework/base/PtrMethode.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/I_ContexteSerialisation.h"

namespace ql {

class TNetBase;
class TGestionnaireInvocateursMultiples;

// The session in which the engine works on a base: whether the base changed
// since its last full write.
struct ISessionDeTravail : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{083AE2EE-80AE-4FE7-BC3B-757AAE7F2ED6}");

  // Clears the flag; a change is announced.
  virtual void MarquerEnregistre() = 0;
  // Sets the flag when modifications are possible; a change is announced.
  virtual void MarquerModifie() = 0;
  virtual bool EstModifie() = 0;
};

// Announced through the base's event dispatcher when the flag of a work
// session changes.
struct TSessionDeTravailChangeEvent : TPtrMethode<TSessionDeTravailChangeEvent, ISessionDeTravail*> {};

// In slot order; the number in each comment is the hook's number.
struct IPersonnalisationNetBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{DB923DA3-25B3-4DD9-ADA9-FF355F25BB3D}");

  // 1: the serialization context of ANetBase and of its commands.
  virtual IPtr<IContexteSerialisation> CreerContexteSerialisation(TNetBase* ANetBase) = 0;
  // 2: the file object of ANetBase.
  virtual IPtr<IInterface> CreerFichierNetBase(TNetBase* ANetBase) = 0;
  // 3: the modes in which the file is created or opened, in order.
  virtual std::vector<TypeModeOuvertureFichier> GetModesOuverture() = 0;
  // 4: the work session over ANetBase's base; ANotification is the
  // NetBase's control interface, IControleBase (not held).
  virtual IPtr<ISessionDeTravail> CreerSessionDeTravail(TGestionnaireInvocateursMultiples* AGestionnaireInvocateurs,
                                                        TNetBase* ANetBase, IInterface* ANotification,
                                                        int32_t AValeur) = 0;
  // 5: the provider of corrective patches; nil allowed.
  virtual IPtr<IInterface> GetFournisseurPatchsCorrectifs() = 0;
  // 6: activation.
  virtual void ActiverNetBase(TNetBase* ANetBase) = 0;
  // 7: after a read.
  virtual void ApresLectureNetBase(TNetBase* ANetBase) = 0;
  // 8: closing.
  virtual void FermetureNetBase(TNetBase* ANetBase) = 0;
  // 9: a step before closing.
  virtual void AvantFermetureNetBase(TNetBase* ANetBase) = 0;
  // 10: the list of net formatter classes; nil allowed.
  virtual IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() = 0;
  // 11: an object the engine installs for the base; nil allowed.
  virtual IPtr<IInterface> GetObjetAInstaller(TNetBase* ANetBase) = 0;
  // 12: a Boolean answer of the customisation.
  virtual bool GetReponseBooleenne() = 0;
  // 13: a step before re-initialisation.
  virtual void AvantReinitialisationNetBase(TNetBase* ANetBase) = 0;
  // 14: an object given to the file at its construction; nil allowed.
  virtual IPtr<IInterface> GetObjetFichier() = 0;
  // 15: links the context only.
  virtual void RelierContexteSeulement(TNetBase* ANetBase) = 0;
};

}  // namespace ql
