// The controller's remote login service of the SAML method, for the heavy
// clients. A client reads the SAML configurations the controller offers
// (GetConfiguration, through the login services' manager), has the user log
// in at the identity provider in a browser, which posts it a response, then:
//
//   InitialiserLogin                         the login data
//   EchangeTLS (repeated)                    a TLS channel with the
//                                            controller, tunnelled through
//                                            these calls, on the
//                                            delegations' common certificate
//   EchangeTLS with the response enciphered  TypeDataLoginSaml inside it
//   VerifierJetonSaml                        the response validated by the
//                                            configuration's delegation: the
//                                            user, the renewed login data and
//                                            the channel's new secret,
//                                            enciphered with the key of the
//                                            response's UTF-8 bytes
//   SeLoguer                                 the session
//
// The channels' bounds are TCanauxTLSDelegation's; a channel decrypts at
// most kTailleMaxDataLoginSaml bytes.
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

// The largest TypeDataLoginSaml a channel carries: a signed response posted
// by a browser is a few tens of kilobytes.
inline constexpr size_t kTailleMaxDataLoginSaml = 512 * 1024;

// The login steps carry their own credentials and are open; the check of a
// session's user needs that session.
QL_DROITS_SERVICE_INVOCABLE(IServiceLoginSaml, (InitialiserLogin, DroitNiveau(nasSansSession)),
                            (SeLoguer, DroitNiveau(nasSansSession)), (SeDeloguer, DroitNiveau(nasSansSession)),
                            (EchangeTLS, DroitNiveau(nasSansSession)), (VerifierJetonSaml, DroitNiveau(nasSansSession)),
                            (ValiderJetonSamlPourVerificationUtilisateur, DroitNiveau(nasSession)))

class TServiceLoginSaml : public TImplemente<TServiceLoginDelegueTLS, IServiceLoginSaml, IServiceLoginConfigurable> {
  QL_CLASSE(TServiceLoginSaml, TServiceLoginDelegueTLS)

 public:
  // AInterlocuteur: the controller's (callers, routes, disconnections).
  // ADelegation: the holder of delegations (configurations, live
  // delegations, the common certificate).
  TServiceLoginSaml(TListeProxiesServicesInvocables* AListeProxies,
                    IPtr<IAccesseurLectureSessionCourante> AFournisseurSession, IPtr<IInterlocuteur> AInterlocuteur,
                    IPtr<IGestionnaireLoginServeurSaml> AGestionnaire, IPtr<ICustomJournal> AJournal,
                    IPtr<IGestionDelegationDAuthentification> ADelegation, IPtr<IGestionDonneesLogin> ADonneesLogin,
                    IPtr<IHorlogeTicks> AHorloge = nullptr);

  // One entry per heavy-client SAML delegation whose configuration is
  // active: the login URL with a new request, the host of the service URL,
  // the alternative login (ac_Jamais without direct login, ac_ToutLeTemps
  // when always, else ac_PasDeReponse), the configuration's Id and login
  // modes. None without such a delegation.
  TObjetPossede<TConfigurationGestionnaireLogin> GetConfiguration() override;

  [[nodiscard]] std::vector<uint8_t> EchangeTLS(const std::vector<uint8_t>& ADonnees, uint32_t& AIdUsage) override;
  // Login data that do not read, that another caller started or that
  // already name a user block the caller and give RRL_LoginInconnu.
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
  IPtr<IGestionnaireLoginServeurSaml> FGestionnaireSaml;
  QL_VERIFICATEUR_SEQUENCE(FSequenceSaml);
};

}  // namespace ql
