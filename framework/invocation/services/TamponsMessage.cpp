#include "framework/invocation/services/TamponsMessage.h"

#include "framework/invocation/I_GestionDonneesAnnexes.h"

namespace ql {

// The thread's levels, made at its first call. Once they are destroyed (the
// thread ending), the count is left at its maximum and nothing points at
// them: every later use gets buffers of its own.
struct TTamponsMessage::TNiveauxThread {
  TTampons Niveaux[kNiveaux];
  TNiveauxThread() { NiveauxThread = Niveaux; }
  ~TNiveauxThread() {
    NiveauxThread = nullptr;
    NombrePrisThread = kNiveaux;
  }
};

namespace {

constexpr size_t kNombreTamponsOctetsGardes = 8;
thread_local std::vector<std::vector<uint8_t>> TamponsOctetsLibres;

}  // namespace

constinit thread_local TTamponsMessage::TTampons* TTamponsMessage::NiveauxThread = nullptr;
constinit thread_local int32_t TTamponsMessage::NombrePrisThread = 0;

void TTamponsMessage::PrendreHorsNiveaux() {
  if (NiveauxThread == nullptr && NombrePrisThread < kNiveaux) {
    thread_local TNiveauxThread niveaux;
    FTampons = &niveaux.Niveaux[NombrePrisThread++];
    FNiveauPris = true;
    return;
  }
  FPropres = new TTampons();
  FTampons = FPropres;
}

void TTamponsMessage::LibererPropres() noexcept { delete FPropres; }

void TTamponsMessage::ReduireNiveau() {
  if (FTampons->Flux.Capacite() > kTailleGardee) FTampons->Flux.Clear();
  if (FTampons->Octets.capacity() > static_cast<size_t>(kTailleGardee)) std::vector<uint8_t>().swap(FTampons->Octets);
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
  if (ATampon.capacity() == 0 || ATampon.capacity() > static_cast<size_t>(TTamponsMessage::kTailleGardee)) return;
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
