#include "controller/application/socle/InstallateurCadreApplication.h"

#include "comm/http/SessionsClientsHttp.h"
#include "controller/application/ApplicationCastellan.h"
#include "controller/miseajour/GestionnaireMiseAJourFichiers.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "controller/journaux/JournalException.h"
#include "controller/application/ServiceNTQuorlane.h"
#include "data/utilitaires/ImplFournisseurFichierTemporaireApplicatif.h"
#include "framework/application/ObjRegistre.h"
#include "framework/boucle/GestionArretApp.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/systeme/QLFormatSettings.h"

namespace ql {

TPorteeEnregistrements InstallerCadreApplication(TContexteInstallationControleur& AContexte) {
  TComposantsControleur& composants = AContexte.Composants;
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  // The process's folder of temporary files goes with its provider, once
  // everything else is gone.
  portee.AuRetrait([&composants] { composants.FFournisseurFichierTemporaire = nullptr; });
  AContexte.Donner<siJournalException>(Creer<TJournalException>(AContexte.DossierJournaux + u"/"));
  portee.Enregistrer(IJournalException::IID, AContexte.Prendre<siJournalException>());
  composants.FFournisseurFichierTemporaire =
      Creer<TFournisseurFichierTemporaireApplicatif>(AContexte.Dossiers, kPeriodePurgeFichiersTemporaires, true);
  // The process's per-user registry store, under the product's main version.
  InitialiserRegistreProcessus(*AContexte.Information);
  AContexte.Donner<siSessionsHttp>(Creer<TSessionsClientsHttp>(AContexte.Information, AContexte.Dossiers, true));
  portee.Enregistrer(ISessionsClientsHttp::IID, AContexte.Prendre<siSessionsHttp>());
  // Every file it keeps is a metadata document at an address an
  // administrator gave: checked, connected to as checked, bounded.
  portee.Enregistrer(IGestionnaireMiseAjourFichiers::IID,
                     Creer<TGestionnaireMiseAJourFichiers>(AContexte.Prendre<siSessionsHttp>(), AContexte.JournalAdmin,
                                                           ReglagesMiseAJourMetadata()));
  // Dates follow the interface language the program chooses.
  TQLFormatSettings::ParametresDeduitsDeListeLangues();
  // The service manager's stop request ends the main loop.
  AContexte.Donner<siParametresServices>(
      CreerParametresServiceControleur(*AContexte.Information, Creer<TGestionArretAppGraphique>(),
                                       TLigneDeCommande::ParamStr(0), TypeLoginOffusque(), TypeMotDePasseOffusque()));
  portee.Enregistrer(IParametresServicesNT::IID, AContexte.Prendre<siParametresServices>());
  TSingletonServiceNTQuorlane::Demarrer(AContexte.Prendre<siParametresServices>(), kEstimationTempsArretControleur);
  return portee;
}

}  // namespace ql
