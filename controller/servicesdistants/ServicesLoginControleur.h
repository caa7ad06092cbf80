// The controller's remote login services of the product's own method and of
// the login by token, with their asynchronous companions. The composition
// root creates each on the controller's interlocutor's service list, with the
// current session.
//
// The own-method login service runs a client's login in four calls:
// InitialiserLogin (the login data made), IdentifierUtilisateur (the user
// found, the authentication cipher kept 30 s), AuthentifierUtilisateur (the
// answer checked, the data marked authenticated) and SeLoguer (the session
// and token). Between the calls the client holds the login data as an opaque
// block only the controller reads; each call checks that the block reads,
// that it was started by the calling interlocutor, and that it is at the
// right step, and otherwise blocks the caller. SeLoguer opens nothing for
// data that was not authenticated.
//
// The own-method login service and its asynchronous companion are offered
// to every kind of client, each operation with its options (the login by
// token: ServicesLoginParTokenControleur.h). The journal lines name the
// steps, the caller and the results; never the login data, a challenge, an
// answer, a salt or the channel key.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/interlocuteurs/ServiceLoginQuorlaneAsync.h"
#include "controller/logins/GestionnairesLoginServeur.h"
#include "controller/logins/I_MemorisationLoginsServices.h"
#include "controller/servicesdistants/ChiffreursDefiEnAttente.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/application/Type_Version.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "framework/invocation/services/ServiceLocalSeulement.h"
#include "framework/objets/Interface.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/traces/I_Journal.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "security/GestionDonneesLogin.h"
#include "security/login/I_ServicesLogin.h"
#include "security/securisationcompte/Type_InfosSecurisationCompte.h"

namespace ql {

// The message that blocks a caller whose login data or console state does
// not read, is another interlocutor's or is not at the step it calls.
QL_RESOURCESTRING(ServicesLoginControleur_RS_AuthentificationInterdite,
                  u"Vous n'êtes plus autorisé à demander à vous authentifier, veuillez vous déconnecter.")

// What the identification answers the client: how to compare its login and
// its password, and the salt of its password's fingerprint (hexadecimal
// form of the obfuscated value). The comparison options travel as their
// 16-bit set, two bytes each, bit n for option n
// (CodeProtocoleModeComparaison): 4 for a login, 20 for a projected
// password, 0 for an exact comparison.
struct TypeReponseIdentificationUtilisateurLoginQuorlane {
  uint16_t ModeComparaisonLogin = 0;
  uint16_t ModeComparaisonMotDePasse = 0;
  String AleaPourEmpreinteMotDePasse;
};
QL_ARTICLE(TypeReponseIdentificationUtilisateurLoginQuorlane, ModeComparaisonLogin, ModeComparaisonMotDePasse,
           AleaPourEmpreinteMotDePasse)

// The login by the product's own method: the three common steps, then the
// identification and authentication between the start and the last step,
// the login tokens and sessions of the HTTP side, and the memorising of
// server processes' service logins.
struct IServiceLoginQuorlane : virtual IServiceLoginApplication {
  static constexpr TGUID IID = QL_GUID("{D7D5498E-FD74-4D5F-B882-C0DE122FD4F4}");

