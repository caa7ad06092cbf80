/*
 * Carries out one set of installation orders, held in FParam and FActions, over the phases of a
 * console run. The constructor decodes the orders, Initialiser looks for a reason to refuse before
 * it opens the settings, and Executer either throws that reason or writes the web settings,
 * records the version and then installs or removes the service. The service manager's calls fill a
 * TCompteRenduServiceNT, which the Signaler functions turn into output lines. Finaliser takes the
 * extensions out in the reverse order of their registration.
 */
#include "controller/application/ApplicationInstallationHebergee.h"

#include "comm/http/SessionsClientsHttp.h"
#include "controller/administration/GestionAdministrationADistance.h"
#include "controller/administration/ParametresServiceWebAdmin.h"
#include "framework/application/VersionFichier.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/servicesnt/ServiceControlManager.h"
#include "framework/systeme/AdministrateurLocal.h"
#include "framework/systeme/QLPath.h"
#include "platform/services/GestionServicesSysteme.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

// When the service manager does not run, that it takes the change in only
// when it starts.
void SignalerPriseEnCompteDifferee(const TCompteRenduServiceNT& ACompteRendu) {
  if (ACompteRendu.PriseEnCompteDifferee) {
    EcrireLigneSortieStandard(ChargerChaineRessource(ApplicationInstallationHebergee_RS_PriseEnCompteDifferee));
  }
}

// How the installation found the service's account; nothing when unknown.
void SignalerUtilisateurService(const TCompteRenduServiceNT& ACompteRendu) {
  switch (ACompteRendu.EtatCompte) {
    case platform::TEtatCompteService::Cree:
      EcrireLigneSortieStandard(Format(ApplicationInstallationHebergee_RS_UtilisateurCree_S, ACompteRendu.Compte));
      break;
    case platform::TEtatCompteService::Existant:
      EcrireLigneSortieStandard(Format(ApplicationInstallationHebergee_RS_UtilisateurExistant_S, ACompteRendu.Compte));
      break;
    case platform::TEtatCompteService::Absent:
      EcrireLigneSortieStandard(Format(ApplicationInstallationHebergee_RS_UtilisateurAbsent_S, ACompteRendu.Compte));
      break;
    case platform::TEtatCompteService::Inconnu:
      break;
  }
}

// How the installation found the product's group; nothing when unknown.
void SignalerGroupeService(const TCompteRenduServiceNT& ACompteRendu) {
  // The group's name is the product's constant, while the account's name above comes from the
  // report.
  const String groupe = Utf8VersString(platform::kGroupeServiceProduit);
  switch (ACompteRendu.EtatGroupe) {
    case platform::TEtatCompteService::Cree:
      EcrireLigneSortieStandard(Format(ApplicationInstallationHebergee_RS_GroupeCree_S, groupe));
      break;
    case platform::TEtatCompteService::Existant:
      EcrireLigneSortieStandard(Format(ApplicationInstallationHebergee_RS_GroupeExistant_S, groupe));
      break;
    // A missing group prints nothing, unlike a missing account, which has its own line.
    case platform::TEtatCompteService::Absent:
    case platform::TEtatCompteService::Inconnu:
      break;
  }
}

// What the installation made, one line each.
void SignalerInstallationServiceHeberge(const String& AIdentifiant, const TCompteRenduServiceNT& ACompteRendu) {
  EcrireLigneSortieStandard(
      Format(ApplicationInstallationHebergee_RS_ServiceInstalle_SS, AIdentifiant, ACompteRendu.Emplacement));
  // An empty path means that no timer goes with the service, so its line is left out.
  if (!ACompteRendu.EmplacementMinuterie.empty()) {
    EcrireLigneSortieStandard(
        Format(ApplicationInstallationHebergee_RS_MinuterieInstallee_S, ACompteRendu.EmplacementMinuterie));
  }
  SignalerUtilisateurService(ACompteRendu);
  SignalerGroupeService(ACompteRendu);
  EcrireLigneSortieStandard(Format(ApplicationInstallationHebergee_RS_RacineDonnees_S,
                                   Utf8VersString(platform::kDossierDonneesServiceProduit)));
  // Keep this line last: when the change is deferred, InstallerService returns right after this
  // report, and this line is the explanation for the service not being started.
  SignalerPriseEnCompteDifferee(ACompteRendu);
}

