#include "platform/base/NomClasse.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace ql::platform {

std::string NomClasse(const std::type_info& AType) {
  int statut = 0;
  std::unique_ptr<char, decltype(&std::free)> nom(
      abi::__cxa_demangle(AType.name(), nullptr, nullptr, &statut), &std::free);
  std::string complet = (statut == 0 && nom) ? nom.get() : AType.name();
  // Drop the namespaces of the outer name only (template arguments keep theirs).
  size_t fin = complet.find('<');
  if (fin == std::string::npos) fin = complet.size();
  const size_t separateur = complet.rfind("::", fin);
  return separateur == std::string::npos ? complet : complet.substr(separateur + 2);
}

}  // namespace ql::platform
