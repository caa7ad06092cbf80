// A program thread (TQLThread) that counts as fast as it can until it is
// stopped: whether it is frozen shows in its counter standing still.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "framework/boucle/QLThread.h"
#include "platform/boucle/Thread.h"

namespace ql::test {

class TThreadCompteur : public TQLThread {
 public:
  TThreadCompteur() : TQLThread(nullptr, true) {}
  ~TThreadCompteur() override { ArreterEtAttendre(); }

  uint64_t Compte() const { return FCompte.load(); }
  uint32_t Identifiant() const { return FIdentifiant.load(); }

  // Whether the counter stands still for AMs milliseconds.
  bool Immobile(int AMs) const {
    const uint64_t avant = Compte();
    std::this_thread::sleep_for(std::chrono::milliseconds(AMs));
    return Compte() == avant;
  }
  // Whether the counter moves within 60 s.
  bool Avance() const {
    const uint64_t avant = Compte();
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Compte() == avant && std::chrono::steady_clock::now() < limite) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Compte() != avant;
  }

 protected:
  void Execute() override {
    FIdentifiant = platform::IdentifiantThreadCourant();
    SignalerFinInitialisation();
    while (!Terminated()) {
      FCompte.fetch_add(1);
      std::this_thread::yield();
    }
  }

 private:
  std::atomic<uint64_t> FCompte{0};
  std::atomic<uint32_t> FIdentifiant{0};
};

}  // namespace ql::test
