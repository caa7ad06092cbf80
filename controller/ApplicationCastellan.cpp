#include "controller/ApplicationCastellan.h"

#include "controller/ServiceNTQuorlane.h"
#include "framework/application/GestionInstancesApplication.h"
#include "framework/base/Exception.h"
#include "framework/boucle/GestionArretApp.h"
#include "framework/boucle/GestionTraitementDiffere.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/servicesnt/ImplParametresServiceNT.h"
#include "framework/systeme/LigneDeCommande.h"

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
  // The service manager's stop request ends the main loop.
  const IPtr<IParametresServicesNT> parametres = Creer<TParametresServicesNTMonoServeur>(
      *GetInformationApplication(), Creer<TGestionArretAppGraphique>(), kPrefixeIdentifiantServiceControleur,
      kPrefixeTitreServiceControleur, ChargerChaineRessource(ApplicationCastellan_RS_DescriptionService),
      TLigneDeCommande::ParamStr(0), std::vector<String>{}, TypeLoginOffusque(), TypeMotDePasseOffusque());
  TSingletonServiceNTQuorlane::Demarrer(parametres, kEstimationTempsArretControleur);
  AjouterExtension(IGestionTraitementDiffere::IID, Creer<TGestionTraitementDiffere>());
}

void TApplicationCastellan::Finaliser() {
  TSingletonServiceNTQuorlane::ResetParametresServiceNT();
  SupprimerExtension(IGestionTraitementDiffere::IID);
  FGestionInstancesApplication = nullptr;
  TApplicationCommuneQuorlane::Finaliser();
  InstallerGestionArret(nullptr);
}

void TApplicationCastellan::AvantBouclePrincipale() {
  TSingletonServiceNTQuorlane::SetStatutDemarre();
  JournaliserHistorique(ChargerChaineRessource(ApplicationCastellan_RS_RedemarrageControleur));
}

void TApplicationCastellan::ApresBouclePrincipale() {
  TSingletonServiceNTQuorlane::SetStatutArretEnCours(kEstimationTempsArretControleur);
  FGestionInstancesApplication = nullptr;
  JournaliserHistorique(ChargerChaineRessource(ApplicationCastellan_RS_ArretControleur));
  if (const IPtr<IGestionTraitementDiffere> differe = GetExtension<IGestionTraitementDiffere>(true)) differe->Arreter();
}

void TApplicationCastellan::JournaliserHistorique(StringView AMessage) {
  if (const IPtr<IAdminJournalEvenement> journal = GetExtension<IAdminJournalEvenement>(true))
    journal->AjouterEvenement({String(kCategorieJournalHistorique)}, kStatutJournalInformation, AMessage);
}

}  // namespace ql
