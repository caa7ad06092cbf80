#include "controller/ApplicationCastellan.h"

#include "comm/I_GestionnaireInterlocuteurs.h"
#include "comm/SessionsClientsHttp.h"
#include "controller/ControleurEtatApplication.h"
#include "data/I_GestionDeconnexions.h"
#include "data/I_GestionSessionsUtilisateurs.h"
#include "controller/GestionRapportErreur.h"
#include "controller/JournalException.h"
#include "controller/ParametresServiceWebAdmin.h"
#include "controller/ServiceNTQuorlane.h"
#include "controller/StockagePolitiqueRapportErreur.h"
#include "framework/application/GestionInstancesApplication.h"
#include "framework/base/Exception.h"
#include "framework/boucle/GestionArretApp.h"
#include "framework/boucle/GestionTraitementDiffere.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/servicesnt/ImplParametresServiceNT.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/systeme/QLPath.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"

namespace ql {

void TApplicationCastellan::Initialiser() {
  // The console's stop signals from the start (a signal received before the
  // main loop runs ends it at its first turn), until the service frame, when
  // the service manager runs the program, installs its own.
  InstallerGestionArret(Creer<TGestionArretAppGraphique>());
  TApplicationCommuneQuorlane::Initialiser();
  // One controller at a time: the second one stops here, before the service
  // frame starts, so the service manager hears nothing from it. The empty
  // message is shown nowhere.
  FGestionInstancesApplication = Creer<TGestionInstancesApplication>(*GetInformationApplication(), true, 1, u"");
  if (!FGestionInstancesApplication->PrendrePlace(1)) throw Exception(String());
  const IPtr<IInformationApplication> information = GetInformationApplication();
  const IPtr<IDossierSpecial> dossiers = GetDossierSpecial();
  FDossierJournaux = TPath::Make(dossiers->GetDossierDonnees(), kDossierJournaux);
  const IPtr<IJournalException> journalException = Creer<TJournalException>(FDossierJournaux + u"/");
  AjouterExtension(IJournalException::IID, journalException);
  const IPtr<ISessionsClientsHttp> sessionsHttp = Creer<TSessionsClientsHttp>(information, dossiers, true);
  AjouterExtension(ISessionsClientsHttp::IID, sessionsHttp);
  // The service manager's stop request ends the main loop.
  const IPtr<IParametresServicesNT> parametres = Creer<TParametresServicesNTMonoServeur>(
      *GetInformationApplication(), Creer<TGestionArretAppGraphique>(), kPrefixeIdentifiantServiceControleur,
      kPrefixeTitreServiceControleur, ChargerChaineRessource(ApplicationCastellan_RS_DescriptionService),
      TLigneDeCommande::ParamStr(0), std::vector<String>{}, TypeLoginOffusque(), TypeMotDePasseOffusque());
  AjouterExtension(IParametresServicesNT::IID, parametres);
  TSingletonServiceNTQuorlane::Demarrer(parametres, kEstimationTempsArretControleur);
  // The main settings file, which the controller's settings below share.
  const IPtr<IPersistanceParametresApplicatif> persistance =
      TPersistanceParametresApplicatif::CreateConfigApplication(information, dossiers, nullptr);
  GetExtension<IListePersistanceParametresApplicatif>(false)->AjouterPersistance(persistance);
  FJournalDeconnexionClientsMorts =
      CreerJournalPeriodique(kJournalDeconnexionClientsMorts, kDossierJournalClientsMorts);
  AjouterExtension(IControleurEtatApplication::IID, Creer<TControleurEtatApplication>(persistance));
  FJournalDelegationAuthentification = CreerJournalPeriodique(u"", kDossierJournalDelegationAuthentification);
  FJournalDelegationAuthentification->SetActif(true);
  AjouterExtension(IGestionParametresServiceWebAdmin::IID, Creer<TParametresServiceWebAdmin>(persistance));
  FJournalEmail = CreerJournalPeriodique(kJournalEmail, kJournalEmail);
  AjouterExtension(IGestionTraitementDiffere::IID, Creer<TGestionTraitementDiffere>());
  FClientSvcMaj = Creer<TClientSvcMajNonGraphiquePrincipal>(information);
  AjouterExtensions({IClientSvcMaj::IID, IClientSvcMajPrincipal::IID}, FClientSvcMaj);
  const IPtr<IStockagePolitiqueRapportErreur> politique = Creer<TStockagePolitiqueRapportErreur>(persistance);
  AjouterExtension(IStockagePolitiqueRapportErreur::IID, politique);
  AjouterExtension(IGestionRapportErreur::IID,
                   Creer<TGestionRapportErreurService>(sessionsHttp, information, journalException,
                                                       GetExtension<IAdminJournalEvenement>(false), politique));
  FJournalGestionJetons = CreerJournalPeriodique(kJournalGestionJetons, kJournalGestionJetons);
}

void TApplicationCastellan::Finaliser() {
  FJournalGestionJetons = nullptr;
  FJournalEmail = nullptr;
  FJournalDelegationAuthentification = nullptr;
  FJournalDeconnexionClientsMorts = nullptr;
  TSingletonServiceNTQuorlane::ResetParametresServiceNT();
  for (const TGUID& interface :
       {IGestionRapportErreur::IID, IStockagePolitiqueRapportErreur::IID, IClientSvcMaj::IID,
        IGestionTraitementDiffere::IID,
        IGestionParametresServiceWebAdmin::IID, IControleurEtatApplication::IID, IParametresServicesNT::IID,
        ISessionsClientsHttp::IID, IJournalException::IID})
    SupprimerExtension(interface);
  // IClientSvcMajPrincipal stays registered until the dictionary goes.
  FClientSvcMaj = nullptr;
  FGestionInstancesApplication = nullptr;
  TApplicationCommuneQuorlane::Finaliser();
  InstallerGestionArret(nullptr);
}

void TApplicationCastellan::AvantBouclePrincipale() {
  // An update of the program being applied at start: the service is not
  // reported running, and the loop runs until the service is stopped.
  if (FClientSvcMaj) {
    FClientSvcMaj->Demarrer();
    if (GetExtension<IClientSvcMajPrincipal>(false)->MettreAJourPrincipal(true)) return;
  }
  TSingletonServiceNTQuorlane::SetStatutDemarre();
  JournaliserHistorique(ChargerChaineRessource(ApplicationCastellan_RS_RedemarrageControleur));
}

void TApplicationCastellan::ApresBouclePrincipale() {
  if (FClientSvcMaj) FClientSvcMaj->Arreter();
  if (const IPtr<IGestionDeconnexions> deconnexions = GetExtension<IGestionDeconnexions>(true)) deconnexions->Vider();
  TSingletonServiceNTQuorlane::SetStatutArretEnCours(kEstimationTempsArretControleur);
  // No interlocutor outlives the run: each one is closed and the registry
  // emptied, then every session is closed.
  if (const IPtr<IGestionnaireInterlocuteurs> interlocuteurs = GetExtension<IGestionnaireInterlocuteurs>(true))
    interlocuteurs->FermerTout();
  if (const IPtr<IGestionSessionsUtilisateurs> sessions = GetExtension<IGestionSessionsUtilisateurs>(true))
    sessions->FermerToutesSessions();
  FGestionInstancesApplication = nullptr;
  JournaliserHistorique(ChargerChaineRessource(ApplicationCastellan_RS_ArretControleur));
  // The last entry written with the path converter: later ones go as they are.
  if (const IPtr<IAdminJournalEvenement> journal = GetExtension<IAdminJournalEvenement>(true))
    journal->SetOffuscateur(nullptr);
  if (const IPtr<IGestionTraitementDiffere> differe = GetExtension<IGestionTraitementDiffere>(true)) differe->Arreter();
}

void TApplicationCastellan::JournaliserHistorique(StringView AMessage) {
  if (const IPtr<IAdminJournalEvenement> journal = GetExtension<IAdminJournalEvenement>(true))
    journal->AjouterEvenement({String(kCategorieJournalHistorique)}, kStatutJournalInformation, AMessage);
}

IPtr<ICustomJournal> TApplicationCastellan::CreerJournalPeriodique(StringView ANom, StringView ADossier) {
  return Creer<TJournalHttpPeriodiqueSimple>(String(ANom),
                                             TPath::Combine({FDossierJournaux, String(ADossier), kExtensionJournaux}),
                                             hjLocal, 0);
}

}  // namespace ql
