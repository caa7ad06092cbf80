// TBufferDynamique against a std::deque<std::byte> queue: 64-byte messages
// appended, then taken from the front one by one, 16 at a time. Two shapes:
// each message appended on its own (Put per message), and the 16 messages
// appended as one received block (the socket's shape: one chunk per
// receive). The buffer reads each message as the framing does (Sauver, Get,
// ReInitSauvegarde); the deque copies it out and erases it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>

#include "framework/reseau/VCLBufferDynamique.h"

namespace ql {
namespace {

constexpr int kTailleMessage = 64;
constexpr int kMessagesParLot = 16;

std::array<std::byte, kTailleMessage * kMessagesParLot> Lot() {
  std::array<std::byte, kTailleMessage * kMessagesParLot> lot{};
  for (size_t i = 0; i < lot.size(); ++i) lot[i] = static_cast<std::byte>(i * 13);
  return lot;
}

void LireMessagesBuffer(TBufferDynamique& ABuffer, std::array<std::byte, kTailleMessage>& AMessage) {
  for (int m = 0; m < kMessagesParLot; ++m) {
    ABuffer.Sauver();
    ABuffer.Get(AMessage.data(), kTailleMessage);
    ABuffer.ReInitSauvegarde();
    benchmark::DoNotOptimize(AMessage);
  }
}

void LireMessagesDeque(std::deque<std::byte>& AFile, std::array<std::byte, kTailleMessage>& AMessage) {
  for (int m = 0; m < kMessagesParLot; ++m) {
    std::copy_n(AFile.begin(), kTailleMessage, AMessage.begin());
    AFile.erase(AFile.begin(), AFile.begin() + kTailleMessage);
    benchmark::DoNotOptimize(AMessage);
  }
}

void Messages_Buffer(benchmark::State& AEtat) {
  const auto lot = Lot();
  std::array<std::byte, kTailleMessage> message{};
  TBufferDynamique* buffer = TBufferDynamique::Creer(0);
  for (auto _ : AEtat) {
    for (int m = 0; m < kMessagesParLot; ++m) buffer->Put(lot.data() + m * kTailleMessage, kTailleMessage);
    LireMessagesBuffer(*buffer, message);
  }
  buffer->ReleaseRef();
  AEtat.SetItemsProcessed(AEtat.iterations() * kMessagesParLot);
}

void Messages_Deque(benchmark::State& AEtat) {
  const auto lot = Lot();
  std::array<std::byte, kTailleMessage> message{};
  std::deque<std::byte> file;
  for (auto _ : AEtat) {
    for (int m = 0; m < kMessagesParLot; ++m) {
      const std::byte* debut = lot.data() + m * kTailleMessage;
      file.insert(file.end(), debut, debut + kTailleMessage);
    }
    LireMessagesDeque(file, message);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * kMessagesParLot);
}

void Bloc_Buffer(benchmark::State& AEtat) {
  const auto lot = Lot();
  std::array<std::byte, kTailleMessage> message{};
  TBufferDynamique* buffer = TBufferDynamique::Creer(0);
  for (auto _ : AEtat) {
    buffer->Put(lot.data(), static_cast<int32_t>(lot.size()));
    LireMessagesBuffer(*buffer, message);
  }
  buffer->ReleaseRef();
  AEtat.SetItemsProcessed(AEtat.iterations() * kMessagesParLot);
}

void Bloc_Deque(benchmark::State& AEtat) {
  const auto lot = Lot();
  std::array<std::byte, kTailleMessage> message{};
  std::deque<std::byte> file;
  for (auto _ : AEtat) {
    file.insert(file.end(), lot.begin(), lot.end());
    LireMessagesDeque(file, message);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * kMessagesParLot);
}

BENCHMARK(Messages_Buffer);
BENCHMARK(Messages_Deque);
BENCHMARK(Bloc_Buffer);
BENCHMARK(Bloc_Deque);

}  // namespace
}  // namespace ql
