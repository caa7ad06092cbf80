// The controller's login managers. Each owns the ordered login sequences of
// its method and the check that authorises a login; the composition root
// creates one manager per method, gives it its sequences once and registers
// it under its interface. Main thread only.
//
// A manager holds no per-client state: what a login produces lives in the
// client's session.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/logins/I_GestionnairesLoginServeur.h"
#include "controller/parametres/I_InfosHebergement.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/HeureLocale.h"
#include "framework/traces/I_Journal.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/GestionCallbackPasserellesLogin.h"
#include "security/GestionDonneesLogin.h"
#include "security/GestionEvenementsLogin.h"
#include "security/LogueurComplet.h"

namespace ql {

// The product's check of a login: over the user base and the hosting
// information.
class TInterventionAutoriseLoginKX : public TImplemente<TObjetInterfacable, IInterventionAutoriseLogin> {
  QL_CLASSE(TInterventionAutoriseLoginKX, TObjetInterfacable)

 public:
  TInterventionAutoriseLoginKX(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                               IPtr<IInfosHebergement> AInfosHebergement);

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  IPtr<IInfosHebergement> FInfosHebergement;
};

// What a logout runs on each session it closes, before closing it: the
// session's account-securing manager, when it has one, forgets the
// reconnection token of the two-factor authentication.
class TActionPreDeloginSession : public TImplemente<TObjetInterfacable, IActionSurSession> {
  QL_CLASSE(TActionPreDeloginSession, TObjetInterfacable)

 public:
  TActionPreDeloginSession() : TImplemente(true) {}
  void ExecuterSurSession(const IPtr<ISessionUtilisateur>& ASession) override;
};

// The base of the login managers: what every method shares.
class TGestionnaireLoginServeur : public TImplemente<TObjetInterfacable, IGestionnaireLoginServeur> {
  QL_CLASSE(TGestionnaireLoginServeur, TObjetInterfacable)

 public:
  // ACallbacksPasserelles, ASessions and AObservateur may be nil.
  // AProtocole: the login protocol the manager stands for, reported to the
  // gateways. AObservateur: told of every login answered and every logout.
  TGestionnaireLoginServeur(IPtr<IGestionCallbackPasserellesLogin> ACallbacksPasserelles,
                            IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                            IPtr<IGestionEvenementsLogin> AGestionEvenementsLogin, IPtr<ICustomJournal> AJournal,
                            IPtr<IGestionSessionsUtilisateurs> ASessions, TypeProtocoleLogin AProtocole = PL_Quorlane,
                            IPtr<IObservateurLoginServeur> AObservateur = nullptr);

  void SignalerInitialisationLogin(const String& ANomCanal, const TGUID& AIdPasserelle,
                                   const TGUID& AIdInterlocuteur) override;
  void SignalerReponseLogin(const IPtr<ICallbackPasserelleLogin>& ACallback, const TGUID& AIdInterlocuteurLogin,
                            const String& ANomPoste, TypeProduitQuorlane AGenreProduit,
                            TypeGenreApplicationQuorlane AGenreClient, const TypeVersion& AVersion,
                            TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatutObtenu,
                            TypeModeDeLogin AModeDeLogin, bool ARetrogradeEnConsult, uint8_t AGenreUtilisateur,
                            uint32_t AIdentUtilisateur, const TGUID& AJetonLogin, bool ARelogin) override;
  [[nodiscard]] TypeResultatReponseLogin Loguer(
      const String& ANomCanal, const TGUID& AIdPasserelle, const TGUID& AIdInterlocuteurSource,
      const IPtr<IInterlocuteur>& AInterlocuteur, TypeGenreApplicationQuorlane AGenreClient, TypeProduitQuorlane AProduit,
      TypeGenreClientMetier AGenreClientMetier, TypeModeDeLogin AModeLogin, TypeMethodeDeLogin AMethodeLogin,
      uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateurBaseDemandee, uint32_t AIdentUtilisateurBasePubliee,
      uint32_t AIdentServeurDonnees, TypeStatutConnexion AStatutDemande, TypeDemandeJeton ADemanderJeton,
      const TGUID& AJetonRelogin, const TypeMotDePasseOffusque& AIdentifiantSystemeSourceConnexion,
      const std::vector<TypeMotDePasseOffusque>& AAnciensIdentifiantsSystemeSourceConnexion,
      const TypeMotDePasseOffusque& AJetonReconnexionDoubleAuth, TypeStatutConnexion& AStatutObtenu,
      bool& ARetrogradeEnConsult, TGUID& AJetonObtenu,
      TypeInfosIHMSecurisationCompte& AInfosIHMSecurisationCompte) override;
  void Deloguer(const TGUID& AIdSession, const TGUID& AIdInterlocuteur,
                const IPtr<IInterlocuteur>& AInterlocuteur) override;

