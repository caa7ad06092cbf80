// The labels of the small enumerations the user base shares with its
// services, the console and the product's applications: the kind of base a
// client asks for, and a person's sex (web/traductions/LibellesTypeSexe.h,
// which the console's translations script reads too).
//
//   GenreBaseDemandeeEnChaine(GBD_BaseArchive);   // "Archive"
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "security/login/Type_DonneesLogin.h"
#include "web/traductions/LibellesTypeSexe.h"

namespace ql {

QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBaseNul, u"Nul")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBasePubliee, u"Publiée")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBaseAnneePrecedente, u"Année Précédente")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBaseArchive, u"Archive")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBaseSauvegarde, u"Sauvegarde")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBaseLocale, u"Locale")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBaseCopieTravail, u"Copie de travail")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBaseInconnu, u"???")

// "???" for a value outside the enumeration.
String GenreBaseDemandeeEnChaine(TypeGenreBaseDemandee AGenre);

}  // namespace ql
