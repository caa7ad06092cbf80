// What the console's remote file access exchanges with the worker of a
// machine: the records of drives, shares and folder entries, the callbacks
// through which every request is answered, and the worker's interface.
//
// The callbacks and the worker are invocable: a console's callbacks come
// back to it through the remote-invocation protocol, and another
// application's worker is called in that application the same way.
//
// Every request carries its callback: the worker answers through it, at once
// or later from the main thread, with the answer of the request's kind
// (SetEstAccessible, SetRepertoires...) followed by SignalerSucces, or with
// SignalerEchec alone. A worker never raises to its caller.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/I_CallbackStatutOperation.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/AttributsRTTI.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

// A local drive (Nom and Chemin: its mount point) or a memorised share (an
// empty Nom, its path in Chemin).
struct TypeDisqueOuPartage {
  String Nom;
  String Chemin;
};
QL_ARTICLE(TypeDisqueOuPartage, Nom, Chemin)

using TDisqueOuPartageDynArray = std::vector<TypeDisqueOuPartage>;

// An entry of a folder: its name without the folder, its size in bytes (0
// for a folder) and the local time of its last write.
struct TypeFichierOuRepertoire {
  bool EstUnFichier = false;
  String Nom;
  int64_t Taille = 0;
  TDateTime DateModification = 0;
};
QL_ARTICLE(TypeFichierOuRepertoire, EstUnFichier, Nom, Taille, (DateModification, ::ql::TypeInfoDateTime))

using TFichierOuRepertoireDynArray = std::vector<TypeFichierOuRepertoire>;

struct ICallbackInfoServeur : virtual ICallbackStatutOperation {
  static constexpr TGUID IID = QL_GUID("{9016D2D6-4E28-44B3-A34A-DA69BDC89F45}");

  virtual void SetNomUtilisateur(const String& ANom) = 0;
  virtual void SetNomDomaine(const String& ANom) = 0;
  virtual void SetNomMachineServeur(const String& ANom) = 0;
  virtual void SetDisquesLocaux(const TDisqueOuPartageDynArray& ADisquesLocaux) = 0;
  virtual void SetPartagesMemorises(const TDisqueOuPartageDynArray& APartagesMemorises) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackInfoServeur, (SignalerSucces), (SignalerEchec, "AMessage"),
                     (SignalerEchecCode, "ACode, AMessage"), (SetNomUtilisateur, "ANom"),
                     (SetNomDomaine, "ANom"), (SetNomMachineServeur, "ANom"), (SetDisquesLocaux, "ADisquesLocaux"),
                     (SetPartagesMemorises, "APartagesMemorises"))

struct ICallbackPartageMemorises : virtual ICallbackStatutOperation {
  static constexpr TGUID IID = QL_GUID("{11BFB8FE-3856-4AB9-A4EE-DE7AB9346BA4}");

  virtual void SetPartagesMemorises(const TDisqueOuPartageDynArray& APartagesMemorises) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackPartageMemorises, (SignalerSucces), (SignalerEchec, "AMessage"),
                     (SignalerEchecCode, "ACode, AMessage"), (SetPartagesMemorises, "APartagesMemorises"))

struct ICallbackAccesChemin : virtual ICallbackStatutOperation {
  static constexpr TGUID IID = QL_GUID("{357AB7CB-8C44-4DC6-A7FE-D2953A35F8B2}");

  virtual void SetEstAccessible(bool AEstAccessible) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackAccesChemin, (SignalerSucces), (SignalerEchec, "AMessage"),
                     (SignalerEchecCode, "ACode, AMessage"), (SetEstAccessible, "AEstAccessible"))

struct ICallbackListeRepertoire : virtual ICallbackStatutOperation {
  static constexpr TGUID IID = QL_GUID("{C4A7B1D6-EF8F-4908-BC53-9F9B3612F2A1}");

  virtual void SetRepertoires(const std::vector<String>& AListRepertoires) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackListeRepertoire, (SignalerSucces), (SignalerEchec, "AMessage"),
                     (SignalerEchecCode, "ACode, AMessage"), (SetRepertoires, "AListRepertoires"))

