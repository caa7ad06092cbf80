// The controller's remote login service of the WS-Federation method, for the
// heavy clients. A client reads the WS-Federation configurations the
// controller offers (GetConfiguration, through the login services'
// manager), opens the sign-in address of one in a browser, which the
// identity provider answers with form data posted to the reply address,
// then:
//
//   InitialiserLogin                         the login data
//   EchangeTLS (repeated)                    a TLS channel with the
//                                            controller, tunnelled through
//                                            these calls, on the
//                                            delegations' common certificate
//   EchangeTLS with the form data enciphered TypeDataLoginWsFed inside it
//   VerifierJetonSaml                        the token read and validated by
//                                            the configuration's delegation:
//                                            the user, the renewed login data
//                                            and the channel's new secret,
//                                            enciphered with the key of the
//                                            form data's UTF-8 bytes
//   SeLoguer                                 the session
//
// The channels' bounds are TCanauxTLSDelegation's; a channel decrypts at
// most one TypeDataLoginWsFed (a GUID and a token of kTailleMaxJetonDataLogin).
#pragma once

#include <cstdint>
#include <vector>

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/logins/I_GestionnairesLoginServeur.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "controller/servicesdistants/delegation/ServiceLoginDelegueTLS.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "security/ManagerServiceLogin.h"
#include "security/login/I_ServicesLogin.h"

namespace ql {

// The login steps carry their own credentials and are open; the check of a
// session's user needs that session.
QL_DROITS_SERVICE_INVOCABLE(IServiceLoginWsFed, (InitialiserLogin, DroitNiveau(nasSansSession)),
                            (SeLoguer, DroitNiveau(nasSansSession)), (SeDeloguer, DroitNiveau(nasSansSession)),
                            (EchangeTLS, DroitNiveau(nasSansSession)), (VerifierJetonSaml, DroitNiveau(nasSansSession)),
                            (ValiderJetonSamlPourVerificationUtilisateur, DroitNiveau(nasSession)))

class TServiceLoginWsFed : public TImplemente<TServiceLoginDelegueTLS, IServiceLoginWsFed, IServiceLoginConfigurable> {
  QL_CLASSE(TServiceLoginWsFed, TServiceLoginDelegueTLS)

 public:
  // AInterlocuteur: the controller's (callers, routes, disconnections).
  // ADelegation: the holder of delegations (configurations, live
  // delegations, the common certificate).
  TServiceLoginWsFed(TListeProxiesServicesInvocables* AListeProxies,
                     IPtr<IAccesseurLectureSessionCourante> AFournisseurSession, IPtr<IInterlocuteur> AInterlocuteur,
                     IPtr<IGestionnaireLoginServeurWsFed> AGestionnaire, IPtr<ICustomJournal> AJournal,
                     IPtr<IGestionDelegationDAuthentification> ADelegation, IPtr<IGestionDonneesLogin> ADonneesLogin,
                     IPtr<IHorlogeTicks> AHorloge = nullptr);

  // One entry per heavy-client WS-Federation delegation whose configuration
  // is active: the sign-in address without parameter, the host of the
  // service URL, the alternative login (ac_Jamais without direct login,
  // ac_ToutLeTemps when always, else ac_PasDeReponse), the configuration's
  // Id and login modes. None without such a delegation.
  TObjetPossede<TConfigurationGestionnaireLogin> GetConfiguration() override;

  [[nodiscard]] std::vector<uint8_t> EchangeTLS(const std::vector<uint8_t>& ADonnees, uint32_t& AIdUsage) override;
  // Login data that do not read, that another caller started or that
  // already name a user block the caller ("Vous n'êtes plus autorisé à
  // demander à vous authentifier, veuillez vous déconnecter." from then on)
  // and give RRL_LoginInconnu.
  [[nodiscard]] TypeResultatReponseLogin VerifierJetonSaml(uint32_t AIdUsage, std::vector<uint8_t>& ADonneesOpaquesLogin,
                                                           uint8_t& AGenreUtilisateur, uint32_t& AIdUtilisateur,
                                                           std::vector<uint8_t>& ASecretChiffrementChiffre) override;
  // 0 without session or on any failure.
  [[nodiscard]] uint32_t ValiderJetonSamlPourVerificationUtilisateur(TypeModeDeLogin AModeLogin,
                                                                     const TypeLoginOffusque& AJetonSaml,
                                                                     const TGUID& AIdentifiantDelegation) override;

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IGestionnaireLoginServeurWsFed> FGestionnaireWsFed;
  QL_VERIFICATEUR_SEQUENCE(FSequenceWsFed);
};

}  // namespace ql
