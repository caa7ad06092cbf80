#include "controller/application/ApplicationCastellan.h"

#include <algorithm>

#include "comm/administration/ErreursActivationDesactivationServeur.h"
#include "comm/administration/I_GestionAdministrationADistance.h"
#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "controller/administration/I_AdministrationGestionPublication.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "controller/application/ContexteInstallationControleur.h"
#include "controller/application/ServiceNTQuorlane.h"
#include "controller/application/acces/InstallateurAdministrationADistance.h"
#include "controller/application/acces/InstallateurAdministrationHttp.h"
#include "controller/application/acces/InstallateurAuxiliairesSoap.h"
#include "controller/application/acces/InstallateurBaseBBEE.h"
#include "controller/application/acces/InstallateurBaseUtilisateurs.h"
#include "controller/application/acces/InstallateurDelegation.h"
#include "controller/application/acces/InstallateurDiffuseurMajProgrammee.h"
#include "controller/application/acces/InstallateurInfosServeur.h"
#include "controller/application/acces/InstallateurJournauxExploitation.h"
#include "controller/application/acces/InstallateurLogins.h"
#include "controller/application/acces/InstallateurMethodeEnvoiMail.h"
#include "controller/application/acces/InstallateurPublication.h"
#include "controller/application/acces/InstallateurServicesDistants.h"
#include "controller/application/acces/InstallateurSessions.h"
#include "controller/application/acces/InstallateurVerificateurMetadata.h"
#include "controller/application/socle/InstallateurBlacklistageParLogin.h"
#include "controller/application/socle/InstallateurCadreApplication.h"
#include "controller/application/socle/InstallateurDeconnexions.h"
#include "controller/application/socle/InstallateurFabriqueDelegation.h"
#include "controller/application/socle/InstallateurHebergement.h"
#include "controller/application/socle/InstallateurMessagerie.h"
#include "controller/application/socle/InstallateurParametres.h"
#include "controller/application/socle/InstallateurServicesApplication.h"
#include "controller/application/socle/InstallateurStatistiques.h"
#include "controller/application/socle/InstallateurTransport.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/application/InstancierApplication.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/messagerie/UtilitaireCP_EMailUtilisateurs.h"
#include "controller/web/TraitementRequeteAdministrationADistance.h"
#include "framework/application/GestionInstancesApplication.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/configuration/LecturePortParametre.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/servicesnt/ImplParametresServiceNT.h"
#include "framework/boucle/GestionArretApp.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/systeme/QLPath.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/texte/FichierIni.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "security/I_PersistanceEmpreinteCertificats.h"
#include "security/chiffrement/AutoTestsChiffrement.h"

