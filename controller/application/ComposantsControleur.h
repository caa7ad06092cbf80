// The controller's components that live from its start to its stop: the
// application object's own fields (TApplicationCastellan derives from this
// record, so they keep their names there), which the subsystems' installers
// fill and the run and the stop use. What an installer makes only for the
// installers after it goes in TContexteInstallationControleur instead, and
// lives no longer than the start.
#pragma once

#include <memory>
#include <vector>

#include "comm/notifications/AbonneurInterlocuteurPourNotifieurInitialisation.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/tcp/VclServeur.h"
#include "controller/http/AdministrationHttpCastellan.h"
#include "controller/logins/AbonneGestionCachesSessions.h"
#include "controller/miseajour/DiffuseurMajProgrammee.h"
#include "controller/miseajour/ImplClientSvcMajNonGraphique.h"
#include "controller/journaux/ListeFournisseurLogStatistiques.h"
#include "data/utilitaires/I_FournisseurFichierTemporaireApplicatif.h"
#include "framework/traces/I_Journal.h"
#include "security/GestionCallbackPasserellesLogin.h"
#include "security/GestionDonneesLogin.h"
#include "security/I_GestionChiffrementAsymCertificatBasNiveau.h"

namespace ql {

struct TComposantsControleur {
  // The journals held for the components that write to them (the dead
  // clients' one is the TCP server's).
  IPtr<ICustomJournal> FJournalDeconnexionClientsMorts;
  IPtr<ICustomJournal> FJournalDelegationAuthentification;
  IPtr<ICustomJournal> FJournalEmail;
  IPtr<ICustomJournal> FJournalGestionJetons;
  // The update client, also registered under IClientSvcMaj and
  // IClientSvcMajPrincipal: its connection is started and stopped by the
  // run.
  IPtr<TClientSvcMajNonGraphiquePrincipal> FClientSvcMaj;
  // The TCP server, also registered under IServeur; it owns the exchange
  // trace. Its socket filter is set by the TCP blacklist.
  IPtr<TQLServeurLicences> FServeur;
  std::shared_ptr<TRefFiltreSocketsTcp> FRefFiltreSockets;
  // The controller's interlocutor over the TCP server, its notification
  // invoker, and what sends each newly connected application the state of
  // the initialisation notifiers.
  IPtr<TInterlocuteurServiceCommunication> FInterlocuteur;
  IPtr<TInvocateurNotificationInterlocuteur> FInvocateurNotification;
  IPtr<IAbonneurInterlocuteurPourNotifieurInitialisation> FAbonneurPourNotifieurInitialisation;
  // The login gateways' callbacks and the login data the login managers
  // and services share.
  IPtr<IGestionCallbackPasserellesLogin> FGestionCallbackPasserellesLogin;
  IPtr<IGestionDonneesLogin> FGestionDonneesLogin;
  // The statistics-log providers, closed at the stop once the components
  // that add to it are gone.
  IPtr<TListeFournisseurLogStatistiques> FListeFournisseursLogStatistiques;
  // The machine's certificate-key access.
  IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> FGestionChiffrementAsymLocal;
  IPtr<IFournisseurFichierTemporaireApplicatif> FFournisseurFichierTemporaire;
  // What keeps the sessions' caches in step with the bases.
  std::vector<std::unique_ptr<TAbonneGestionCachesSessions>> FAbonnesGestionCachesSessions;
  // The broadcaster of scheduled updates.
  std::unique_ptr<TDiffuseurMajProgrammee> FDiffuseurMajProgrammee;
  // The HTTP administration: absent unless the web administration is
  // enabled; the run stops it, its installer's scope closes it. The line of
  // an administration server that did not start, empty else.
  IPtr<TAdministrationHttpCastellan> FAdministrationADistance;
  String FEchecAdministrationHttp;
};

}  // namespace ql
