#include "framework/invocation/services/TamponsMessage.h"

#include "framework/invocation/I_GestionDonneesAnnexes.h"

namespace ql {

namespace {

constexpr int32_t kNiveauxTamponsMessage = 4;
constexpr int64_t kTailleTamponMessageGarde = 65536;

struct TTamponsMessageThread {
  TTamponsMessage::TTampons Niveaux[kNiveauxTamponsMessage];
  int32_t NombrePris = 0;
};
thread_local TTamponsMessageThread TamponsMessageThread;

constexpr size_t kNombreTamponsOctetsGardes = 8;
thread_local std::vector<std::vector<uint8_t>> TamponsOctetsLibres;

}  // namespace

TTamponsMessage::TTamponsMessage() {
  TTamponsMessageThread& thread = TamponsMessageThread;
  if (thread.NombrePris < kNiveauxTamponsMessage) {
    FTampons = &thread.Niveaux[thread.NombrePris++];
    FNombrePris = &thread.NombrePris;
  } else {
    FPropres = std::make_unique<TTampons>();
    FTampons = FPropres.get();
  }
}

// The levels of a thread are taken and given back in the order of the
// scopes that hold them: the count taken at construction is given back
// without reaching the thread's storage again.
TTamponsMessage::~TTamponsMessage() {
  if (FNombrePris == nullptr) return;
  if (FTampons->Flux.Capacite() > kTailleTamponMessageGarde) FTampons->Flux.Clear();
  FTampons->Flux.SetSize(0);
  if (FTampons->Octets.capacity() > static_cast<size_t>(kTailleTamponMessageGarde))
    std::vector<uint8_t>().swap(FTampons->Octets);
  FTampons->Octets.clear();
  --*FNombrePris;
}

void TConteneursGardes::Vider() noexcept {
  for (size_t i = Elements.size(); i-- > 0;) {
    try {
      if (Elements[i].Conteneur != nullptr) Elements[i].Serialisateur->LibererConteneur(Elements[i].Conteneur, false);
    } catch (...) {
      // An emptied value has nothing left to release: nothing raises here.
    }
  }
  Elements.clear();
  Methode = nullptr;
}

std::vector<uint8_t> PrendreTamponOctets() {
  std::vector<std::vector<uint8_t>>& libres = TamponsOctetsLibres;
  if (libres.empty()) return {};
  std::vector<uint8_t> tampon = std::move(libres.back());
  libres.pop_back();
  return tampon;
}

void RendreTamponOctets(std::vector<uint8_t>&& ATampon) {
  // A message without annex data gives back no block: checked before the
  // thread's list is reached.
  if (ATampon.capacity() == 0 || ATampon.capacity() > static_cast<size_t>(kTailleTamponMessageGarde)) return;
  std::vector<std::vector<uint8_t>>& libres = TamponsOctetsLibres;
  if (libres.size() >= kNombreTamponsOctetsGardes) return;
  ATampon.clear();
  libres.push_back(std::move(ATampon));
}

void EcrireDonneesAnnexesDans(std::vector<uint8_t>& AOctets, IGestionDonneesAnnexes* AGestion,
                              uint32_t AAutorisations, const IPtr<IContexteSerialisation>& AContexte) {
  AOctets.clear();
  if (AGestion == nullptr) return;
  TTamponsMessage tampons;
  TMemoryStream& flux = tampons.Flux();
  AGestion->Ecrire(tampons.Ecrivain(AContexte), AAutorisations);
  AOctets.assign(flux.Memory(), flux.Memory() + flux.GetSize());
}

}  // namespace ql
