#include "controller/parametres/ParametresConnexionClientRiche.h"

namespace ql {

TParametresConnexionClientRiche::TParametresConnexionClientRiche(IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(true), FPersistance(std::move(APersistance)) {}

}  // namespace ql
