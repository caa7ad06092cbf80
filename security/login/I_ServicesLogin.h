// The login services' interfaces that the security layer names: what every
// login service answers, the three steps every application login service
// serves, the CAS login service (the login service manager answers the first
// one's configuration) and the asynchronous own-method login service, with
// the callback through which that service reports a failed creation of an
// HTTP session. The services themselves are the controller's; the
// asynchronous one's callback parameter travels through the serializer the
// communication layer gives it when it declares its proxy.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/objets/Interface.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "security/login/Type_DonneesLogin.h"
#include "security/login/Type_ResultatsLogin.h"
#include "security/securisationcompte/Type_InfosSecurisationCompte.h"

namespace ql {

// What every login service answers.
struct IServiceLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{08386836-BA94-465C-AEA5-0CEC4170B363}");
};

// The steps every application login service serves, whatever its method:
// the start of a login, the last step that opens the session, and the
// logout. A service's own interface derives from it and declares these three
// first, in this order, then its own operations.
struct IServiceLoginApplication : virtual IServiceLogin {
  static constexpr TGUID IID = QL_GUID("{3E0B6C52-7A1D-4F0E-9C2B-5D84A61F0E37}");

  // The opaque login data of the caller's new login (a block only the
  // controller reads, which the client hands back at each later step).
  virtual std::vector<uint8_t> InitialiserLogin(TypeGenreApplicationQuorlane AGenreClient,
                                                TypeProduitQuorlane AGenreProduit, TypeModeDeLogin AModeLogin,
                                                TypeMethodeDeLogin AMethodeLogin, const String& AGUIDService,
                                                TypeGenreBaseDemandee AGenreBaseDemandee,
                                                const String& AIdentifiantBase, uint32_t AIdentServeurDonnees) = 0;
  // Opens the session of login data that went through its method's steps;
  // the token, the status obtained and what the account-securing screens
  // need come back.
  [[nodiscard]] virtual TypeResultatReponseLogin SeLoguer(
      TypeStatutConnexion AStatutDemande, TypeDemandeJeton ADemanderJeton, const TGUID& AJetonRelogin,
      const TypeMotDePasseOffusque& AIdentifiantSystemeSourceConnexion,
      const std::vector<TypeMotDePasseOffusque>& AAnciensIdentifiantsSystemeSourceConnexion,
      const TypeMotDePasseOffusque& AJetonReconnexionDoubleAuth, const std::vector<uint8_t>& ADonneesOpaques,
      TypeStatutConnexion& AStatutObtenu, bool& ARetrogradeEnConsult, TGUID& AJetonObtenu,
      TypeInfosIHMSecurisationCompte& AInfosIHMSecurisationCompte) = 0;
  // Closes the caller's session AIdSession (none for the null GUID).
  virtual void SeDeloguer(const TGUID& AIdSession) = 0;
};

// The parameter names of the three steps, for the declarations of the
// interfaces deriving from IServiceLoginApplication:
//   QL_SERVICE_INVOCABLE(IServiceX, QL_OPERATIONS_SERVICE_LOGIN_APPLICATION, (Autre, "A"))
#define QL_OPERATIONS_SERVICE_LOGIN_APPLICATION                                                                   \
  (InitialiserLogin,                                                                                               \
   "AGenreClient, AGenreProduit, AModeLogin, AMethodeLogin, AGUIDService, AGenreBaseDemandee, AIdentifiantBase, "  \
   "AIdentServeurDonnees"),                                                                                        \
      (SeLoguer,                                                                                                   \
       "AStatutDemande, ADemanderJeton, AJetonRelogin, AIdentifiantSystemeSourceConnexion, "                       \
       "AAnciensIdentifiantsSystemeSourceConnexion, AJetonReconnexionDoubleAuth, ADonneesOpaques, "                \
       "out AStatutObtenu, out ARetrogradeEnConsult, out AJetonObtenu, out AInfosIHMSecurisationCompte"),          \
      (SeDeloguer, "AIdSession")

// How a CAS login's outcome reaches the client, after the ticket it sent
// was validated with the CAS server: the result, the user and, for
// a login, the renewed login data and the channel's new secret enciphered
// with the key of the ticket's UTF-8 bytes; or the failure's message.
struct ICallbackLoginCas : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7C2D4E91-5A36-4B8F-9E01-3F6A8B2C5D47}");

  virtual void SurReussite(TypeResultatReponseLogin AResultat, uint8_t AGenreUtilisateur, uint32_t AIdUtilisateur,
                           const std::vector<uint8_t>& ADonneesOpaques,
                           const std::vector<uint8_t>& ASecretChiffrementChiffre) = 0;
  virtual void SurErreur(const String& AMessage) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackLoginCas,
                     (SurReussite, "AResultat, AGenreUtilisateur, AIdUtilisateur, ADonneesOpaques, "
                                   "ASecretChiffrementChiffre"),
                     (SurErreur, "AMessage"))

// The login by CAS of the heavy clients: the three common steps, then a TLS
// channel tunnelled through EchangeTLS (AIdUsage names the caller's
// context: 0 opens one and answers its number), the ticket sent inside it
// (VerifierTicketCAS, the outcome through ACallback), the check that a
// session's user is the one of a ticket, and the administration mode's
// challenge on a CAS identifier.
struct IServiceLoginCAS : virtual IServiceLoginApplication {
  static constexpr TGUID IID = QL_GUID("{F39E0878-9651-4D37-821C-3892A1837CAC}");

