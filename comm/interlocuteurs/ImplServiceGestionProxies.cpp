/*
 * Hands a peer the proxies of an end point and, on the other side, fetches and installs them.
 * RecupererProxies answers one served call from the services list and the notification manager,
 * and ChargerProxiesDistants makes that call. The loader needs this service's proxy before it has
 * received any, so both sides build it with CreerProxyServiceGestionProxies from the same
 * description. Loading follows a fixed order: that first proxy, the service proxies, the
 * notification proxies, the annex data, then the peer's constraints.
 */
#include "comm/interlocuteurs/ImplServiceGestionProxies.h"

#include <utility>

#include "comm/interlocuteurs/ImplServiceVerificationContraintesApplicatives.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"

namespace ql {

TServiceGestionProxies::TServiceGestionProxies(TListeProxiesServicesInvocables* AServices,
                                               IPtr<IGestionDonneesAnnexes> AGestion,
                                               TypeClasseFormatSerialisation AFormat,
                                               TGestionnaireInvocateursMultiplesCS* ANotifications)
    : TImplemente(AServices), FGestion(std::move(AGestion)), FFormat(AFormat), FNotifications(ANotifications) {}

TServiceGestionProxies::TServiceGestionProxies(TListeProxiesServicesInvocables* AServices,
                                               TGestionnaireInvocateursMultiplesCS* AGestionnaireCS,
                                               IInterlocuteur* AInterlocuteur, TypeClasseFormatSerialisation AClasseFormat)
    : TImplemente(AServices), FInterlocuteur(AInterlocuteur), FFormat(AClasseFormat), FNotifications(AGestionnaireCS) {}

void TServiceGestionProxies::DeclarerProxies() { DeclarerProxy(CreerProxyServiceGestionProxies(FFormat)); }

// The kind asked for is the caller's word: only what the connection's own
// kind of client shares with it is answered, so that no client learns the
// services offered to other kinds. A legitimate client asks for its own kind
// and gets everything offered to it; the same holds for the notification
// proxies (none without a notification manager).
void TServiceGestionProxies::RecupererProxies(uint32_t ATypeDeClient, TypeTableauProxies& ATableauProxies,
                                              IPtr<IGestionDonneesAnnexes>& AGestion,
                                              TypeTableauProxies& ATableauProxiesNotif) {
  // A connection of kind 0b0010 that asks for 0b0110 gets the proxies of 0b0010; if it asks for
  // 0b0100 the mask is 0.
  ATableauProxies = ListeProxies->TableauProxies(ATypeDeClient & TypeClientAppelantCourant());
  // An interlocutor's manager is read at each call because loading or closing can replace it,
  // whereas FGestion is fixed at construction.
  AGestion = FInterlocuteur ? FInterlocuteur->GetGestionDonneesAnnexes() : FGestion;
  ATableauProxiesNotif.clear();
  if (FNotifications)
    ATableauProxiesNotif =
        FNotifications->TableauProxies(static_cast<int32_t>(ATypeDeClient & TypeClientAppelantCourant()));
}

IPtr<TProxyGeneriqueServiceInvocable> CreerProxyServiceGestionProxies(TypeClasseFormatSerialisation AFormat) {
  // One description for every connection's proxy.
  static const IPtr<TInfoServiceInvocable>& info = TInfoServiceInvocableAuto::Garder([] {
    IPtr<TInfoServiceInvocable> description = TInfoServiceInvocableAuto::Create<IServiceGestionProxies>();
    // Set while the description is being built, before Garder keeps it, so that no proxy is made
    // from a description lacking the word.
    description->SetAutorisationsSpeciales(kAutorisationsServiceGestionProxies);
    return description;
  }());
  return TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTypesClientsServiceGestionProxies, false,
                                                                  AFormat);
}

IPtr<IGestionDonneesAnnexes> ChargerProxiesDistants(
    TListeProxiesServicesInvocables& AListe, const IPtr<IInvocateurService>& AInvocateur,
    TypeClasseFormatSerialisation AFormat, TGestionnaireInvocateursMultiplesCS* ANotifications,
    const std::function<void(const IPtr<IGestionDonneesAnnexes>&)>& AAdopterGestion) {
  IPtr<TProxyGeneriqueServiceInvocable> proxy = CreerProxyServiceGestionProxies(AFormat);
  // The proxy sends its calls through the invoker, so this has to come before RecupererProxies.
  proxy->SetInvocateur(AInvocateur);
  IPtr<IServiceGestionProxies> service;
  if (!Supports<IServiceGestionProxies>(IPtr<IProxyServiceInvocable>(proxy), service))
    LeverProxyNonRecense(IServiceGestionProxies::IID);
  TypeTableauProxies proxies;
  TypeTableauProxies proxiesNotif;
  IPtr<IGestionDonneesAnnexes> gestion;
  service->RecupererProxies(AInvocateur->GetTypeClient(), proxies, gestion, proxiesNotif);
  for (const IPtr<IProxyServiceInvocable>& recu : proxies) {
    if (!recu) continue;
    // A received proxy needs a way back to the peer: the invoker is set before the list can hand
    // the proxy to a caller.
    recu->SetInvocateur(AInvocateur);
    AListe.AjouterProxy(recu);
  }
  if (ANotifications)
    for (const IPtr<IProxyServiceInvocable>& recu : proxiesNotif)
      if (recu) ANotifications->AjouterProxy(recu, apiProxyDelencheInvocateur);
  if (AAdopterGestion) AAdopterGestion(gestion);
  // Looked up in AListe rather than in the received array, so a constraint proxy that the list
  // held beforehand is called as well.
  if (AListe.ProxyRecense(IServiceVerificationContraintesApplicatives::IID)) {
    const auto contraintes = AListe.GetService<IServiceVerificationContraintesApplicatives>();
    if (!contraintes) LeverProxyNonRecense(IServiceVerificationContraintesApplicatives::IID);
    contraintes->VerifierContraintesApplicatives();
  }
  return gestion;
}

}  // namespace ql
