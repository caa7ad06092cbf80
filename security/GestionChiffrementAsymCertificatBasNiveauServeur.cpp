#include "security/GestionChiffrementAsymCertificatBasNiveauServeur.h"

namespace ql {

TGestionChiffrementAsymCertificatBasNiveauServeur::TGestionChiffrementAsymCertificatBasNiveauServeur(
    IPtr<IPersistanceEmpreinteCertificats> APersistance, uint8_t AOptionMagasin)
    : TImplemente(true), FPersistance(std::move(APersistance)), FOptionMagasin(AOptionMagasin) {}

}  // namespace ql
