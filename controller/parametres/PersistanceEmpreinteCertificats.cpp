#include "controller/parametres/PersistanceEmpreinteCertificats.h"

namespace ql {

TPersistanceEmpreinteCertificats::TPersistanceEmpreinteCertificats(IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(true), FPersistance(std::move(APersistance)) {}

}  // namespace ql
