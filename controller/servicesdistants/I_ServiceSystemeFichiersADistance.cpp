#include "controller/servicesdistants/I_ServiceSystemeFichiersADistance.h"

#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceSystemeFichiersADistance)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceSystemeFichiersADistance)

namespace {

// The description of callback interface I travelling without session, made
// once for every method and service object that answers through it.
template <class I>
const IPtr<TInfoServiceInvocable>& InfoCallbackSansSession() {
  static const IPtr<TInfoServiceInvocable>& info = TInfoServiceInvocableAuto::Garder([] {
    IPtr<TInfoServiceInvocable> description = TInfoServiceInvocableAuto::Create<I>();
    description->SetAutorisationsSpeciales(kOptionsCallbacksSystemeFichiersADistance);
    return description;
  }());
  return info;
}

// The description of the callback interface that AMethode (an operation of
// the worker or of the service) answers through. All but the server
// information's travel without session.
const IPtr<TInfoServiceInvocable>& InfoCallbackSystemeFichiers(StringView AMethode) {
  if (AMethode == u"GetInfosServeur") return TInfoServiceInvocableAuto::Partagee<ICallbackInfoServeur>();
  if (AMethode == u"GetPartageMemorises") return InfoCallbackSansSession<ICallbackPartageMemorises>();
  if (AMethode == u"TestAccesChemin") return InfoCallbackSansSession<ICallbackAccesChemin>();
  if (AMethode == u"GetRepertoiresFils") return InfoCallbackSansSession<ICallbackListeRepertoire>();
  if (AMethode == u"GetRepertoiresEtFichiers") return InfoCallbackSansSession<ICallbackListeRepertoiresEtFichiers>();
  if (AMethode == u"RecupererContenuFichier") return InfoCallbackSansSession<ICallbackContenuFichier>();
  return InfoCallbackSansSession<ICallbackStatutOperation>();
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
