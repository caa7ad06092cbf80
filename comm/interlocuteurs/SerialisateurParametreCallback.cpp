/*
 * Carries callback parameters over a connection as call numbers. On the calling side Ecrire wraps
 * the callback in a local proxy, subscribes it with the connection's response manager and writes
 * the number obtained. On the serving side Lire turns that number into a proxy whose invoker calls
 * back under it. Those calls reach TAbonneReponseCallback, which replays them on the wrapped
 * callback until SurFin ends the subscription. An optional converter swaps the declared interface
 * for the one that travels, as the progress factory needs.
 */
#include "comm/interlocuteurs/SerialisateurParametreCallback.h"

#include "comm/interlocuteurs/Interlocuteur.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/I_CallbackServiceAsynchrone.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/systeme/QLPatience.h"

namespace ql {

namespace {

// The constant below runs this constructor during static initialisation, so both classes are
// declared without an explicit call.
struct TInitialisationSerialisateurParametreCallback {
  TInitialisationSerialisateurParametreCallback() {
    QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreCallback);
    QL_DECLARER_META_INFO_CLASSE(TSerialisateurFabriqueProgression);
  }
} const InitialisationSerialisateurParametreCallback;

// The cast is unchecked: the container must hold an IPtr<IInterface>. The result is a reference
// into the container, which is how Lire stores its value.
IPtr<IInterface>& ValeurA(TConteneurParametre* AConteneur) {
  return *static_cast<IPtr<IInterface>*>(AConteneur->GetAdresseValeur());
}

}  // namespace

// ---- TConvertisseurFabriqueProgression ----

TGUID TConvertisseurFabriqueProgression::GetGuidInterfaceDeclaree() { return IFabriqueProgression::IID; }

IPtr<IInterface> TConvertisseurFabriqueProgression::ConvertirSortant(const IPtr<IInterface>& AValeur) {
  return IPtr<IInterface>(InterfaceExigee<IFabriqueProgression>(AValeur)->GetFabriqueAsync());
}

// The mirror of ConvertirSortant: the proxy must offer the asynchronous factory, and the result is
// a progress factory built over it.
IPtr<IInterface> TConvertisseurFabriqueProgression::ConvertirEntrant(const IPtr<IInterface>& AProxy) {
  return IPtr<IInterface>(CreerFabriqueProgression(InterfaceExigee<IFabriqueProgressionAsync>(AProxy)));
}

// ---- TSerialisateurParametreCallback ----

TSerialisateurParametreCallback::TSerialisateurParametreCallback(bool ALibererALaDerniereReference)
    : TSerialisateurParametreInterface(ALibererALaDerniereReference) {}

// With no converter, the declared interface and the one that travels are the same, so the base
// takes the description's own GUID.
TSerialisateurParametreCallback::TSerialisateurParametreCallback(const IPtr<TInfoServiceInvocable>& AInfoCallback,
                                                                 IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique)
    : TSerialisateurParametreCallback(AInfoCallback, std::move(AFabrique), nullptr) {}

TSerialisateurParametreCallback::TSerialisateurParametreCallback(bool ALibererALaDerniereReference,
                                                                 IPtr<IConvertisseurInterfaceAsync> AConvertisseur)
    : TSerialisateurParametreInterface(ALibererALaDerniereReference), FConvertisseur(std::move(AConvertisseur)) {}

// The base is initialised before the members, so AConvertisseur is still intact when its GUID is
// read and is moved only afterwards. For a progress factory the base thus holds the GUID of
// IFabriqueProgression while FInfoCallback describes the asynchronous one. Without a converter,
// AInfoCallback must not be null.
TSerialisateurParametreCallback::TSerialisateurParametreCallback(const IPtr<TInfoServiceInvocable>& AInfoCallback,
                                                                 IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique,
                                                                 IPtr<IConvertisseurInterfaceAsync> AConvertisseur)
    : TSerialisateurParametreInterface(AConvertisseur ? AConvertisseur->GetGuidInterfaceDeclaree()
                                                      : AInfoCallback->GuidService),
      FInfoCallback(AInfoCallback),
      FFabrique(std::move(AFabrique)),
      FConvertisseur(std::move(AConvertisseur)) {}

