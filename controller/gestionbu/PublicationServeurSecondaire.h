// Publishing a secondary server of a data server: the root of its address,
// a published name no sibling of the same kind holds yet, and its creation
// through the user base's secondary-server service, as the SOAP
// administration and the console create one. Main thread only: each
// function reads or changes the user base.
//
//   const uint32_t numero = CreerPublicationServeurSecondaire(hote, serveur, guid, GSS_ServeurHttp);
//   if (numero == 0) ...  // the administrator was shown why
#pragma once

#include <cstdint>

#include "controller/baseutilisateurs/Types_BaseUtilisateurs.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Chaine.h"

namespace ql {

QL_RESOURCESTRING(PublicationServeurSecondaire_RS_PublicationExistante, u"Une publication de ce nom existe déjà.")
QL_RESOURCESTRING(PublicationServeurSecondaire_RS_CreationImpossible, u"Création impossible !")

// "kx" for a web server, "kxsw" for a web-service server, empty for the
// other kinds.
[[nodiscard]] String RacinePublication(TypeGenreServeurSecondaire AGenre);

// "<system name of the data server> - <NET|SW|DATA>" (empty for a relay),
// followed by " (n)" with the smallest n from 1 when a secondary server of
// that data server and kind already has the name (names compared without
// regard to case). Without a user base the error is shown as
// CreerPublicationServeurSecondaire shows it and the answer is empty.
// Raises EExceptionArticleInexistant for an unknown data server.
[[nodiscard]] String NomPublicationUnique(IGestionBaseUtilisateurs& AHote, uint32_t ANumeroServeurDonnees,
                                          TypeGenreServeurSecondaire AGenre);

// Creates a secondary server of that kind, identifier and data server under
// its root and unique name, and answers its record number. Any failure (no
// base, no service, an unknown data server, the service's refusal) is shown
// as an error, "Une publication de ce nom existe déjà." under "Création
// impossible !", and answers 0; only a lack of memory raises.
[[nodiscard]] uint32_t CreerPublicationServeurSecondaire(IGestionBaseUtilisateurs& AHote,
                                                         uint32_t ANumeroServeurDonnees, const String& AGUID,
                                                         TypeGenreServeurSecondaire AGenre);

}  // namespace ql
