// The controller's service through which a login gateway announces itself:
// its callback is registered in the gateway-callback manager under its
// identifier, and the caller's client session is marked as that gateway.
//
//   CreerService<TServiceSignalementCallbackPasserelle>(liste, fournisseurSession, fabrique, callbacks);
//
// Only a server process may announce a gateway (its declared right,
// controller/servicesdistants/AccesProcessusServeur.h); a gateway identifier that
// another interlocutor registered, and whose session is still open, is not
// taken over (the same interlocutor may replace its own callback). Offered
// to every kind of client. Main thread only, as the callback manager.
#pragma once

#include <unordered_map>

#include "controller/servicesdistants/I_ServiceSignalementCallbackPasserelle.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/HachageGUID.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(ServiceSignalementCallbackPasserelle_RS_PasserelleDejaEnregistree_S,
                  u"La passerelle de login %s est déjà enregistrée par un autre interlocuteur.")
QL_RESOURCESTRING(ServiceSignalementCallbackPasserelle_RS_TropDePasserelles_D,
                  u"Trop de passerelles de login enregistrées (%d au plus).")
QL_RESOURCESTRING(ServiceSignalementCallbackPasserelle_RS_GestionCallbacksAbsente,
                  u"Les passerelles de login ne sont pas gérées par ce serveur.")

// The most gateways registered at once.
inline constexpr int32_t kNombreMaxPasserellesLogin = 4096;

class TServiceSignalementCallbackPasserelle
    : public TImplemente<TServiceInvocableAvecSession, IServiceSignalementCallbackPasserelle> {
  QL_CLASSE(TServiceSignalementCallbackPasserelle, TServiceInvocableAvecSession)

 public:
  // AFabrique makes the invokers through which a received callback calls
  // its gateway back; ACallbacks is the gateway-callback manager.
  TServiceSignalementCallbackPasserelle(TListeProxiesServicesInvocables* AListeProxies,
                                        IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                        IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique,
                                        IPtr<IGestionCallbackPasserellesLogin> ACallbacks);

  // Raises "Droits insuffisants" outside a server process's session (or the
  // application's, or an administrator's console), the
  // extension dictionary's "Extension non recensée %s" when the session
  // tells no client information (nothing registered then), and "La
  // passerelle de login %s est déjà enregistrée par un autre
  // interlocuteur." as above.
  void SignalerNouvellePasserelleLogin(const TGUID& AIdentifiantPasserelle,
                                       const IPtr<ICallbackPasserelleLogin>& ACallbackLogin) override;

 protected:
  void DeclarerProxies() override;

 private:
  // Who registered a gateway's callback: its session, while it is open.
  struct TypeEnregistrementPasserelle {
    IPtr<ISessionUtilisateur> Session;
    TGUID IdInterlocuteur;
  };

  IPtr<IFabriqueInvocateursInterlocuteurs> FFabrique;
  IPtr<IGestionCallbackPasserellesLogin> FCallbacks;
  std::unordered_map<TGUID, TypeEnregistrementPasserelle> FEnregistrements;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
