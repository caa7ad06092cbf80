// The program's resources: files embedded at build time (certificates, WSDL
// documents, web files...), found by name without regard to the case of
// ASCII letters.
//
// Each library (or program) lists its resources in a manifest, one line
// "<name> TAB <file>"; the build turns it into a generated source
// (cmake/QlRessourcesProgramme.cmake, ql_ressources_programme in
// cmake/QlLibrary.cmake) that holds the bytes and registers its table once,
// through a static TInscriptionRessourcesProgramme, before main runs. The
// libraries are linked whole, so every table is registered whatever the
// program calls. A name is given by one table only: a second registration
// of a name, in any case, is refused.
//
//   const std::span<const uint8_t> der = RessourceProgramme(u"CER_TICKETSAVCBC");
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"

namespace ql {

QL_RESOURCESTRING(RessourcesProgramme_RS_RessourceIntrouvable_S, u"Ressource %s introuvable")
QL_RESOURCESTRING(RessourcesProgramme_RS_RessourceEnDouble_S, u"Ressource %s déclarée deux fois")

// A resource the program does not hold.
QL_DECLARER_EXCEPTION(EResNotFound, Exception)

// One resource of a table: its name (ASCII) and its bytes, both of static
// storage.
struct TypeRessourceProgramme {
  std::string_view Nom;
  std::span<const uint8_t> Octets;
};

// Registers a table of resources while it lives. The table and its bytes
// must outlive it (a generated table is static).
class TInscriptionRessourcesProgramme {
 public:
  // Raises EListError "Ressource <name> déclarée deux fois" when a name of
  // the table is registered already (in any case), or appears twice in it;
  // nothing of the table is registered then.
  explicit TInscriptionRessourcesProgramme(std::span<const TypeRessourceProgramme> ATable);
  ~TInscriptionRessourcesProgramme();
  TInscriptionRessourcesProgramme(const TInscriptionRessourcesProgramme&) = delete;
  TInscriptionRessourcesProgramme& operator=(const TInscriptionRessourcesProgramme&) = delete;

 private:
  std::span<const TypeRessourceProgramme> FTable;
};

// The bytes of the resource ANom, found without regard to the case of ASCII
// letters; false when no registered table holds it.
[[nodiscard]] bool TryGetRessourceProgramme(StringView ANom, std::span<const uint8_t>& AOctets);
// The same; raises EResNotFound "Ressource <name> introuvable" for a
// resource the program does not hold.
std::span<const uint8_t> RessourceProgramme(StringView ANom);

}  // namespace ql
