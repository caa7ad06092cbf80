#include "framework/invocation/services/TamponsMessage.h"

#include "framework/invocation/I_GestionDonneesAnnexes.h"

namespace ql {

namespace {

constexpr int32_t kNiveauxTamponsMessage = 4;
constexpr int64_t kTailleTamponMessageGarde = 65536;

// The thread's levels, made at its first call; the count taken and their
// address are plain thread variables, so that taking a level reaches no
// initialisation guard. Once the levels are gone (the thread ending), every
// use gets buffers of its own.
thread_local int32_t NombreNiveauxPrisThread = 0;
struct TTamponsMessageThread;
thread_local TTamponsMessageThread* NiveauxThread = nullptr;

struct TTamponsMessageThread {
  TTamponsMessage::TTampons Niveaux[kNiveauxTamponsMessage];
  TTamponsMessageThread() { NiveauxThread = this; }
  ~TTamponsMessageThread() {
    NiveauxThread = nullptr;
    NombreNiveauxPrisThread = kNiveauxTamponsMessage;
  }
};

[[gnu::noinline]] TTamponsMessageThread* CreerNiveauxThread() {
  thread_local TTamponsMessageThread niveaux;
  return &niveaux;
}

constexpr size_t kNombreTamponsOctetsGardes = 8;
thread_local std::vector<std::vector<uint8_t>> TamponsOctetsLibres;

}  // namespace

TTamponsMessage::TTamponsMessage() {
  int32_t& pris = NombreNiveauxPrisThread;
  if (pris < kNiveauxTamponsMessage) [[likely]] {
    TTamponsMessageThread* niveaux = NiveauxThread;
    if (niveaux == nullptr) [[unlikely]] niveaux = CreerNiveauxThread();
    FTampons = &niveaux->Niveaux[pris++];
    FNombrePris = &pris;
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
