/*
 * Builds the metadata verifier and registers it in the dictionary for as long as the returned
 * scope lasts.
 */
#include "controller/application/acces/InstallateurVerificateurMetadata.h"

#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "controller/delegation/I_VerificateurMetadata.h"
#include "controller/delegation/VerificateurMetadata.h"

namespace ql {

TPorteeEnregistrements InstallerVerificateurMetadata(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  // The files updater and the temporary file provider both come from InstallerCadreApplication,
  // which must have run first, though the declared needs are empty.
  portee.Enregistrer(IVerificateurMetadata::IID,
                     Creer<TVerificateurMetadata>(AContexte.Dossiers,
                                                  AContexte.Dictionnaire.Get<IGestionnaireMiseAjourFichiers>(false),
                                                  AContexte.Composants.FFournisseurFichierTemporaire));
  return portee;
}

}  // namespace ql
