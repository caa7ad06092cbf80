/*
 * Builds the publication administration from the sessions, the user base and the delegations made
 * earlier, gives it to the context, then registers that same object in the dictionary.
 * InstallerLogins takes its subscribers through the context, so this installer comes before it.
 */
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
  // Added first, so it runs last in this scope, after the dictionary entry is withdrawn. The
  // parameters it resets are those InstallerCadreApplication started the service frame with.
  portee.AuRetrait([] { TSingletonServiceNTQuorlane::ResetParametresServiceNT(); });
  // The files updater looked up here is registered by InstallerCadreApplication, a dependency that
  // the declared needs do not show.
  AContexte.Donner<siPublication>(Creer<TAdminControleurPublication>(
      AContexte.Information, IPtr<IInterlocuteur>(composants.FInterlocuteur), AContexte.Prendre<siSessions>(),
      IPtr<IServeur>(composants.FServeur), kPortSignalementUdpStd,
      AContexte.Dictionnaire.Get<IStockageParametresConnexionServeur>(false), AContexte.JournalAdmin,
      std::vector<IPtr<IInterface>>{
          Creer<TControleurUtilisateursAvantMiseEnService>(AContexte.Prendre<siBaseUtilisateurs>())},
      // The putting into service makes the heavy client's delegation of
      // every active configuration, those awaiting their metadata once the
      // manager of downloaded files brings them.
      IPtr<IGestionDelegationDAuthentification>(AContexte.Prendre<siDelegation>()),
      AContexte.Dictionnaire.Get<IGestionnaireMiseAjourFichiers>(false)));
  portee.Enregistrer(IAdministrationGestionPublication::IID, AContexte.Prendre<siPublication>());
  return portee;
}

}  // namespace ql