  [[nodiscard]] virtual TypeReponseIdentificationUtilisateurLoginQuorlane IdentifierUtilisateur(
      std::vector<uint8_t>& ADonneesOpaquesLogin, const std::vector<uint8_t>& AReponseDefiIdentification) = 0;
  [[nodiscard]] virtual std::vector<uint8_t> AuthentifierUtilisateur(
      std::vector<uint8_t>& ADonneesOpaquesLogin, const std::vector<uint8_t>& AReponseDefiAuthentification) = 0;
  virtual void GetJetonLogin(TypeGenreSession AGenreSession, TypeProduitQuorlane AProduit,
                             TypeGenreApplicationQuorlane AGenreApplicatif, const TypeVersion& AVersion,
                             TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatut, uint8_t AGenreUtilisateur,
                             uint32_t AIdent, TypeProtocoleLogin AProtocole, TypeModeDeLogin AModeLogin,
                             bool AAttribuerNouveauJeton, bool ACreerSession, const String& ANomEspace,
                             TGUID& AJetonLogin) = 0;
  virtual void FermerSessionUtilisateurDId(const TGUID& AJetonLogin) = 0;
  virtual void MemoriserInfosLoginService(const String& AIdentService, const TypeLoginOffusque& ALogin,
                                          const TypeMotDePasseOffusque& AEmpreinteNumerique) = 0;
};
QL_SERVICE_INVOCABLE(IServiceLoginQuorlane, QL_OPERATIONS_SERVICE_LOGIN_APPLICATION,
                     (IdentifierUtilisateur, "ADonneesOpaquesLogin, AReponseDefiIdentification"),
                     (AuthentifierUtilisateur, "ADonneesOpaquesLogin, AReponseDefiAuthentification"),
                     (GetJetonLogin,
                      "AGenreSession, AProduit, AGenreApplicatif, AVersion, AStatutDemande, AStatut, "
                      "AGenreUtilisateur, AIdent, AProtocole, AModeLogin, AAttribuerNouveauJeton, ACreerSession, "
                      "ANomEspace, AJetonLogin"),
                     (FermerSessionUtilisateurDId, "AJetonLogin"),
                     (MemoriserInfosLoginService, "AIdentService, ALogin, AEmpreinteNumerique"))
// The login steps carry their own credentials (the opaque login data) and
// are open; a token without a password goes only to the HTTP server's
// service login; a service login is memorised only by a server process of a
// super-administrator (the service's own table is checked by the method).
QL_DROITS_SERVICE_INVOCABLE(IServiceLoginQuorlane, (InitialiserLogin, DroitNiveau(nasSansSession)),
                            (SeLoguer, DroitNiveau(nasSansSession)), (SeDeloguer, DroitNiveau(nasSansSession)),
                            (IdentifierUtilisateur, DroitNiveau(nasSansSession)),
                            (AuthentifierUtilisateur, DroitNiveau(nasSansSession)),
                            (GetJetonLogin, DroitNiveau(nasServiceServeurHttp)),
                            (FermerSessionUtilisateurDId, DroitNiveau(nasSansSession)),
                            (MemoriserInfosLoginService, DroitNiveau(nasServeurSuperAdministrateur)))

// The options of the login services' remote operations: the steps before
// the session (the start, the identification, the authentication) travel
// under the fixed key, as no channel key is set yet; the last step and the
// logout have their own.
inline constexpr uint32_t kOptionsEtapesServiceLogin = 0x100;
inline constexpr uint32_t kOptionsSeLoguerServiceLogin = 0x800000;
inline constexpr uint32_t kOptionsSeDeloguerServiceLogin = 0x20100;


// The common base of the login services: starts a login, opens the session
// of login data that completed its method's steps, and logs out, through
// the manager of the service's login method.
class TServiceLogin : public TImplemente<TServiceInvocableAvecSession, IServiceLogin, IServiceLoginApplication> {
  QL_CLASSE(TServiceLogin, TServiceInvocableAvecSession)

 public:
  // AInterlocuteur: the controller's interlocutor, which names the caller of
  // the request being served and its route, and blocks callers.
  // ADonneesLogin: the store of the opaque login data; nil for one of the
  // service's own (on AHorloge, nil for the system's tick clock).
  TServiceLogin(TListeProxiesServicesInvocables* AListeProxies,
                IPtr<IAccesseurLectureSessionCourante> AFournisseurSession, IPtr<IInterlocuteur> AInterlocuteur,
                IPtr<IGestionnaireLoginServeur> AGestionnaire, IPtr<ICustomJournal> AJournal,
                IPtr<IGestionDonneesLogin> ADonneesLogin, IPtr<IHorlogeTicks> AHorloge);

  // The opaque login data of the caller's new login, its channel and
  // gateway taken from its route; the manager hears the start.
  std::vector<uint8_t> InitialiserLogin(TypeGenreApplicationQuorlane AGenreClient, TypeProduitQuorlane AGenreProduit,
                                        TypeModeDeLogin AModeLogin, TypeMethodeDeLogin AMethodeLogin,
                                        const String& AGUIDService, TypeGenreBaseDemandee AGenreBaseDemandee,
                                        const String& AIdentifiantBase, uint32_t AIdentServeurDonnees) override;
  // The last step, through the manager's Loguer, for login data that reads,
  // was started by the caller and is authenticated. Otherwise the caller is
  // blocked, no session opens, and the answer is RRL_LoginInconnu with
  // NonAutorise.
  [[nodiscard]] TypeResultatReponseLogin SeLoguer(
      TypeStatutConnexion AStatutDemande, TypeDemandeJeton ADemanderJeton, const TGUID& AJetonRelogin,
      const TypeMotDePasseOffusque& AIdentifiantSystemeSourceConnexion,
      const std::vector<TypeMotDePasseOffusque>& AAnciensIdentifiantsSystemeSourceConnexion,
      const TypeMotDePasseOffusque& AJetonReconnexionDoubleAuth, const std::vector<uint8_t>& ADonneesOpaques,
      TypeStatutConnexion& AStatutObtenu, bool& ARetrogradeEnConsult, TGUID& AJetonObtenu,
      TypeInfosIHMSecurisationCompte& AInfosIHMSecurisationCompte) override;
  // The caller's sessions close (none for the null GUID); then the key of
  // the channel the call came through is removed: Exception "Le canal de
  // communication à chiffrer n'a pas pu être identifié." when that channel
  // cannot be found.
  void SeDeloguer(const TGUID& AIdSession) override;

