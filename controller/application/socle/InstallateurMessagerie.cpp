/*
 * Assembles the mail services from the bottom up: the settings holders over the shared
 * persistence, then the journal, then the store and the asynchronous sender, and last the
 * controller's sending, which takes both. Every service is reached through the dictionary, and the
 * mail sending also through the siEnvoiMail slot. The journal is the exception: it is held in the
 * components.
 */
#include "controller/application/socle/InstallateurMessagerie.h"

#include "controller/messagerie/GestionEnvoiMailControleur.h"
#include "controller/messagerie/GestionProfilsMessagerie.h"
#include "controller/messagerie/GestionnaireEnvoiCourriersHtmlAsync.h"
#include "controller/administration/I_GestionParametresServiceWebAdmin.h"
#include "controller/messagerie/I_GestionProfilsMessagerie.h"
#include "controller/messagerie/I_GestionnaireEnvoiCourriersHtmlAsync.h"
#include "controller/messagerie/I_StockageParametresInternet.h"
#include "controller/administration/ParametresServiceWebAdmin.h"
#include "controller/messagerie/ServiceQuorlaneActualisationJetonsOAuthSmtp.h"
#include "controller/messagerie/StockageParametresInternet.h"

namespace ql {

TPorteeEnregistrements InstallerMessagerie(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  portee.Enregistrer(IGestionProfilsMessagerie::IID,
                     Creer<TGestionProfilsMessagerie>(AContexte.Prendre<siPersistance>()));
  portee.Enregistrer(IGestionParametresServiceWebAdmin::IID,
                     Creer<TParametresServiceWebAdmin>(AContexte.Prendre<siPersistance>()));
  TComposantsControleur& composants = AContexte.Composants;
  composants.FJournalEmail = CreerJournalPeriodique(AContexte, kJournalEmail, kJournalEmail, kOptionsJournalEmail);
  // Its place between the registrations matters: in the reverse order of the stop, the entries of
  // the store and of the senders go first, and the journal they were made with is released after
  // them.
  portee.AuRetrait([&composants] { composants.FJournalEmail = nullptr; });
  // Works over the HTTP sessions, so siSessionsHttp has to be filled by an earlier installer.
  const IPtr<IStockageParametresInternet> parametresInternet = Creer<TStockageParametresInternet>(
      kGenreStockageParametresInternet, kOptionsStockageParametresInternet, AContexte.Information, AContexte.Dossiers,
      AContexte.Prendre<siSessionsHttp>(), AContexte.Attente,
      AContexte.Dictionnaire.Get<IListePersistanceParametresApplicatif>(false), nullptr,
      Creer<TServiceQuorlaneActualisationJetonsOAuthSmtp>());
  portee.Enregistrer(IStockageParametresInternet::IID, parametresInternet);
  // Receives the journal as it stands in the components, so it can only be made once FJournalEmail
  // is set.
  const IPtr<IGestionnaireEnvoiCourriersHtmlAsync> envoiAsync =
      Creer<TGestionnaireEnvoiCourriersHtmlAsync>(composants.FJournalEmail);
  portee.Enregistrer(IGestionnaireEnvoiCourriersHtmlAsync::IID, envoiAsync);
  // The two locals are passed directly, so mail sending uses the very objects registered above.
  AContexte.Donner<siEnvoiMail>(Creer<TGestionEnvoiMailControleur>(envoiAsync, parametresInternet));
  portee.Enregistrer(IGestionEnvoiMail::IID, AContexte.Prendre<siEnvoiMail>());
  return portee;
}

}  // namespace ql
