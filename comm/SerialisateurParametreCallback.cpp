/*
 * Carries a service callback through a remote call as a single integer. The writing side wraps the
 * callback in a generic proxy, subscribes it with the interlocutor's response manager and writes
 * the number obtained; the reading side builds a proxy whose invoker is made from that number.
 * Both find the interlocutor in the formatter's serialization context, so a non-nil callback needs
 * that context to hold one. Responses to the number reach the original callback through the
 * subscriber class, until its subscription ends.
 */
#include "comm/SerialisateurParametreCallback.h"

#include "framework/invocation/I_Interlocuteur.h"
#include "framework/base/Format.h"
#include "framework/invocation/I_CallbackServiceAsynchrone.h"
#include "framework/invocation/ProxyGeneriqueServiceInvocable.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

// The namespace-scope constant runs this constructor during static initialisation, so the class's
// meta-info is declared without an explicit call.
struct TInitialisationSerialisateurParametreCallback {
  TInitialisationSerialisateurParametreCallback() { QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreCallback); }
} const InitialisationSerialisateurParametreCallback;

IPtr<IInterface>& ValeurA(TConteneurParametre* AConteneur) {
  return *static_cast<IPtr<IInterface>*>(AConteneur->GetAdresseValeur());
}

}  // namespace

// Leaves FInfoCallback unset: DeserialiserTout must supply it before a non-nil callback is written
// or read.
TSerialisateurParametreCallback::TSerialisateurParametreCallback(bool ALibererALaDerniereReference)
    : TSerialisateurParametreInterface(ALibererALaDerniereReference) {}

// AInfoCallback must not be nil, since its GUID is read for the base class.
TSerialisateurParametreCallback::TSerialisateurParametreCallback(const IPtr<TInfoServiceInvocable>& AInfoCallback)
    : TSerialisateurParametreInterface(AInfoCallback->GuidService), FInfoCallback(AInfoCallback) {}

namespace {

// Never returns nil: a context without an interlocutor raises an exception naming the service, so
// callers use the result unchecked.
IPtr<IInterlocuteur> InterlocuteurDuFormateur(IFormatter& AFormateur, const TInfoServiceInvocable& AInfo) {
  IPtr<IInterlocuteur> interlocuteur = InterlocuteurDuContexte(AFormateur.GetContexteSerialisation());
  if (!interlocuteur)
    throw Exception(Format(SerialisateurParametreCallback_RS_SansInterlocuteur_S, AInfo.NomService));
  return interlocuteur;
}

}  // namespace

void TSerialisateurParametreCallback::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                             TypeClasseFormatSerialisation, bool AContenuSeul) {
  // Lire returns on the same condition without reading; the two must stay symmetric or the stream
  // shifts.
  if (AContenuSeul) return;
  const IPtr<IInterface>& callback = ValeurA(AConteneur);
  if (!callback) {
    // Zero stands for a nil callback and is written before the interlocutor is looked up, so nil
    // passes without one.
    AFormateur.EcrireInteger(0);
    return;
  }
  IPtr<IInterlocuteur> interlocuteur = InterlocuteurDuFormateur(AFormateur, *FInfoCallback);
  IPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      FInfoCallback, kTypesClientsProxyCallback, true);
  proxy->SetService(callback);
  // The subscriber holds the proxy, and the proxy the callback, until SurFin lets go of them.
  const int32_t numero = interlocuteur->GetGestionnaireReponses()->Abonner(
      Creer<TAbonneReponseCallback>(IPtr<IProxyServiceInvocable>(proxy)));
  AFormateur.EcrireInteger(numero);
}

void TSerialisateurParametreCallback::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                           TypeClasseFormatSerialisation, bool AContenuSeul) {
  if (AContenuSeul) return;
  IPtr<IInterface>& valeur = ValeurA(AConteneur);
  const int32_t numero = AFormateur.LireInteger();
  if (numero == 0) {
    valeur = nullptr;
    return;
  }
  IPtr<IInterlocuteur> interlocuteur = InterlocuteurDuFormateur(AFormateur, *FInfoCallback);
  IPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      FInfoCallback, kTypesClientsProxyCallback, true);
  proxy->SetInvocateur(interlocuteur->CreerInvocateurCallback(numero));
  // The interface the proxy implements for the callback's own GUID.
  IPtr<IInterface> callback;
  // The parameter is assigned only after this check, so a failure leaves its former value in
  // place.
  if (proxy->QueryInterface(FInfoCallback->GuidService, callback) != S_OK || !callback)
    throw Exception(Format(SerialisateurParametreCallback_RS_InterfaceNonGeneree_S, FInfoCallback->NomService));
  valeur = callback;
}

void TSerialisateurParametreCallback::SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreInterface::SerialiserTout(AFormateur, AFormat);
  FInfoCallback->Serialiser(AFormateur, AFormat);
}

void TSerialisateurParametreCallback::DeserialiserTout(IFormatter& AFormateur,
                                                       TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreInterface::DeserialiserTout(AFormateur, AFormat);
  IPtr<TInfoServiceInvocable> info = Creer<TInfoServiceInvocable>(true);
  info->Deserialiser(AFormateur, AFormat);
  // The description names the interface the serializer was declared with.
  if (info->GuidService != GetGuid())
    throw EConvertError(ChargerChaineRessource(SerialisationGenerique_RS_SerialisateursIncompatibles));
  // Replaced only once the GUIDs match; a refused description leaves the former one.
  FInfoCallback = info;
}

void TSerialisateurParametreCallback::SerialiserPourTrace(IFormatter& AFormateur,
                                                          TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreInterface::SerialiserPourTrace(AFormateur, AFormat);
  EcrireSection(AFormateur, u"InfoService", [&] {
    // The description may still be unset here, and a trace must not fail for that.
    if (FInfoCallback) FInfoCallback->Serialiser(AFormateur, AFormat);
  });
}

// ---- TAbonneReponseCallback ----

TAbonneReponseCallback::TAbonneReponseCallback(IPtr<IProxyServiceInvocable> AProxy)
    : TImplemente(true), FProxy(std::move(AProxy)) {}

void TAbonneReponseCallback::SurReponse(int32_t AStatut, int64_t, const std::vector<uint8_t>& AReponse,
                                        uint32_t AInfo, const IPtr<IContexteSerialisation>& AContexte) {
  // Held for the call: the callback may end its own subscription.
  IPtr<IProxyServiceInvocable> proxy = FProxy;
  // After SurFin the proxy is gone and a late response is ignored.
  if (proxy) (void)proxy->Invoquer(AStatut, AContexte, AReponse, AInfo, nullptr);
}

// Not relayed to the callback, which learns of a failure here only through SurFin's AEchec.
void TAbonneReponseCallback::SurException(std::unique_ptr<Exception>) {}

void TAbonneReponseCallback::SurFin(bool AEchec, StringView AMessage) {
  // Emptying the field first makes a repeated or re-entrant end return at the next test.
  IPtr<IProxyServiceInvocable> proxy = std::move(FProxy);
  if (!proxy) return;
  IPtr<ICallbackServiceAsynchrone> asynchrone;
  // The interface is optional: a callback without it simply ends unnotified.
  if (Supports<ICallbackServiceAsynchrone>(proxy->GetService(), asynchrone))
    asynchrone->Interrompre(AEchec, String(AMessage));
}

}  // namespace ql
