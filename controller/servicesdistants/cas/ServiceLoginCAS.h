// The controller's remote login service of the CAS method, for the heavy
// clients. A client reads the CAS configurations the controller offers
// (GetConfiguration, through the login services' manager), has the user
// log in at the CAS server in a browser, which gives it a ticket, then:
//
//   InitialiserLogin                       the login data
//   EchangeTLS (repeated)                  a TLS channel with the controller,
//                                          tunnelled through these calls, on
//                                          the delegations' common certificate
//   EchangeTLS with the ticket enciphered  TypeDataLoginCas inside the channel
//   VerifierTicketCAS                      the ticket validated with the CAS
//                                          server; the outcome comes through
//                                          ICallbackLoginCas: the renewed
//                                          login data and the channel's new
//                                          secret, enciphered with the key of
//                                          the ticket's UTF-8 bytes
//   SeLoguer                               the session
//
// The administration mode may instead prove by VerifierIdentifiantCAS that
// it knows the CAS identifier of the user a ticket validation identified for
// it (see GestionnaireLoginServeurCAS.h).
//
// The channels and their bounds are TCanauxTLSDelegation's; a channel
// decrypts at most a TypeDataLoginCas.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/logins/I_GestionnairesLoginServeur.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "controller/servicesdistants/delegation/CanauxTLSDelegation.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "security/ManagerServiceLogin.h"
#include "security/login/ConfigurationGestionnaireLogin.h"
#include "security/login/I_ServicesLogin.h"

namespace ql {

QL_RESOURCESTRING(ServiceLoginCAS_RS_ErreurInterneLogin, u"Erreur interne pendant la pahse de login")
QL_RESOURCESTRING(ServiceLoginCAS_RS_CallbackAbsent, u"La connexion CAS demande un callback pour sa réponse.")

// The login steps carry their own credentials and are open; the check of a
// session's user needs that session.
QL_DROITS_SERVICE_INVOCABLE(IServiceLoginCAS, (InitialiserLogin, DroitNiveau(nasSansSession)),
                            (SeLoguer, DroitNiveau(nasSansSession)), (SeDeloguer, DroitNiveau(nasSansSession)),
                            (EchangeTLS, DroitNiveau(nasSansSession)), (VerifierTicketCAS, DroitNiveau(nasSansSession)),
                            (ValiderTicketCasPourVerificationUtilisateur, DroitNiveau(nasSession)),
                            (VerifierIdentifiantCAS, DroitNiveau(nasSansSession)))

class TServiceLoginCAS : public TImplemente<TServiceLogin, IServiceLoginCAS, IServiceLoginConfigurable> {
  QL_CLASSE(TServiceLoginCAS, TServiceLogin)

 public:
  // AInterlocuteur: the controller's (callers, routes, disconnections).
  // ADelegation: the holder of delegations (configurations, live
  // delegations, the common certificate). AFabriqueInvocateurs makes the
  // callbacks' invokers (nil: the connection's own).
  TServiceLoginCAS(TListeProxiesServicesInvocables* AListeProxies,
                   IPtr<IAccesseurLectureSessionCourante> AFournisseurSession, IPtr<IInterlocuteur> AInterlocuteur,
                   IPtr<IGestionnaireLoginServeurCAS> AGestionnaire, IPtr<ICustomJournal> AJournal,
                   IPtr<IGestionDelegationDAuthentification> ADelegation, IPtr<IGestionDonneesLogin> ADonneesLogin,
                   IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs = nullptr,
                   IPtr<IHorlogeTicks> AHorloge = nullptr);
  ~TServiceLoginCAS() override;

  // One entry per live CAS delegation of the heavy clients whose
  // configuration is active, in the holder's order; nil when there is none.
  TObjetPossede<TConfigurationGestionnaireLogin> GetConfiguration() override;

  [[nodiscard]] std::vector<uint8_t> EchangeTLS(const std::vector<uint8_t>& ADonnees, uint32_t& AIdUsage) override;
  void VerifierTicketCAS(std::vector<uint8_t>& ADonneesOpaquesLogin, uint32_t AIdUsage,
                         const IPtr<ICallbackLoginCas>& ACallback) override;
  void ValiderTicketCasPourVerificationUtilisateur(TypeModeDeLogin AModeLogin, const TypeLoginOffusque& ATicketCas,
                                                   const TGUID& AIdentifiantDelegation,
                                                   const IPtr<ICallbackLoginCas>& ACallback) override;
  [[nodiscard]] TypeResultatReponseLogin VerifierIdentifiantCAS(
      std::vector<uint8_t>& ADonneesOpaquesLogin, const std::vector<uint8_t>& ADonneesOpaquesChiffrees,
      uint8_t& AGenreUtilisateur, uint32_t& AIdUtilisateur, std::vector<uint8_t>& ASecretChiffrementChiffre) override;

 protected:
  void DeclarerProxies() override;

 private:
  // The caller's login data: "Erreur interne pendant la pahse de login" when
  // they do not read; a caller handing in another's is also blocked.
  [[nodiscard]] TypeDonneesClientLogin LireDonneesLogin(const std::vector<uint8_t>& AOctets, const TGUID& AIdAppelant);

  IPtr<IGestionnaireLoginServeurCAS> FGestionnaireCAS;
  IPtr<IGestionDelegationDAuthentification> FDelegation;
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabriqueInvocateurs;
  // The TLS channels and their subscriptions.
  TCanauxTLSDelegation FCanaux;
  QL_VERIFICATEUR_SEQUENCE(FSequenceCas);
};

}  // namespace ql
