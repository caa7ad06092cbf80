/*
 * Keeps a map from special-folder level to persistence, filled by registration and read by lookup,
 * in which the first persistence of a level stays.
 */
#include "framework/configuration/ListePersistanceParametresApplicatif.h"

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

IPtr<IPersistanceParametresApplicatif> TListePersistanceParametresApplicatif::GetPersistance(
    TypeNiveauDossierSpecial ANiveau) {
  const auto trouvee = FPersistances.find(ANiveau);
  return trouvee == FPersistances.end() ? nullptr : trouvee->second;
}

void TListePersistanceParametresApplicatif::AjouterPersistance(
    const IPtr<IPersistanceParametresApplicatif>& APersistance) {
  // emplace leaves the map as it was when the level is taken, so the earlier persistence is still
  // served after the exception. APersistance is dereferenced and must not be null.
  if (!FPersistances.emplace(APersistance->GetNiveauDossierSpecial(), APersistance).second)
    throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_DoublonsNonAutorises));
}

}  // namespace ql