struct ICallbackListeRepertoiresEtFichiers : virtual ICallbackStatutOperation {
  static constexpr TGUID IID = QL_GUID("{C44A3168-F4EB-4555-8BC3-A8F138969B9E}");

  virtual void SetRepertoires(const TFichierOuRepertoireDynArray& AListFichierOuRepertoires) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackListeRepertoiresEtFichiers, (SignalerSucces), (SignalerEchec, "AMessage"),
                     (SignalerEchecCode, "ACode, AMessage"), (SetRepertoires, "AListFichierOuRepertoires"))

struct ICallbackContenuFichier : virtual ICallbackStatutOperation {
  static constexpr TGUID IID = QL_GUID("{819D97BB-CCF9-4742-83B2-F8833DAFE2D3}");

  virtual void SetContenu(const std::vector<uint8_t>& AContenu) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackContenuFichier, (SignalerSucces), (SignalerEchec, "AMessage"),
                     (SignalerEchecCode, "ACode, AMessage"), (SetContenu, "AContenu"))

// The file work of one machine, for the console. Paths are absolute; the
// new names of CreerDossier and RenommerDossier are single names.
struct ICallbackWorkerServiceSystemeFichiersADistance : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{DA1A6ECD-9B07-43CF-8BB3-A675001098E1}");

  virtual void GetInfosServeur(const IPtr<ICallbackInfoServeur>& ACallback) = 0;
  virtual void GetPartageMemorises(const IPtr<ICallbackPartageMemorises>& ACallback) = 0;
  virtual void TestAccesChemin(const String& AChemin, bool ACheminEstUnFichier, bool AVerifierDroitEcrire,
                               const IPtr<ICallbackAccesChemin>& ACallback) = 0;
  virtual void GetRepertoiresFils(const String& ARepertoirePere, bool AFichiersCaches,
                                  const IPtr<ICallbackListeRepertoire>& ACallback) = 0;
  virtual void GetRepertoiresEtFichiers(const String& ARepertoirePere, const std::vector<String>& AFiltres,
                                        bool AFichiersCaches,
                                        const IPtr<ICallbackListeRepertoiresEtFichiers>& ACallback) = 0;
  virtual void CreerDossier(const String& ADossierPere, const String& ANouveauRepertoire,
                            const IPtr<ICallbackStatutOperation>& ACallback) = 0;
  virtual void RenommerDossier(const String& ADossierPere, const String& AAncienNom, const String& ANouveauNom,
                               const IPtr<ICallbackStatutOperation>& ACallback) = 0;
  virtual void EditerPartage(const String& ANomPartage, bool APartage,
                             const IPtr<ICallbackStatutOperation>& ACallback) = 0;
  virtual void RecupererContenuFichier(const String& AChemin, const IPtr<ICallbackContenuFichier>& ACallback) = 0;
  virtual void EnregistrerContenuFichier(const String& AChemin, const std::vector<uint8_t>& AContenu,
                                         const IPtr<ICallbackStatutOperation>& ACallback) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackWorkerServiceSystemeFichiersADistance, (GetInfosServeur, "ACallback"),
                     (GetPartageMemorises, "ACallback"),
                     (TestAccesChemin, "AChemin, ACheminEstUnFichier, AVerifierDroitEcrire, ACallback"),
                     (GetRepertoiresFils, "ARepertoirePere, AFichiersCaches, ACallback"),
                     (GetRepertoiresEtFichiers, "ARepertoirePere, AFiltres, AFichiersCaches, ACallback"),
                     (CreerDossier, "ADossierPere, ANouveauRepertoire, ACallback"),
                     (RenommerDossier, "ADossierPere, AAncienNom, ANouveauNom, ACallback"),
                     (EditerPartage, "ANomPartage, APartage, ACallback"),
                     (RecupererContenuFichier, "AChemin, ACallback"),
                     (EnregistrerContenuFichier, "AChemin, AContenu, ACallback"))

}  // namespace ql
