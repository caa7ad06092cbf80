// The user base's import service: reads the users, groups and security
// policy of another user-base file (its bytes) and creates or updates them in
// this base (conventions: I_ServiceUtilisateur.h).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/application/Type_GenreClientMetier.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

// The business-client kinds whose users an import takes.
using TypeGenresClientMetier = TSetOf<TypeGenreClientMetier>;

// What an import does: create what is missing, update what exists, keep
// users whose group is not imported, take the security policy too.
QL_ENUMERATION(TypeOptionRecuperation, OR_Creer, OR_MettreAJour, OR_UtilisateurOrphelin, OR_PolitiquesSecurite)
using TypeOptionsRecuperation = TSetOf<TypeOptionRecuperation>;

struct IServiceImportBaseUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6F3B2C81-94D7-4E0A-B5C2-1D8E7A9F4C63}");

  // Reads the file's content and merges it, counting what it created and
  // modified; AIdentifierPrenoms also matches users by their first names.
  // An error result when the content cannot be taken.
  [[nodiscard]] virtual IPtr<IResultat> RecupererDonnees(
      const std::vector<uint8_t>& ABaseUtilisateurs, TypeGenresClientMetier AGenresClientMetierSupportes,
      TypeOptionsRecuperation AOptionsRecuperation, uint32_t& ANbGroupesUtilisateursCrees,
      uint32_t& ANbGroupesUtilisateursModifies, uint32_t& ANbUtilisateursCrees, uint32_t& ANbUtilisateursModifies,
      bool AIdentifierPrenoms) = 0;
  // The same merge, users matched by their identity only.
  [[nodiscard]] virtual IPtr<IResultat> FusionnerDonnees(
      const std::vector<uint8_t>& ABaseUtilisateurs, TypeGenresClientMetier AGenresClientMetierSupportes,
      TypeOptionsRecuperation AOptionsRecuperation, uint32_t& ANbGroupesUtilisateursCrees,
      uint32_t& ANbGroupesUtilisateursModifies, uint32_t& ANbUtilisateursCrees,
      uint32_t& ANbUtilisateursModifies) = 0;
};
QL_SERVICE_INVOCABLE(IServiceImportBaseUtilisateurs,
                     (RecupererDonnees,
                      "ABaseUtilisateurs, AGenresClientMetierSupportes, AOptionsRecuperation, "
                      "out ANbGroupesUtilisateursCrees, out ANbGroupesUtilisateursModifies, "
                      "out ANbUtilisateursCrees, out ANbUtilisateursModifies, AIdentifierPrenoms"),
                     (FusionnerDonnees,
                      "ABaseUtilisateurs, AGenresClientMetierSupportes, AOptionsRecuperation, "
                      "out ANbGroupesUtilisateursCrees, out ANbGroupesUtilisateursModifies, "
                      "out ANbUtilisateursCrees, out ANbUtilisateursModifies"))

}  // namespace ql
