// The controller's login managers, one per login method, each registered
// under its own interface, and what decides whether a login may go on.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/application/Type_GenreClientMetier.h"
#include "framework/application/Type_Version.h"
#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/objets/Interface.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "security/GestionCallbackPasserellesLogin.h"
#include "security/login/I_ServicesLogin.h"
#include "security/login/Type_DonneesLogin.h"
#include "security/login/Type_ResultatsLogin.h"
#include "security/securisationcompte/Type_InfosSecurisationCompte.h"

namespace ql {

// What every login manager does for the login services.
struct IGestionnaireLoginServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6A48CC07-7ED4-4C4E-84D8-AB1FCC1947B2}");

  // A client started a login on the channel ANomCanal, possibly through the
  // gateway AIdPasserelle (null: a direct connection).
  virtual void SignalerInitialisationLogin(const String& ANomCanal, const TGUID& AIdPasserelle,
                                           const TGUID& AIdInterlocuteur) = 0;
  // Forwards a login answer to a gateway's callback (nil: nothing to do),
  // with the manager's protocol.
  virtual void SignalerReponseLogin(const IPtr<ICallbackPasserelleLogin>& ACallback, const TGUID& AIdInterlocuteurLogin,
                                    const String& ANomPoste, TypeProduitQuorlane AGenreProduit,
                                    TypeGenreApplicationQuorlane AGenreClient, const TypeVersion& AVersion,
                                    TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatutObtenu,
                                    TypeModeDeLogin AModeDeLogin, bool ARetrogradeEnConsult, uint8_t AGenreUtilisateur,
                                    uint32_t AIdentUtilisateur, const TGUID& AJetonLogin, bool ARelogin) = 0;
  // The last step of a client's login, once identified and authenticated:
  // the sequence serving the client checks the user, the client gets its
  // token and session, the gateway and the login-event subscribers are told.
  // A refusal is a result with AStatutObtenu NonAutorise, never an
  // exception. AIdentUtilisateurBaseDemandee / AIdentUtilisateurBasePubliee:
  // the user in the requested and in the published base.
  [[nodiscard]] virtual TypeResultatReponseLogin Loguer(
      const String& ANomCanal, const TGUID& AIdPasserelle, const TGUID& AIdInterlocuteurSource,
      const IPtr<IInterlocuteur>& AInterlocuteur, TypeGenreApplicationQuorlane AGenreClient, TypeProduitQuorlane AProduit,
      TypeGenreClientMetier AGenreClientMetier, TypeModeDeLogin AModeLogin, TypeMethodeDeLogin AMethodeLogin,
      uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateurBaseDemandee, uint32_t AIdentUtilisateurBasePubliee,
      uint32_t AIdentServeurDonnees, TypeStatutConnexion AStatutDemande, TypeDemandeJeton ADemanderJeton,
      const TGUID& AJetonRelogin, const TypeMotDePasseOffusque& AIdentifiantSystemeSourceConnexion,
      const std::vector<TypeMotDePasseOffusque>& AAnciensIdentifiantsSystemeSourceConnexion,
      const TypeMotDePasseOffusque& AJetonReconnexionDoubleAuth, TypeStatutConnexion& AStatutObtenu,
      bool& ARetrogradeEnConsult, TGUID& AJetonObtenu, TypeInfosIHMSecurisationCompte& AInfosIHMSecurisationCompte) = 0;
  // The client logs out: every session of AIdInterlocuteur closes.
  virtual void Deloguer(const TGUID& AIdSession, const TGUID& AIdInterlocuteur,
                        const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
};

// Follows the clients of one login manager by their interlocutor: told of
// every login the manager answers (granted or refused) and of every logout.
// The managers of the delegated methods may be given one; the own method's
// and the login by token's have none. Called on the thread of the login
// call.
struct IObservateurLoginServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{F3C5C106-322E-45ED-8326-0441A247717B}");

  // The login of the client AIdInterlocuteur was answered.
  virtual void SurReponseLogin(const TGUID& AIdInterlocuteur) = 0;
  // The client AIdInterlocuteur logs out.
  virtual void SurDelogin(const TGUID& AIdInterlocuteur) = 0;
};

// The managers of the delegated methods (CAS, WS-Federation, SAML), of the
// product's own method and of the login by token.
// The CAS method: a ticket the client obtained from the CAS server is
// validated with that server by the live delegation of AIdentifiantDelegation
// and the outcome reaches the client through ACallback, later, on the main
// thread; or the client of the administration mode proves by a challenge
// that it knows a user's CAS identifier.
struct IGestionnaireLoginServeurCAS : virtual IGestionnaireLoginServeur {
  static constexpr TGUID IID = QL_GUID("{F11E7D9E-FFFB-4FDD-B778-2A3E73A804DD}");

