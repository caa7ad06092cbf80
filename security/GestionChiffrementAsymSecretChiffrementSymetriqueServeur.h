// The controller's management of the symmetric secrets of the product's
// bases, over its certificate keys. For now the keys are not rotated, the
// controller is no support workstation, no block needs encrypting again, and
// the operations that make or open a key block raise: they come with the
// certificate keys.
#pragma once

#include "framework/base/ChaineRessource.h"
#include "framework/invocation/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/I_GestionChiffrementAsymCertificatBasNiveau.h"

namespace ql {

QL_RESOURCESTRING(GestionChiffrementAsymSecretChiffrementSymetriqueServeur_RS_BlocsClesIndisponibles,
                  u"Les blocs de clés ne peuvent pas encore être traités par ce contrôleur.")

class TGestionChiffrementAsymSecretChiffrementSymetriqueServeur
    : public TImplemente<TObjetInterfacable, IGestionChiffrementAsymSecretChiffrementSymetrique> {
  QL_CLASSE(TGestionChiffrementAsymSecretChiffrementSymetriqueServeur, TObjetInterfacable)

 public:
  explicit TGestionChiffrementAsymSecretChiffrementSymetriqueServeur(
      IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> ACertificats);

  void LireParametresRotation(bool& AActive, int32_t& APeriode) override;
  void GenererSecret(const TypeTableauTailleCles&, int32_t, TypeStrategieCertificatChiffrement,
                     std::vector<uint8_t>&, TypeTableauChiffreurs&, std::vector<uint8_t>&,
                     std::vector<uint8_t>&) override;
  void DechiffrerBlocClient(int32_t, const std::vector<uint8_t>&, const std::vector<uint8_t>&,
                            const TypeTableauTailleCles&, int32_t, std::vector<uint8_t>&, TDateTime&,
                            TypeTableauChiffreurs&) override;
  void DechiffrerBlocSupport(int32_t, const std::vector<uint8_t>&, const TypeTableauTailleCles&, int32_t,
                             TypeTableauChiffreurs&) override;
  std::vector<uint8_t> ReconstruireBlocSupport(const std::vector<uint8_t>&, const TypeTableauTailleCles&, int32_t,
                                               TDateTime) override;
  std::vector<uint8_t> MettreAJourBlocClient(TypeStrategieCertificatChiffrement, const std::vector<uint8_t>&,
                                             const std::vector<uint8_t>&, const TypeTableauTailleCles&, int32_t,
                                             std::vector<uint8_t>&) override;
  bool CertificatDifferent(const std::vector<uint8_t>&, TypeStrategieCertificatChiffrement) override { return false; }
  bool EstPosteSupport() override { return false; }

 private:
  IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> FCertificats;
};

}  // namespace ql