// What the removal removed, what it keeps, and a service still running.
void SignalerDesinstallationServiceHeberge(const String& AIdentifiant, const TCompteRenduServiceNT& ACompteRendu,
                                           bool AEncoreActif) {
  EcrireLigneSortieStandard(
      Format(ApplicationInstallationHebergee_RS_ServiceDesinstalle_SS, AIdentifiant, ACompteRendu.Emplacement));
  if (!ACompteRendu.EmplacementMinuterie.empty()) {
    EcrireLigneSortieStandard(
        Format(ApplicationInstallationHebergee_RS_MinuterieDesinstallee_S, ACompteRendu.EmplacementMinuterie));
  }
  EcrireLigneSortieStandard(Format(ApplicationInstallationHebergee_RS_ComptesConserves_SSS,
                                   Utf8VersString(platform::kCompteServiceProduit),
                                   Utf8VersString(platform::kGroupeServiceProduit),
                                   Utf8VersString(platform::kDossierDonneesServiceProduit)));
  if (AEncoreActif) {
    // The identifier is given twice because the text names the service, then repeats it in the
    // systemctl command.
    EcrireLigneSortieStandard(Format(ApplicationInstallationHebergee_RS_ServiceEncoreActif_SS, AIdentifiant,
                                     AIdentifiant));
  }
  SignalerPriseEnCompteDifferee(ACompteRendu);
}

// The switch that gives the service its data root (systemd's state folder).
String ParametresLigneDeCommandeServiceHeberge(const String& AParametres) {
  // The space is added only after existing parameters: "-a" becomes "-a -donnees <root>", while
  // empty parameters give "-donnees <root>" with no leading space.
  String ligne = AParametres;
  if (!ligne.empty()) ligne += u' ';
  return ligne + u"-donnees " + Utf8VersString(platform::kDossierDonneesServiceProduit);
}

}  // namespace

TApplicationInstallationHebergee::TApplicationInstallationHebergee(
    StringView AParam, IPtr<IInformationApplication> AInformationApplication,
    IPtr<IParametresServicesNT> AParametresServicesNT, IPtr<IContexteExecution> AContexteExecution,
    String AIDComposant, TypeActionsInstallationHebergee AActions, TDictionnaireExtensions* ADictionnaire)
    : TApplicationQuorlaneConsole(std::move(AInformationApplication), std::move(AContexteExecution), false,
                                  ADictionnaire),
      FParametresServicesNT(std::move(AParametresServicesNT)),
      FActions(AActions),
      FIDComposant(std::move(AIDComposant)) {
  // The two defaults replace a wholly empty AParam only. Orders that were given are decoded as
  // they are, and neither value is merged into them.
  if (!AParam.empty()) {
    FParam = TypeParamInstallationHebergee::DepuisChaine(AParam);
  } else {
    FParam.ConfigInstallationServiceNT.Action = GAIH_Installation;
    FParam.ConfigAdministrationDistance.PortEcoute = 8081;
  }
  // Done in the constructor so that the override is in place before Initialiser asks for the
  // special folders and opens the settings.
  if (!FParam.ConfigDivers.SurchargeProgramData.empty()) {
    String dossier = TPath::DossierDe(Utf8VersString(platform::CheminExecutable()));
    // The trailing slash is dropped, so "/opt/app/" is registered as "/opt/app"; the size test
    // keeps the root folder "/" from becoming empty.
    if (dossier.size() > 1 && dossier.back() == u'/') dossier.pop_back();
    GetSurchargeRepertoiresWindows()->AjouterSurcharge(dossier, FParam.ConfigDivers.SurchargeProgramData);
  }
}

void TApplicationInstallationHebergee::Initialiser() {
  TApplicationQuorlaneConsole::Initialiser();
  AjouterExtension(IParametresServicesNT::IID, FParametresServicesNT);
  // Before the settings are opened, which makes the data root: a refused
  // installation leaves everything as it was.
  FRefusInstallation = RefusInstallation();
  // The refusal is only stored here, and Executer throws it. Until then the settings, the web
  // administration and the HTTP sessions stay unregistered, so code that runs after a refusal must
  // not count on them.
  if (!FRefusInstallation.empty()) return;
  IPtr<IInformationApplication> information;
  TryGetInformationApplication(information);
  IPtr<IDossierSpecial> dossiers;
  TryGetDossierSpecial(dossiers);
  const IPtr<TPersistanceParametresApplicatif> persistance =
      TPersistanceParametresApplicatif::CreateConfigApplication(information, dossiers, nullptr);
  // The same object goes to this list and to the web administration's settings below, so both work
  // on one settings store.
  GetListePersistanceParametresApplicatif()->AjouterPersistance(persistance);
  AjouterExtension(IGestionParametresServiceWebAdmin::IID, Creer<TParametresServiceWebAdmin>(persistance));
  AjouterExtension(ISessionsClientsHttp::IID, Creer<TSessionsClientsHttp>(information, dossiers, false));
}