  // Starts the validation of ATicket for the login of ADonneesClient.
  virtual void ValiderTicketCas(const TGUID& AIdInterlocuteurLogin, const TypeDonneesClientLogin& ADonneesClient,
                                const TypeLoginOffusque& ATicket, const TGUID& AIdentifiantDelegation,
                                const IPtr<ICallbackLoginCas>& ACallback) = 0;
  // Starts the validation of ATicket to check that its user is the user of
  // the session AIdSession.
  virtual void ValiderTicketCasPourVerification(const TGUID& AIdSession, const TypeDonneesClientLogin& ADonneesClient,
                                                const TypeLoginOffusque& ATicket, const TGUID& AIdentifiantDelegation,
                                                const IPtr<ICallbackLoginCas>& ACallback) = 0;
  // The user whose CAS identifier enciphers ADefi into ADefiChiffre:
  // RRL_LoginOk with the out values filled, RRL_LoginInconnu otherwise.
  [[nodiscard]] virtual TypeResultatReponseLogin VerifierIdentifiantCAS(
      const TGUID& AIdInterlocuteur, const TypeDonneesClientLogin& ADonneesClient, const TGUID& AIdPasserelle,
      TypeGenreApplicationQuorlane AGenreClient, const std::vector<uint8_t>& ADefi,
      const std::vector<uint8_t>& ADefiChiffre, TypeModeDeLogin AModeDeLogin, uint8_t& AGenreUtilisateur,
      uint32_t& AIdentUtilisateur, uint32_t& AIdentUtilisateurBasePubliee, String& AIdentifiantCas) = 0;
};
// The login by a WS-Federation token: the form data the identity provider
// posted to the client (its "wresult"), read and validated by the
// heavy-client delegation of AIdentifiantDelegation, then its user found.
struct IGestionnaireLoginServeurWsFed : virtual IGestionnaireLoginServeur {
  static constexpr TGUID IID = QL_GUID("{10EB1C39-10D8-4CB9-A635-1B7E4D26DE8D}");

  // True when the login failed: no such delegation, no assertion, nobody
  // identified. Once identified, the gateway of AIdPasserelle and the
  // subscribers hear of the identification and the authentication. A
  // refused token is journalled in the delegation's journal and raised.
  [[nodiscard]] virtual bool ValiderJetonSaml(const TGUID& AIdInterlocuteur, const String& ANomCanal,
                                              const TGUID& AIdPasserelle, const TypeLoginOffusque& AJeton,
                                              TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                              TypeGenreBaseDemandee AGenreBaseDemandee, const String& AIdentifiantBase,
                                              const TGUID& AIdentifiantDelegation, uint8_t& AGenreUtilisateur,
                                              uint32_t& AIdentUtilisateur) = 0;
  // The number of the session's user when AJeton names that user; 0
  // otherwise, without such a delegation or without session.
  [[nodiscard]] virtual uint32_t ValiderJetonSamlPourVerification(const TGUID& AIdSession, const TypeLoginOffusque& AJeton,
                                                                  TypeModeDeLogin AModeDeLogin,
                                                                  TypeGenreBaseDemandee AGenreBaseDemandee,
                                                                  const String& AIdentifiantBase,
                                                                  const TGUID& AIdentifiantDelegation) = 0;
};
// The product's own method: the client proves it knows a login by answering
// an identification challenge, then its password by answering an
// authentication challenge; neither the login nor the password crosses the
// wire.
struct IGestionnaireLoginServeurQuorlane : virtual IGestionnaireLoginServeur {
  static constexpr TGUID IID = QL_GUID("{A204FDC8-93D9-4041-B1F7-6E634A5570CD}");

