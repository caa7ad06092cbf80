// The console's file access to the machine of a target: each operation is
// handed, with its callback, to the worker registered under ACible (the
// controller's own machine: the empty target), and answers through the
// callback, at once or later. Another of the product's server processes
// registers the worker of its own machine under a name with
// EnregistrementCible.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "controller/systemefichiers/I_CallbackWorkerServiceSystemeFichiersADistance.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceSystemeFichiersADistance : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{21B5CCA4-1369-4869-A92C-C17EE073BEC6}");

  // AWorker answers for the target ACible from now on, in place of the
  // worker registered under that name before.
  virtual void EnregistrementCible(const String& ACible,
                                   const IPtr<ICallbackWorkerServiceSystemeFichiersADistance>& AWorker) = 0;
  virtual void GetInfosServeur(const String& ACible, const IPtr<ICallbackInfoServeur>& ACallback) = 0;
  virtual void GetPartageMemorises(const String& ACible, const IPtr<ICallbackPartageMemorises>& ACallback) = 0;
  virtual void TestAccesChemin(const String& ACible, const String& AChemin, bool ACheminEstUnFichier,
                               bool AVerifierDroitEcrire, const IPtr<ICallbackAccesChemin>& ACallback) = 0;
  virtual void GetRepertoiresFils(const String& ACible, const String& ARepertoirePere, bool AFichiersCaches,
                                  const IPtr<ICallbackListeRepertoire>& ACallback) = 0;
  virtual void GetRepertoiresEtFichiers(const String& ACible, const String& ARepertoirePere,
                                        const std::vector<String>& AFiltres, bool AFichiersCaches,
                                        const IPtr<ICallbackListeRepertoiresEtFichiers>& ACallback) = 0;
  virtual void CreerDossier(const String& ACible, const String& ADossierPere, const String& ANouveauRepertoire,
                            const IPtr<ICallbackStatutOperation>& ACallback) = 0;
  virtual void RenommerDossier(const String& ACible, const String& ADossierPere, const String& AAncienNom,
                               const String& ANouveauNom, const IPtr<ICallbackStatutOperation>& ACallback) = 0;
  virtual void EditerPartage(const String& ACible, const String& ANomPartage, bool APartage,
                             const IPtr<ICallbackStatutOperation>& ACallback) = 0;
  virtual void RecupererContenuFichier(const String& ACible, const String& AChemin,
                                       const IPtr<ICallbackContenuFichier>& ACallback) = 0;
  virtual void EnregistrerContenuFichier(const String& ACible, const String& AChemin,
                                         const std::vector<uint8_t>& AContenu,
                                         const IPtr<ICallbackStatutOperation>& ACallback) = 0;
};
QL_SERVICE_INVOCABLE(IServiceSystemeFichiersADistance, (EnregistrementCible, "ACible, AWorker"),
                     (GetInfosServeur, "ACible, ACallback"), (GetPartageMemorises, "ACible, ACallback"),
                     (TestAccesChemin, "ACible, AChemin, ACheminEstUnFichier, AVerifierDroitEcrire, ACallback"),
                     (GetRepertoiresFils, "ACible, ARepertoirePere, AFichiersCaches, ACallback"),
                     (GetRepertoiresEtFichiers, "ACible, ARepertoirePere, AFiltres, AFichiersCaches, ACallback"),
                     (CreerDossier, "ACible, ADossierPere, ANouveauRepertoire, ACallback"),
                     (RenommerDossier, "ACible, ADossierPere, AAncienNom, ANouveauNom, ACallback"),
                     (EditerPartage, "ACible, ANomPartage, APartage, ACallback"),
                     (RecupererContenuFichier, "ACible, AChemin, ACallback"),
                     (EnregistrerContenuFichier, "ACible, AChemin, AContenu, ACallback"))

// The forwarded operations need the right to administer the server, checked
// by the service, which answers a refusal through the operation's callback
// (SignalerEchec "Droits insuffisants"), as every other failure; registering
// a worker is for the product's server processes only.
inline constexpr TDroitOperation kDroitOperationsSystemeFichiersADistance{
    .Niveau = nasSession, .Capacite = TypeCapaciteAdministrationServeur::AdministrerServeur, .RefusParLaMethode = true};
QL_DROITS_SERVICE_INVOCABLE(IServiceSystemeFichiersADistance, (EnregistrementCible, DroitNiveau(nasProcessusServeur)),
                            (GetInfosServeur, kDroitOperationsSystemeFichiersADistance),
                            (GetPartageMemorises, kDroitOperationsSystemeFichiersADistance),
                            (TestAccesChemin, kDroitOperationsSystemeFichiersADistance),
                            (GetRepertoiresFils, kDroitOperationsSystemeFichiersADistance),
                            (GetRepertoiresEtFichiers, kDroitOperationsSystemeFichiersADistance),
                            (CreerDossier, kDroitOperationsSystemeFichiersADistance),
                            (RenommerDossier, kDroitOperationsSystemeFichiersADistance),
                            (EditerPartage, kDroitOperationsSystemeFichiersADistance),
                            (RecupererContenuFichier, kDroitOperationsSystemeFichiersADistance),
                            (EnregistrerContenuFichier, kDroitOperationsSystemeFichiersADistance))

// The option word of the callback descriptions (all but that of
// ICallbackInfoServeur) and of the worker's: their calls carry no session.
inline constexpr uint32_t kOptionsCallbacksSystemeFichiersADistance = 0x800000;

// The service's description, both sides': every ACallback travels as a
// callback of its interface, and AWorker as a callback whose own ACallback
// parameters do too; the invokers of the serving side are made by
// AFabrique (nil: by the connection).
[[nodiscard]] IPtr<TInfoServiceInvocable> InfoServiceSystemeFichiersADistance(
    const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique);

}  // namespace ql
