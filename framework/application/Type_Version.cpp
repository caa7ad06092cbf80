#include "framework/application/Type_Version.h"

#include <algorithm>

#include "framework/base/Format.h"

namespace ql {

TypeVersion TypeVersion::Create(std::initializer_list<uint32_t> ANumeros) { return TypeVersion{std::vector<uint32_t>(ANumeros)}; }

TypeVersion TypeVersion::Create(std::vector<uint32_t> ANumeros) { return TypeVersion{std::move(ANumeros)}; }

TypeVersion TypeVersion::Create(const TypeVersion& AVersion, int32_t ANombre, bool ACompleter) {
  const size_t nombre = static_cast<size_t>(std::max(ANombre, 0));
  TypeVersion resultat;
  resultat.Numeros.assign(AVersion.Numeros.begin(),
                          AVersion.Numeros.begin() + static_cast<std::ptrdiff_t>(std::min(nombre, AVersion.Numeros.size())));
  if (ACompleter) resultat.Numeros.resize(nombre, 0);
  return resultat;
}

String TypeVersion::EnChaine(StringView ASeparateur, int32_t APremier) const {
  String texte;
  const size_t premier = static_cast<size_t>(std::max(APremier, 0));
  for (size_t i = premier; i < Numeros.size(); ++i) {
    if (i > premier) texte += ASeparateur;
    texte += Format(u"%d", Numeros[i]);
  }
  return texte;
}

bool TypeVersion::EstVersionSpeciale() const { return Numeros.size() == 4 && Numeros[3] > 127; }

TypeVersion TypeVersion::VersionPrincipale() const {
  const uint32_t premier = Numeros.empty() ? 0 : Numeros[0];
  const uint32_t second = Numeros.size() < 2 ? 0 : Numeros[1] >> 8;
  return Create({premier, second});
}

}  // namespace ql
