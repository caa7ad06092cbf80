// The buffers a remote call writes its messages into and reads its answer
// from, the formatters it writes and reads them with (one per direction) and
// its parameter containers: one set per thread and per level of nesting, reused from call
// to call so that their blocks are not allocated, nor the formatter and the
// containers made, again each time. The calling
// side holds a level while it sends and reads the answer; a call served
// meanwhile on the same thread (the in-process connection) takes the next
// one. Past a few levels a use gets buffers of its own; a block grown past
// 64 KiB is given back after use.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "framework/base/Flux.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/invocation/serialiseurs/I_SerialisateurParametre.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "platform/base/EnLigne.h"

namespace ql {

// The parameter containers of the last call made at one level, kept for the
// next call: only containers of a value alone (no parts, no couplings) of
// the serializers whose emptied value is their new one, each with the
// serializer that made it and frees it.
struct TConteneursGardes {
  struct TConteneurGarde {
    TConteneurParametre* Conteneur;
    IPtr<ISerialisateurParametre> Serialisateur;
  };
  IPtr<TInfoMethodeServiceInvocable> Methode;  // the description they were made for
  std::vector<TConteneurGarde> Elements;

  TConteneursGardes() = default;
  ~TConteneursGardes() { Vider(); }
  TConteneursGardes(const TConteneursGardes&) = delete;
  TConteneursGardes& operator=(const TConteneursGardes&) = delete;

  // Frees the containers kept, last first.
  void Vider() noexcept;
};

class TTamponsMessage {
 public:
  // Inline: taking a level of the thread and giving it back reach two
  // thread variables and no function.
  TTamponsMessage();
  [[gnu::always_inline]] ~TTamponsMessage();
  TTamponsMessage(const TTamponsMessage&) = delete;
  TTamponsMessage& operator=(const TTamponsMessage&) = delete;

  // Empty when taken.
  TMemoryStream& Flux() { return FTampons->Flux; }
  std::vector<uint8_t>& Octets() { return FTampons->Octets; }
  // The level's writer: its formatter over Flux() with AContexte (borrowed:
  // it outlives the writer's use), as a new TFormateurBinaireLocal would be.
  // Inline, as the formatter's own Reprendre: each side of a call takes
  // both.
  [[QL_EN_LIGNE_OPTIMISE]] TFormateurBinaireLocal& Ecrivain(const IPtr<IContexteSerialisation>& AContexte) {
    return FTampons->Ecrivain.Reprendre(AContexte);
  }
  // The level's reader: its formatter over FluxLu(), which reads AOctets in
  // place from their start (they stay as they are while it reads), with
  // AContexte (borrowed). FluxLu() is read only after this: it may still
  // point at the bytes of the level's last use.
  [[QL_EN_LIGNE_OPTIMISE]] TFormateurBinaireLocal& Lecteur(std::span<const uint8_t> AOctets,
                                                           const IPtr<IContexteSerialisation>& AContexte) {
    FTampons->Lecture.Relire(AOctets.data(), static_cast<int64_t>(AOctets.size()));
    return FTampons->Lecteur.Reprendre(AContexte);
  }
  TMemoryStream& FluxLu() { return FTampons->Lecture; }

  // The level's containers kept from its last call.
  TConteneursGardes& Conteneurs() { return FTampons->Conteneurs; }

  // A block grown past this is given back after use.
  static constexpr int64_t kTailleGardee = 65536;

  // One formatter per direction, each kept over its own stream.
  struct TTampons {
    TMemoryStream Flux;
    TFluxLectureOctets Lecture;
    std::vector<uint8_t> Octets;
    TFormateurBinaireLocal Ecrivain{Flux, nullptr};
    TFormateurBinaireLocal Lecteur{Lecture, nullptr};
    TConteneursGardes Conteneurs;
  };

 private:
  static constexpr int32_t kNiveaux = 4;
  struct TNiveauxThread;

  // The thread's first call, or one past its levels: the levels made, or
  // buffers of its own.
  [[gnu::noinline]] void PrendreHorsNiveaux();
  // Gives back the level's blocks grown past kTailleGardee.
  [[gnu::noinline]] void ReduireNiveau();
  // Frees the buffers of its own a use past the levels got.
  [[gnu::noinline]] void LibererPropres() noexcept;

  // The thread's levels, made at its first call (nil before, and again once
  // they are gone with the thread: every use then gets buffers of its own),
  // and the count of them taken, plain thread variables that no
  // initialisation guard keeps.
  static constinit thread_local TTampons* NiveauxThread;
  static constinit thread_local int32_t NombrePrisThread;

  TTampons* FTampons;
  bool FNiveauPris = false;  // one of the thread's levels; else buffers of its own
  // Owned: past the levels kept per thread. A plain pointer, freed by the
  // destructor's rare path, so that a level's release runs no member's
  // destructor out of line.
  TTampons* FPropres = nullptr;
};

inline TTamponsMessage::TTamponsMessage() {
  TTampons* niveaux = NiveauxThread;
  if (niveaux != nullptr && NombrePrisThread < kNiveaux) [[likely]] {
    FTampons = niveaux + NombrePrisThread++;
    FNiveauPris = true;
    return;
  }
  PrendreHorsNiveaux();
}

// The levels of a thread are taken and given back in the order of the
// scopes that hold them: the last taken is given back. Always inline, so
// that a unit's inlining budget decides nothing here.
[[gnu::always_inline]] inline TTamponsMessage::~TTamponsMessage() {
  if (!FNiveauPris) [[unlikely]] {
    LibererPropres();
    return;
  }
  if (FTampons->Flux.Capacite() > kTailleGardee ||
      FTampons->Octets.capacity() > static_cast<size_t>(kTailleGardee)) [[unlikely]]
    ReduireNiveau();
  FTampons->Flux.SetSize(0);
  FTampons->Octets.clear();
  --NombrePrisThread;
}

// Blocks for the bytes of a message handed from its writer to its reader (a
// request or an answer in transit): a block given back once its message is
// delivered is handed out again on the same thread, empty, its capacity
// kept, so that a call's messages allocate nothing from one call to the
// next. A few are kept per thread, none past 64 KiB.
std::vector<uint8_t> PrendreTamponOctets();
void RendreTamponOctets(std::vector<uint8_t>&& ATampon);

struct IGestionDonneesAnnexes;

// Writes the annex data of a call with AAutorisations, by AGestion in
// AContexte, into AOctets (emptied first, its capacity kept; left empty
// when AGestion is nil), through the level's buffers.
void EcrireDonneesAnnexesDans(std::vector<uint8_t>& AOctets, IGestionDonneesAnnexes* AGestion,
                              uint32_t AAutorisations, const IPtr<IContexteSerialisation>& AContexte);

}  // namespace ql
