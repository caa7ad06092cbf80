// The controller's access to the keys of the machine's certificates. For now
// it holds the certificate settings and the store option it will search
// with (0 the user's store, 1 the machine's, 2 the user's then the
// machine's); the key operations come with the certificate stores' use.
#pragma once

#include <cstdint>

#include "framework/objets/ObjetInterfacable.h"
#include "security/I_GestionChiffrementAsymCertificatBasNiveau.h"
#include "security/I_PersistanceEmpreinteCertificats.h"

namespace ql {

class TGestionChiffrementAsymCertificatBasNiveauServeur
    : public TImplemente<TObjetInterfacable, IGestionChiffrementAsymCertificatBasNiveau,
                         IGestionChiffrementAsymCertificatBasNiveauLocal> {
  QL_CLASSE(TGestionChiffrementAsymCertificatBasNiveauServeur, TObjetInterfacable)

 public:
  // APersistance may be absent.
  TGestionChiffrementAsymCertificatBasNiveauServeur(IPtr<IPersistanceEmpreinteCertificats> APersistance,
                                                    uint8_t AOptionMagasin);

  uint8_t GetOptionMagasin() const { return FOptionMagasin; }

 private:
  IPtr<IPersistanceEmpreinteCertificats> FPersistance;
  uint8_t FOptionMagasin;
};

}  // namespace ql
