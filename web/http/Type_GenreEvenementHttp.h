// The kinds of events an HTTP server gives its journals about its listening
// and its exchanges (TGestionnaireJournauxHttp).
#pragma once

#include <cstdint>

namespace ql {

enum TypeGenreEvenementHttp : uint8_t {
  GEH_Activation = 0,       // the server listens
  GEH_ErreurActivation = 1, // it could not listen
  GEH_Desativation = 2,     // it stopped listening
  GEH_LigneEnteteLue = 3,   // one header line was read
  GEH_EnteteRequete = 4,    // a request's line and headers are whole
  GEH_DonneesRequete = 5,   // bytes of a request's body arrived
  GEH_Reponse = 6,          // the response was sent
};

}  // namespace ql