void TApplicationInstallationHebergee::Executer() {
  // This test must come before the one on FRefusInstallation: without these rights
  // RefusInstallation returns an empty string without checking anything, so an empty refusal has a
  // meaning only past this point.
  if (!EstAdministrateurLocal()) {
    throw Exception(ChargerChaineRessource(ApplicationInstallationHebergee_RS_DoitEtreAdministrateur));
  }
  if (!FRefusInstallation.empty()) throw Exception(FRefusInstallation);
  const TypeConfigAdministrationDistance& administration = FParam.ConfigAdministrationDistance;
  // Port 0 leaves the web administration's settings untouched. The action plays no part here:
  // removal orders that carry a port write these settings too. They are written before the service
  // can be started below.
  if (administration.PortEcoute != 0) {
    const IPtr<IGestionParametresServiceWebAdmin> webAdmin = GetGestionParametresServiceWebAdmin();
    webAdmin->SetSecurise(administration.EstSecurise);
    webAdmin->SetPortTcp(administration.PortEcoute);
    webAdmin->SetRacineUrl(administration.RacineUrl);
    webAdmin->SetAdministrable(1);
  }
  // The version is recorded whatever the action, and before it. If the installation or removal
  // then throws, nothing here takes the record back.
  if (FActions.Contient(AIH_SignalerPresenceAppAdmin)) SignalerPresenceAppAdmin();
  switch (FParam.ConfigInstallationServiceNT.Action) {
    case GAIH_Installation:
      InstallerService();
      break;
    case GAIH_Desinstallation:
      DesinstallerService();
      break;
    // With another action the run ends normally, after the settings and the version record alone.
    default:
      break;
  }
}

// The path and version recorded are those of the program now running, not of the executable named
// in the service's parameters.
void TApplicationInstallationHebergee::SignalerPresenceAppAdmin() {
  IPtr<IInformationApplication> information;
  TryGetInformationApplication(information);
  IPtr<IDossierSpecial> dossiers;
  TryGetDossierSpecial(dossiers);
  // The list alone: the installed service may be running and serving its
  // administration pipe meanwhile.
  TGestionAdministrationADistance::MettreAJourVersionInstallation(
      information, dossiers, FIDComposant, Utf8VersString(platform::CheminExecutable()), VersionExecutable());
}

String TApplicationInstallationHebergee::RefusInstallation() {
  // Without the rights the run is refused for that (Executer), and the check
  // would see the folders as this user sees them.
  if (FParam.ConfigInstallationServiceNT.Action != GAIH_Installation || !EstAdministrateurLocal()) return {};
  IParametresServicesNT& parametres = *FParametresServicesNT;
  const String identifiant = parametres.GetIdentifiant();
  // An installed service keeps its unit: it is only started.
  if (TServiceControlManager::ServiceNTEstInstalle(identifiant)) return {};
  // The executable and login checked are the same values that InstallerService later passes to
  // InstallerServiceNT. Change both places together, or the check will vouch for something other
  // than what gets installed.
  const String refus =
      TServiceControlManager::RefusExecutableServiceNT(parametres.GetExecutable(), parametres.GetLogin().GetValeur());
  if (refus.empty()) return {};
  // This is the sentence InstallerService throws for a failed installation, so an early refusal
  // reads the same to the user.
  return Format(ApplicationInstallationHebergee_RS_EchecInstallation_SS, identifiant, refus);
}

void TApplicationInstallationHebergee::InstallerService() {
  IParametresServicesNT& parametres = *FParametresServicesNT;
  const String identifiant = parametres.GetIdentifiant();
  // An installed service is not rewritten: a new title, login, password or command line in the
  // orders has no effect on it, and only the start below still applies.
  if (TServiceControlManager::ServiceNTEstInstalle(identifiant)) {
    EcrireLigneSortieStandard(Format(ApplicationInstallationHebergee_RS_ServiceDejaInstalle_S, identifiant));
  } else {
    // Used on both outcomes: Erreur gives the exception its cause, and the other fields feed the
    // lines printed on success.
    TCompteRenduServiceNT compteRendu;
    const bool installe = TServiceControlManager::InstallerServiceNT(
        identifiant, parametres.GetTitre(), parametres.GetDescription(), parametres.GetExecutable(),
        ParametresLigneDeCommandeServiceHeberge(parametres.GetParametresLigneDeCommande()),
        parametres.GetLogin().GetValeur(), parametres.GetMotDePasse().GetValeur(), parametres.GetDependances(), true,
        true, &compteRendu);
    if (!installe) {
      throw Exception(Format(ApplicationInstallationHebergee_RS_EchecInstallation_SS, identifiant, compteRendu.Erreur));
    }
    SignalerInstallationServiceHeberge(identifiant, compteRendu);
    // A manager that does not run starts nothing: its line above says so.
    if (compteRendu.PriseEnCompteDifferee) return;
  }
  // Reached after a new installation and also for a service that was already there. In the second
  // case no report tells whether the manager runs, so the start is tried anyway and
  // DemarrerService prints the cause if it fails.
  if (FActions.Contient(AIH_DemarrerServiceWindowsSiCreation)) DemarrerService(identifiant);
}

