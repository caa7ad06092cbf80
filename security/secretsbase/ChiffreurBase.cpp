/*
 * Routes the enciphering and deciphering of field values to the ciphers of the base's secret
 * manager. Writes take the current cipher; reads can ask for the stored one first and fall back to
 * the current one, which keeps values under the old keys readable during a rotation. The manager
 * is the only shared state, guarded by FVerrou; until it is set, cipher lookups give null and
 * Chiffrer and Dechiffrer raise.
 */
#include "security/secretsbase/ChiffreurBase.h"

#include <utility>

#include "framework/base/Exception.h"

namespace ql {

namespace {
[[noreturn]] void LeverChiffreurNonAssigne() {
  throw Exception(ChargerChaineRessource(ChiffreurBase_RS_ChiffreurNonAssigne));
}
}  // namespace

TChiffreurBase::TChiffreurBase() : TImplemente(true) {}

void TChiffreurBase::SetGestionSecret(IPtr<IGestionSecretChiffrementSymetrique> AGestion) {
  const std::lock_guard verrou(FVerrou);
  FGestionSecret = std::move(AGestion);
}

IPtr<IGestionSecretChiffrementSymetrique> TChiffreurBase::GetGestionSecret() {
  const std::lock_guard verrou(FVerrou);
  // The counted copy keeps the manager alive for the caller even if SetGestionSecret replaces it
  // meanwhile.
  return FGestionSecret;
}

bool TChiffreurBase::RotationEnCours() {
  const IPtr<IGestionSecretChiffrementSymetrique> gestion = GetGestionSecret();
  return gestion && gestion->RotationEnCours();
}

IPtr<IChiffreur> TChiffreurBase::GetChiffreur(int32_t AQuel, int32_t AIndice) {
  // Asked under the lock rather than through a counted copy: every field
  // value read or written comes here. The manager takes only its own lock
  // and never calls back.
  const std::lock_guard verrou(FVerrou);
  if (!FGestionSecret) return nullptr;
  // Any AQuel other than kChiffreurBaseStocke selects the current cipher.
  return AQuel == kChiffreurBaseStocke ? FGestionSecret->GetChiffreurStocke(AIndice)
                                       : FGestionSecret->GetChiffreurCourant(AIndice);
}

void TChiffreurBase::TerminerRotation() {
  if (const IPtr<IGestionSecretChiffrementSymetrique> gestion = GetGestionSecret()) gestion->TerminerRotation();
}

IPtr<IChiffreur> TChiffreurBase::ChiffreurDeLecture(int32_t APreference, int32_t AIndice) {
  IPtr<IChiffreur> chiffreur;
  // Each lookup takes FVerrou itself, and std::mutex is not recursive, so this method must not be
  // called with the lock held. The stored cipher is null once the rotation is finished, hence the
  // fallback.
  if (APreference == kDechiffrerStockeDabord) chiffreur = GetChiffreur(kChiffreurBaseStocke, AIndice);
  if (!chiffreur) chiffreur = GetChiffreur(kChiffreurBaseCourant, AIndice);
  return chiffreur;
}

std::vector<uint8_t> TChiffreurBase::Dechiffrer(const std::vector<uint8_t>& AChiffre, int32_t APreference,
                                                int32_t AIndice) {
  const IPtr<IChiffreur> chiffreur = ChiffreurDeLecture(APreference, AIndice);
  if (!chiffreur) LeverChiffreurNonAssigne();
  // The lock is already released here, so a long decipherment does not hold up other threads.
  return chiffreur->Dechiffrer(AChiffre);
}

std::vector<uint8_t> TChiffreurBase::Chiffrer(const std::vector<uint8_t>& AClair, int32_t AIndice) {
  const IPtr<IChiffreur> chiffreur = GetChiffreur(kChiffreurBaseCourant, AIndice);
  if (!chiffreur) LeverChiffreurNonAssigne();
  return chiffreur->Chiffrer(AClair);
}

IPtr<IChiffreur> TChiffreurBase::GetChiffreurNormal(bool AStocke) {
  return AStocke ? ChiffreurDeLecture(kDechiffrerStockeDabord, 0) : GetChiffreur(kChiffreurBaseCourant, 0);
}

IPtr<IChiffreur> TChiffreurBase::GetChiffreurSensible(bool AStocke) {
  return AStocke ? ChiffreurDeLecture(kDechiffrerStockeDabord, 1) : GetChiffreur(kChiffreurBaseCourant, 1);
}

}  // namespace ql
