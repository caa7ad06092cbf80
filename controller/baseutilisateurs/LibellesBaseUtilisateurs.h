// The labels of the small enumerations the user base shares with its
// services, the console and the product's applications: the kind of base a
// client asks for and a person's sex.
//
//   SexeEnAbreviation(TS_Feminin);   // "F"
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "security/login/Type_DonneesLogin.h"

namespace ql {

QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBaseNul, u"Nul")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBasePubliee, u"Publiée")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBaseAnneePrecedente, u"Année Précédente")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBaseArchive, u"Archive")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBaseSauvegarde, u"Sauvegarde")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBaseLocale, u"Locale")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBaseCopieTravail, u"Copie de travail")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_GenreBaseInconnu, u"???")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_SexeMasculin, u"Masculin")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_SexeFeminin, u"Féminin")
QL_RESOURCESTRING(LibellesBaseUtilisateurs_RS_SexeNeutre, u"Neutre")

QL_ENUMERATION(TypeSexe, TS_Masculin, TS_Feminin, TS_Neutre)

// "???" for a value outside the enumeration.
String GenreBaseDemandeeEnChaine(TypeGenreBaseDemandee AGenre);
// "Neutre" for a value outside the enumeration.
String SexeEnChaine(TypeSexe ASexe);
// The label's first character in upper case: "M", "F" or "N".
String SexeEnAbreviation(TypeSexe ASexe);

}  // namespace ql