void TApplicationInstallationHebergee::DemarrerService(const String& AIdentifiant) {
  // The service is installed whatever its start gives: a failed start is
  // said, and the run succeeds.
  String cause;
  try {
    // ChangerEtatServiceNT gives back the state through etat, which is used below when the service
    // did not reach SERVICE_RUNNING; code is not reported.
    uint32_t etat = 0;
    uint32_t code = 0;
    if (TServiceControlManager::ChangerEtatServiceNT(AIdentifiant, platform::SERVICE_RUNNING, GetAttente(), etat,
                                                     code)) {
      EcrireLigneSortieStandard(Format(ApplicationInstallationHebergee_RS_ServiceDemarre_S, AIdentifiant));
      return;
    }
    // Only Etat is filled in: the object serves just to turn the state's number into its label.
    TypeInfosServiceNT infos;
    infos.Etat = etat;
    const String libelle = infos.LibelleEtatServiceNT();
    // A state with no label gets its own wording, as the usual text would show an empty pair of
    // quotation marks.
    cause = libelle.empty() ? ChargerChaineRessource(ApplicationInstallationHebergee_RS_EtatServiceIllisible)
                            : Format(ApplicationInstallationHebergee_RS_EtatService_S, libelle);
  } catch (const std::exception& erreur) {
    // An exception ends in the same printed line as a state that was not reached; let out, it
    // would fail the run with the service already installed.
    cause = MessageException(erreur);
  }
  // The arguments follow the text's order: service, cause, then the service again for the
  // journalctl command.
  EcrireLigneSortieStandard(
      Format(ApplicationInstallationHebergee_RS_ServiceNonDemarre_SSS, AIdentifiant, cause, AIdentifiant));
}

void TApplicationInstallationHebergee::DesinstallerService() {
  const String identifiant = FParametresServicesNT->GetIdentifiant();
  // Read once, before the removal, because the closing report needs the state the service had
  // while still installed. Here 0 means not installed, and anything but SERVICE_STOPPED is
  // reported as still running, a service in the middle of stopping included.
  const uint32_t etat = TServiceControlManager::EtatDuServiceNT(identifiant);
  if (etat == 0) {
    // Finding nothing to remove is a success, so a removal can be repeated without failing.
    EcrireLigneSortieStandard(Format(ApplicationInstallationHebergee_RS_ServiceAbsent_S, identifiant));
    return;
  }
  TCompteRenduServiceNT compteRendu;
  if (!TServiceControlManager::DesinstallerServiceNT(identifiant, &compteRendu)) {
    throw Exception(Format(ApplicationInstallationHebergee_RS_EchecDesinstallation_SS, identifiant, compteRendu.Erreur));
  }
  // Removing the unit does not stop the service: it runs until it stops.
  SignalerDesinstallationServiceHeberge(identifiant, compteRendu, etat != platform::SERVICE_STOPPED);
}

void TApplicationInstallationHebergee::Finaliser() {
  // InstallerService, DesinstallerService and RefusInstallation dereference this field without a
  // test, so none of them may be called from here on.
  FParametresServicesNT = nullptr;
  // These removals also run after a refused installation, when Initialiser returned before adding
  // the first two extensions.
  SupprimerExtension(ISessionsClientsHttp::IID);
  SupprimerExtension(IGestionParametresServiceWebAdmin::IID);
  SupprimerExtension(IParametresServicesNT::IID);
  TApplicationQuorlaneConsole::Finaliser();
}

// This class does not register the list itself: it has to be among the extensions by the time
// Initialiser adds the settings file to it, after the base class's steps.
IPtr<IListePersistanceParametresApplicatif> TApplicationInstallationHebergee::GetListePersistanceParametresApplicatif() {
  return GetExtension<IListePersistanceParametresApplicatif>(false);
}

// Executer relies on this extension when a port is given, which is one more reason why it throws a
// refusal first.
IPtr<IGestionParametresServiceWebAdmin> TApplicationInstallationHebergee::GetGestionParametresServiceWebAdmin() {
  return GetExtension<IGestionParametresServiceWebAdmin>(false);
}

// Reads the extension rather than FParametresServicesNT, so it depends on the registration made by
// Initialiser and removed by Finaliser.
IPtr<IParametresServicesNT> TApplicationInstallationHebergee::GetParametresServicesNT() {
  return GetExtension<IParametresServicesNT>(false);
}

IPtr<ISessionsClientsHttp> TApplicationInstallationHebergee::GetSessionsClientsHttp() {
  return GetExtension<ISessionsClientsHttp>(false);
}

// Also not registered by this class; DemarrerService hands it to ChangerEtatServiceNT for the wait
// on the service's start.
IPtr<IAttente> TApplicationInstallationHebergee::GetAttente() { return GetExtension<IAttente>(false); }

}  // namespace ql
