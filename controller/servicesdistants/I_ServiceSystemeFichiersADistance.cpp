#include "controller/servicesdistants/I_ServiceSystemeFichiersADistance.h"

#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceSystemeFichiersADistance)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceSystemeFichiersADistance)

namespace {

// The description of the callback interface that AMethode (an operation of
// the worker or of the service) answers through. All but the server
// information's travel without session.
IPtr<TInfoServiceInvocable> InfoCallbackSystemeFichiers(StringView AMethode) {
  IPtr<TInfoServiceInvocable> info;
  if (AMethode == u"GetInfosServeur") return TInfoServiceInvocableAuto::Create<ICallbackInfoServeur>();
  if (AMethode == u"GetPartageMemorises")
    info = TInfoServiceInvocableAuto::Create<ICallbackPartageMemorises>();
  else if (AMethode == u"TestAccesChemin")
    info = TInfoServiceInvocableAuto::Create<ICallbackAccesChemin>();
  else if (AMethode == u"GetRepertoiresFils")
    info = TInfoServiceInvocableAuto::Create<ICallbackListeRepertoire>();
  else if (AMethode == u"GetRepertoiresEtFichiers")
    info = TInfoServiceInvocableAuto::Create<ICallbackListeRepertoiresEtFichiers>();
  else if (AMethode == u"RecupererContenuFichier")
    info = TInfoServiceInvocableAuto::Create<ICallbackContenuFichier>();
  else
    info = TInfoServiceInvocableAuto::Create<ICallbackStatutOperation>();
  info->SetAutorisationsSpeciales(kOptionsCallbacksSystemeFichiersADistance);
  return info;
}

// The first slot of a description's own methods, after those of IInterface.
constexpr int32_t kPremiereMethodeSystemeFichiers = 3;

// Declares the parameter ACallback of every method of AInfo that has one.
void DeclarerCallbacksSystemeFichiers(TInfoServiceInvocable& AInfo,
                                      const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique) {
  for (int32_t i = kPremiereMethodeSystemeFichiers; i < AInfo.NombreMethodes(); ++i) {
    TInfoMethodeServiceInvocable& methode = *AInfo.GetMethode(i);
    if (methode.Nom == u"EnregistrementCible") continue;
    methode.DeclarerSerialisateurParametre(
        u"ACallback", Creer<TSerialisateurParametreCallback>(InfoCallbackSystemeFichiers(methode.Nom), AFabrique));
  }
}

}  // namespace

IPtr<TInfoServiceInvocable> InfoServiceSystemeFichiersADistance(
    const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique) {
  IPtr<TInfoServiceInvocable> worker =
      TInfoServiceInvocableAuto::Create<ICallbackWorkerServiceSystemeFichiersADistance>();
  worker->SetAutorisationsSpeciales(kOptionsCallbacksSystemeFichiersADistance);
  DeclarerCallbacksSystemeFichiers(*worker, AFabrique);
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceSystemeFichiersADistance>();
  info->MethodeParNom(u"EnregistrementCible")
      ->DeclarerSerialisateurParametre(u"AWorker", Creer<TSerialisateurParametreCallback>(worker, AFabrique));
  DeclarerCallbacksSystemeFichiers(*info, AFabrique);
  return info;
}

}  // namespace ql
