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
// Bounds: an EchangeTLS message is at most kTailleMaxMessageEchangeTLS bytes,
// the data a channel decrypts at most a TypeDataLoginCas's, and a caller
// holds at most kNombreMaxContextesTLSParAppelant channels; past a bound the
// call is refused and the channel released. A caller's channels go when it
// disconnects, all of them when the certificate changes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "comm/tls/GestionnaireContextesSecuriteTLS.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/logins/I_GestionnairesLoginServeur.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "security/ManagerServiceLogin.h"
#include "security/login/ConfigurationGestionnaireLogin.h"
#include "security/login/I_ServicesLogin.h"

namespace ql {

QL_RESOURCESTRING(ServiceLoginCAS_RS_ErreurInterneLogin, u"Erreur interne pendant la pahse de login")
QL_RESOURCESTRING(ServiceLoginCAS_RS_SansCertificat,
                  u"Aucun certificat n'est défini pour la délégation d'authentification : le canal sécurisé de "
                  u"la connexion CAS ne peut pas être établi.")
QL_RESOURCESTRING(ServiceLoginCAS_RS_MessageTropGrand_D,
                  u"Le message du canal sécurisé de la connexion CAS dépasse la taille admise (%d octets).")
QL_RESOURCESTRING(ServiceLoginCAS_RS_TropDeCanaux_D,
                  u"Trop de canaux sécurisés de connexion CAS sont ouverts pour ce client (%d au plus).")
QL_RESOURCESTRING(ServiceLoginCAS_RS_CallbackAbsent, u"La connexion CAS demande un callback pour sa réponse.")

// The largest EchangeTLS message, either way: a few TLS records.
inline constexpr size_t kTailleMaxMessageEchangeTLS = 64 * 1024;
// The TLS channels one caller may hold at once.
inline constexpr size_t kNombreMaxContextesTLSParAppelant = 4;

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

  // What the subscribers act on.
  void SurDeconnexionAppelant(const TGUID& AIdAppelant);
  void SurModificationCertificat();

 protected:
  void DeclarerProxies() override;

 private:
  class TAbonneInterlocuteurServiceLoginCAS;
  class TAbonneDelegationDAuthentification;

  // The TLS contexts, made from the common certificate on first need; nil
  // without certificate.
  TGestionnaireContextesSecuriteTLS* GestionnaireTLS();
  // The caller's login data: "Erreur interne pendant la pahse de login" when
  // they do not read; a caller handing in another's is also blocked.
  [[nodiscard]] TypeDonneesClientLogin LireDonneesLogin(const std::vector<uint8_t>& AOctets, const TGUID& AIdAppelant);
  void LibererContexte(uint32_t AIdUsage);

  IPtr<IGestionnaireLoginServeurCAS> FGestionnaireCAS;
  IPtr<IGestionDelegationDAuthentification> FDelegation;
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabriqueInvocateurs;
  std::unique_ptr<TGestionnaireContextesSecuriteTLS> FGestionnaireTLS;
  // What each context decrypted, by usage number, until VerifierTicketCAS.
  struct TDonneesDechiffrees {
    TGUID Proprietaire{};
    std::vector<uint8_t> Octets;
  };
  std::map<uint32_t, TDonneesDechiffrees> FDonneesDechiffrees;
  IPtr<TAbonneInterlocuteurServiceLoginCAS> FAbonneInterlocuteur;
  IPtr<TAbonneDelegationDAuthentification> FAbonneDelegation;
  QL_VERIFICATEUR_SEQUENCE(FSequenceCas);
};

}  // namespace ql
