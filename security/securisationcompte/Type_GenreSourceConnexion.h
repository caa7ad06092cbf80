// The kind of a device a user connects from, stored by ordinal in the known
// connection sources of the user base and shown by its display name.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"

namespace ql {

QL_RESOURCESTRING(GenreSourceConnexion_RS_ClientLourd, u"Logiciel Client")
QL_RESOURCESTRING(GenreSourceConnexion_RS_ApplicationMobile, u"Application mobile")
QL_RESOURCESTRING(GenreSourceConnexion_RS_Navigateur, u"Navigateur")

QL_ENUMERATION(TypeGenreSourceConnexion, GSC_ClientLourd, GSC_ApplicationMobile, GSC_Navigateur)

// "Logiciel Client", "Application mobile" or "Navigateur"; empty for any
// other value (an ordinal read from outside).
[[nodiscard]] String LibelleGenreSourceConnexion(TypeGenreSourceConnexion AGenre);

}  // namespace ql
