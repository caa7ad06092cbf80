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

// What was done, then, when the service manager does not run, that it takes
// the change in only when it starts.
void SignalerCompteRenduServiceHeberge(const String& ALigne, const TCompteRenduServiceNT& ACompteRendu) {
  EcrireLigneSortieStandard(ALigne);
  if (ACompteRendu.PriseEnCompteDifferee) {
    EcrireLigneSortieStandard(ChargerChaineRessource(ApplicationInstallationHebergee_RS_PriseEnCompteDifferee));
  }
}

// The switch that gives the service its data root (systemd's state folder).
String ParametresLigneDeCommandeServiceHeberge(const String& AParametres) {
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
  if (!AParam.empty()) {
    FParam = TypeParamInstallationHebergee::DepuisChaine(AParam);
  } else {
    FParam.ConfigInstallationServiceNT.Action = GAIH_Installation;
    FParam.ConfigAdministrationDistance.PortEcoute = 8081;
  }
  if (!FParam.ConfigDivers.SurchargeProgramData.empty()) {
    String dossier = TPath::DossierDe(Utf8VersString(platform::CheminExecutable()));
    if (dossier.size() > 1 && dossier.back() == u'/') dossier.pop_back();
    GetSurchargeRepertoiresWindows()->AjouterSurcharge(dossier, FParam.ConfigDivers.SurchargeProgramData);
  }
}

void TApplicationInstallationHebergee::Initialiser() {
  TApplicationQuorlaneConsole::Initialiser();
  AjouterExtension(IParametresServicesNT::IID, FParametresServicesNT);
  IPtr<IInformationApplication> information;
  TryGetInformationApplication(information);
  IPtr<IDossierSpecial> dossiers;
  TryGetDossierSpecial(dossiers);
  const IPtr<TPersistanceParametresApplicatif> persistance =
      TPersistanceParametresApplicatif::CreateConfigApplication(information, dossiers, nullptr);
  GetListePersistanceParametresApplicatif()->AjouterPersistance(persistance);
  AjouterExtension(IGestionParametresServiceWebAdmin::IID, Creer<TParametresServiceWebAdmin>(persistance));
  AjouterExtension(ISessionsClientsHttp::IID, Creer<TSessionsClientsHttp>(information, dossiers, false));
}

void TApplicationInstallationHebergee::Executer() {
  if (!EstAdministrateurLocal()) {
    throw Exception(ChargerChaineRessource(ApplicationInstallationHebergee_RS_DoitEtreAdministrateur));
  }
  const TypeConfigAdministrationDistance& administration = FParam.ConfigAdministrationDistance;
  if (administration.PortEcoute != 0) {
    const IPtr<IGestionParametresServiceWebAdmin> webAdmin = GetGestionParametresServiceWebAdmin();
    webAdmin->SetSecurise(administration.EstSecurise);
    webAdmin->SetPortTcp(administration.PortEcoute);
    webAdmin->SetRacineUrl(administration.RacineUrl);
    webAdmin->SetAdministrable(1);
  }
  if (FActions.Contient(AIH_SignalerPresenceAppAdmin)) SignalerPresenceAppAdmin();
  switch (FParam.ConfigInstallationServiceNT.Action) {
    case GAIH_Installation:
      InstallerService();
      break;
    case GAIH_Desinstallation:
      DesinstallerService();
      break;
    default:
      break;
  }
}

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

void TApplicationInstallationHebergee::InstallerService() {
  IParametresServicesNT& parametres = *FParametresServicesNT;
  const String identifiant = parametres.GetIdentifiant();
  if (TServiceControlManager::ServiceNTEstInstalle(identifiant)) {
    EcrireLigneSortieStandard(Format(ApplicationInstallationHebergee_RS_ServiceDejaInstalle_S, identifiant));
  } else {
    TCompteRenduServiceNT compteRendu;
    const bool installe = TServiceControlManager::InstallerServiceNT(
        identifiant, parametres.GetTitre(), parametres.GetDescription(), parametres.GetExecutable(),
        ParametresLigneDeCommandeServiceHeberge(parametres.GetParametresLigneDeCommande()),
        parametres.GetLogin().GetValeur(), parametres.GetMotDePasse().GetValeur(), parametres.GetDependances(), true,
        true, &compteRendu);
    if (!installe) {
      throw Exception(Format(ApplicationInstallationHebergee_RS_EchecInstallation_SS, identifiant, compteRendu.Erreur));
    }
    SignalerCompteRenduServiceHeberge(
        Format(ApplicationInstallationHebergee_RS_ServiceInstalle_SS, identifiant, compteRendu.Emplacement),
        compteRendu);
  }
  if (!FActions.Contient(AIH_DemarrerServiceWindowsSiCreation)) return;
  try {
    uint32_t etat = 0;
    uint32_t code = 0;
    TServiceControlManager::ChangerEtatServiceNT(identifiant, platform::SERVICE_RUNNING, GetAttente(), etat, code);
  } catch (...) {
    // The service is installed; its start is the service manager's business.
  }
}

void TApplicationInstallationHebergee::DesinstallerService() {
  const String identifiant = FParametresServicesNT->GetIdentifiant();
  if (!TServiceControlManager::ServiceNTEstInstalle(identifiant)) {
    EcrireLigneSortieStandard(Format(ApplicationInstallationHebergee_RS_ServiceAbsent_S, identifiant));
    return;
  }
  TCompteRenduServiceNT compteRendu;
  if (!TServiceControlManager::DesinstallerServiceNT(identifiant, &compteRendu)) {
    throw Exception(Format(ApplicationInstallationHebergee_RS_EchecDesinstallation_SS, identifiant, compteRendu.Erreur));
  }
  SignalerCompteRenduServiceHeberge(
      Format(ApplicationInstallationHebergee_RS_ServiceDesinstalle_SS, identifiant, compteRendu.Emplacement),
      compteRendu);
}

void TApplicationInstallationHebergee::Finaliser() {
  FParametresServicesNT = nullptr;
  SupprimerExtension(ISessionsClientsHttp::IID);
  SupprimerExtension(IGestionParametresServiceWebAdmin::IID);
  SupprimerExtension(IParametresServicesNT::IID);
  TApplicationQuorlaneConsole::Finaliser();
}

IPtr<IListePersistanceParametresApplicatif> TApplicationInstallationHebergee::GetListePersistanceParametresApplicatif() {
  return GetExtension<IListePersistanceParametresApplicatif>(false);
}

IPtr<IGestionParametresServiceWebAdmin> TApplicationInstallationHebergee::GetGestionParametresServiceWebAdmin() {
  return GetExtension<IGestionParametresServiceWebAdmin>(false);
}

IPtr<IParametresServicesNT> TApplicationInstallationHebergee::GetParametresServicesNT() {
  return GetExtension<IParametresServicesNT>(false);
}

IPtr<ISessionsClientsHttp> TApplicationInstallationHebergee::GetSessionsClientsHttp() {
  return GetExtension<ISessionsClientsHttp>(false);
}

IPtr<IAttente> TApplicationInstallationHebergee::GetAttente() { return GetExtension<IAttente>(false); }

}  // namespace ql
