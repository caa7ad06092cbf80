// The checker of delegation metadata. For now it holds the special folders,
// the update-files manager and the temporary files it will check with, and
// checks nothing.
#pragma once

#include "controller/delegation/I_VerificateurMetadata.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "data/utilitaires/I_FournisseurFichierTemporaireApplicatif.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TVerificateurMetadata : public TImplemente<TObjetInterfacable, IVerificateurMetadata> {
  QL_CLASSE(TVerificateurMetadata, TObjetInterfacable)

 public:
  TVerificateurMetadata(IPtr<IDossierSpecial> ADossierSpecial,
                        IPtr<IGestionnaireMiseAjourFichiers> AGestionnaireMiseAjourFichiers,
                        IPtr<IFournisseurFichierTemporaireApplicatif> AFichiersTemporaires);

 private:
  IPtr<IDossierSpecial> FDossierSpecial;
  IPtr<IGestionnaireMiseAjourFichiers> FGestionnaireMiseAjourFichiers;
  IPtr<IFournisseurFichierTemporaireApplicatif> FFichiersTemporaires;
};

}  // namespace ql