  // The first sequence, in the order of addition, that serves such a
  // client; nil when none does.
  [[nodiscard]] TLogueurComplet* ChercherLogueur(TypeGenreApplicationQuorlane AGenreClient,
                                                 TypeModeDeLogin AModeLogin, TypeMethodeDeLogin AMethodeLogin) const;
  // True with the callback of the gateway AIdPasserelle. False and nil
  // without a gateway-callback manager or for the null identifier (nothing
  // is looked up), and when the gateway is not registered, which fires
  // TEvenementSignalementAbsencePasserelle.
  [[nodiscard]] bool ChercherCallbackPasserelle(const TGUID& AIdPasserelle, IPtr<ICallbackPasserelleLogin>& ACallback);

  TypeProtocoleLogin GetProtocole() const { return FProtocole; }
  const IPtr<IObservateurLoginServeur>& GetObservateur() const { return FObservateur; }

  // Appends a sequence; the manager owns it from then on.
  void AjouterLogueur(std::unique_ptr<TLogueurComplet> ALogueur);
  // The sequences, in the order they were added.
  const std::vector<std::unique_ptr<TLogueurComplet>>& GetLogueurs() const { return FLogueurs; }

  // The check of each login; nil (the login by token) authorises every one.
  void SetInterventionAutoriseLogin(IPtr<IInterventionAutoriseLogin> AIntervention);
  const IPtr<IInterventionAutoriseLogin>& GetInterventionAutoriseLogin() const { return FInterventionAutoriseLogin; }

 protected:
  IPtr<IGestionCallbackPasserellesLogin> FCallbacksPasserelles;
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  IPtr<IGestionEvenementsLogin> FGestionEvenementsLogin;
  IPtr<ICustomJournal> FJournal;
  IPtr<IGestionSessionsUtilisateurs> FSessions;

 private:
  // The status a granted login obtains: without a token, from the first
  // access kind the sequence gave; with one, from the requested status.
  [[nodiscard]] TypeStatutConnexion StatutObtenu(TypeDemandeJeton ADemanderJeton,
                                                 const TypeTableauGenresJetons& AGenresJetons,
                                                 TypeStatutConnexion AStatutDemande, uint8_t AGenreUtilisateur,
                                                 uint32_t AIdentUtilisateur, uint32_t AIdentServeurDonnees) const;
  // Opens the client's session, named by the token AJeton its login
  // obtained (the client names it so in its calls); registers the
  // sequence's account-securing manager there and reads its screens'
  // information as the session's user, validating the manager at once when
  // they ask for no action.
  [[nodiscard]] TGUID OuvrirSession(const TGUID& AJeton, const String& ANomCanal, const TGUID& AIdPasserelle,
                                    const TGUID& AIdInterlocuteurSource, const IPtr<IInterlocuteur>& AInterlocuteur,
                                    TypeGenreApplicationQuorlane AGenreClient, TypeProduitQuorlane AProduit,
                                    TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatutObtenu,
                                    uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateurBasePubliee,
                                    const String& ANomPoste, const TypeVersion& AVersion,
                                    const IPtr<ICallbackPasserelleLogin>& ACallback,
                                    const IPtr<IGestionSecurisationCompteServeur>& AGestionSecurisation,
                                    TypeInfosIHMSecurisationCompte& AInfosIHMSecurisationCompte);

