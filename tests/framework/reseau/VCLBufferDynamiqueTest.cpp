#include "framework/reseau/VCLBufferDynamique.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <thread>
#include <vector>

#include "framework/reseau/SignatureTrame.h"
#include "framework/reseau/SocketFlux.h"
#include "platform/reseau/SocketTcp.h"

namespace ql::test_VCLBufferDynamique {
namespace {

using TOctets = std::vector<uint8_t>;

// The buffer frees itself on its last ReleaseRef: a test holds its reference
// here so that a failed assertion does not leak it.
struct TTampon {
  TTampon() : B(TBufferDynamique::Creer(4096)) {}
  ~TTampon() {
    if (B) {
      EXPECT_TRUE(B->ReleaseRef());
    }
  }
  TBufferDynamique* operator->() const { return B; }
  TBufferDynamique& operator*() const { return *B; }
  TBufferDynamique* B;
};

TOctets Suite(size_t ATaille, uint8_t ADepart = 0) {
  TOctets octets(ATaille);
  for (size_t i = 0; i < ATaille; ++i) octets[i] = static_cast<uint8_t>(ADepart + i * 7 + i / 251);
  return octets;
}

void Mettre(TBufferDynamique& ABuffer, const TOctets& AOctets) {
  EXPECT_TRUE(ABuffer.Put(AOctets.data(), static_cast<int32_t>(AOctets.size())));
}

TOctets Prendre(TBufferDynamique& ABuffer, size_t ATaille) {
  TOctets octets(ATaille);
  EXPECT_TRUE(ABuffer.Get(octets.data(), static_cast<int32_t>(ATaille)));
  return octets;
}

TOctets Concatener(TOctets a, const TOctets& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A socket of the test: delivers ARecevoir (announcing AAnnonce bytes when
// set), keeps what it is sent, accepting at most AAccepte bytes in all.
class TFauxSocket final : public ISocketFlux {
 public:
  TOctets ARecevoir;
  int32_t AAnnonce = -1;
  bool AEchecReception = false;
  int64_t AAccepte = std::numeric_limits<int64_t>::max();
  TOctets Envoyes;
  int32_t PlusGrandEnvoi = 0;

  int32_t ReceiveLength() override { return AAnnonce >= 0 ? AAnnonce : static_cast<int32_t>(ARecevoir.size()); }
  int32_t ReceiveBuf(void* ABuf, int32_t ACount) override {
    if (AEchecReception) return -1;
    const auto n = std::min<size_t>(static_cast<size_t>(ACount), ARecevoir.size());
    std::memcpy(ABuf, ARecevoir.data(), n);
    ARecevoir.erase(ARecevoir.begin(), ARecevoir.begin() + static_cast<ptrdiff_t>(n));
    return static_cast<int32_t>(n);
  }
  int32_t SendBuf(const void* ABuf, int32_t ACount) override {
    PlusGrandEnvoi = std::max(PlusGrandEnvoi, ACount);
    const auto n = static_cast<int32_t>(std::min<int64_t>(ACount, AAccepte));
    const auto* octets = static_cast<const uint8_t*>(ABuf);
    Envoyes.insert(Envoyes.end(), octets, octets + n);
    AAccepte -= n;
    return n;
  }
};

TEST(BufferDynamique, GetSurPlusieursMorceauxEtGetTropLong) {
  TTampon b;
  EXPECT_TRUE(b->EstVide());
  Mettre(*b, {1, 2, 3});
  Mettre(*b, {4, 5});
  EXPECT_TRUE(b->Put(nullptr, 0));
  EXPECT_EQ(b->GetSize(), 5);
  EXPECT_EQ(Prendre(*b, 4), (TOctets{1, 2, 3, 4}));
  EXPECT_EQ(b->GetSize(), 1);
  uint8_t deux[2] = {0xEE, 0xEE};
  EXPECT_FALSE(b->Get(deux, 2));
  EXPECT_FALSE(b->Get(deux, -1));
  EXPECT_EQ(deux[0], 0xEE);
  EXPECT_EQ(b->GetSize(), 1);
  EXPECT_TRUE(b->Get(nullptr, 0));
  EXPECT_EQ(Prendre(*b, 1), TOctets{5});
  EXPECT_TRUE(b->EstVide());
  b->Clear();
  EXPECT_EQ(b->GetSize(), 0);
}

TEST(BufferDynamique, SauverRestaurerEtReInitSauvegarde) {
  TTampon b;
  Mettre(*b, {1, 2, 3});
  Mettre(*b, {4, 5});
  b->Sauver();
  EXPECT_EQ(Prendre(*b, 4), (TOctets{1, 2, 3, 4}));
  b->Restaurer();
  EXPECT_EQ(b->GetSize(), 5);
  b->Restaurer();  // nothing saved any more: nothing moves
  EXPECT_EQ(b->GetSize(), 5);

  b->Sauver();
  EXPECT_EQ(Prendre(*b, 4), (TOctets{1, 2, 3, 4}));
  b->ReInitSauvegarde();
  b->Restaurer();  // the position was forgotten
  EXPECT_EQ(b->GetSize(), 1);
  EXPECT_EQ(Prendre(*b, 1), TOctets{5});
}

TEST(BufferDynamique, ReferencesManuelles) {
  TBufferDynamique* frais = TBufferDynamique::Creer(0);
  Mettre(*frais, {1, 2, 3});
  EXPECT_TRUE(frais->ReleaseRef());  // freed, with its chunk (the sanitizer checks)

  TTampon b;
  b->AddRef();
  EXPECT_FALSE(b->ReleaseRef());
  Mettre(*b, {9});  // still alive
  EXPECT_EQ(b->GetSize(), 1);
}

// Appending while every byte has been read and the consumed chunks still
// wait for their release: the new chunk is read next and no later
// ReInitSauvegarde releases it; Restaurer returns before it.
TEST(BufferDynamique, AjoutPendantQueLesMorceauxLusAttendent) {
  {
    TTampon b;
    Mettre(*b, {1, 2, 3});
    b->Sauver();
    EXPECT_EQ(Prendre(*b, 3), (TOctets{1, 2, 3}));
    EXPECT_TRUE(b->EstVide());
    Mettre(*b, {4, 5});
    b->ReInitSauvegarde();
    EXPECT_EQ(b->GetSize(), 2);
    b->ReInitSauvegarde();
    EXPECT_EQ(Prendre(*b, 2), (TOctets{4, 5}));
  }
  {
    TTampon b;
    Mettre(*b, {1, 2, 3});
    b->Sauver();
    EXPECT_EQ(Prendre(*b, 3), (TOctets{1, 2, 3}));
    Mettre(*b, {4, 5});
    b->Restaurer();
    EXPECT_EQ(b->GetSize(), 5);
    EXPECT_EQ(Prendre(*b, 5), (TOctets{1, 2, 3, 4, 5}));
  }
  {
    // Without a saved position, and a Sauver while consumed chunks wait:
    // they are released, never lost.
    TTampon b;
    Mettre(*b, {1, 2});
    EXPECT_EQ(Prendre(*b, 2), (TOctets{1, 2}));
    Mettre(*b, {3});
    b->Sauver();
    EXPECT_EQ(Prendre(*b, 1), TOctets{3});
    Mettre(*b, {4});
    b->Restaurer();
    EXPECT_EQ(Prendre(*b, 2), (TOctets{3, 4}));
    b->ReInitSauvegarde();
    EXPECT_TRUE(b->EstVide());
    Mettre(*b, {5});
    EXPECT_EQ(Prendre(*b, 1), TOctets{5});
  }
}

TEST(BufferDynamique, EcrireSocketGardeCeQueLeSocketRefuse) {
  const TOctets donnees = Suite(2500);
  TTampon b;
  Mettre(*b, TOctets(donnees.begin(), donnees.begin() + 100));
  Mettre(*b, TOctets(donnees.begin() + 100, donnees.end()));
  TFauxSocket socket;
  socket.AAccepte = 700;
  EXPECT_TRUE(b->EcrireSocket(socket));
  EXPECT_EQ(socket.Envoyes, TOctets(donnees.begin(), donnees.begin() + 700));
  EXPECT_EQ(b->GetSize(), 1800);
  EXPECT_EQ(socket.PlusGrandEnvoi, TBufferDynamique::kTailleMaxEcritureSocket);

  socket.AAccepte = std::numeric_limits<int64_t>::max();
  EXPECT_TRUE(b->EcrireSocket(socket));
  EXPECT_EQ(socket.Envoyes, donnees);
  EXPECT_TRUE(b->EstVide());

  // A socket that takes nothing, or fails: every byte stays.
  Mettre(*b, {1, 2, 3});
  socket.AAccepte = 0;
  EXPECT_TRUE(b->EcrireSocket(socket));
  EXPECT_EQ(b->GetSize(), 3);
  EXPECT_TRUE(b->EcrireSocket(socket));
  EXPECT_EQ(b->GetSize(), 3);
}

TEST(BufferDynamique, LireSocket) {
  TTampon b;
  TFauxSocket socket;
  EXPECT_FALSE(b->LireSocket(socket));  // nothing announced

  socket.ARecevoir = {1, 2, 3, 4};
  socket.AAnnonce = 10;  // fewer bytes arrive than announced
  EXPECT_TRUE(b->LireSocket(socket));
  EXPECT_EQ(b->GetSize(), 4);

  socket.AAnnonce = 4;
  socket.ARecevoir = {5, 6, 7, 8};
  socket.AEchecReception = true;
  EXPECT_TRUE(b->LireSocket(socket));  // a failed receive appends nothing
  EXPECT_EQ(b->GetSize(), 4);

  socket.AEchecReception = false;
  socket.AAnnonce = 0;
  EXPECT_FALSE(b->LireSocket(socket));
  socket.AAnnonce = -1;
  EXPECT_TRUE(b->LireSocket(socket));
  EXPECT_EQ(Prendre(*b, 8), (TOctets{1, 2, 3, 4, 5, 6, 7, 8}));

  // An announcement past the bound takes the bound at most; the rest waits.
  socket.ARecevoir = Suite(TBufferDynamique::kTailleMaxLectureSocket + 10);
  socket.AAnnonce = std::numeric_limits<int32_t>::max();
  EXPECT_TRUE(b->LireSocket(socket));
  EXPECT_EQ(b->GetSize(), TBufferDynamique::kTailleMaxLectureSocket);
  EXPECT_EQ(socket.ARecevoir.size(), 10u);

  // Nothing received after all: no empty chunk.
  b->Clear();
  socket.ARecevoir.clear();
  EXPECT_TRUE(b->LireSocket(socket));
  EXPECT_TRUE(b->EstVide());
}

// Bytes through a real loopback connection, both ends non-blocking, the
// reader draining its socket only now and then: the writer's socket fills
// and EcrireSocket keeps the rest for later.
TEST(BufferDynamique, BoucleLocaleTcpAvecLecteurLent) {
  platform::TEcouteurTcp ecouteur("127.0.0.1", 0);
  platform::TSocketTcp emetteur = platform::TSocketTcp::Connecter("127.0.0.1", ecouteur.Port());
  platform::TSocketTcp recepteur = ecouteur.Accepter();
  emetteur.DefinirTailleTamponEmission(8192);
  TSocketFluxTcp fluxEmetteur(emetteur);
  TSocketFluxTcp fluxRecepteur(recepteur);

  const TOctets donnees = Suite(2 << 20, 11);
  TTampon sortie;
  for (size_t debut = 0, pas = 1; debut < donnees.size(); debut += pas, pas = pas % 5000 + 977) {
    const size_t fin = std::min(donnees.size(), debut + pas);
    Mettre(*sortie, TOctets(donnees.begin() + ptrdiff_t(debut), donnees.begin() + ptrdiff_t(fin)));
  }

  TTampon entree;
  TOctets recus;
  recus.reserve(donnees.size());
  int ecrituresPartielles = 0;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int tour = 0; recus.size() < donnees.size() && std::chrono::steady_clock::now() < limite; ++tour) {
    ASSERT_TRUE(sortie->EcrireSocket(fluxEmetteur));
    // Bytes left: the socket took less than a whole piece.
    if (sortie->GetSize() > 0) ++ecrituresPartielles;
    if (tour % 4 != 0) continue;  // the slow reader
    if (!entree->LireSocket(fluxRecepteur)) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    // Messages of 100 bytes, the last incomplete one left for later.
    uint8_t message[100];
    while (recus.size() < donnees.size()) {
      entree->Sauver();
      const auto taille = static_cast<int32_t>(std::min<size_t>(sizeof message, donnees.size() - recus.size()));
      if (!entree->Get(message, taille)) {
        entree->Restaurer();
        break;
      }
      entree->ReInitSauvegarde();
      recus.insert(recus.end(), message, message + taille);
    }
  }
  EXPECT_EQ(fluxEmetteur.DerniereErreur(), 0);
  EXPECT_EQ(fluxRecepteur.DerniereErreur(), 0);
  EXPECT_GT(ecrituresPartielles, 0) << "the writer's socket never filled";
  ASSERT_EQ(recus.size(), donnees.size());
  EXPECT_TRUE(recus == donnees) << "bytes lost, doubled or out of order";
  EXPECT_TRUE(sortie->EstVide());
  EXPECT_TRUE(entree->EstVide());
}

TEST(BufferDynamique, EncapsulerAvecCrc) {
  const TOctets vide = EncapsulerAvecCrc({});
  const uint32_t c = kConstanteControleTrame;
  EXPECT_EQ(vide, (TOctets{0x50, 0x51, 0x75, 0x6F, 0x72, 0x6C, 0x61, 0x6E, uint8_t(c), uint8_t(c >> 8),
                           uint8_t(c >> 16), uint8_t(c >> 24)}));

  // CRC-32 of "123456789" continued from $FFFFFFFF: D202D277.
  const TOctets charge{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  const TOctets trame = EncapsulerAvecCrc(charge);
  const uint32_t controle = 0xD202D277u ^ c;
  EXPECT_EQ(trame, Concatener(TOctets{0x50, 0x51, 0x75, 0x6F, 0x72, 0x6C, 0x61, 0x6E, uint8_t(controle),
                                      uint8_t(controle >> 8), uint8_t(controle >> 16), uint8_t(controle >> 24)},
                              charge));
  static_assert(SignatureTrame(0x50) == 0x6E616C726F755150ull);
}

}  // namespace
}  // namespace ql::test_VCLBufferDynamique
