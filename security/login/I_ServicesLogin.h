// The login services' interfaces that the security layer names: what every
// login service answers, the CAS login service (the login service manager
// answers the first one's configuration) and the asynchronous own-method
// login service, with the callback through which that service reports a
// failed creation of an HTTP session. The services themselves are the
// controller's; the asynchronous one's callback parameter travels through
// the serializer the communication layer gives it when it declares its
// proxy.
#pragma once

#include <cstdint>

#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/objets/Interface.h"

namespace ql {

// What every login service answers.
struct IServiceLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{08386836-BA94-465C-AEA5-0CEC4170B363}");
};

struct IServiceLoginCAS : virtual IServiceLogin {
  static constexpr TGUID IID = QL_GUID("{F39E0878-9651-4D37-821C-3892A1837CAC}");
};

// Handed by the caller of the HTTP session creation: the creation's failure
// comes back through it, with its message.
struct ICallbackCreationSessionUtilisateurHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{090260A1-95EE-427C-B7B5-97054EC778F7}");

  virtual void SurErreurCreationSessionHttp(const String& AMessage) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackCreationSessionUtilisateurHttp, (SurErreurCreationSessionHttp, "AMessage"))

// The HTTP sessions of users logged in by the product's own method, opened
// and closed for the HTTP server.
struct IServiceLoginQuorlaneAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C6D0B607-418D-4EFF-8AB8-FA225CFE8854}");

  // Opens the session AIdSessionUtilisateur of the user (AGenreUtilisateur,
  // AIdentUtilisateur) in the space ANomEspace; a failure comes back
  // through ACallback (nil: nobody hears it).
  virtual void CreerSessionUtilisateurHttp(uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                           TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatut,
                                           TypeProtocoleLogin AProtocole, uint32_t ANumeroSessionHttp,
                                           const TGUID& AIdSessionUtilisateur, const String& ANomEspace,
                                           const IPtr<ICallbackCreationSessionUtilisateurHttp>& ACallback) = 0;
  // Closes the session of the login token AJetonLogin.
  virtual void FermerSessionUtilisateurDId(const TGUID& AJetonLogin) = 0;
};
QL_SERVICE_INVOCABLE(IServiceLoginQuorlaneAsync,
                     (CreerSessionUtilisateurHttp,
                      "AGenreUtilisateur, AIdentUtilisateur, AStatutDemande, AStatut, AProtocole, ANumeroSessionHttp, "
                      "AIdSessionUtilisateur, ANomEspace, ACallback"),
                     (FermerSessionUtilisateurDId, "AJetonLogin"))

}  // namespace ql
