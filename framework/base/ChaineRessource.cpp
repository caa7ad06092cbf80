#include "framework/base/ChaineRessource.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace ql {

namespace {
std::atomic<const ITraducteurRessources*> g_Traducteur{nullptr};
// The program's declared strings, filled while its units initialise.
struct TRegistreChainesRessource {
  std::mutex Verrou;
  std::vector<TChaineRessourceDeclaree> Chaines;
  std::unordered_map<std::string_view, uint32_t> IdParCle;
  std::unordered_map<uint32_t, std::string_view> CleParId;
};

TRegistreChainesRessource& RegistreChainesRessource() {
  static TRegistreChainesRessource registre;
  return registre;
}

// FNV-1a of the key, folded into the five-digit identifiers.
uint32_t IdRessourceDeCle(std::string_view ACle) {
  uint32_t hachage = 2166136261u;
  for (const char c : ACle) hachage = (hachage ^ static_cast<uint8_t>(c)) * 16777619u;
  return kIdRessourceMin + hachage % (kIdRessourceMax - kIdRessourceMin + 1);
}

}  // namespace

uint32_t EnregistrerChaineRessource(const TResourceString& ARessource) {
  TRegistreChainesRessource& registre = RegistreChainesRessource();
  const std::string_view cle(ARessource.Cle);
  const std::scoped_lock verrou(registre.Verrou);
  if (const auto trouve = registre.IdParCle.find(cle); trouve != registre.IdParCle.end()) return trouve->second;
  uint32_t id = IdRessourceDeCle(cle);
  while (registre.CleParId.contains(id)) id = id == kIdRessourceMax ? kIdRessourceMin : id + 1;
  registre.IdParCle.emplace(cle, id);
  registre.CleParId.emplace(id, cle);
  registre.Chaines.push_back({ARessource.Cle, id, ARessource.Texte});
  return id;
}

std::vector<TChaineRessourceDeclaree> ChainesRessourceDeclarees() {
  TRegistreChainesRessource& registre = RegistreChainesRessource();
  const std::scoped_lock verrou(registre.Verrou);
  return registre.Chaines;
}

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
