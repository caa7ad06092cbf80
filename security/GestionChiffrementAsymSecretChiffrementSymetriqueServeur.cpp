#include "security/GestionChiffrementAsymSecretChiffrementSymetriqueServeur.h"

#include "framework/base/Exception.h"

namespace ql {
namespace {

void LeverBlocsClesIndisponibles() {
  throw Exception(ChargerChaineRessource(GestionChiffrementAsymSecretChiffrementSymetriqueServeur_RS_BlocsClesIndisponibles));
}

}  // namespace

TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::TGestionChiffrementAsymSecretChiffrementSymetriqueServeur(
    IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> ACertificats)
    : TImplemente(true), FCertificats(std::move(ACertificats)) {}

void TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::LireParametresRotation(bool& AActive,
                                                                                      int32_t& APeriode) {
  AActive = false;
  APeriode = 0;
}

void TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::GenererSecret(
    const TypeTableauTailleCles&, int32_t, TypeStrategieCertificatChiffrement, std::vector<uint8_t>&,
    TypeTableauChiffreurs&, std::vector<uint8_t>&, std::vector<uint8_t>&) {
  LeverBlocsClesIndisponibles();
}

void TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::DechiffrerBlocClient(
    int32_t, const std::vector<uint8_t>&, const std::vector<uint8_t>&, const TypeTableauTailleCles&, int32_t,
    std::vector<uint8_t>&, TDateTime&, TypeTableauChiffreurs&) {
  LeverBlocsClesIndisponibles();
}

void TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::DechiffrerBlocSupport(
    int32_t, const std::vector<uint8_t>&, const TypeTableauTailleCles&, int32_t, TypeTableauChiffreurs&) {
  LeverBlocsClesIndisponibles();
}

std::vector<uint8_t> TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::ReconstruireBlocSupport(
    const std::vector<uint8_t>&, const TypeTableauTailleCles&, int32_t, TDateTime) {
  LeverBlocsClesIndisponibles();
  return {};
}

std::vector<uint8_t> TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::MettreAJourBlocClient(
    TypeStrategieCertificatChiffrement, const std::vector<uint8_t>&, const std::vector<uint8_t>&,
    const TypeTableauTailleCles&, int32_t, std::vector<uint8_t>&) {
  LeverBlocsClesIndisponibles();
  return {};
}

}  // namespace ql