 protected:
  // The interlocutor that made the request being served.
  [[nodiscard]] TGUID IdAppelant() const;
  // Refuses, from now until it disconnects, every request of the caller,
  // with the message above.
  void BloquerAppelant(const TGUID& AIdAppelant);
  // The login data of AOctets when it reads and the caller started it;
  // otherwise false, and the caller is blocked.
  [[nodiscard]] bool LireDonneesDeLAppelant(const std::vector<uint8_t>& AOctets, const TGUID& AIdAppelant,
                                            TypeDonneesClientLogin& ADonnees);

  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IGestionnaireLoginServeur> FGestionnaire;
  IPtr<ICustomJournal> FJournal;
  IPtr<IGestionDonneesLogin> FDonneesLogin;
  IPtr<IHorlogeTicks> FHorloge;
};

// The login by the product's own method.
class TServiceLoginQuorlane : public TImplemente<TServiceLogin, IServiceLoginQuorlane> {
  QL_CLASSE(TServiceLoginQuorlane, TServiceLogin)

 public:
  // AMemorisation: where the service logins of server processes go (nil:
  // nowhere). AHorloge: the tick clock of the login data and of the kept
  // ciphers; nil for the system's.
  TServiceLoginQuorlane(TListeProxiesServicesInvocables* AListeProxies,
                        IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                        IPtr<IInterlocuteur> AInterlocuteur, IPtr<IGestionnaireLoginServeurQuorlane> AGestionnaire,
                        IPtr<ICustomJournal> AJournal, IPtr<IMemorisationLoginsServices> AMemorisation,
                        IPtr<IHorlogeTicks> AHorloge = nullptr);

  // Identifies the user for login data that reads, was started by the
  // caller and names no user yet (otherwise the caller is blocked and the
  // answer is all empty). ADonneesOpaquesLogin, which is also the
  // identification challenge, is replaced by the renewed data. An unknown
  // login gets an answer shaped like a good one, with a random salt.
  [[nodiscard]] TypeReponseIdentificationUtilisateurLoginQuorlane IdentifierUtilisateur(
      std::vector<uint8_t>& ADonneesOpaquesLogin, const std::vector<uint8_t>& AReponseDefiIdentification) override;
  // Checks the answer to the authentication challenge (ADonneesOpaquesLogin
  // as it came in) with the cipher the identification kept, which it uses
  // up. On success the data is marked authenticated, a new key is set on the
  // caller's channel, and the answer is that key with the user, enciphered
  // with the cipher; otherwise the answer is empty. Data that does not read
  // or is another interlocutor's blocks the caller.
  [[nodiscard]] std::vector<uint8_t> AuthentifierUtilisateur(
      std::vector<uint8_t>& ADonneesOpaquesLogin, const std::vector<uint8_t>& AReponseDefiAuthentification) override;
  // The manager's GetJetonLogin for the caller (AVersion is not used): a
  // token, and with ACreerSession the session of the user named. Served only
  // to an HTTP server's service login (its declared right), since it opens a
  // session for any user without a password: the serving list refuses any
  // other caller "Droits insuffisants", and no token or session is made.
  void GetJetonLogin(TypeGenreSession AGenreSession, TypeProduitQuorlane AProduit,
                     TypeGenreApplicationQuorlane AGenreApplicatif, const TypeVersion& AVersion,
                     TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatut, uint8_t AGenreUtilisateur,
                     uint32_t AIdent, TypeProtocoleLogin AProtocole, TypeModeDeLogin AModeLogin,
                     bool AAttribuerNouveauJeton, bool ACreerSession, const String& ANomEspace,
                     TGUID& AJetonLogin) override;
  // The same without the right check, for the controller's own services
  // that have established who the user is (the console's login, say); never
  // served remotely.
  void DelivrerJetonLogin(TypeGenreSession AGenreSession, TypeProduitQuorlane AProduit,
                          TypeGenreApplicationQuorlane AGenreApplicatif, TypeStatutConnexion AStatutDemande,
                          TypeStatutConnexion AStatut, uint8_t AGenreUtilisateur, uint32_t AIdent,
                          TypeProtocoleLogin AProtocole, TypeModeDeLogin AModeLogin, bool AAttribuerNouveauJeton,
                          bool ACreerSession, const String& ANomEspace, TGUID& AJetonLogin);
  // Closes the caller's session of that token (another interlocutor's
  // session is left open: the manager compares them).
  void FermerSessionUtilisateurDId(const TGUID& AJetonLogin) override;
  // Remembers the login of a server process's service, for its automatic
  // logins: a data server's session stores it among the data servers'
  // logins, a relay's, HTTP server's, web service's or data exchange
  // client's among the secondary servers'; another kind stores nothing.
  // Served only to a super-administrator's server process (its declared
  // right), and only for a service that is an existing server of that set:
  // otherwise EExceptionDroitsInsuffisants "Droits insuffisants", nothing
  // stored (the memorised login logs the service in as the
  // super-administrator). Nothing without a store.
  void MemoriserInfosLoginService(const String& AIdentService, const TypeLoginOffusque& ALogin,
                                  const TypeMotDePasseOffusque& AEmpreinteNumerique) override;

