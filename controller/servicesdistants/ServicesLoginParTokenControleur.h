// The login by token: a support party who already knows who the user of a
// product client is hands the controller that client's login data, and the
// client then ends the login itself with SeLoguer.
//
//   the support party's InitialiserLogin(data, callback): the controller
//     makes the token login data (30 s) and hands it to the callback;
//   the support party gives that block to the client;
//   the client's SeLoguer(block): its session and token.
//
// The controller identifies and authenticates nobody on this road, so the
// asynchronous service makes login data only for a party that proved who it
// is: the caller's session must be an authenticated session of a valid
// super-administrator (holding the function, a password, a connection not
// forbidden, its account securing complete); any other caller gets "Droits
// insuffisants" and nothing is made. The data it makes is marked
// authenticated and names, as its source, the interlocutor of the client
// that is to log in: SeLoguer (TServiceLogin) opens a session only for that
// client, and blocks any other caller that presents it.
//
// The two services share one login-data store, which no other login service
// reads: data made by the own method's service does not read here, nor the
// reverse. The token service itself starts no login ("Erreur interne. Appel
// interdit sur le Contrôleur").
//
// Both are offered to every kind of client. The token service's SeLoguer
// and SeDeloguer travel under the fixed key without a session; the
// asynchronous InitialiserLogin carries no option, so that its call carries
// the caller's session. Its served description lets the support party call
// without waiting for the answer: a refusal reaches only a caller that
// waits, the others hear nothing back. Main thread only, as the sessions.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/logins/I_GestionnairesLoginServeur.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/GestionDonneesLogin.h"
#include "security/login/I_ServicesLogin.h"
#include "security/login/Type_DonneesLogin.h"

namespace ql {

QL_RESOURCESTRING(ServicesLoginParTokenControleur_RS_AppelInterdit,
                  u"Erreur interne. Appel interdit sur le Contrôleur")

// The login service of the login by token: the three steps of every
// application login service, through the token login manager.
struct IServiceLoginParTokenCastellan : virtual IServiceLoginApplication {
  static constexpr TGUID IID = QL_GUID("{47648FB7-8D98-4DB1-8995-365B70FD9D04}");
};
QL_SERVICE_INVOCABLE(IServiceLoginParTokenCastellan, QL_OPERATIONS_SERVICE_LOGIN_APPLICATION)
// The client ends its login with the data it was handed, without a session:
// every step is open (the start refuses itself).
QL_DROITS_SERVICE_INVOCABLE(IServiceLoginParTokenCastellan, (InitialiserLogin, DroitNiveau(nasSansSession)),
                            (SeLoguer, DroitNiveau(nasSansSession)), (SeDeloguer, DroitNiveau(nasSansSession)))

// The options of the token service's remote operations: SeLoguer and
// SeDeloguer travel under the fixed key, with no session (the client has
// none yet, and no channel key: nobody authenticated it on this road).
inline constexpr uint32_t kOptionsServiceLoginParToken = 0x100;

// The token service's description, as both sides declare it.
[[nodiscard]] IPtr<TInfoServiceInvocable> InfoServiceLoginParTokenCastellan();

// Called back on the support party's side with the opaque login data made
// for the client.
struct ICallbackServiceLoginParTokenCastellan : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7FA6546B-F5EF-4611-8AFA-F89FF13D2899}");

  virtual void DemandeTerminee(const std::vector<uint8_t>& ADonneesLogin) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackServiceLoginParTokenCastellan, (DemandeTerminee, "ADonneesLogin"))

// The support party's door of the login by token.
struct IServiceLoginParTokenCastellanAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{91092440-B0FC-45FD-98D4-171A40A04847}");

  // Makes the opaque login data of ADonneesLogin (the client's request, the
  // user named in it) and hands it to ACallback's DemandeTerminee.
  virtual void InitialiserLogin(const TypeDonneesClientLogin& ADonneesLogin,
                                const IPtr<ICallbackServiceLoginParTokenCastellan>& ACallback) = 0;
};
QL_SERVICE_INVOCABLE(IServiceLoginParTokenCastellanAsync, (InitialiserLogin, "ADonneesLogin, ACallback"))
// Login data made without identifying anyone: only for a support party who
// proved who it is.
QL_DROITS_SERVICE_INVOCABLE(IServiceLoginParTokenCastellanAsync,
                            (InitialiserLogin, DroitNiveau(nasSuperAdministrateurValide)))

// The option word of the callback interface's description: its calls carry
// no session.
inline constexpr uint32_t kOptionsCallbackLoginParToken = 0x800000;

// The asynchronous service's description, as both sides declare it:
// ACallback travels as a callback over the caller's own connection, its
// invokers made by AFabrique. InitialiserLogin carries no option, so that
// the call carries its caller's session, which the service checks.
[[nodiscard]] IPtr<TInfoServiceInvocable> InfoServiceLoginParTokenCastellanAsync(
    const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique);

class TServiceLoginParTokenCastellan : public TImplemente<TServiceLogin, IServiceLoginParTokenCastellan> {
  QL_CLASSE(TServiceLoginParTokenCastellan, TServiceLogin)

 public:
  // ADonneesLogin: the store shared with the asynchronous service (nil: one
  // of the service's own, which nobody else fills).
  TServiceLoginParTokenCastellan(TListeProxiesServicesInvocables* AListeProxies,
                                 IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                 IPtr<IInterlocuteur> AInterlocuteur,
                                 IPtr<IGestionnaireLoginServeurParTokenCastellan> AGestionnaire,
                                 IPtr<ICustomJournal> AJournal, IPtr<IGestionDonneesLogin> ADonneesLogin);

  // Raises Exception "Erreur interne. Appel interdit sur le Contrôleur": the
  // login data of this road comes from the asynchronous service only.
  std::vector<uint8_t> InitialiserLogin(TypeGenreApplicationQuorlane AGenreClient, TypeProduitQuorlane AGenreProduit,
                                        TypeModeDeLogin AModeLogin, TypeMethodeDeLogin AMethodeLogin,
                                        const String& AGUIDService, TypeGenreBaseDemandee AGenreBaseDemandee,
                                        const String& AIdentifiantBase, uint32_t AIdentServeurDonnees) override;

 protected:
  // Offered to every kind of client.
  void DeclarerProxies() override;
};

class TServiceLoginParTokenCastellanAsync
    : public TImplemente<TServiceInvocableAvecSession, IServiceLoginParTokenCastellanAsync> {
  QL_CLASSE(TServiceLoginParTokenCastellanAsync, TServiceInvocableAvecSession)

 public:
  // AFabrique makes the invokers through which a received callback calls
  // the support party back; ADonneesLogin is the store shared with the
  // token service.
  TServiceLoginParTokenCastellanAsync(TListeProxiesServicesInvocables* AListeProxies,
                                      IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                      IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique,
                                      IPtr<IGestionDonneesLogin> ADonneesLogin);

  // Served only to the session of a valid super-administrator whose account
  // securing is complete (its declared right): the serving list refuses any
  // other caller EExceptionDroitsInsuffisants "Droits insuffisants". Login data naming no source interlocutor raises
  // EArgumentException "Argument non valide". In both cases nothing is
  // made and ACallback hears nothing. The data is made as given, marked
  // authenticated, with no pending challenge; it expires 30 s later.
  void InitialiserLogin(const TypeDonneesClientLogin& ADonneesLogin,
                        const IPtr<ICallbackServiceLoginParTokenCastellan>& ACallback) override;

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabrique;
  IPtr<IGestionDonneesLogin> FDonneesLogin;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
