/*
 * Stores and finds parameters in a hash map, where Add refuses a name already present and
 * AddOrSetValue overwrites its parameter.
 */
#include "data/bases/DictionnaireParametres.h"

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

void TDictionnaireParametres::Add(const String& ANom, IPtr<ICustomParametre> AParametre) {
  // try_emplace leaves the existing entry untouched, so a refused Add changes nothing.
  if (!FParametres.try_emplace(ANom, std::move(AParametre)).second)
    throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_DoublonsNonAutorises));
}

void TDictionnaireParametres::AddOrSetValue(const String& ANom, IPtr<ICustomParametre> AParametre) {
  FParametres[ANom] = std::move(AParametre);
}

bool TDictionnaireParametres::TryGetValue(const String& ANom, IPtr<ICustomParametre>& AParametre) const {
  const auto trouve = FParametres.find(ANom);
  // On a miss AParametre keeps its previous value, so callers must test the result.
  if (trouve == FParametres.end()) return false;
  AParametre = trouve->second;
  return true;
}

}  // namespace ql
