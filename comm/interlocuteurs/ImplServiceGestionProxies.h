// The proxy-management service of an end point, and the loading of a peer's
// proxies through it.
#pragma once

#include <cstdint>
#include <functional>

#include "comm/interlocuteurs/ServiceGestionProxies.h"
#include "framework/invocation/interlocuteurs/I_InvocateurService.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

struct IInterlocuteur;

// The service's own authorisation word and client-kind mask: no client
// kind in use has bit 31, so it is never handed out, only called.
inline constexpr uint32_t kAutorisationsServiceGestionProxies = 0x8100;
inline constexpr uint32_t kTypesClientsServiceGestionProxies = 0x80000000u;

class TServiceGestionProxies : public TImplemente<TServiceInvocable, IServiceGestionProxies> {
  QL_CLASSE(TServiceGestionProxies, TServiceInvocable)

 public:
  // The built-in service of an interlocutor. AServices: its services list
  // (not owned), where the service also registers; AGestionnaireCS: its
  // notification proxies (not owned; nil: none); AInterlocuteur: the
  // interlocutor owning the list (not held: it outlives its services), whose
  // annex-data manager of the moment is sent to each client; AClasseFormat:
  // the format of object contents in its calls (nil: TFSTout).
  TServiceGestionProxies(TListeProxiesServicesInvocables* AServices, TGestionnaireInvocateursMultiplesCS* AGestionnaireCS,
                         IInterlocuteur* AInterlocuteur, TypeClasseFormatSerialisation AClasseFormat);
  // The same for an end point without interlocutor (the in-process
  // connection): AGestion is the annex-data manager sent to each client.
  TServiceGestionProxies(TListeProxiesServicesInvocables* AServices, IPtr<IGestionDonneesAnnexes> AGestion,
                         TypeClasseFormatSerialisation AFormat = nullptr,
                         TGestionnaireInvocateursMultiplesCS* ANotifications = nullptr);

  // The proxies offered to the kinds of client that ATypeDeClient shares with
  // the kind of the connection serving the call (TypeClientAppelantCourant):
  // nothing outside a served request.
  void RecupererProxies(uint32_t ATypeDeClient, TypeTableauProxies& ATableauProxies,
                        IPtr<IGestionDonneesAnnexes>& AGestion, TypeTableauProxies& ATableauProxiesNotif) override;

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IGestionDonneesAnnexes> FGestion;
  IInterlocuteur* FInterlocuteur = nullptr;
  TypeClasseFormatSerialisation FFormat;
  TGestionnaireInvocateursMultiplesCS* FNotifications;
};

// The generic proxy of the proxy-management service, built the same way on
// both sides.
IPtr<TProxyGeneriqueServiceInvocable> CreerProxyServiceGestionProxies(TypeClasseFormatSerialisation AFormat = nullptr);

// Client side: asks the peer reached by AInvocateur for the proxies offered
// to the invoker's kind of client, gives each the invoker and adds it to
// AListe; the peer's notification proxies go to ANotifications when given,
// where the notifications they receive reach its subscribers. When the peer
// offers its constraint service, calls it last: a refusal raises the peer's
// exception (the caller then empties its lists). Answers the peer's
// annex-data manager, which the connection keeps as its own; AAdopterGestion,
// when given, makes it the connection's before the constraint call, which
// then carries the annex data the peer reads with every call.
IPtr<IGestionDonneesAnnexes> ChargerProxiesDistants(
    TListeProxiesServicesInvocables& AListe, const IPtr<IInvocateurService>& AInvocateur,
    TypeClasseFormatSerialisation AFormat = nullptr, TGestionnaireInvocateursMultiplesCS* ANotifications = nullptr,
    const std::function<void(const IPtr<IGestionDonneesAnnexes>&)>& AAdopterGestion = nullptr);

}  // namespace ql
