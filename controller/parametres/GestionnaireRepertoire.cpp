#include "controller/parametres/GestionnaireRepertoire.h"

namespace ql {

TGestionnaireRepertoire::TGestionnaireRepertoire(IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(true), FPersistance(std::move(APersistance)) {}

}  // namespace ql
