/*
 * Turns a code address into journal text, looking for its loaded module first and using the bare
 * address only as a fallback.
 */
#include "framework/serialisation/resultats/AdresseException.h"

#include <cstdint>

#include "framework/base/Format.h"
#include "platform/systeme/ModulesCharges.h"

namespace ql {

String TexteAdresse(const void* AAdresse) {
  return Format(u"%.16x", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(AAdresse)));
}

String TexteAdresseDansModule(const void* AAdresse, bool AAdresseSiSansModule) {
  const std::optional<platform::TAdresseDansModule> module = platform::ModuleDeLAdresse(AAdresse);
  if (!module) return AAdresseSiSansModule ? TexteAdresse(AAdresse) : String();
  // With a base of 0x400000, address 0x401234 gives an offset of 0x1234, written "+1234".
  const uint64_t decalage = reinterpret_cast<uintptr_t>(AAdresse) - module->Base;
  return Format(u"%s+%x", module->NomFichier, decalage);
}

String TexteAdresseException() { return TexteAdresseDansModule(nullptr, true); }

}  // namespace ql
