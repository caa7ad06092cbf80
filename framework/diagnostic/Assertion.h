// Developer assertions: QL_ASSERTION(condition) or QL_ASSERTION(condition,
// message) hands a false condition to the process-wide assertion handler
// with the message, the source file and line, and the code address of the
// failing call site. The default handler raises EAssertionEchouee (the
// message, or "Echec de l'assertion" without one); the console installs a
// handler of its own that asks the developer (gui/).
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"

namespace ql {

QL_RESOURCESTRING(Assertion_RS_EchecAssertion, u"Echec de l'assertion")

QL_DECLARER_EXCEPTION(EAssertionEchouee, Exception)

// A handler: the message (empty when the assertion gave none), the file and
// line of the assertion, the code address of its call site.
using TGestionAssertion = void (*)(const String& AMessage, const char* AFichier, int32_t ALigne,
                                   const void* AAdresse);

// The default handler: raises EAssertionEchouee.
[[noreturn]] void GestionAssertionParDefaut(const String& AMessage, const char* AFichier, int32_t ALigne,
                                            const void* AAdresse);

// Installs AGestion (nil: the default one) atomically and answers the one it
// replaces (never nil).
TGestionAssertion EchangerGestionAssertion(TGestionAssertion AGestion);
// The handler in place (never nil).
[[nodiscard]] TGestionAssertion GestionAssertion();

// Hands a failed assertion to the handler; the address is the caller's.
[[gnu::noinline]] void EchecAssertion(const String& AMessage, const char* AFichier, int32_t ALigne);

}  // namespace ql

#define QL_ASSERTION_1(ACondition) \
  do {                             \
    if (!(ACondition)) ::ql::EchecAssertion(::ql::String(), __FILE__, __LINE__); \
  } while (false)
#define QL_ASSERTION_2(ACondition, AMessage) \
  do {                                       \
    if (!(ACondition)) ::ql::EchecAssertion(::ql::String(AMessage), __FILE__, __LINE__); \
  } while (false)
#define QL_ASSERTION_CHOIX(A1, A2, AMacro, ...) AMacro
#define QL_ASSERTION(...) QL_ASSERTION_CHOIX(__VA_ARGS__, QL_ASSERTION_2, QL_ASSERTION_1, )(__VA_ARGS__)
