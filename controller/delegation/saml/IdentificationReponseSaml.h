// The SAML 2.0 response of a login, from its text to the user it names: the
// response validator first (signature by the configuration's certificates,
// issuer, audience, destinations, validity, request issued, replay), then
// the identification of the verified identities. The login, a session's
// check and the reading of a compressed response all go through it.
#pragma once

#include <cstdint>
#include <string_view>

#include "controller/delegation/saml/ValidateurReponseSaml.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"
#include "security/login/I_IdentificationUtilisateur.h"

namespace ql {

QL_RESOURCESTRING(IdentificationReponseSaml_RS_EchecLecture_SS,
                  u"Echec lors de la lecture du jeton SAML : \r\n%0:s\r\n%1:s")
QL_RESOURCESTRING(IdentificationReponseSaml_RS_ContexteIncomplet,
                  u"La configuration SAML ne permet d'identifier personne.")

// What a SAML configuration gives its logins; the caches (both required)
// outlive it.
struct TContexteIdentificationSaml {
  TParametresValidationSaml Parametres;
  TCacheIdentifiantsSaml* Demandes = nullptr;
  TCacheIdentifiantsSaml* AssertionsVues = nullptr;
  IPtr<ICustomJournal> Journal;
  IPtr<IGestionnaireIdentification> Identification;
};

// The identification of the user of AReponse (the response's XML text) at
// AMaintenantUtcMs; nil when the verified identities name nobody. A refused
// response, or any failure of the reading or the identification, writes
// "Echec lors de la lecture du jeton SAML :" with the message and the kind
// of error (never the response) to the journal, and passes on.
[[nodiscard]] IPtr<IResultatIdentification> IdentifierDepuisReponseSaml(const TContexteIdentificationSaml& AContexte,
                                                                       std::string_view AReponse,
                                                                       int64_t AMaintenantUtcMs);

}  // namespace ql
