/*
 * Hands out the one cipher received at construction for normal data, ignoring whether the stored
 * or current one is asked for, and throws for sensitive data.
 */
#include "framework/chiffrement/FournisseurChiffreurNormale.h"

#include <utility>

#include "framework/base/Exception.h"

namespace ql {

TFournisseurChiffreurNormale::TFournisseurChiffreurNormale(IPtr<IChiffreur> AChiffreur)
    : TImplemente(true), FChiffreur(std::move(AChiffreur)) {}

IPtr<IChiffreur> TFournisseurChiffreurNormale::GetChiffreurNormal(bool) { return FChiffreur; }

IPtr<IChiffreur> TFournisseurChiffreurNormale::GetChiffreurSensible(bool) {
  throw Exception(ChargerChaineRessource(FournisseurChiffreurNormale_RS_AppelHorsDePropos));
}

}  // namespace ql
