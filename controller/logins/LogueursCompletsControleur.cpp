/*
 * Assembles the controller's login sequences and decides which requests each one answers. Every
 * constructor builds an elementary performer, which checks the user's rights, and hands it to the
 * base class, with an identification manager where the login method needs one; the context
 * constant given to the performer tells the login methods apart. Every EstConcernePar goes through
 * ModeAdministratifPour, so a request outside administration mode is refused by all of them. The
 * sequences for servers also look at the login method, which separates an account login from a
 * memorised one.
 */
#include "controller/logins/LogueursCompletsControleur.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

#include "controller/delegation/cas/GestionnaireIdentificationCas.h"
#include "controller/logins/GestionnairesIdentificationQuorlane.h"

namespace ql {

// AGestionBaseUTI is copied into both base arguments and moved only into the member. Bases are
// initialised before members, so the pointer is still full when they use it; moving it inside one
// argument could empty it before the other is evaluated, as that order is not fixed. The null
// argument is the base-client indicator, which makes the performer treat the connection as not
// being a base client's.
TLogueurCompletClientModeAdministratifCas::TLogueurCompletClientModeAdministratifCas(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, bool AAutoriserSPRSeul, IPtr<IGestionEnvoiMail> AGestionEnvoiMail)
    : TLogueurCompletCas(std::make_unique<TLogueurElementaireClientModeAdministratif>(
                             AGestionBaseUTI, nullptr, AAutoriserSPRSeul, CSC_DelegationAuthentification,
                             AGestionEnvoiMail),
                         Creer<TGestionnaireIdentificationCas>(AGestionBaseUTI)),
      FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FGestionEnvoiMail(std::move(AGestionEnvoiMail)) {}

// No identification manager is given to the base here. The fixed false switches off the
// FU_SuperAdministrateur condition in the performer, so a user who is not SPR goes straight to the
// check of the group on the data server.
TLogueurCompletClientModeAdministratifWsFed::TLogueurCompletClientModeAdministratifWsFed(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IGestionEnvoiMail> AGestionEnvoiMail)
    : TLogueurComplet(std::make_unique<TLogueurElementaireClientModeAdministratif>(
          AGestionBaseUTI, nullptr, false, CSC_DelegationAuthentification, AGestionEnvoiMail)),
      FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FGestionEnvoiMail(std::move(AGestionEnvoiMail)) {}

// AAutoriserSPRSeul comes from the caller, as for CAS, so whoever builds the sequence chooses the
// restriction. AContexteExecution is only kept in the member: neither the performer nor the
// identification manager receives it.
TLogueurCompletClientModeAdministratifQuorlane::TLogueurCompletClientModeAdministratifQuorlane(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IContexteExecution> AContexteExecution, bool AAutoriserSPRSeul,
    IPtr<IGestionEnvoiMail> AGestionEnvoiMail)
    : TLogueurCompletQuorlane(std::make_unique<TLogueurElementaireClientModeAdministratif>(
                                  AGestionBaseUTI, nullptr, AAutoriserSPRSeul, CSC_Quorlane, AGestionEnvoiMail),
                              Creer<TGestionnaireIdentificationQuorlane>(AGestionBaseUTI), nullptr),
      FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FContexteExecution(std::move(AContexteExecution)),
      FGestionEnvoiMail(std::move(AGestionEnvoiMail)) {}

// The server performer takes no mail manager, since it creates no account-securing object; it only
// checks that the account administers the data server named in the request.
TLogueurCompletServeurMethodeStandardQuorlane::TLogueurCompletServeurMethodeStandardQuorlane(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IContexteExecution> AContexteExecution)
    : TLogueurCompletQuorlane(std::make_unique<TLogueurElementaireServeur>(AGestionBaseUTI, CSC_Quorlane),
                              Creer<TGestionnaireIdentificationQuorlane>(AGestionBaseUTI), nullptr),
      FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FContexteExecution(std::move(AContexteExecution)) {}

// AMemorisationLoginsServices is copied for the identification manager and then moved into the
// member, so both hold it. kGenreIdentificationServeursDonnees restricts the search to the data
// servers' logins and must agree with the KAP_ServeurDonnees test in EstConcernePar.
TLogueurCompletServeurMethodeAutomatiqueQuorlane::TLogueurCompletServeurMethodeAutomatiqueQuorlane(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IContexteExecution> AContexteExecution,
    IPtr<IMemorisationLoginsServices> AMemorisationLoginsServices)
    : TLogueurCompletQuorlane(std::make_unique<TLogueurElementaireServeur>(AGestionBaseUTI, CSC_Quorlane),
                              Creer<TGestionnaireIdentificationQuorlaneAutomatique>(
                                  AGestionBaseUTI, AMemorisationLoginsServices, kGenreIdentificationServeursDonnees),
                              nullptr),
      FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FContexteExecution(std::move(AContexteExecution)),
      FMemorisationLoginsServices(std::move(AMemorisationLoginsServices)) {}

// Built exactly like the data server's standard sequence; only EstConcernePar sets the two apart.
TLogueurCompletServeurSecondaireMethodeStandardQuorlane::TLogueurCompletServeurSecondaireMethodeStandardQuorlane(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IContexteExecution> AContexteExecution)
    : TLogueurCompletQuorlane(std::make_unique<TLogueurElementaireServeur>(AGestionBaseUTI, CSC_Quorlane),
                              Creer<TGestionnaireIdentificationQuorlane>(AGestionBaseUTI), nullptr),
      FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FContexteExecution(std::move(AContexteExecution)) {}

// Differs from the data server's automatic sequence by the kind given to the identification
// manager. Exchanging the two constants would look for the service among the other family's
// logins.
TLogueurCompletServeurSecondaireMethodeAutomatiqueQuorlane::TLogueurCompletServeurSecondaireMethodeAutomatiqueQuorlane(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IContexteExecution> AContexteExecution,
    IPtr<IMemorisationLoginsServices> AMemorisationLoginsServices)
    : TLogueurCompletQuorlane(
          std::make_unique<TLogueurElementaireServeur>(AGestionBaseUTI, CSC_Quorlane),
          Creer<TGestionnaireIdentificationQuorlaneAutomatique>(AGestionBaseUTI, AMemorisationLoginsServices,
                                                                kGenreIdentificationServeursSecondaires),
          nullptr),
      FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FContexteExecution(std::move(AContexteExecution)),
      FMemorisationLoginsServices(std::move(AMemorisationLoginsServices)) {}

// This performer differs from the servers' one when the request names no data server: it then
// requires FU_AdminBasePotentiel of a user who is not SPR.
TLogueurCompletAdminClientControleurQuorlane::TLogueurCompletAdminClientControleurQuorlane(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IContexteExecution> AContexteExecution)
    : TLogueurCompletQuorlane(std::make_unique<TLogueurElementaireAdminClientControleur>(AGestionBaseUTI, CSC_Quorlane),
                              Creer<TGestionnaireIdentificationQuorlane>(AGestionBaseUTI), nullptr),
      FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FContexteExecution(std::move(AContexteExecution)) {}

// CSC_ConnexionViaToken ends up in the account-securing parameters as their context, which is how
// that step knows the login came by token. The restriction to super-administrators is off, as for
// WS-Federation and SAML.
TLogueurCompletParTokenClientModeAdministratif::TLogueurCompletParTokenClientModeAdministratif(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IGestionEnvoiMail> AGestionEnvoiMail)
    : TLogueurCompletParToken(std::make_unique<TLogueurElementaireClientModeAdministratif>(
                                  AGestionBaseUTI, nullptr, false, CSC_ConnexionViaToken, AGestionEnvoiMail),
                              nullptr),
      FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FGestionEnvoiMail(std::move(AGestionEnvoiMail)) {}

// Same arguments as the WS-Federation sequence. CSC_DelegationAuthentification is shared by CAS,
// WS-Federation and SAML, so the performer cannot tell these three apart.
TLogueurCompletClientModeAdministratifSaml::TLogueurCompletClientModeAdministratifSaml(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IGestionEnvoiMail> AGestionEnvoiMail)
    : TLogueurComplet(std::make_unique<TLogueurElementaireClientModeAdministratif>(
          AGestionBaseUTI, nullptr, false, CSC_DelegationAuthentification, AGestionEnvoiMail)),
      FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FGestionEnvoiMail(std::move(AGestionEnvoiMail)) {}

namespace {

// The administration mode only, for any of AGenres.
bool ModeAdministratifPour(std::initializer_list<TypeGenreApplicationQuorlane> AGenres,
                           TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin) {
  // Both conditions must hold: with {KAP_Client}, a KAP_Client in ML_ModeAdministratif gives true,
  // while KAP_Relais in that mode, or KAP_Client in another mode, gives false. An empty list would
  // give false for every kind.
  return AModeDeLogin == ML_ModeAdministratif &&
         std::find(AGenres.begin(), AGenres.end(), AGenreClient) != AGenres.end();
}

// Shared by the standard and automatic sequences so that both cover the same servers; a kind added
// here is answered by both. KAP_ServeurDonnees must stay out, as it has its own pair and would
// otherwise be answered twice. The list is a namespace-scope object, so its elements live as long
// as the program.
constexpr std::initializer_list<TypeGenreApplicationQuorlane> kServeursSecondaires = {
    KAP_Relais, KAP_ServeurHttp, KAP_ServiceWeb, KAP_ClientEchangeData};
// One administration kind for the data server and for each secondary server, plus the controller's
// own. A new kind of server needs its console added here to be able to log in.
constexpr std::initializer_list<TypeGenreApplicationQuorlane> kClientsAdministration = {
    KAP_AdminServeurDonnees, KAP_AdminRelais,     KAP_AdminServeurHttp,
    KAP_AdminControleur,     KAP_AdminServiceWeb, KAP_AdminClientEchangeData};

}  // namespace

// The CAS, WS-Federation, SAML and token sequences give the same answer to the same request, so
// this test cannot choose among them; a manager should hold only one of the five.
bool TLogueurCompletClientModeAdministratifQuorlane::EstConcernePar(TypeGenreApplicationQuorlane AGenreClient,
                                                                    TypeModeDeLogin AModeDeLogin,
                                                                    TypeMethodeDeLogin /*AMethodeDeLogin*/) {
  return ModeAdministratifPour({KAP_Client}, AGenreClient, AModeDeLogin);
}

bool TLogueurCompletClientModeAdministratifCas::EstConcernePar(TypeGenreApplicationQuorlane AGenreClient,
                                                               TypeModeDeLogin AModeDeLogin,
                                                               TypeMethodeDeLogin /*AMethodeDeLogin*/) {
  return ModeAdministratifPour({KAP_Client}, AGenreClient, AModeDeLogin);
}

bool TLogueurCompletClientModeAdministratifWsFed::EstConcernePar(TypeGenreApplicationQuorlane AGenreClient,
                                                                 TypeModeDeLogin AModeDeLogin,
                                                                 TypeMethodeDeLogin /*AMethodeDeLogin*/) {
  return ModeAdministratifPour({KAP_Client}, AGenreClient, AModeDeLogin);
}

bool TLogueurCompletClientModeAdministratifSaml::EstConcernePar(TypeGenreApplicationQuorlane AGenreClient,
                                                                TypeModeDeLogin AModeDeLogin,
                                                                TypeMethodeDeLogin /*AMethodeDeLogin*/) {
  return ModeAdministratifPour({KAP_Client}, AGenreClient, AModeDeLogin);
}

// The method is part of the test because the automatic sequence covers the same kind and mode:
// KAP_ServeurDonnees with ML_Standard is answered here, with ML_ServiceAuto by the other. Any
// other method is answered by neither.
bool TLogueurCompletServeurMethodeStandardQuorlane::EstConcernePar(TypeGenreApplicationQuorlane AGenreClient,
                                                                   TypeModeDeLogin AModeDeLogin,
                                                                   TypeMethodeDeLogin AMethodeDeLogin) {
  return AMethodeDeLogin == ML_Standard && ModeAdministratifPour({KAP_ServeurDonnees}, AGenreClient, AModeDeLogin);
}

bool TLogueurCompletServeurMethodeAutomatiqueQuorlane::EstConcernePar(TypeGenreApplicationQuorlane AGenreClient,
                                                                      TypeModeDeLogin AModeDeLogin,
                                                                      TypeMethodeDeLogin AMethodeDeLogin) {
  return AMethodeDeLogin == ML_ServiceAuto && ModeAdministratifPour({KAP_ServeurDonnees}, AGenreClient, AModeDeLogin);
}

// The four server sequences never overlap: the kind chooses the family, data or secondary, and the
// method chooses within it. For example, KAP_Relais with ML_Standard comes here only.
bool TLogueurCompletServeurSecondaireMethodeStandardQuorlane::EstConcernePar(TypeGenreApplicationQuorlane AGenreClient,
                                                                             TypeModeDeLogin AModeDeLogin,
                                                                             TypeMethodeDeLogin AMethodeDeLogin) {
  return AMethodeDeLogin == ML_Standard && ModeAdministratifPour(kServeursSecondaires, AGenreClient, AModeDeLogin);
}

// A secondary server using ML_ServiceAuto is identified by its memorised service login, so this
// test must keep to the kinds whose logins the constructor's constant selects.
bool TLogueurCompletServeurSecondaireMethodeAutomatiqueQuorlane::EstConcernePar(
    TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin, TypeMethodeDeLogin AMethodeDeLogin) {
  return AMethodeDeLogin == ML_ServiceAuto && ModeAdministratifPour(kServeursSecondaires, AGenreClient, AModeDeLogin);
}

// The method is ignored, so a console is answered here with any method, whereas a server needs one
// of the two known ones.
bool TLogueurCompletAdminClientControleurQuorlane::EstConcernePar(TypeGenreApplicationQuorlane AGenreClient,
                                                                  TypeModeDeLogin AModeDeLogin,
                                                                  TypeMethodeDeLogin /*AMethodeDeLogin*/) {
  return ModeAdministratifPour(kClientsAdministration, AGenreClient, AModeDeLogin);
}

bool TLogueurCompletParTokenClientModeAdministratif::EstConcernePar(TypeGenreApplicationQuorlane AGenreClient,
                                                                    TypeModeDeLogin AModeDeLogin,
                                                                    TypeMethodeDeLogin /*AMethodeDeLogin*/) {
  return ModeAdministratifPour({KAP_Client}, AGenreClient, AModeDeLogin);
}

}  // namespace ql
