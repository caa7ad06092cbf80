/*
 * Keeps a fixed table of the thread identifiers the program registered, and freezes or resumes
 * those threads on request. Each slot is an atomic where 0 means free, claimed and released by
 * compare-and-swap, so no lock is taken here. A shared nesting counter lets only the call that
 * finds it at 0 freeze anything, and each call that returns must be matched by one
 * ReprendreThreads.
 */
#include "framework/boucle/ThreadsProcessus.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "framework/base/ExceptionSysteme.h"
#include "platform/boucle/SuspensionThreads.h"
#include "platform/boucle/Thread.h"

namespace ql {

namespace {

std::array<std::atomic<uint32_t>, kNombreMaxThreadsProgramme>& RegistreThreadsProgramme() {
  static std::array<std::atomic<uint32_t>, kNombreMaxThreadsProgramme> registre{};
  return registre;
}

std::atomic<int32_t> gImbrication{0};

}  // namespace

std::vector<uint32_t> ThreadsDuProcessus(bool AAvecCourant) {
  std::vector<uint32_t> threads = AppelerPlateforme([] { return platform::ThreadsDuProcessusCourant(); });
  if (!AAvecCourant) std::erase(threads, platform::IdentifiantThreadCourant());
  return threads;
}

void EnregistrerThreadProgramme() noexcept {
  const uint32_t courant = platform::IdentifiantThreadCourant();
  for (std::atomic<uint32_t>& place : RegistreThreadsProgramme()) {
    uint32_t libre = 0;
    // Succeeds only on a slot still at 0, so two threads starting together cannot take the same
    // one.
    if (place.compare_exchange_strong(libre, courant)) return;
  }
}

void OublierThreadProgramme() noexcept {
  const uint32_t courant = platform::IdentifiantThreadCourant();
  for (std::atomic<uint32_t>& place : RegistreThreadsProgramme()) {
    uint32_t attendu = courant;
    if (place.compare_exchange_strong(attendu, 0)) return;
  }
}

std::vector<uint32_t> ThreadsProgramme() {
  std::vector<uint32_t> threads;
  for (const std::atomic<uint32_t>& place : RegistreThreadsProgramme()) {
    if (const uint32_t thread = place.load(); thread != 0) threads.push_back(thread);
  }
  return threads;
}

TThreadsSuspendus SuspendreAutresThreads() {
  if (gImbrication.fetch_add(1) > 0) return {};
  try {
    std::vector<uint32_t> threads = ThreadsProgramme();
    std::erase(threads, platform::IdentifiantThreadCourant());
    return {AppelerPlateforme([&] { return platform::SuspendreThreads(threads); }), true};
  } catch (...) {
    // A failed freeze gives its count back; otherwise every later call would look nested and
    // freeze nothing.
    gImbrication.fetch_sub(1);
    throw;
  }
}

void ReprendreThreads(const TThreadsSuspendus& ASuspendus) noexcept {
  if (ASuspendus.Exterieure) platform::ReprendreThreads(ASuspendus.Threads);
  gImbrication.fetch_sub(1);
}

int32_t ImbricationSuspension() noexcept { return gImbrication.load(); }

}  // namespace ql