namespace ql {

IPtr<IParametresServicesNT> CreerParametresServiceControleur(IInformationApplication& AInformation,
                                                             IPtr<IGestionArretApp> AGestionArret, String AExecutable,
                                                             TypeLoginOffusque ALogin,
                                                             TypeMotDePasseOffusque AMotDePasse) {
  return Creer<TParametresServicesNTMonoServeur>(
      AInformation, std::move(AGestionArret), kPrefixeIdentifiantServiceControleur, kPrefixeTitreServiceControleur,
      ChargerChaineRessource(ApplicationCastellan_RS_DescriptionService), std::move(AExecutable),
      std::vector<String>{}, std::move(ALogin), std::move(AMotDePasse));
}

namespace {

// The controller's subsystems, in the order Initialiser installs them, one
// line each: first what the user base is built on (installers in socle/),
// then the user base and the access to the controller built on it
// (acces/). Finaliser ends their scopes in the reverse order, but for the
// lines that name a subsystem they outlive.
constexpr TypeSousSystemeControleur kSousSystemesControleur[] = {
    {kInstallateurCadreApplication},
    {kInstallateurParametres},
    {kInstallateurTransport},
    {kInstallateurFabriqueDelegation},
    {kInstallateurMessagerie},
    {kInstallateurServicesApplication},
    {kInstallateurDeconnexions},
    {kInstallateurBlacklistageParLogin},
    {kInstallateurHebergement, InstallerBlacklistageParLogin},
    {kInstallateurStatistiques},
    {kInstallateurBaseUtilisateurs},
    {kInstallateurDelegation},
    {kInstallateurSessions, InstallerBaseUtilisateurs},
    {kInstallateurPublication},
    {kInstallateurLogins},
    {kInstallateurServicesDistants},
    {kInstallateurBaseBBEE},
    {kInstallateurAdministrationADistance},
    {kInstallateurJournauxExploitation},
    {kInstallateurInfosServeur},
    {kInstallateurVerificateurMetadata},
    {kInstallateurDiffuseurMajProgrammee},
};
static_assert(SortiesInstallationOrdonnees(kSousSystemesControleur),
              "an installer reads an output no earlier line makes, or two lines make the same one");

// The start-up checks, which the application object's initialisation runs
// in this order once its own registrations are made; one that raises stops
// the start.
void (*const kVerificationsDemarrage[])() = {
    AutoTestChiffrementCng,
    AutoTestChiffrementCertificat,
};

// The subsystems the run installs: the SOAP services' auxiliaries once the
// user base is open, then the HTTP administration; the mail sending method
// once the start is complete.
constexpr TypeSousSystemeControleur kAuxiliairesSoap{kInstallateurAuxiliairesSoap, InstallerVerificateurMetadata};
constexpr TypeSousSystemeControleur kAdministrationHttp{kInstallateurAdministrationHttp};
constexpr TypeSousSystemeControleur kMethodeEnvoiMail{kInstallateurMethodeEnvoiMail};

}  // namespace

TApplicationCastellan::~TApplicationCastellan() {
  while (!FPortees.empty()) FPortees.pop_back();
}

void TApplicationCastellan::Initialiser() {
  // The console's stop signals from the start (a signal received before the
  // main loop runs ends it at its first turn), until the service frame, when
  // the service manager runs the program, installs its own.
  InstallerGestionArret(Creer<TGestionArretAppGraphique>());
  for (void (*verification)() : kVerificationsDemarrage) AjouterVerificationDemarrage(verification);
  TApplicationCommuneQuorlane::Initialiser();
  TSWGestionUtilisateurs::SetModeControleur(true);
  VerifierIcu();
  // One controller at a time: the second one stops here, before the service
  // frame starts, so the service manager hears nothing from it; its message
  // names the one running, which wrote itself in the place.
  const IPtr<IDossierSpecial> dossiers = GetDossierSpecial();
  const IPtr<TGestionInstancesApplication> instances =
      Creer<TGestionInstancesApplication>(*GetInformationApplication(), true, 1, u"");
  FGestionInstancesApplication = instances;
  if (!instances->PrendrePlace(1)) {
    FPlaceRefusee = true;
    TDetenteurPlaceInstance detenteur;
    if (instances->TryLireDetenteur(1, detenteur)) {
      throw EControleurDejaLance(Format(ApplicationCastellan_RS_ControleurDejaLance_DS,
                                        static_cast<int32_t>(detenteur.Processus), detenteur.Description));
    }
    throw EControleurDejaLance(
        Format(ApplicationCastellan_RS_ControleurDejaLanceInconnu_S, dossiers->GetDossierDonnees()));
  }
  instances->InscrireDetenteur(dossiers->GetDossierDonnees());
  TContexteInstallationControleur contexte(DictionnaireExtensions(), *this);
  RemplirContexteCommun(contexte);
  try {
    for (const TypeSousSystemeControleur& sousSysteme : kSousSystemesControleur) Installer(sousSysteme, contexte);
  } catch (const EValeurParametreIncorrecte& e) {
    // The readers name the element and its line; the file is the settings
    // file the installers share.
    throw EFichierParametresIllisible(
        Format(ApplicationCastellan_RS_ValeurParametreIncorrecte_SS,
               contexte.Consulter<siPersistance>() ? contexte.Consulter<siPersistance>()->GetNomFichier() : String(),
               e.Message()));
  }
}

void TApplicationCastellan::SurErreurInitialisation(const String& AClasse, const String& AMessage) {
  TApplicationCommuneQuorlane::SurErreurInitialisation(AClasse, AMessage);
  if (FPlaceRefusee) SetCodeSortieProcessus(kCodeSortieControleurDejaLance);
}

void TApplicationCastellan::Installer(const TypeSousSystemeControleur& ASousSysteme,
                                      TContexteInstallationControleur& AContexte) {
  AContexte.EnCours = ASousSysteme.Declaration;
  TPorteeEnregistrements portee = ASousSysteme.Installer(AContexte);
  AContexte.EnCours = nullptr;
  // Kept before the scope it outlives, which thus ends first.
  auto place = FPortees.end();
  if (ASousSysteme.Survit != nullptr)
    place = std::find_if(FPortees.begin(), FPortees.end(),
                         [&](const auto& AEntree) { return AEntree.first == ASousSysteme.Survit; });
  FPortees.emplace(place, ASousSysteme.Installer, std::move(portee));
}

void TApplicationCastellan::RemplirContexteCommun(TContexteInstallationControleur& AContexte) {
  AContexte.Information = GetInformationApplication();
  AContexte.Dossiers = GetDossierSpecial();
  AContexte.JournalAdmin = GetExtension<IAdminJournalEvenement>(false);
  AContexte.Attente = GetExtension<IAttente>(false);
  AContexte.DossierJournaux = TPath::Make(AContexte.Dossiers->GetDossierDonnees(), kDossierJournaux);
}

void TApplicationCastellan::RetirerSousSysteme(TInstallateurControleur AInstaller) {
  const auto portee = std::find_if(FPortees.begin(), FPortees.end(),
                                   [&](const auto& AEntree) { return AEntree.first == AInstaller; });
  if (portee == FPortees.end()) return;
  portee->second.Retirer();
  FPortees.erase(portee);
}

void TApplicationCastellan::Finaliser() {
  // Each subsystem's registrations and the steps of its stop, among them
  // the release of what it made for the root's fields.
  while (!FPortees.empty()) {
    FPortees.back().second.Retirer();
    FPortees.pop_back();
  }
  // The rest of what the subsystems hold: the update client (its principal
  // entry went with its entry under IClientSvcMaj), and what a start that
  // failed halfway left.
  static_cast<TComposantsControleur&>(*this) = TComposantsControleur();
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
  const IPtr<IGestionAdministrationADistance> administration = GetExtension<IGestionAdministrationADistance>(true);
  if (administration) administration->Activer(kActivationAdministrationInitiale);
  if (const IPtr<IGestionSessionsUtilisateurs> sessions = GetExtension<IGestionSessionsUtilisateurs>(true))
    sessions->CreerSessionApplicative();
  OuvrirBaseUtilisateurs();
  TContexteInstallationControleur contexte(DictionnaireExtensions(), *this);
  RemplirContexteCommun(contexte);
  Installer(kAuxiliairesSoap, contexte);
  Installer(kAdministrationHttp, contexte);
  if (administration) administration->Activer(kActivationAdministrationHttp);
  MettreEnServiceBaseUtilisateurs();
  SignalerEchecAdministrationHttp();
  ActiverServeurTcpDeTest();
  // The start-up is complete: no emergency re-encryption is pending. The
  // flag is cleared only when set, so that a start rewrites no settings.
  if (const IPtr<IPersistanceEmpreinteCertificats> empreintes = GetExtension<IPersistanceEmpreinteCertificats>(true);
      empreintes && empreintes->GetRechiffrementUrgence())
    empreintes->SetRechiffrementUrgence(false);
  TSingletonServiceNTQuorlane::SetStatutDemarre();
  JournaliserHistorique(ChargerChaineRessource(ApplicationCastellan_RS_RedemarrageControleur));
  // In the console nobody reads the service manager's state: the output says
  // that the start is complete and where the administration server listens.
  if (TLigneDeCommande::ParametrePresent(kParametreConsole)) {
    EcrireLigneSortieStandard(FAdministrationADistance && FAdministrationADistance->EstActif()
                                  ? Format(ApplicationCastellan_RS_PretAdministration_S,
                                           FAdministrationADistance->GetUrlEcoute() +
                                               TTraitementRequeteAdministrationADistance::kUrl)
                                  : ChargerChaineRessource(ApplicationCastellan_RS_PretSansAdministration));
  }
  Installer(kMethodeEnvoiMail, contexte);
  if (const IPtr<IGestionBaseBBEE> baseBBEE = GetExtension<IGestionBaseBBEE>(true)) {
    baseBBEE->Instancier();
    baseBBEE->LireBase();
  }
  TUtilitaireCP_EMailUtilisateurs::AffecterClassVar(GetInformationApplication(), GetExtension<IAdminJournalEvenement>(true));
}

void TApplicationCastellan::SignalerEchecAdministrationHttp() {
  if (FEchecAdministrationHttp.empty()) return;
  const IPtr<IAdministrationGestionPublication> publication = GetExtension<IAdministrationGestionPublication>(true);
  if (!publication || !publication->EstEnService()) throw EAdministrationHttpImpossible(FEchecAdministrationHttp);
  EcrireLigneSortieErreur(FEchecAdministrationHttp);
}

void TApplicationCastellan::MettreEnServiceBaseUtilisateurs() {
  const IPtr<IAdministrationGestionPublication> publication = GetExtension<IAdministrationGestionPublication>(true);
  if (!publication || !(OptionsLibrairies().debug || SuperAdministrateurActif())) return;
  try {
    publication->MettreEnService(TypeContexteActivation{});
  } catch (const Exception& e) {
    // The controller runs on; an administrator puts the base into service
    // later.
    if (const IPtr<IAdminJournalEvenement> journal = GetExtension<IAdminJournalEvenement>(true))
      journal->AjouterEvenement({String(kCategorieJournalHistorique)}, kStatutJournalErreur,
                                Format(ApplicationCastellan_RS_EchecActivation, e.Message()));
    // A base without a super administrator's password is the state of a
    // new installation, not a failure. Any other failure (the products' port
    // taken, delegations to mend) is said where the administrator looks.
    if (dynamic_cast<const EErreurMiseEnServiceMdPAdminNonValide*>(&e) != nullptr) return;
    const IPtr<IPersistanceParametresApplicatif> fichier = GetPersistanceParametres();
    EcrireLigneSortieErreur(Format(ApplicationCastellan_RS_MiseEnServiceEchouee_SS, SansPointFinal(e.Message()),
                                   fichier ? fichier->GetNomFichier() : String()));
  }
}

void TApplicationCastellan::ActiverServeurTcpDeTest() {
  const String chemin = TSingletonServiceNTQuorlane::CheminFichierTestsLancement();
  if (!FServeur || !TPath::Exists(chemin)) return;
  const TMemIniFile fichier(chemin);
  bool actif = false;
  if (!TryChaineEnBooleen(fichier.ReadString(kSectionServeurTcpDeTest, u"Actif", u"False"), actif) || !actif) return;
  int32_t port = 0;
  if (!TryChaineEnEntier(fichier.ReadString(kSectionServeurTcpDeTest, u"Port", u"0"), port) || port < 0 ||
      port > UINT16_MAX)
    port = 0;
  FServeur->SetAdresseLocale(fichier.ReadString(kSectionServeurTcpDeTest, u"Adresse", u"127.0.0.1"));
  FServeur->SetPort(static_cast<uint16_t>(port));
  try {
    FServeur->SetActif(true);
  } catch (const Exception& e) {
    if (const IPtr<IAdminJournalEvenement> journal = GetExtension<IAdminJournalEvenement>(true))
      journal->AjouterEvenement({String(kCategorieJournalHistorique)}, kStatutJournalErreur,
                                Format(ApplicationCastellan_RS_EchecActivation, e.Message()));
  }
}

IPtr<IPersistanceParametresApplicatif> TApplicationCastellan::GetPersistanceParametres() {
  const IPtr<IListePersistanceParametresApplicatif> persistances =
      GetExtension<IListePersistanceParametresApplicatif>(true);
  return persistances ? persistances->GetPersistance(NDS_Application) : nullptr;
}

bool TApplicationCastellan::SuperAdministrateurActif() {
  const IPtr<IGestionNetBaseUtilisateurs> base = GetExtension<IGestionNetBaseUtilisateurs>(true);
  TBaseXiUTI* const baseUTI = base ? base->GetBase() : nullptr;
  const TXiUtilisateur* const utilisateurs = baseUTI != nullptr ? baseUTI->GetTable<TXiUtilisateur>() : nullptr;
  return utilisateurs != nullptr && !utilisateurs->ListerSuperAdministrateursActifs().empty();
}

void TApplicationCastellan::OuvrirBaseUtilisateurs() {
  const IPtr<IGestionNetBaseUtilisateurs> base = GetExtension<IGestionNetBaseUtilisateurs>(true);
  if (!base) return;
  const IPtr<IPersistanceEmpreinteCertificats> empreintes = GetExtension<IPersistanceEmpreinteCertificats>(true);
  base->InstancierBase();
  const int32_t resultat = base->OuvrirFichier(true, false, empreintes && empreintes->GetRechiffrementUrgence());
  if (resultat == kOuvertureBaseReussie || resultat == kOuvertureBaseCreee) return;
  // The start stops, saying why: the file is left as it is for its owner to
  // see to.
  const String message = base->GetMessageOuverture();
  throw Exception(message.empty() ? ChargerChaineRessource(ApplicationCastellan_RS_ProblemeFichierProfils) : message);
}

void TApplicationCastellan::ApresBouclePrincipale() {
  // The base goes out of service when nothing holds it there.
  if (const IPtr<IAdministrationGestionPublication> publication =
          GetExtension<IAdministrationGestionPublication>(true)) {
    const TypeContexteDesactivation arret = TypeContexteDesactivation::Create(MDA_ArretFonctionServeur, false);
    if (publication->AccepteArretMiseEnService(arret.Motif, 0)) publication->ArreterMiseEnService(arret);
  }
  if (const IPtr<IGestionAdministrationADistance> administration = GetExtension<IGestionAdministrationADistance>(true))
    administration->Liberer();
  if (FClientSvcMaj) FClientSvcMaj->Arreter();
  if (const IPtr<IGestionDeconnexions> deconnexions = GetExtension<IGestionDeconnexions>(true)) deconnexions->Vider();
  TUtilitaireCP_EMailUtilisateurs::AffecterClassVar(nullptr, nullptr);
  if (FAbonneurPourNotifieurInitialisation) {
    FAbonneurPourNotifieurInitialisation->Desabonner();
    FAbonneurPourNotifieurInitialisation = nullptr;
  }
  RetirerSousSysteme(InstallerMethodeEnvoiMail);
  if (const IPtr<IGestionBaseBBEE> baseBBEE = GetExtension<IGestionBaseBBEE>(true)) baseBBEE->Fermer();
  TSingletonServiceNTQuorlane::SetStatutArretEnCours(kEstimationTempsArretControleur);
  // No interlocutor outlives the run: each one is closed and the registry
  // emptied, then every session is closed.
  if (const IPtr<IGestionnaireInterlocuteurs> interlocuteurs = GetExtension<IGestionnaireInterlocuteurs>(true))
    interlocuteurs->FermerTout();
  if (const IPtr<IGestionNetBaseUtilisateurs> base = GetExtension<IGestionNetBaseUtilisateurs>(true))
    base->LibererBase();
  if (const IPtr<IGestionSessionsUtilisateurs> sessions = GetExtension<IGestionSessionsUtilisateurs>(true))
    sessions->FermerToutesSessions();
  if (FAdministrationADistance) FAdministrationADistance->Arreter(false);
  FGestionInstancesApplication = nullptr;
  JournaliserHistorique(ChargerChaineRessource(ApplicationCastellan_RS_ArretControleur));
  // The last entry written with the path converter: later ones go as they are.
  if (const IPtr<IAdminJournalEvenement> journal = GetExtension<IAdminJournalEvenement>(true))
    journal->SetOffuscateur(nullptr);
  if (const IPtr<IGestionDelegationDAuthentification> delegation =
          GetExtension<IGestionDelegationDAuthentification>(true)) {
    // The live delegations go before the factory that made them.
    delegation->SupprimerDelegations(dcLourd);
    delegation->SupprimerDelegations(dcLeger);
  }
  TFabriqueDelegationAuthentification::Nettoyer();
  if (const IPtr<IGestionTraitementDiffere> differe = GetExtension<IGestionTraitementDiffere>(true)) differe->Arreter();
}

void TApplicationCastellan::JournaliserHistorique(StringView AMessage) {
  if (const IPtr<IAdminJournalEvenement> journal = GetExtension<IAdminJournalEvenement>(true))
    journal->AjouterEvenement({String(kCategorieJournalHistorique)}, kStatutJournalInformation, AMessage);
}

}  // namespace ql