// ---- TSerialisateurFabriqueProgression ----

TSerialisateurFabriqueProgression::TSerialisateurFabriqueProgression(bool ALibererALaDerniereReference)
    : TSerialisateurParametreCallback(ALibererALaDerniereReference, Creer<TConvertisseurFabriqueProgression>()) {}

TSerialisateurFabriqueProgression::TSerialisateurFabriqueProgression(
    const IPtr<TInfoServiceInvocable>& AInfoCallback, IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique)
    : TSerialisateurParametreCallback(AInfoCallback, std::move(AFabrique), Creer<TConvertisseurFabriqueProgression>()) {}

namespace {

// A call number has meaning only on the connection that issued it, so a context without an
// interlocutor raises an exception naming the service. Ecrire and Lire call this after handling
// nil, which therefore passes even outside a connection.
IPtr<IInterlocuteur> InterlocuteurDuFormateur(IFormatter& AFormateur, const TInfoServiceInvocable& AInfo) {
  IPtr<IInterlocuteur> interlocuteur = InterlocuteurDuContexte(AFormateur.GetContexteSerialisation());
  if (!interlocuteur)
    throw Exception(Format(SerialisateurParametreCallback_RS_SansInterlocuteur_S, AInfo.NomService));
  return interlocuteur;
}

}  // namespace

void TSerialisateurParametreCallback::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                             TypeClasseFormatSerialisation, bool AContenuSeul) {
  if (AContenuSeul) return;
  const IPtr<IInterface>& callback = ValeurA(AConteneur);
  // 0 stands for nil on the wire, so a subscription number must differ from 0 or Lire would drop
  // the callback.
  if (!callback) {
    AFormateur.EcrireInteger(0);
    return;
  }
  IPtr<IInterlocuteur> interlocuteur = InterlocuteurDuFormateur(AFormateur, *FInfoCallback);
  IPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      FInfoCallback, kTypesClientsProxyCallback, true);
  // The service is set before the subscription exists, so a call arriving under the new number
  // finds its target.
  proxy->SetService(FConvertisseur ? FConvertisseur->ConvertirSortant(callback) : callback);
  const int32_t numero = interlocuteur->GetGestionnaireReponses()->Abonner(
      Creer<TAbonneReponseCallback>(IPtr<IProxyServiceInvocable>(proxy)));
  AFormateur.EcrireInteger(numero);
}

void TSerialisateurParametreCallback::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                           TypeClasseFormatSerialisation, bool AContenuSeul) {
  if (AContenuSeul) return;
  IPtr<IInterface>& valeur = ValeurA(AConteneur);
  // Exactly the one integer Ecrire wrote is consumed, nil included, which keeps the reader aligned
  // on the next parameter.
  const int32_t numero = AFormateur.LireInteger();
  if (numero == 0) {
    valeur = nullptr;
    return;
  }
  IPtr<IInterlocuteur> interlocuteur = InterlocuteurDuFormateur(AFormateur, *FInfoCallback);
  IPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      FInfoCallback, kTypesClientsProxyCallback, true);
  // The caller of the request being run lent the callback.
  auto* routeur = dynamic_cast<TInterlocuteur*>(interlocuteur.Get());
  // The factory is asked only when the connection is a TInterlocuteur, since the caller's
  // identifier comes from that class. The callback authorisation is added to the description's
  // special ones by OR, so none of them is lost.
  IPtr<IInvocateurService> invocateur;
  if (FFabrique && routeur != nullptr)
    invocateur = FFabrique->CreerInvocateur(interlocuteur, routeur->GetIdAppelant(), numero,
                                            FInfoCallback->AutorisationsSpeciales | kAutorisationAppelCallback);
  // A factory may make invokers only for some connections (a base's, for
  // its own interlocutor): the others answer through the connection.
  if (!invocateur) invocateur = interlocuteur->CreerInvocateurCallback(numero);
  proxy->SetInvocateur(invocateur);
  // The interface the proxy implements for the callback's own GUID.
  IPtr<IInterface> callback;
  // Both the result code and the pointer are tested, and the container's value is still untouched
  // if this throws.
  if (proxy->QueryInterface(FInfoCallback->GuidService, callback) != S_OK || !callback)
    throw Exception(Format(SerialisateurParametreCallback_RS_InterfaceNonGeneree_S, FInfoCallback->NomService));
  if (!FConvertisseur) {
    valeur = callback;
    return;
  }
  // The declared interface of the converted object.
  IPtr<IInterface> converti;
  // GetGuid is the declared interface, not the callback's: for a progress factory,
  // IFabriqueProgression. The value is stored only once this query has succeeded.
  if (FConvertisseur->ConvertirEntrant(callback)->QueryInterface(GetGuid(), converti) != S_OK || !converti)
    LeverErreurInterfaceNonSupportee();
  valeur = converti;
}

