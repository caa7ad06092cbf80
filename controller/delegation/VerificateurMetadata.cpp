#include "controller/delegation/VerificateurMetadata.h"

namespace ql {

TVerificateurMetadata::TVerificateurMetadata(IPtr<IDossierSpecial> ADossierSpecial,
                                             IPtr<IGestionnaireMiseAjourFichiers> AGestionnaireMiseAjourFichiers,
                                             IPtr<IFournisseurFichierTemporaireApplicatif> AFichiersTemporaires)
    : TImplemente(true),
      FDossierSpecial(std::move(ADossierSpecial)),
      FGestionnaireMiseAjourFichiers(std::move(AGestionnaireMiseAjourFichiers)),
      FFichiersTemporaires(std::move(AFichiersTemporaires)) {}

}  // namespace ql
