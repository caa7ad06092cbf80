#include "controller/messagerie/ConfigurationGestionBaseBBEE.h"

namespace ql {

TConfigurationGestionBaseBBEE::TConfigurationGestionBaseBBEE(IPtr<IGestionnaireRepertoire> AGestionnaireRepertoire,
                                                             IPtr<IDossierSpecial> ADossierSpecial,
                                                             IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(true),
      FGestionnaireRepertoire(std::move(AGestionnaireRepertoire)),
      FDossierSpecial(std::move(ADossierSpecial)),
      FPersistance(std::move(APersistance)) {}

}  // namespace ql
