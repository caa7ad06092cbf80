#include "controller/messagerie/GestionProfilsMessagerie.h"

namespace ql {

TGestionProfilsMessagerie::TGestionProfilsMessagerie(IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(true), FPersistance(std::move(APersistance)) {}

}  // namespace ql
