/*
 * Records a login gateway's callback in the callback manager and remembers which session and
 * interlocutor announced it. An announcement runs in two stages: everything that can refuse it
 * comes first (manager present, client information available, no rival, room left), then the
 * callback, the local entry and the session's mark are written in that order. The local table
 * serves only to judge later announcements; the callbacks themselves are found through the
 * manager.
 */
#include "controller/servicesdistants/ServiceSignalementCallbackPasserelle.h"

#include <utility>

#include "controller/servicesdistants/AccesProcessusServeur.h"
#include "data/sessions/InformationsSession.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

TServiceSignalementCallbackPasserelle::TServiceSignalementCallbackPasserelle(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique, IPtr<IGestionCallbackPasserellesLogin> ACallbacks)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FFabrique(std::move(AFabrique)),
      FCallbacks(std::move(ACallbacks)) {}

void TServiceSignalementCallbackPasserelle::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      InfoServiceSignalementCallbackPasserelle(FFabrique), kTousTypesClients, true));
}

void TServiceSignalementCallbackPasserelle::SignalerNouvellePasserelleLogin(
    const TGUID& AIdentifiantPasserelle, const IPtr<ICallbackPasserelleLogin>& ACallbackLogin) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The caller is a server process (its declared right).
  const IPtr<ISessionUtilisateur> session = GetSession();
  if (!FCallbacks)
    throw Exception(ChargerChaineRessource(ServiceSignalementCallbackPasserelle_RS_GestionCallbacksAbsente));
  // Looked up first, so that a session without it registers nothing.
  const IPtr<IInformationsSessionClientExecutable> informations =
      session->GetExtensions().Get<IInformationsSessionClientExecutable>(false);
  const TGUID interlocuteur = session->GetIdInterlocuteur();

  // Registrations whose session has closed are forgotten.
  std::erase_if(FEnregistrements, [](const auto& AEntree) { return AEntree.second.Session->EstInvalide(); });
  // The purge above must come before this search and the count below: a closed session then
  // neither blocks its identifier nor uses up a place.
  const auto enregistrement = FEnregistrements.find(AIdentifiantPasserelle);
  IPtr<ICallbackPasserelleLogin> existant;
  // Refused only if three things hold: the identifier is known, another interlocutor announced it,
  // and the manager still has its callback. If A announced G, B is refused while A can announce G
  // again; once the manager has lost G's callback, B can take it.
  if (enregistrement != FEnregistrements.end() && enregistrement->second.IdInterlocuteur != interlocuteur &&
      FCallbacks->TrouverCallback(AIdentifiantPasserelle, existant)) {
    throw Exception(
        Format(ServiceSignalementCallbackPasserelle_RS_PasserelleDejaEnregistree_S, AIdentifiantPasserelle.EnTexte()));
  }
  // Only a new identifier is counted: with 4096 entries, a known gateway can still renew its
  // callback.
  if (enregistrement == FEnregistrements.end() &&
      FEnregistrements.size() >= static_cast<size_t>(kNombreMaxPasserellesLogin))
    throw Exception(Format(ServiceSignalementCallbackPasserelle_RS_TropDePasserelles_D, kNombreMaxPasserellesLogin));

  // Done before the table is touched, so a registration that raises leaves the previous entry as
  // it was.
  FCallbacks->EnregistrerCallback(AIdentifiantPasserelle, ACallbackLogin);
  FEnregistrements[AIdentifiantPasserelle] = {session, interlocuteur};
  informations->DefinirPasserelleLogin(AIdentifiantPasserelle);
}

}  // namespace ql
