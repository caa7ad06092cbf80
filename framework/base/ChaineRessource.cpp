#include "framework/base/ChaineRessource.h"

#include <atomic>

namespace ql {

namespace {
std::atomic<const ITraducteurRessources*> g_Traducteur{nullptr};
}  // namespace

String ChargerChaineRessource(const TResourceString& ARessource) {
  String texte;
  if (const ITraducteurRessources* traducteur = g_Traducteur.load(std::memory_order_acquire);
      traducteur != nullptr && traducteur->Traduire(ARessource.Cle, texte)) {
    return texte;
  }
  return ARessource.Texte;
}

void InstallerTraducteurRessources(const ITraducteurRessources* ATraducteur) {
  g_Traducteur.store(ATraducteur, std::memory_order_release);
}

}  // namespace ql
