/*
 * Keeps bytes in a linked chain of chunks between a socket and its reader. Put and LireSocket add
 * chunks through Ajouter; Get only moves the read position, and LibererConsommes frees the chunks
 * left behind it. EcrireSocket runs the Sauver, Get, Restaurer or ReInitSauvegarde sequence
 * itself, so sending replaces a position its caller had saved. EncapsulerAvecCrc uses none of this
 * state.
 */
#include "framework/reseau/VCLBufferDynamique.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "framework/reseau/SignatureTrame.h"
#include "framework/reseau/SocketFlux.h"
#include "framework/valeurs/Mathematique.h"

namespace ql {

static_assert(std::endian::native == std::endian::little, "frames are the little-endian memory layout");

// A chunk and its bytes in one allocation: the bytes follow the header.
struct TBufferDynamique::TMorceau {
  TMorceau* Suivant = nullptr;
  uint32_t Taille = 0;

  uint8_t* Octets() { return reinterpret_cast<uint8_t*>(this + 1); }

  static TMorceau* Allouer(uint32_t ATaille) {
    // Header and bytes share this raw block, so Liberer has to undo it in two steps, destructor
    // then operator delete; a plain delete would not match.
    void* bloc = ::operator new(sizeof(TMorceau) + ATaille);
    auto* morceau = new (bloc) TMorceau;
    morceau->Taille = ATaille;
    return morceau;
  }
  static void Liberer(TMorceau* AMorceau) {
    AMorceau->~TMorceau();
    ::operator delete(AMorceau);
  }
  struct TLiberation {
    void operator()(TMorceau* AMorceau) const { Liberer(AMorceau); }
  };
  using TPossede = std::unique_ptr<TMorceau, TLiberation>;
};

TBufferDynamique* TBufferDynamique::Creer(int32_t /*ATailleBuffer*/) { return new TBufferDynamique; }

TBufferDynamique::~TBufferDynamique() { Clear(); }

bool TBufferDynamique::ReleaseRef() {
  if (FRefCount < 1) return false;
  if (--FRefCount > 0) return false;
  // No member may be touched from here on, and a caller that gets true must drop its pointer.
  delete this;
  return true;
}

void TBufferDynamique::Ajouter(TMorceau* AMorceau) {
  if (FDernier) {
    FDernier->Suivant = AMorceau;
  } else {
    FSauvePremier = AMorceau;
  }
  FDernier = AMorceau;
  // Every byte read (possibly with the consumed chunks still allocated): the
  // new chunk is the next to read; the chunks before it stay on the chain, so
  // that ReInitSauvegarde releases them and not it.
  if (!FPremier) {
    FPremier = AMorceau;
    FSrc = 0;
  }
  FNonLus += AMorceau->Taille;
  // Bytes that arrive after Sauver belong to the saved position too. With 10 unread at Sauver, 4
  // read and 6 added, FNonLus is 12 and Restaurer brings it back to 16.
  if (FSauveSrc >= 0) FSauveNonLus += AMorceau->Taille;
}

bool TBufferDynamique::Put(const void* ABuf, int32_t ACount) {
  if (ACount <= 0) return true;
  TMorceau* morceau = TMorceau::Allouer(static_cast<uint32_t>(ACount));
  std::memcpy(morceau->Octets(), ABuf, static_cast<size_t>(ACount));
  Ajouter(morceau);
  return true;
}

bool TBufferDynamique::Get(void* ABuf, int32_t ACount) {
  // This test keeps the loop on the chain: while reste is above 0, FPremier is not null.
  if (ACount < 0 || ACount > FNonLus) return false;
  auto* destination = static_cast<uint8_t*>(ABuf);
  uint32_t reste = static_cast<uint32_t>(ACount);
  while (reste > 0) {
    const uint32_t copies = std::min(reste, FPremier->Taille - FSrc);
    std::memcpy(destination, FPremier->Octets() + FSrc, copies);
    destination += copies;
    reste -= copies;
    FSrc += copies;
    // Moves on as soon as a chunk is used up, so that FPremier is null once all is read, as
    // EstVide and Ajouter expect.
    if (FSrc == FPremier->Taille) {
      FPremier = FPremier->Suivant;
      FSrc = 0;
    }
  }
  FNonLus -= ACount;
  return true;
}

void TBufferDynamique::LibererConsommes() {
  while (FSauvePremier != FPremier) {
    TMorceau* suivant = FSauvePremier->Suivant;
    TMorceau::Liberer(FSauvePremier);
    FSauvePremier = suivant;
  }
  // The whole chain is gone; a stale FDernier would make Ajouter write into a freed chunk.
  if (!FPremier) FDernier = nullptr;
}

void TBufferDynamique::Sauver() {
  // Leaves FSauvePremier equal to FPremier, so the offset saved next refers to the first chunk of
  // the chain, where Restaurer goes back to.
  LibererConsommes();
  FSauveSrc = static_cast<int32_t>(FSrc);
  FSauveNonLus = FNonLus;
}

void TBufferDynamique::Restaurer() {
  if (FSauveSrc < 0) return;
  FPremier = FSauvePremier;
  FSrc = static_cast<uint32_t>(FSauveSrc);
  FNonLus = FSauveNonLus;
  FSauveSrc = -1;
}

void TBufferDynamique::ReInitSauvegarde() {
  FSauveSrc = -1;
  LibererConsommes();
}

void TBufferDynamique::Clear() {
  // With nothing left to read, LibererConsommes takes the whole chain.
  FPremier = nullptr;
  LibererConsommes();
  FSauveSrc = -1;
  FSrc = 0;
  FNonLus = 0;
  FSauveNonLus = 0;
}

bool TBufferDynamique::LireSocket(ISocketFlux& ASocket) {
  const int32_t annonces = ASocket.ReceiveLength();
  if (annonces <= 0) return false;
  const int32_t attendus = std::min(annonces, kTailleMaxLectureSocket);
  // Owned here until Ajouter takes it, so an exception from the receive or from the second
  // allocation leaks nothing.
  TMorceau::TPossede morceau(TMorceau::Allouer(static_cast<uint32_t>(attendus)));
  const int32_t recus = std::min(ASocket.ReceiveBuf(morceau->Octets(), attendus), attendus);
  // A failed receive, or nothing received after all: no chunk (none is
  // ever empty).
  if (recus <= 0) return true;
  if (recus < attendus) {
    // Fewer bytes than announced: a chunk of their size, so that an
    // announcement never holds more memory than what arrived.
    TMorceau::TPossede ajuste(TMorceau::Allouer(static_cast<uint32_t>(recus)));
    std::memcpy(ajuste->Octets(), morceau->Octets(), static_cast<size_t>(recus));
    morceau = std::move(ajuste);
  }
  Ajouter(morceau.release());
  return true;
}

bool TBufferDynamique::EcrireSocket(ISocketFlux& ASocket) {
  uint8_t piece[kTailleMaxEcritureSocket];
  for (;;) {
    const int32_t taille = static_cast<int32_t>(std::min<int64_t>(kTailleMaxEcritureSocket, FNonLus));
    if (taille == 0) break;
    Sauver();
    Get(piece, taille);
    int32_t envoyes;
    try {
      envoyes = ASocket.SendBuf(piece, taille);
    } catch (...) {
      Restaurer();
      throw;
    }
    if (envoyes >= taille) {
      ReInitSauvegarde();
      continue;
    }
    // After a partial send the whole piece is put back, then only the accepted bytes are read
    // again and released: with 300 of 1024 accepted, the other 724 stay in front. A count of 0 or
    // less consumes nothing.
    Restaurer();
    if (envoyes > 0) {
      Sauver();
      Get(piece, envoyes);
      ReInitSauvegarde();
    }
    break;  // the socket takes no more now
  }
  return true;
}

std::vector<uint8_t> EncapsulerAvecCrc(std::span<const uint8_t> ADonnees) {
  constexpr size_t kTailleEnTete = sizeof(uint64_t) + sizeof(uint32_t);
  // 8 bytes of signature and 4 of check word come first: a payload of 5 bytes gives 17, an empty
  // one 12.
  std::vector<uint8_t> trame(kTailleEnTete + ADonnees.size());
  const uint64_t signature = SignatureTrame(kDrapeauTrameAvecCrc);
  const uint32_t controle = TMethodesMathematique::Crc32(ADonnees, 0xFFFFFFFFu) ^ kConstanteControleTrame;
  std::memcpy(trame.data(), &signature, sizeof signature);
  std::memcpy(trame.data() + sizeof signature, &controle, sizeof controle);
  std::copy(ADonnees.begin(), ADonnees.end(), trame.begin() + kTailleEnTete);
  return trame;
}

}  // namespace ql
