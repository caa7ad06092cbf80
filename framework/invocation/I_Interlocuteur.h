// A connection to a peer (an interlocutor), as far as the framework uses it:
// the callback parameters find it in the serialization context of every
// call it carries, under the name "Interlocuteur", and clients of remote
// services take the proxies of the peer's services from it. Also the
// provider that hands out the connection to a server by its roles.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/I_GestionDonneesAnnexes.h"
#include "framework/invocation/I_GestionnaireReponsesServicesInvocables.h"
#include "framework/invocation/I_InvocateurService.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/I_ContexteSerialisation.h"

namespace ql {

class TListeProxiesServicesInvocables;

// The name of the connection in the serialization context of its calls.
inline constexpr char16_t kNomInterlocuteurContexte[] = u"Interlocuteur";

// Authorisation bit of a request that is a call of a callback: the receiving
// side hands it to its response manager under the request's call number.
inline constexpr uint32_t kAutorisationAppelCallback = 0x100000;

// The slot of the callback call that ends the subscription of its number.
inline constexpr int32_t kIndiceFinAbonnementCallback = -1;

struct IInterlocuteur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B83F0E26-5C71-4A9D-8E42-7D16A0C95F3B}");

  // The response manager of this side of the connection: call numbers of the
  // calls it awaits and of the callbacks it lent.
  virtual IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() = 0;
  // An invoker that sends every call back to the peer as a call of the
  // callback registered there under ANumero (authorisation word ORed with
  // kAutorisationAppelCallback, no answer awaited).
  virtual IPtr<IInvocateurService> CreerInvocateurCallback(int32_t ANumero) = 0;
  // The annex-data manager of this side (nil when none).
  virtual IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() = 0;
  // The services list of this side (nil when it has none): on a client's
  // connection, the proxies of the services the peer offers it, found by
  // GUID with GetServiceDeGuid. Valid while the connection is held.
  virtual TListeProxiesServicesInvocables* GetServices() = 0;
};

// Hands out the connection to a server by the roles it plays (bits of a
// mask; 8: the controller's end point that serves the user base).
struct IFournisseurInterlocuteur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{48DF68E5-E303-4B21-900A-6DE96FD2D6BE}");

  // A connection to a server that plays one of the roles of ARoles; raises
  // when there is none.
  virtual IPtr<IInterlocuteur> GetInterlocuteur(uint32_t ARoles) = 0;
};

// The connection named in AContexte; nil when there is none.
inline IPtr<IInterlocuteur> InterlocuteurDuContexte(const IPtr<IContexteSerialisation>& AContexte) {
  IPtr<IInterface> trouve;
  if (!AContexte || !AContexte->TryGetInterface(String(kNomInterlocuteurContexte), trouve)) return nullptr;
  return Interroger<IInterlocuteur>(trouve);
}

}  // namespace ql
