#include "controller/ApplicationCastellan.h"

#include "controller/ServiceNTQuorlane.h"
#include "framework/boucle/GestionArretApp.h"
#include "framework/servicesnt/ImplParametresServiceNT.h"
#include "framework/systeme/LigneDeCommande.h"

namespace ql {

void TApplicationCastellan::Initialiser() {
  // The console's stop signals from the start (a signal received before the
  // main loop runs ends it at its first turn), until the service frame, when
  // the service manager runs the program, installs its own.
  InstallerGestionArret(Creer<TGestionArretAppGraphique>());
  TApplicationCommuneQuorlane::Initialiser();
  // The service manager's stop request ends the main loop.
  const IPtr<IParametresServicesNT> parametres = Creer<TParametresServicesNTMonoServeur>(
      *GetInformationApplication(), Creer<TGestionArretAppGraphique>(), kPrefixeIdentifiantServiceControleur,
      kPrefixeTitreServiceControleur, ChargerChaineRessource(ApplicationCastellan_RS_DescriptionService),
      TLigneDeCommande::ParamStr(0), std::vector<String>{}, TypeLoginOffusque(), TypeMotDePasseOffusque());
  TSingletonServiceNTQuorlane::Demarrer(parametres, kEstimationTempsArretControleur);
}

void TApplicationCastellan::Finaliser() {
  TSingletonServiceNTQuorlane::ResetParametresServiceNT();
  TApplicationCommuneQuorlane::Finaliser();
  InstallerGestionArret(nullptr);
}

void TApplicationCastellan::AvantBouclePrincipale() { TSingletonServiceNTQuorlane::SetStatutDemarre(); }

void TApplicationCastellan::ApresBouclePrincipale() {
  TSingletonServiceNTQuorlane::SetStatutArretEnCours(kEstimationTempsArretControleur);
}

}  // namespace ql
