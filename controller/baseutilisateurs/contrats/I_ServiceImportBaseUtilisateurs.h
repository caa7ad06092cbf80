// The user base's import service: reads the bytes of another user-base file
// and merges its groups, users, known devices, assignments (or models),
// families and, when asked, security policies into this base, counting what
// it created and modified (conventions: I_ServiceUtilisateur.h).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/application/Type_GenreClientMetier.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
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
  static constexpr TGUID IID = QL_GUID("{03638431-D4AB-4983-9913-2CD19A3CC7D0}");

  // Recovers the users of a planning's own base (one data server) with their
  // groups, known devices and assignments to this base's data server;
  // AIdentifierPrenoms answers whether the file predates 4.0.1. Bytes that
  // do not read raise the reader's exception and change nothing.
  [[nodiscard]] virtual IPtr<IResultat> RecupererDonnees(
      const std::vector<uint8_t>& ABaseUtilisateurs, TypeGenresClientMetier AGenresClientMetierSupportes,
      TypeOptionsRecuperation AOptionsRecuperation, uint32_t& ANbGroupesUtilisateursCrees,
      uint32_t& ANbGroupesUtilisateursModifies, uint32_t& ANbUtilisateursCrees, uint32_t& ANbUtilisateursModifies,
      bool& AIdentifierPrenoms) = 0;
  // Merges another controller's base: its data servers become data-server
  // models, its assignments model assignments, its families come along.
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
                      "out ANbUtilisateursCrees, out ANbUtilisateursModifies, out AIdentifierPrenoms"),
                     (FusionnerDonnees,
                      "ABaseUtilisateurs, AGenresClientMetierSupportes, AOptionsRecuperation, "
                      "out ANbGroupesUtilisateursCrees, out ANbGroupesUtilisateursModifies, "
                      "out ANbUtilisateursCrees, out ANbUtilisateursModifies"))
QL_DROITS_SERVICE_INVOCABLE(IServiceImportBaseUtilisateurs,
                            (RecupererDonnees, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (FusionnerDonnees, DroitDeSession<IDroitAdministrationUtilisateurs>()))

}  // namespace ql
