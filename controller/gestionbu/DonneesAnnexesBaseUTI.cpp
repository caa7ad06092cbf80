/*
 * Builds the annex data that accompanies calls to the user base's services, finds the
 * account-securing service, and disconnects a session from the server side. The functions keep no
 * state of their own: the sessions manager, dictionary and interlocutors all come from the caller,
 * except that the first falls back on the process's sessions manager.
 */
#include "controller/gestionbu/DonneesAnnexesBaseUTI.h"

#include <exception>
#include <new>
#include <utility>
#include <vector>

#include "data/sessions/GestionDonneesAnnexesPreferencesLinguistiques.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/invocation/GestionDonneesAnnexesComposee.h"
#include "framework/invocation/interlocuteurs/I_CallbackRaisonDeconnexion.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"

namespace ql {

IPtr<IGestionDonneesAnnexes> CreerGestionDonneesAnnexesBaseUTI(bool AAvecTroisieme,
                                                               IPtr<IGestionSessionsUtilisateurs> ASessions) {
  // Resolved first because both the session's annex data and the accessor lookup below use
  // ASessions.
  if (!ASessions) ASessions = GetGestionSessionsUtilisateurs();
  std::vector<IPtr<IGestionDonneesAnnexes>> gestions{Creer<TGestionDonneesAnnexesPreferencesLinguistiques>(true),
                                                     Creer<TGestionDonneesAnnexesSession>(ASessions, true)};
  IPtr<IGestionDonneesAnnexes> troisieme;
  // An accessor without annex data is no error: the composition then simply has two members
  // instead of three.
  if (AAvecTroisieme && Supports<IGestionDonneesAnnexes>(ASessions->GetAccesseurSessionCourante(), troisieme))
    gestions.push_back(troisieme);
  return ComposerGestionsDonneesAnnexes(gestions);
}

bool TryGetGestionSecurisationCompteServeur(const TDictionnaireExtensions& ADictionnaire,
                                            IPtr<IGestionSecurisationCompteServeur>& AGestion) {
  return ADictionnaire.TryGet<IGestionSecurisationCompteServeur>(AGestion);
}

void DeconnecterSession(IGestionnaireInterlocuteurs& AInterlocuteurs, IGestionSessionsUtilisateurs& ASessions,
                        const TGUID& AIdSession, TypeModeDeconnexionApplicatif ARaison) {
  // This reference keeps the session object usable during the callback, even if the manager lets
  // go of it meanwhile.
  const IPtr<ISessionUtilisateur> session = ASessions.GetSession(AIdSession);
  if (!session) return;
  // Read before the callback: the session may be closed while it waits.
  const TGUID idInterlocuteur = session->GetIdInterlocuteur();
  IPtr<IInterface> extension;
  IPtr<ICallbackRaisonDeconnexion> callback;
  // A session without the extension, or whose extension lacks the interface, goes straight to the
  // cut.
  if (session->TryGetExtension(ICallbackRaisonDeconnexion::IID, extension) &&
      Supports<ICallbackRaisonDeconnexion>(extension, callback)) {
    try {
      callback->SurDeconnexionParLeServeur(ARaison);
    } catch (const std::bad_alloc&) {
      // bad_alloc derives from std::exception, so it needs its own handler first, or the next one
      // would swallow it.
      throw;
    } catch (const std::exception&) {
      // The reason is a courtesy: a client that cannot hear it is still cut.
    }
  }
  // A client already gone has no connection left to cut.
  static_cast<void>(AInterlocuteurs.CouperConnexion(idInterlocuteur));
}

}  // namespace ql