// DeserialiserTout must read in this same order. The factory and the converter are not written:
// the converter comes back from the class's constructor, while the factory stays null, so a
// serializer read back uses the connection's own invokers.
void TSerialisateurParametreCallback::SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreInterface::SerialiserTout(AFormateur, AFormat);
  FInfoCallback->Serialiser(AFormateur, AFormat);
}

void TSerialisateurParametreCallback::DeserialiserTout(IFormatter& AFormateur,
                                                       TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreInterface::DeserialiserTout(AFormateur, AFormat);
  // Read into a local first: if the interfaces disagree, the exception leaves the former
  // FInfoCallback in place.
  IPtr<TInfoServiceInvocable> info = Creer<TInfoServiceInvocable>(true);
  info->Deserialiser(AFormateur, AFormat);
  // The description names the interface the serializer was declared with
  // (the converter's, for a class with a converter).
  const TGUID declaree = FConvertisseur ? FConvertisseur->GetGuidInterfaceDeclaree() : info->GuidService;
  if (declaree != GetGuid())
    throw EConvertError(ChargerChaineRessource(SerialisationGenerique_RS_SerialisateursIncompatibles));
  FInfoCallback = info;
}

void TSerialisateurParametreCallback::SerialiserPourTrace(IFormatter& AFormateur,
                                                          TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreInterface::SerialiserPourTrace(AFormateur, AFormat);
  EcrireSection(AFormateur, u"InfoService", [&] {
    // A serializer built for deserialization has no description until DeserialiserTout has run,
    // hence the test.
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
  // Null once SurFin has run: a late call is dropped.
  if (!proxy) return;
  // A callback's call brings nothing back.
  std::vector<uint8_t> sorties;
  proxy->Invoquer(sorties, AStatut, AContexte, AReponse, AInfo, nullptr);
}

// The exception is freed on return and FProxy is kept, so later calls still reach the callback.
void TAbonneReponseCallback::SurException(std::unique_ptr<Exception>) {}

// FProxy is emptied before the callback is told, so a call or a second end arriving meanwhile
// finds nothing to do. The local reference keeps the proxy alive until the return. Interrompre is
// called whatever AEchec is, but only on a service that supports ICallbackServiceAsynchrone.
void TAbonneReponseCallback::SurFin(bool AEchec, StringView AMessage) {
  IPtr<IProxyServiceInvocable> proxy = std::move(FProxy);
  if (!proxy) return;
  IPtr<ICallbackServiceAsynchrone> asynchrone;
  if (Supports<ICallbackServiceAsynchrone>(proxy->GetService(), asynchrone))
    asynchrone->Interrompre(AEchec, String(AMessage));
}

}  // namespace ql
