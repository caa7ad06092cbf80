// The controller's remote login services of the product's own method and of
// the login by token, with their asynchronous companions, the registration
// of login gateways, the securing of accounts during a login and the
// security settings of the TCP server. The composition root creates each
// on the controller's interlocutor's service list, with the current session.
//
// Until their operations are served, each is offered to local clients only
// (TProxyServiceLocal): no remote client reaches a service that would not
// answer it, and a local call is refused.
#pragma once

#include "comm/blacklistage/I_BlackListageServeurTCP.h"
#include "controller/logins/GestionnairesLoginServeur.h"
#include "controller/logins/I_MemorisationLoginsServices.h"
#include "framework/base/GUID.h"
#include "framework/boucle/I_Attente.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/invocation/I_Interlocuteur.h"
#include "framework/invocation/I_SessionUtilisateur.h"
#include "framework/invocation/InvocateurMultipleCS.h"
#include "framework/invocation/ServiceInvocableAvecSession.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"
#include "security/GestionCallbackPasserellesLogin.h"
#include "security/GestionDonneesLogin.h"

namespace ql {

// What every login service answers.
struct IServiceLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{08386836-BA94-465C-AEA5-0CEC4170B363}");
};

struct IServiceLoginQuorlane : virtual IServiceLogin {
  static constexpr TGUID IID = QL_GUID("{D7D5498E-FD74-4D5F-B882-C0DE122FD4F4}");
};

struct IServiceLoginQuorlaneAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C6D0B607-418D-4EFF-8AB8-FA225CFE8854}");
};

struct IServiceLoginParTokenCastellan : virtual IServiceLogin {
  static constexpr TGUID IID = QL_GUID("{47648FB7-8D98-4DB1-8995-365B70FD9D04}");
};

struct IServiceLoginParTokenCastellanAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{91092440-B0FC-45FD-98D4-171A40A04847}");
};

struct IServiceSignalementCallbackPasserelle : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{925AF087-42EB-4B92-91B0-DF43E91A7E08}");
};

struct IServiceGestionSecurisationCompte : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4EBA399F-2574-45D0-A02C-F887DAF52635}");
};

struct IServiceSecuriteServeurTCP : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{40F51CBA-5ED6-4DF6-8A5E-F9C779446FA2}");
};

// The login by the product's own method.
class TServiceLoginQuorlane : public TImplemente<TServiceInvocableAvecSession, IServiceLoginQuorlane> {
  QL_CLASSE(TServiceLoginQuorlane, TServiceInvocableAvecSession)

 public:
  TServiceLoginQuorlane(TListeProxiesServicesInvocables* AListeProxies,
                        IPtr<IAccesseurLectureSessionCourante> AFournisseurSession, IPtr<IInterlocuteur> AInterlocuteur,
                        IPtr<IGestionnaireLoginServeurQuorlane> AGestionnaireLogin, IPtr<ICustomJournal> AJournalJetons,
                        IPtr<IMemorisationLoginsServices> AMemorisationLoginsServices);

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IGestionnaireLoginServeurQuorlane> FGestionnaireLogin;
  IPtr<ICustomJournal> FJournalJetons;
  IPtr<IMemorisationLoginsServices> FMemorisationLoginsServices;
};

// The HTTP sessions of users logged in by the product's own method.
// AInvocateurMultipleCS: the interlocutor's, which outlives its services.
class TServiceLoginQuorlaneAsyncCastellan
    : public TImplemente<TServiceInvocableAvecSession, IServiceLoginQuorlaneAsync> {
  QL_CLASSE(TServiceLoginQuorlaneAsyncCastellan, TServiceInvocableAvecSession)

 public:
  TServiceLoginQuorlaneAsyncCastellan(TListeProxiesServicesInvocables* AListeProxies,
                                      IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                      IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs,
                                      IPtr<TServiceLoginQuorlane> AServiceLogin,
                                      TGestionnaireInvocateursMultiplesCS* AInvocateurMultipleCS);

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabriqueInvocateurs;
  IPtr<TServiceLoginQuorlane> FServiceLogin;
  // Read once the HTTP sessions are served.
  [[maybe_unused]] TGestionnaireInvocateursMultiplesCS* FInvocateurMultipleCS;
};

// The login by token; it shares its login data with its asynchronous
// companion.
class TServiceLoginParTokenCastellan
    : public TImplemente<TServiceInvocableAvecSession, IServiceLoginParTokenCastellan> {
  QL_CLASSE(TServiceLoginParTokenCastellan, TServiceInvocableAvecSession)

 public:
  TServiceLoginParTokenCastellan(TListeProxiesServicesInvocables* AListeProxies,
                                 IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                 IPtr<IInterlocuteur> AInterlocuteur,
                                 IPtr<IGestionnaireLoginServeurParTokenCastellan> AGestionnaireLogin,
                                 IPtr<ICustomJournal> AJournalJetons, IPtr<IGestionDonneesLogin> ADonneesLogin);

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IGestionnaireLoginServeurParTokenCastellan> FGestionnaireLogin;
  IPtr<ICustomJournal> FJournalJetons;
  IPtr<IGestionDonneesLogin> FDonneesLogin;
};

class TServiceLoginParTokenCastellanAsync
    : public TImplemente<TServiceInvocableAvecSession, IServiceLoginParTokenCastellanAsync> {
  QL_CLASSE(TServiceLoginParTokenCastellanAsync, TServiceInvocableAvecSession)

 public:
  TServiceLoginParTokenCastellanAsync(TListeProxiesServicesInvocables* AListeProxies,
                                      IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                      IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs,
                                      IPtr<IGestionDonneesLogin> ADonneesLogin);

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabriqueInvocateurs;
  IPtr<IGestionDonneesLogin> FDonneesLogin;
};

// A login gateway announces itself and hands over its callback.
class TServiceSignalementCallbackPasserelle
    : public TImplemente<TServiceInvocableAvecSession, IServiceSignalementCallbackPasserelle> {
  QL_CLASSE(TServiceSignalementCallbackPasserelle, TServiceInvocableAvecSession)

 public:
  TServiceSignalementCallbackPasserelle(TListeProxiesServicesInvocables* AListeProxies,
                                        IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                        IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs,
                                        IPtr<IGestionCallbackPasserellesLogin> ACallbacksPasserelles);

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabriqueInvocateurs;
  IPtr<IGestionCallbackPasserellesLogin> FCallbacksPasserelles;
};

// The account-securing steps of a login (PIN codes and their reset).
class TServiceGestionSecurisationCompte
    : public TImplemente<TServiceInvocableAvecSession, IServiceGestionSecurisationCompte> {
  QL_CLASSE(TServiceGestionSecurisationCompte, TServiceInvocableAvecSession)

 public:
  TServiceGestionSecurisationCompte(TListeProxiesServicesInvocables* AListeProxies,
                                    IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                    IPtr<IAttente> AAttente);

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IAttente> FAttente;
};

// The security settings of the controller's TCP server.
class TServiceSecuriteServeurTCP : public TImplemente<TServiceInvocableAvecSession, IServiceSecuriteServeurTCP> {
  QL_CLASSE(TServiceSecuriteServeurTCP, TServiceInvocableAvecSession)

 public:
  TServiceSecuriteServeurTCP(TListeProxiesServicesInvocables* AListeProxies,
                             IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                             IPtr<IBlackListageServeurTCP> ABlackListage, IPtr<IAdminJournalEvenement> AJournalAdmin);

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IBlackListageServeurTCP> FBlackListage;
  IPtr<IAdminJournalEvenement> FJournalAdmin;
};

}  // namespace ql