  [[nodiscard]] virtual std::vector<uint8_t> EchangeTLS(const std::vector<uint8_t>& ADonnees, uint32_t& AIdUsage) = 0;
  virtual void VerifierTicketCAS(std::vector<uint8_t>& ADonneesOpaquesLogin, uint32_t AIdUsage,
                                 const IPtr<ICallbackLoginCas>& ACallback) = 0;
  virtual void ValiderTicketCasPourVerificationUtilisateur(TypeModeDeLogin AModeLogin,
                                                           const TypeLoginOffusque& ATicketCas,
                                                           const TGUID& AIdentifiantDelegation,
                                                           const IPtr<ICallbackLoginCas>& ACallback) = 0;
  [[nodiscard]] virtual TypeResultatReponseLogin VerifierIdentifiantCAS(
      std::vector<uint8_t>& ADonneesOpaquesLogin, const std::vector<uint8_t>& ADonneesOpaquesChiffrees,
      uint8_t& AGenreUtilisateur, uint32_t& AIdUtilisateur, std::vector<uint8_t>& ASecretChiffrementChiffre) = 0;
};
QL_SERVICE_INVOCABLE(IServiceLoginCAS, QL_OPERATIONS_SERVICE_LOGIN_APPLICATION,
                     (EchangeTLS, "ADonnees, AIdUsage"),
                     (VerifierTicketCAS, "ADonneesOpaquesLogin, AIdUsage, ACallback"),
                     (ValiderTicketCasPourVerificationUtilisateur,
                      "AModeLogin, ATicketCas, AIdentifiantDelegation, ACallback"),
                     (VerifierIdentifiantCAS,
                      "ADonneesOpaquesLogin, ADonneesOpaquesChiffrees, out AGenreUtilisateur, out AIdUtilisateur, "
                      "out ASecretChiffrementChiffre"))

// The SAML login of the heavy clients: the response the identity provider
// posted to the client goes inside a TLS channel tunnelled through
// EchangeTLS, as a TypeDataLoginSaml; VerifierJetonSaml then identifies its
// user and hands the channel's new secret enciphered with the key of the
// response's UTF-8 bytes. ValiderJetonSamlPourVerificationUtilisateur
// answers the number of the session's user when a response names that
// user, else 0.
struct IServiceLoginSaml : virtual IServiceLoginApplication {
  static constexpr TGUID IID = QL_GUID("{04B92676-3A54-45AF-BB93-2CEF6BB4EA08}");

  [[nodiscard]] virtual std::vector<uint8_t> EchangeTLS(const std::vector<uint8_t>& ADonnees, uint32_t& AIdUsage) = 0;
  [[nodiscard]] virtual TypeResultatReponseLogin VerifierJetonSaml(uint32_t AIdUsage,
                                                                   std::vector<uint8_t>& ADonneesOpaquesLogin,
                                                                   uint8_t& AGenreUtilisateur, uint32_t& AIdUtilisateur,
                                                                   std::vector<uint8_t>& ASecretChiffrementChiffre) = 0;
  [[nodiscard]] virtual uint32_t ValiderJetonSamlPourVerificationUtilisateur(TypeModeDeLogin AModeLogin,
                                                                             const TypeLoginOffusque& AJetonSaml,
                                                                             const TGUID& AIdentifiantDelegation) = 0;
};
QL_SERVICE_INVOCABLE(IServiceLoginSaml, QL_OPERATIONS_SERVICE_LOGIN_APPLICATION,
                     (EchangeTLS, "ADonnees, AIdUsage"),
                     (VerifierJetonSaml,
                      "AIdUsage, ADonneesOpaquesLogin, out AGenreUtilisateur, out AIdUtilisateur, "
                      "out ASecretChiffrementChiffre"),
                     (ValiderJetonSamlPourVerificationUtilisateur, "AModeLogin, AJetonSaml, AIdentifiantDelegation"))

// The WS-Federation login of the heavy clients: the form data the identity
// provider posted to the client go inside a TLS channel tunnelled through
// EchangeTLS, as a TypeDataLoginWsFed; VerifierJetonSaml then identifies its
// user and hands the channel's new secret enciphered with the key of the
// form data's UTF-8 bytes. ValiderJetonSamlPourVerificationUtilisateur
// answers the number of the session's user when a token names that user,
// else 0.
struct IServiceLoginWsFed : virtual IServiceLoginApplication {
  static constexpr TGUID IID = QL_GUID("{B46EADF4-99B7-4D98-A018-185BB0D69FE8}");

  [[nodiscard]] virtual std::vector<uint8_t> EchangeTLS(const std::vector<uint8_t>& ADonnees, uint32_t& AIdUsage) = 0;
  [[nodiscard]] virtual TypeResultatReponseLogin VerifierJetonSaml(uint32_t AIdUsage,
                                                                   std::vector<uint8_t>& ADonneesOpaquesLogin,
                                                                   uint8_t& AGenreUtilisateur, uint32_t& AIdUtilisateur,
                                                                   std::vector<uint8_t>& ASecretChiffrementChiffre) = 0;
  [[nodiscard]] virtual uint32_t ValiderJetonSamlPourVerificationUtilisateur(TypeModeDeLogin AModeLogin,
                                                                             const TypeLoginOffusque& AJetonSaml,
                                                                             const TGUID& AIdentifiantDelegation) = 0;
};
QL_SERVICE_INVOCABLE(IServiceLoginWsFed, QL_OPERATIONS_SERVICE_LOGIN_APPLICATION,
                     (EchangeTLS, "ADonnees, AIdUsage"),
                     (VerifierJetonSaml,
                      "AIdUsage, ADonneesOpaquesLogin, out AGenreUtilisateur, out AIdUtilisateur, "
                      "out ASecretChiffrementChiffre"),
                     (ValiderJetonSamlPourVerificationUtilisateur, "AModeLogin, AJetonSaml, AIdentifiantDelegation"))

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