 protected:
  // Offered to every kind of client, with the options of each operation.
  void DeclarerProxies() override;

 private:
  IPtr<IGestionnaireLoginServeurQuorlane> FGestionnaireQuorlane;
  IPtr<IMemorisationLoginsServices> FMemorisation;
  TChiffreursDefiEnAttente FChiffreurs;
};

// The controller's asynchronous front for its HTTP side: the HTTP sessions
// of users logged in by the product's own method, opened and closed through
// the own-method login service for the HTTP server that asks. Its remote
// description is offered to every kind of client, so each operation is
// declared for an HTTP server's service login only
// (EstSessionServiceServeurHttp); the serving list refuses any other caller
// EExceptionDroitsInsuffisants "Droits insuffisants" and nothing opens or
// closes.
QL_DROITS_SERVICE_INVOCABLE(IServiceLoginQuorlaneAsync, (CreerSessionUtilisateurHttp, DroitNiveau(nasServiceServeurHttp)),
                            (FermerSessionUtilisateurDId, DroitNiveau(nasServiceServeurHttp)))

class TServiceLoginQuorlaneAsyncCastellan : public TServiceLoginQuorlaneAsync {
  QL_CLASSE(TServiceLoginQuorlaneAsyncCastellan, TServiceLoginQuorlaneAsync)

 public:
  // ALoginQuorlane: the controller's own-method login service. The session
  // accessor and the multiple invoker are not used: the serving list checks
  // the caller.
  TServiceLoginQuorlaneAsyncCastellan(TListeProxiesServicesInvocables* AListeProxies,
                                      IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                      IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs,
                                      IPtr<IServiceLoginQuorlane> ALoginQuorlane,
                                      TGestionnaireInvocateursMultiplesCS* AInvocateursMultiples);

  // Opens the HTTP session AIdSessionUtilisateur of the user in the space
  // ANomEspace, in administration mode (ANumeroSessionHttp is not used). A
  // failure of the opening (an Exception) goes to ACallback when given;
  // anything else raised passes through.
  void CreerSessionUtilisateurHttp(uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                   TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatut,
                                   TypeProtocoleLogin AProtocole, uint32_t ANumeroSessionHttp,
                                   const TGUID& AIdSessionUtilisateur, const String& ANomEspace,
                                   const IPtr<ICallbackCreationSessionUtilisateurHttp>& ACallback) override;
  // Closes the caller's session of that token.
  void FermerSessionUtilisateurDId(const TGUID& AJetonLogin) override;

 private:
  // The own-method service the sessions are opened through; "Droits
  // insuffisants" when the front was made without one.
  IServiceLoginQuorlane& LoginQuorlane() const;

  IPtr<IServiceLoginQuorlane> FLoginQuorlane;
};

}  // namespace ql
