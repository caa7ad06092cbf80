#include "controller/baseutilisateurs/LibellesBaseUtilisateurs.h"

#include <iterator>

namespace ql {

namespace {

constexpr const TResourceString* kLibellesGenreBaseDemandee[] = {
    &LibellesBaseUtilisateurs_RS_GenreBaseNul,        &LibellesBaseUtilisateurs_RS_GenreBasePubliee,
    &LibellesBaseUtilisateurs_RS_GenreBaseAnneePrecedente, &LibellesBaseUtilisateurs_RS_GenreBaseArchive,
    &LibellesBaseUtilisateurs_RS_GenreBaseSauvegarde, &LibellesBaseUtilisateurs_RS_GenreBaseLocale,
    &LibellesBaseUtilisateurs_RS_GenreBaseCopieTravail};
static_assert(std::size(kLibellesGenreBaseDemandee) == GBD_BaseSnapshot + 1);

}  // namespace

String GenreBaseDemandeeEnChaine(TypeGenreBaseDemandee AGenre) {
  const auto rang = static_cast<size_t>(AGenre);
  return ChargerChaineRessource(rang < std::size(kLibellesGenreBaseDemandee) ? *kLibellesGenreBaseDemandee[rang]
                                                                             : LibellesBaseUtilisateurs_RS_GenreBaseInconnu);
}

}  // namespace ql
