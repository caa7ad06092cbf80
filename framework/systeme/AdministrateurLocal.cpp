/*
 * Answers from a process-wide atomic override when it is 0 or 1, otherwise by asking the platform.
 * Each simulation object saves the override it replaces and restores it when destroyed, so nested
 * objects must end in reverse order.
 */
#include "framework/systeme/AdministrateurLocal.h"

#include <atomic>

#include "platform/systeme/Processus.h"

namespace ql {
namespace {

// -1: no simulation; 0 or 1: the simulated answer.
std::atomic<int> GReponseAdministrateurSimulee{-1};

}  // namespace

bool EstAdministrateurLocal() {
  const int simulee = GReponseAdministrateurSimulee.load(std::memory_order_acquire);
  if (simulee >= 0) return simulee != 0;
  return platform::ProcessusSuperUtilisateur();
}

TAdministrateurLocalSimule::TAdministrateurLocalSimule(bool AEstAdministrateur) {
  const int precedente = GReponseAdministrateurSimulee.exchange(AEstAdministrateur ? 1 : 0, std::memory_order_acq_rel);
  if (precedente >= 0) FPrecedent = precedente != 0;
}

TAdministrateurLocalSimule::~TAdministrateurLocalSimule() {
  // An empty FPrecedent means no simulation was replaced, so -1 hands the answer back to the
  // platform.
  GReponseAdministrateurSimulee.store(FPrecedent ? (*FPrecedent ? 1 : 0) : -1, std::memory_order_release);
}

}  // namespace ql
