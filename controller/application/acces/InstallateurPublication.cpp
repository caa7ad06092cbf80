#include "controller/application/acces/InstallateurPublication.h"

#include "comm/signalement/ParamSignalementUdp.h"
#include "controller/gestionbu/ControleurUtilisateursAvantMiseEnService.h"
#include "controller/administration/I_AdministrationGestionPublication.h"
#include "controller/parametres/I_StockageParametresConnexionServeur.h"
#include "controller/application/ServiceNTQuorlane.h"

namespace ql {

TPorteeEnregistrements InstallerPublication(TContexteInstallationControleur& AContexte) {
  TComposantsControleur& composants = AContexte.Composants;
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  portee.AuRetrait([] { TSingletonServiceNTQuorlane::ResetParametresServiceNT(); });
  AContexte.Publication = Creer<TAdminControleurPublication>(
      AContexte.Information, IPtr<IInterlocuteur>(composants.FInterlocuteur), AContexte.Sessions,
      IPtr<IServeur>(composants.FServeur), kPortSignalementUdpStd,
      AContexte.Dictionnaire.Get<IStockageParametresConnexionServeur>(false), AContexte.JournalAdmin,
      std::vector<IPtr<IInterface>>{Creer<TControleurUtilisateursAvantMiseEnService>(AContexte.BaseUtilisateurs)});
  portee.Enregistrer(IAdministrationGestionPublication::IID, AContexte.Publication);
  return portee;
}

}  // namespace ql
