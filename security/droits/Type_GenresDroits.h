// The small enumerations that say who may do what: which users an operation
// admits, the kind of access, and the kinds of individuals that
// authenticate (the security policy is kept per kind).
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"

namespace ql {

QL_RESOURCESTRING(Type_GenresDroits_RS_GenreIndividuInconnu_S, u"%s n'est pas un TypeGenreIndividuAuthentifiable")

QL_ENUMERATION(TypeGenreUtilisateurAutorise, GUA_Tous, GUA_AdminsPotentiels, GUA_AdminDuServeur,
               GUA_SuperAdministrateur)

QL_ENUMERATION(TypeAcces, Nul, Modification, Consultation)

QL_ENUMERATION(TypeGenreIndividuAuthentifiable, GIAU_Indefini, GIAU_Administratif, GIAU_Professeur, GIAU_Personnel,
               GIAU_Eleve, GIAU_Responsable, GIAU_MaitreDeStage, GIAU_Contact, GIAU_Appariteur,
               GIAU_InspecteurPedagogique)

// The kind named ANom, letter case ignored; raises
// Type_GenresDroits_RS_GenreIndividuInconnu_S with the name otherwise.
[[nodiscard]] TypeGenreIndividuAuthentifiable GenreIndividuAuthentifiableDeNom(StringView ANom);

}  // namespace ql
