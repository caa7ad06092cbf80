/*
 * Sets up services that mostly depend on settings files, and opens three more of these files along
 * the way. Each new file joins the shared list of persistences, and two of them are also handed
 * straight to the service that uses them: the versioned one to the update client, the product's
 * one to the error-report policy. The report handler comes last because it takes the policy and
 * the list. The transport must have been installed before, since the interlocutor and its
 * notification invoker are used here.
 */
#include "controller/application/socle/InstallateurServicesApplication.h"

#include "controller/parametres/ActivationFonctionnaliteServeur.h"
#include "controller/journaux/GestionRapportErreur.h"
#include "web/http/I_ActivationFonctionnalite.h"
#include "controller/miseajour/ImplClientBasNiveauSvcMaj.h"
#include "controller/journaux/StockagePolitiqueRapportErreur.h"
#include "controller/parametres/NoeudsParametres.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/boucle/GestionTraitementDiffere.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/invocation/services/DeclProxyNotification.h"
#include "security/NotifActivationFonctionnalite.h"

namespace ql {

namespace {

// Reports name the hosted customer as the settings hold it at each report.
TDependancesRapportErreur DependancesRapportErreurControleur(IPtr<IListePersistanceParametresApplicatif> AParametres) {
  TDependancesRapportErreur dependances;
  // The closure keeps its own reference to the list, so it can still read it long after the
  // installer has returned. Reading at call time means a customer number changed in the settings
  // appears in the next report without a restart.
  dependances.IdentifiantClient = [parametres = std::move(AParametres)] { return LireNumeroHeberge(parametres.Get()); };
  return dependances;
}

}  // namespace

TPorteeEnregistrements InstallerServicesApplication(TContexteInstallationControleur& AContexte) {
  TComposantsControleur& composants = AContexte.Composants;
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  portee.Enregistrer(IGestionTraitementDiffere::IID, Creer<TGestionTraitementDiffere>());
  // The same object answers queries through the dictionary and informs newly connected
  // applications through the notifiers, so both give the same switches.
  const IPtr<TActivationFonctionnaliteServeur> activation = Creer<TActivationFonctionnaliteServeur>(
      AContexte.Prendre<siPersistance>(), composants.FInterlocuteur->GetNotificationsCS());
  composants.FAbonneurPourNotifieurInitialisation->AjouterNotifieur(activation);
  portee.Enregistrer(IActivationFonctionnalite::IID, activation);
  // Declares how the notification reaches the clients; without it the switches object would have
  // no declared proxies for its change notifications.
  DeclarerProxiesNotification<TNotifActivationFonctionnalite>(
      *composants.FInterlocuteur->GetNotificationsCS(), IPtr<IInvocateurService>(composants.FInvocateurNotification));
  const IPtr<IListePersistanceParametresApplicatif> persistances =
      AContexte.Dictionnaire.Get<IListePersistanceParametresApplicatif>(false);
  // Kept in a local because the low-level update client needs this exact file, not the whole list.
  const IPtr<IPersistanceParametresApplicatif> persistanceVersionnee = TPersistanceParametresApplicatif::CreateConfig(
      AContexte.Information, AContexte.Dossiers, NDS_AppliVersionnee, u"", nullptr);
  persistances->AjouterPersistance(persistanceVersionnee);
  // The update client has two layers: this one does the low-level work over the sessions and the
  // versioned file, and the principal one made below wraps it and is what the rest of the program
  // sees.
  const IPtr<TClientBasNiveauSvcMajNonGraphique> clientSvcMajBasNiveau = Creer<TClientBasNiveauSvcMajNonGraphique>(
      AContexte.Information, AContexte.Attente, persistanceVersionnee, AContexte.Prendre<siSessionsHttp>(),
      TypeParamClientSvcMaj(), AContexte.Prendre<siParametresServices>());
  composants.FClientSvcMaj = Creer<TClientSvcMajNonGraphiquePrincipal>(clientSvcMajBasNiveau);
  portee.Enregistrer(IClientSvcMaj::IID, composants.FClientSvcMaj);
  // No removal names the principal client's entry: it goes with the
  // object's removal under IClientSvcMaj, or with the dictionary.
  AContexte.Dictionnaire.AjouterExtension(IClientSvcMajPrincipal::IID, composants.FClientSvcMaj);
  const IPtr<IPersistanceParametresApplicatif> persistanceProduit = TPersistanceParametresApplicatif::CreateConfig(
      AContexte.Information, AContexte.Dossiers, NDS_Produit, u"", nullptr);
  persistances->AjouterPersistance(persistanceProduit);
  // No local is kept: nothing here uses the company's file directly, and it is reached through the
  // list.
  persistances->AjouterPersistance(TPersistanceParametresApplicatif::CreateConfig(
      AContexte.Information, AContexte.Dossiers, NDS_Societe, u"", nullptr));
  AContexte.Donner<siPolitiqueRapportErreur>(Creer<TStockagePolitiqueRapportErreur>(persistanceProduit));
  portee.Enregistrer(IStockagePolitiqueRapportErreur::IID, AContexte.Prendre<siPolitiqueRapportErreur>());
  // By now the three files are in the list, and the handler gets the list itself rather than a
  // copy of its content.
  portee.Enregistrer(IGestionRapportErreur::IID, Creer<TGestionRapportErreurService>(
                                                     AContexte.Prendre<siSessionsHttp>(), AContexte.Information,
                                                     AContexte.Prendre<siJournalException>(), AContexte.JournalAdmin,
                                                     AContexte.Prendre<siPolitiqueRapportErreur>(),
                                                     DependancesRapportErreurControleur(persistances)));
  return portee;
}

}  // namespace ql
