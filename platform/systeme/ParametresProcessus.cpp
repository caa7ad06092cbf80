/*
 * Splits the contents of /proc/self/cmdline at the null characters into a list of parameters.
 */
#include "platform/systeme/ParametresProcessus.h"

#include <fstream>
#include <iterator>

namespace ql::platform {

std::vector<std::string> ParametresProcessus() {
  // Each parameter ends with a null character.
  std::ifstream fichier("/proc/self/cmdline", std::ios::binary);
  const std::string contenu((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
  std::vector<std::string> parametres;
  size_t debut = 0;
  while (debut < contenu.size()) {
    size_t fin = contenu.find('\0', debut);
    // Accepts a last parameter without its null. Empty parameters are kept: "a", null, null, "b",
    // null gives "a", "" and "b".
    if (fin == std::string::npos) fin = contenu.size();
    parametres.emplace_back(contenu, debut, fin - debut);
    debut = fin + 1;
  }
  return parametres;
}

}  // namespace ql::platform
