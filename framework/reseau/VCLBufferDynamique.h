// The byte queue between a stream socket and the message framing: received
// data is appended as chunks, messages are taken from the front, and a read
// can be undone when a message turns out to be incomplete. Writing drains the
// queue into a socket in pieces of at most 1024 bytes and keeps what the
// socket did not accept.
//
// A read sequence is Sauver, one or more Get, then ReInitSauvegarde (the
// bytes read are gone) or Restaurer (they are read again). Consumed chunks
// stay allocated until ReInitSauvegarde, Clear or the end of the buffer, so
// that Restaurer can return to them.
//
// A buffer belongs to the thread that services its socket: its reference
// count is a plain counter.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ql {

class ISocketFlux;

class TBufferDynamique {
 public:
  // The most bytes LireSocket takes in one call, whatever the socket
  // announces: the rest waits for the next call.
  static constexpr int32_t kTailleMaxLectureSocket = 1 << 20;
  // The largest piece EcrireSocket hands the socket at once.
  static constexpr int32_t kTailleMaxEcritureSocket = 1024;

  // A new empty buffer whose reference count is 1: the last ReleaseRef frees
  // it. ATailleBuffer is not used (chunks take the size of what arrives).
  static TBufferDynamique* Creer(int32_t ATailleBuffer = 0);

  TBufferDynamique(const TBufferDynamique&) = delete;
  TBufferDynamique& operator=(const TBufferDynamique&) = delete;

  void AddRef() { ++FRefCount; }
  // Count - 1; at 0 the buffer frees itself and the result is true. A count
  // already below 1 is left as it is (false).
  bool ReleaseRef();

  // Appends a copy of ACount bytes as a new chunk (nothing for 0 or less).
  bool Put(const void* ABuf, int32_t ACount);
  // Copies ACount bytes from the front into ABuf and consumes them; false,
  // consuming nothing, when fewer are buffered (or ACount is negative).
  bool Get(void* ABuf, int32_t ACount);

  // The number of bytes not yet read.
  int64_t GetSize() const { return FNonLus; }
  bool EstVide() const { return FPremier == nullptr; }

  // Saves the read position. Chunks already consumed are released first, as
  // ReInitSauvegarde does: once the position moves they could never be
  // returned to.
  void Sauver();
  // Returns to the saved position and forgets it; nothing when none is saved.
  void Restaurer();
  // Forgets the saved position and releases the consumed chunks.
  void ReInitSauvegarde();
  // Releases every chunk: no byte, no saved position.
  void Clear();

  // Appends what the socket has received, at most kTailleMaxLectureSocket
  // bytes, as one chunk. False when the socket announces nothing; true
  // otherwise, even when the receive fails (nothing is appended then).
  bool LireSocket(ISocketFlux& ASocket);
  // Sends the buffered bytes in pieces of at most kTailleMaxEcritureSocket,
  // until the buffer is empty or the socket accepts less than a whole piece;
  // what was accepted is consumed, the rest waits for the next call.
  bool EcrireSocket(ISocketFlux& ASocket);

 private:
  struct TMorceau;

  TBufferDynamique() = default;
  ~TBufferDynamique();

  void Ajouter(TMorceau* AMorceau);
  void LibererConsommes();

  // The chunks allocated are the chain from FSauvePremier to FDernier;
  // FPremier, on it, holds the next byte to read (at FSrc), and is null when
  // every byte has been read. No chunk is empty.
  TMorceau* FPremier = nullptr;
  TMorceau* FDernier = nullptr;
  TMorceau* FSauvePremier = nullptr;
  int32_t FSauveSrc = -1;  // -1: no read position saved
  uint32_t FSrc = 0;
  int32_t FRefCount = 1;
  // The bytes not yet read, now and at the saved position: GetSize without
  // walking the chain.
  int64_t FNonLus = 0;
  int64_t FSauveNonLus = 0;
};

// The checked frame of a payload: SignatureTrame(kDrapeauTrameAvecCrc) and
// the check word (the payload's CRC-32 continued from $FFFFFFFF, exclusive-or
// kConstanteControleTrame), both little-endian, then the payload.
std::vector<uint8_t> EncapsulerAvecCrc(std::span<const uint8_t> ADonnees);

}  // namespace ql