  // Finds the user whose identification key verifies AReponseDefiIdentification
  // (the sequence serving the client asks its identification manager). On
  // RRL_LoginOk: the user, the salt and comparison modes the client needs to
  // fingerprint the password, and the cipher that checks the authentication
  // answer (the caller keeps it until AuthentifierUtilisateur). An unknown
  // or ambiguous login answers RRL_LoginInconnu with the default modes; a
  // user whose password is empty answers RRL_MotDePasseIncorrect, except
  // with ML_ServiceAuto.
  [[nodiscard]] virtual TypeResultatReponseLogin IdentifierUtilisateur(
      const String& ANomCanal, const TGUID& AIdPasserelle, const TGUID& AIdInterlocuteurLogin,
      TypeGenreApplicationQuorlane AGenreClient, const std::vector<uint8_t>& ADefiIdentification,
      const std::vector<uint8_t>& AReponseDefiIdentification, TypeModeDeLogin AModeLogin,
      TypeMethodeDeLogin AMethodeLogin, const String& AGUIDService, TypeGenreBaseDemandee AGenreBaseDemandee,
      const String& AIdentifiantBase, uint8_t& AGenreUtilisateur, uint32_t& AIdentUtilisateurBaseDemandee,
      uint32_t& AIdentUtilisateurBasePubliee, TCompareOptions& AModeComparaisonLogin,
      TCompareOptions& AModeComparaisonMotDePasse, TypeMotDePasseOffusque& AAlea,
      IPtr<IChiffreur>& AChiffreurAuthentification) = 0;
  // RRL_LoginOk when the cipher given by the identification verifies the
  // answer to the authentication challenge; RRL_MotDePasseIncorrect
  // otherwise, a nil cipher included. The gateway and the subscribers hear
  // the answer either way.
  [[nodiscard]] virtual TypeResultatReponseLogin AuthentifierUtilisateur(
      const TGUID& AIdInterlocuteurLogin, const String& ANomCanal, const TGUID& AIdPasserelle,
      const std::vector<uint8_t>& ADefiAuthentification, const std::vector<uint8_t>& AReponseDefiAuthentification,
      const IPtr<IChiffreur>& AChiffreurAuthentification) = 0;
  // AJetonLogin becomes a new token when AAttribuerNouveauJeton; with
  // ACreerSession, a session of kind AGenreSession is opened under that
  // token (executable and HTTP clients only; the version and workstation
  // of an executable client come from its interlocutor).
  virtual void GetJetonLogin(TypeGenreSession AGenreSession, TypeProduitQuorlane AProduit,
                             TypeGenreApplicationQuorlane AGenreApplicatif, const TGUID& AIdInterlocuteur,
                             const IPtr<IInterlocuteur>& AInterlocuteur, TypeStatutConnexion AStatutDemande,
                             TypeStatutConnexion AStatut, uint8_t AGenreUtilisateur, uint32_t AIdent,
                             TypeProtocoleLogin AProtocole, TypeModeDeLogin AModeLogin, bool AAttribuerNouveauJeton,
                             bool ACreerSession, const String& ANomEspace, TGUID& AJetonLogin) = 0;
  // Closes the client session of the token AJetonLogin held by the
  // interlocutor AIdInterlocuteur.
  virtual void FermerSessionUtilisateurDId(const TGUID& AJetonLogin, const TGUID& AIdInterlocuteur,
                                           const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
};
// The login by token: another party established who the user is and handed
// in the client's login data; the manager logs that user in.
struct IGestionnaireLoginServeurParTokenCastellan : virtual IGestionnaireLoginServeur {
  static constexpr TGUID IID = QL_GUID("{76ABAC9C-552E-4BD9-A674-BB165A4D994C}");

  // Loguer for a product client (PQL_KX, GCM_ZTB) in administration mode by
  // the standard method, the user AIdentUtilisateur in both the requested
  // and the published base, no data server, no relogin token, no workstation
  // identifier. The caller answers for the user's identity.
  [[nodiscard]] virtual TypeResultatReponseLogin LoguerParToken(
      const String& ANomCanal, const TGUID& AIdPasserelle, const TGUID& AIdInterlocuteurSource,
      const IPtr<IInterlocuteur>& AInterlocuteur, TypeStatutConnexion AStatutDemande, TypeDemandeJeton ADemanderJeton,
      uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur, TypeStatutConnexion& AStatutObtenu,
      bool& ARetrogradeEnConsult, TGUID& AJetonObtenu, TypeInfosIHMSecurisationCompte& AInfosIHMSecurisationCompte) = 0;
};
// The login by a SAML 2.0 response the client obtained from the identity
// provider of a SAML configuration.
struct IGestionnaireLoginServeurSaml : virtual IGestionnaireLoginServeur {
  static constexpr TGUID IID = QL_GUID("{CFF9D765-BB11-4BAE-8AF9-7EF9252C62C3}");

  // The user of AReponse (the "SAMLResponse" value, base64, or the posted
  // form holding it), once the heavy-client delegation of
  // AIdParametresDelegation validated it; ASignature and ASigAlg are not
  // used. RRL_LoginInconnu without such a delegation or when the response
  // names nobody; on RRL_LoginOk the gateway and the subscribers hear of the
  // identification and the authentication. A refused response is journalled
  // in the delegation's journal and raised.
  [[nodiscard]] virtual TypeResultatReponseLogin SeLoguerParJetonSaml(
      const TGUID& AIdInterlocuteurLogin, const String& ANomCanal, const TGUID& AIdPasserelle,
      const String& AReponse, const String& ASignature, const String& ASigAlg,
      TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeLogin,
      TypeGenreBaseDemandee AGenreBaseDemandee, const String& AIdentifiantBase,
      const TGUID& AIdParametresDelegation, uint8_t& AGenreUtilisateur, uint32_t& AIdentUtilisateur) = 0;
  // The number of the session's user when the response AJeton (validated as
  // above) names that user; 0 otherwise or without such a delegation.
  // Raises without session.
  [[nodiscard]] virtual uint32_t VerifierJetonSamlPourSession(const TGUID& AIdSession, const TypeLoginOffusque& AJeton,
                                                              TypeModeDeLogin AModeLogin,
                                                              const TGUID& AIdParametresDelegation) = 0;
};

// Asked by a login manager whether a user's login may go on (the hosting
// limits, the user's state in the user base).
struct IInterventionAutoriseLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{80E25B8D-C8AF-4FD5-95DE-48C2619EDFBC}");
};

}  // namespace ql
