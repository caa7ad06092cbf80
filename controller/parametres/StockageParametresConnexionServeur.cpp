#include "controller/parametres/StockageParametresConnexionServeur.h"

namespace ql {

TStockageParametresConnexionServeur::TStockageParametresConnexionServeur(
    IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(true), FPersistance(std::move(APersistance)) {}

}  // namespace ql
