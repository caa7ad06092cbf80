/*
 * Turns a client's space kind into a label, loading the resource string at each call; an unknown
 * kind such as 3 still yields text.
 */
#include "data/sessions/InformationsSession.h"

namespace ql {

String LibelleGenreEspace(uint8_t AGenreEspace) {
  switch (AGenreEspace) {
    case 0:
      return ChargerChaineRessource(InformationsSession_RS_EspaceAdministratif);
    case 1:
      return ChargerChaineRessource(InformationsSession_RS_EspaceEnseignant);
    case 2:
      return ChargerChaineRessource(InformationsSession_RS_EspaceVieScolaire);
    default:
      return u"???";
  }
}

}  // namespace ql