  TypeProtocoleLogin FProtocole;
  IPtr<IObservateurLoginServeur> FObservateur;
  std::vector<std::unique_ptr<TLogueurComplet>> FLogueurs;
  IPtr<IInterventionAutoriseLogin> FInterventionAutoriseLogin;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The base of the managers of the delegated methods (CAS, WS-Federation,
// SAML): they also read the delegations, stand for their method's protocol
// AProtocole and may follow their clients through a login observer (nil:
// none).
template <class IGestionnaire, TypeProtocoleLogin AProtocole>
class TGestionnaireLoginServeurDelegue : public TImplemente<TGestionnaireLoginServeur, IGestionnaire> {
 public:
  TGestionnaireLoginServeurDelegue(IPtr<IGestionCallbackPasserellesLogin> ACallbacksPasserelles,
                                   IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                   IPtr<IGestionEvenementsLogin> AGestionEvenementsLogin, IPtr<ICustomJournal> AJournal,
                                   IPtr<IGestionDelegationDAuthentification> ADelegation,
                                   IPtr<IGestionSessionsUtilisateurs> ASessions,
                                   IPtr<IObservateurLoginServeur> AObservateur = nullptr)
      : TImplemente<TGestionnaireLoginServeur, IGestionnaire>(
            std::move(ACallbacksPasserelles), std::move(AGestionBaseUTI), std::move(AGestionEvenementsLogin),
            std::move(AJournal), std::move(ASessions), AProtocole, std::move(AObservateur)),
        FDelegation(std::move(ADelegation)) {}

 protected:
  IPtr<IGestionDelegationDAuthentification> FDelegation;
};

QL_RESOURCESTRING(GestionnaireLoginServeurWsFed_RS_EchecLectureJeton, u"Echec lors de la lecture du jeton SAML :")

// The token is read by the delegation's client with its validation (the
// realm, the validity at the manager's clock, one use). Safe form: the
// journal entry of a failure carries the exception and the token's
// fingerprint with the assertion's ID, Issuer and validity, never their
// texts.
class TGestionnaireLoginServeurWsFed
    : public TGestionnaireLoginServeurDelegue<IGestionnaireLoginServeurWsFed, PL_WsFed> {
  QL_CLASSE(TGestionnaireLoginServeurWsFed, TGestionnaireLoginServeur)

 public:
  using TGestionnaireLoginServeurDelegue::TGestionnaireLoginServeurDelegue;

  [[nodiscard]] bool ValiderJetonSaml(const TGUID& AIdInterlocuteur, const String& ANomCanal,
                                      const TGUID& AIdPasserelle, const TypeLoginOffusque& AJeton,
                                      TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                      TypeGenreBaseDemandee AGenreBaseDemandee, const String& AIdentifiantBase,
                                      const TGUID& AIdentifiantDelegation, uint8_t& AGenreUtilisateur,
                                      uint32_t& AIdentUtilisateur) override;
  [[nodiscard]] uint32_t ValiderJetonSamlPourVerification(const TGUID& AIdSession, const TypeLoginOffusque& AJeton,
                                                          TypeModeDeLogin AModeDeLogin,
                                                          TypeGenreBaseDemandee AGenreBaseDemandee,
                                                          const String& AIdentifiantBase,
                                                          const TGUID& AIdentifiantDelegation) override;

  // The clock of the assertions' validity (nil: GetHorodatageUtcMs).
  void SetHorloge(THorlogeUtc AHorloge) { FHorloge = std::move(AHorloge); }

 private:
  THorlogeUtc FHorloge;
};

QL_RESOURCESTRING(GestionnaireLoginServeurSaml_RS_SessionManquante, u"session manquante : cas pas prévu")

class TGestionnaireLoginServeurSaml : public TGestionnaireLoginServeurDelegue<IGestionnaireLoginServeurSaml, PL_SAML> {
  QL_CLASSE(TGestionnaireLoginServeurSaml, TGestionnaireLoginServeur)

 public:
  using TGestionnaireLoginServeurDelegue::TGestionnaireLoginServeurDelegue;

  [[nodiscard]] TypeResultatReponseLogin SeLoguerParJetonSaml(
      const TGUID& AIdInterlocuteurLogin, const String& ANomCanal, const TGUID& AIdPasserelle,
      const String& AReponse, const String& ASignature, const String& ASigAlg,
      TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeLogin,
      TypeGenreBaseDemandee AGenreBaseDemandee, const String& AIdentifiantBase,
      const TGUID& AIdParametresDelegation, uint8_t& AGenreUtilisateur, uint32_t& AIdentUtilisateur) override;
  // Raises ENotSupportedException "session manquante : cas pas prévu"
  // without session.
  [[nodiscard]] uint32_t VerifierJetonSamlPourSession(const TGUID& AIdSession, const TypeLoginOffusque& AJeton,
                                                      TypeModeDeLogin AModeLogin,
                                                      const TGUID& AIdParametresDelegation) override;
};

}  // namespace ql
