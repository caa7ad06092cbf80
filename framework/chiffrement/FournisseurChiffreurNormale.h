// The cipher provider of values stored with a single key.
#pragma once

#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/chiffrement/I_FournisseurChiffreurs.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(FournisseurChiffreurNormale_RS_AppelHorsDePropos, u"Appel hors de propos")

// A provider of one cipher, for normal data only: reads values stored with
// a single key. Asking it for the cipher of sensitive data raises Exception
// "Appel hors de propos".
class TFournisseurChiffreurNormale : public TImplemente<TObjetInterfacable, IFournisseurChiffreurs> {
  QL_CLASSE(TFournisseurChiffreurNormale, TObjetInterfacable)

 public:
  explicit TFournisseurChiffreurNormale(IPtr<IChiffreur> AChiffreur);

  IPtr<IChiffreur> GetChiffreurNormal(bool AStocke) override;
  IPtr<IChiffreur> GetChiffreurSensible(bool AStocke) override;

 private:
  IPtr<IChiffreur> FChiffreur;
};

}  // namespace ql
