#include "framework/base/ChaineRessource.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace ql {

namespace {
std::atomic<const ITraducteurRessources*> g_Traducteur{nullptr};

constexpr uint32_t kNombreIdRessource = kIdRessourceMax - kIdRessourceMin + 1;

// The program's declared strings, filled while its units initialise (every
// program start registers its thousands of strings: a flat table of the
// identifiers, with no allocation per string, keeps that cheap).
struct TRegistreChainesRessource {
  std::mutex Verrou;
  std::vector<TChaineRessourceDeclaree> Chaines;
  // The key holding each identifier (at identifier - kIdRessourceMin), null
  // while free.
  std::array<const char*, kNombreIdRessource> CleParId{};
};

TRegistreChainesRessource& RegistreChainesRessource() {
  static TRegistreChainesRessource registre;
  return registre;
}

// FNV-1a of the key, folded into the five-digit identifiers.
uint32_t IdRessourceDeCle(std::string_view ACle) {
  uint32_t hachage = 2166136261u;
  for (const char c : ACle) hachage = (hachage ^ static_cast<uint8_t>(c)) * 16777619u;
  return kIdRessourceMin + hachage % kNombreIdRessource;
}

}  // namespace

uint32_t EnregistrerChaineRessource(const TResourceString& ARessource) {
  TRegistreChainesRessource& registre = RegistreChainesRessource();
  const std::string_view cle(ARessource.Cle);
  const std::scoped_lock verrou(registre.Verrou);
  // From the key's hash to the first free identifier, as its first
  // registration went: a key registered again meets itself on the way.
  uint32_t id = IdRessourceDeCle(cle);
  for (uint32_t essai = 0; essai < kNombreIdRessource; ++essai) {
    const char*& tenue = registre.CleParId[id - kIdRessourceMin];
    if (tenue == nullptr) {
      tenue = ARessource.Cle;
      if (registre.Chaines.empty()) registre.Chaines.reserve(4096);
      registre.Chaines.push_back({ARessource.Cle, id, ARessource.Texte});
      return id;
    }
    if (cle == tenue) return id;
    id = id == kIdRessourceMax ? kIdRessourceMin : id + 1;
  }
  // Every identifier taken: no program declares that many strings.
  std::abort();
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
