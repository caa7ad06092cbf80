#include "controller/baseutilisateurs/LibellesBaseUtilisateurs.h"

#include <iterator>

#include "platform/texte/MappageTexte.h"

namespace ql {

namespace {

constexpr const TResourceString* kLibellesGenreBaseDemandee[] = {
    &LibellesBaseUtilisateurs_RS_GenreBaseNul,        &LibellesBaseUtilisateurs_RS_GenreBasePubliee,
    &LibellesBaseUtilisateurs_RS_GenreBaseAnneePrecedente, &LibellesBaseUtilisateurs_RS_GenreBaseArchive,
    &LibellesBaseUtilisateurs_RS_GenreBaseSauvegarde, &LibellesBaseUtilisateurs_RS_GenreBaseLocale,
    &LibellesBaseUtilisateurs_RS_GenreBaseCopieTravail};
static_assert(std::size(kLibellesGenreBaseDemandee) == GBD_BaseSnapshot + 1);

constexpr const TResourceString* kLibellesSexe[] = {&LibellesBaseUtilisateurs_RS_SexeMasculin,
                                                    &LibellesBaseUtilisateurs_RS_SexeFeminin,
                                                    &LibellesBaseUtilisateurs_RS_SexeNeutre};
static_assert(std::size(kLibellesSexe) == TS_Neutre + 1);

}  // namespace

String GenreBaseDemandeeEnChaine(TypeGenreBaseDemandee AGenre) {
  const auto rang = static_cast<size_t>(AGenre);
  return ChargerChaineRessource(rang < std::size(kLibellesGenreBaseDemandee) ? *kLibellesGenreBaseDemandee[rang]
                                                                             : LibellesBaseUtilisateurs_RS_GenreBaseInconnu);
}

String SexeEnChaine(TypeSexe ASexe) {
  const auto rang = static_cast<size_t>(ASexe);
  return ChargerChaineRessource(rang < std::size(kLibellesSexe) ? *kLibellesSexe[rang]
                                                                : LibellesBaseUtilisateurs_RS_SexeNeutre);
}

String SexeEnAbreviation(TypeSexe ASexe) {
  const String libelle = SexeEnChaine(ASexe);
  return platform::MajusculesInvariantes(StringView(libelle).substr(0, 1));
}

}  // namespace ql
