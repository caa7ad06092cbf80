// What the services of the user base that set users' identifiers at outside
// identity sources share about a clear value: whether it is empty, and the
// identifier built again from it. Each wipes the clear text it restores
// before freeing it; a damaged block raises "Erreur de déssoffuscation.",
// never naming the value.
//
//   if (IdSourceIdentifiantClairVide(identifiant)) ...   // deletes the record
#pragma once

#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

// Whether the identifier's clear value is empty: never set, or blanks only.
[[nodiscard]] bool IdSourceIdentifiantClairVide(const TypeLoginOffusque& AIdentifiant);

// The identifier built again from its clear value (trimmed, compared
// without regard to case); the empty login for a value never set.
[[nodiscard]] TypeLoginOffusque IdSourceIdentifiantDepuisClair(const TypeLoginOffusque& AIdentifiant);

}  // namespace ql
