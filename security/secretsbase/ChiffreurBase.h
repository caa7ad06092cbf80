// The cipher provider of a product base: the in-memory tables encipher and
// decipher their field values with the ciphers of the base's secret manager
// (GestionSecretChiffrementSymetrique.h), slot 0 for normal values, slot 1
// for sensitive ones. Created without manager; the base gives it its
// manager once the header is read.
#pragma once

#include <mutex>

#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_ChiffreurBase.h"
#include "framework/chiffrement/I_FournisseurChiffreurs.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(ChiffreurBase_RS_ChiffreurNonAssigne, u"Chiffreur non assigné")

class TChiffreurBase : public TImplemente<TObjetInterfacable, IChiffreurBase, IFournisseurChiffreurs> {
  QL_CLASSE(TChiffreurBase, TObjetInterfacable)

 public:
  TChiffreurBase();

  // ---- IChiffreurBase
  void SetGestionSecret(IPtr<IGestionSecretChiffrementSymetrique> AGestion) override;
  IPtr<IGestionSecretChiffrementSymetrique> GetGestionSecret() override;
  bool RotationEnCours() override;
  IPtr<IChiffreur> GetChiffreur(int32_t AQuel, int32_t AIndice) override;
  void TerminerRotation() override;
  std::vector<uint8_t> Dechiffrer(const std::vector<uint8_t>& AChiffre, int32_t APreference,
                                  int32_t AIndice) override;
  std::vector<uint8_t> Chiffrer(const std::vector<uint8_t>& AClair, int32_t AIndice) override;

  // ---- IFournisseurChiffreurs: the stored cipher of the slot when AStocke
  // and there is one (values read), else the current one.
  IPtr<IChiffreur> GetChiffreurNormal(bool AStocke) override;
  IPtr<IChiffreur> GetChiffreurSensible(bool AStocke) override;

 private:
  IPtr<IChiffreur> ChiffreurDeLecture(int32_t APreference, int32_t AIndice);

  std::mutex FVerrou;
  IPtr<IGestionSecretChiffrementSymetrique> FGestionSecret;
};

}  // namespace ql
