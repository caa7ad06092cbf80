#include "framework/base/TirageAleatoire.h"

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/TextesBibliotheque.h"
#include "platform/base/Aleatoire.h"

namespace ql {

uint32_t TirerIndiceAleatoire(uint32_t ANombre) {
  if (ANombre == 0) throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
  if (ANombre == 1) return 0;
  // 2^32 mod ANombre: the draws below it are the surplus that a plain modulo
  // would give to the first indices; the rest spans a whole number of rounds.
  const uint32_t surplus = (0u - ANombre) % ANombre;
  for (;;) {
    uint32_t tirage = 0;
    AppelerPlateforme([&] { platform::RemplirAleatoire(reinterpret_cast<uint8_t*>(&tirage), sizeof tirage); });
    if (tirage >= surplus) return tirage % ANombre;
  }
}

}  // namespace ql
