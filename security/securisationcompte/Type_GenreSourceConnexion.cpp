/*
 * Maps a device kind to its resource string through an explicit switch, so a new enumerator needs
 * its own case or shows an empty name.
 */
#include "security/securisationcompte/Type_GenreSourceConnexion.h"

namespace ql {

String LibelleGenreSourceConnexion(TypeGenreSourceConnexion AGenre) {
  switch (AGenre) {
    case GSC_ClientLourd: return ChargerChaineRessource(GenreSourceConnexion_RS_ClientLourd);
    case GSC_ApplicationMobile: return ChargerChaineRessource(GenreSourceConnexion_RS_ApplicationMobile);
    case GSC_Navigateur: return ChargerChaineRessource(GenreSourceConnexion_RS_Navigateur);
  }
  return {};
}

}  // namespace ql
