/*
 * Keeps the process-wide assertion handler in one atomic function pointer and passes each failed
 * assertion to it.
 */
#include "framework/diagnostic/Assertion.h"

#include <atomic>

namespace ql {

namespace {

std::atomic<TGestionAssertion>& GestionCourante() {
  static std::atomic<TGestionAssertion> gestion{&GestionAssertionParDefaut};
  return gestion;
}

}  // namespace

void GestionAssertionParDefaut(const String& AMessage, const char*, int32_t, const void*) {
  throw EAssertionEchouee(AMessage.empty() ? ChargerChaineRessource(Assertion_RS_EchecAssertion) : AMessage);
}

TGestionAssertion EchangerGestionAssertion(TGestionAssertion AGestion) {
  // A null argument becomes the default handler, so EchecAssertion can call the pointer untested.
  return GestionCourante().exchange(AGestion != nullptr ? AGestion : &GestionAssertionParDefaut);
}

TGestionAssertion GestionAssertion() { return GestionCourante().load(); }

void EchecAssertion(const String& AMessage, const char* AFichier, int32_t ALigne) {
  // Must be read in this non-inlined function, or it would give another frame's return address.
  const void* adresse = __builtin_return_address(0);
  GestionCourante().load()(AMessage, AFichier, ALigne, adresse);
}

}  // namespace ql
