/*
 * Logs a heavy client in with a WS-Federation token that arrives through a TLS channel carried by
 * the service's own calls. The channel number that goes through EchangeTLS is what
 * VerifierJetonSaml later uses to collect the decrypted form data. The base class keeps the
 * channels and checks the login data, while the code here reads the form data and has
 * FGestionnaireWsFed judge the token. A user who already has a session can have a token checked
 * without channel or login data.
 */
#include "controller/servicesdistants/delegation/ImplServiceApp_LoginWsFed.h"

#include <utility>

#include "controller/delegation/wsfed/ImplDelegationAuthentificationWsFed.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "security/login/ConfigurationGestionnaireLogin.h"

namespace ql {

QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceLoginWsFed)

TServiceLoginWsFed::TServiceLoginWsFed(TListeProxiesServicesInvocables* AListeProxies,
                                       IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                       IPtr<IInterlocuteur> AInterlocuteur,
                                       IPtr<IGestionnaireLoginServeurWsFed> AGestionnaire,
                                       IPtr<ICustomJournal> AJournal,
                                       IPtr<IGestionDelegationDAuthentification> ADelegation,
                                       IPtr<IGestionDonneesLogin> ADonneesLogin, IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(AListeProxies, std::move(AFournisseurSession), std::move(AInterlocuteur),
                  IPtr<IGestionnaireLoginServeur>(AGestionnaire), std::move(AJournal), std::move(ADelegation),
                  std::move(ADonneesLogin), std::move(AHorloge), u"Ws-Federation", 16 + kTailleMaxJetonDataLogin),
      FGestionnaireWsFed(std::move(AGestionnaire)) {}

// The special authorisations are set on the description before the proxy is built from it. Methods
// are looked up by text, so the compiler does not notice a name that no longer matches the
// interface. ValiderJetonSamlPourVerificationUtilisateur gets none here; its access level requires
// a session.
void TServiceLoginWsFed::DeclarerProxies() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceLoginWsFed>();
  for (const char16_t* nom : {u"InitialiserLogin", u"EchangeTLS", u"VerifierJetonSaml"})
    info->MethodeParNom(nom)->AutorisationsSpeciales = kOptionsEtapesServiceLogin;
  info->MethodeParNom(u"SeLoguer")->AutorisationsSpeciales = kOptionsSeLoguerServiceLogin;
  info->MethodeParNom(u"SeDeloguer")->AutorisationsSpeciales = kOptionsSeDeloguerServiceLogin;
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTousTypesClients, false));
}

TObjetPossede<TConfigurationGestionnaireLogin> TServiceLoginWsFed::GetConfiguration() {
  QL_VERIFIER_SEQUENCE(FSequenceWsFed);
  // The shared template filters the delegations and fills in the host, Id and login modes; the
  // lambda supplies what differs by protocol. LoginDirect is tested first there, so false with
  // DirectToutLeTemps true still gives ac_Jamais.
  return ConfigurationDesDelegations<TConfigurationGestionnaireLoginWsFed, IDelegationAuthentificationWsFed>(
      daWsFed, [](IDelegationAuthentificationWsFed& ADelegation) {
        const TypeParamAuthWsFed param = ADelegation.GetParamAuthWsFed();
        return TEntreeLogin{ADelegation.GetUrlConnexion(u""), param.LoginDirect, param.DirectToutLeTemps};
      });
}

std::vector<uint8_t> TServiceLoginWsFed::EchangeTLS(const std::vector<uint8_t>& ADonnees, uint32_t& AIdUsage) {
  QL_VERIFIER_SEQUENCE(FSequenceWsFed);
  return EchangerDansCanal(ADonnees, AIdUsage);
}

TypeResultatReponseLogin TServiceLoginWsFed::VerifierJetonSaml(uint32_t AIdUsage,
                                                               std::vector<uint8_t>& ADonneesOpaquesLogin,
                                                               uint8_t& AGenreUtilisateur, uint32_t& AIdUtilisateur,
                                                               std::vector<uint8_t>& ASecretChiffrementChiffre) {
  QL_VERIFIER_SEQUENCE(FSequenceWsFed);
  // The lambda is called during VerifierJeton, once the login data have been accepted, so
  // capturing by reference is enough. AGenre and AId refer to this method's own output parameters;
  // after a refusal VerifierJeton sets them back to 0.
  return VerifierJeton(
      AIdUsage, ADonneesOpaquesLogin, AGenreUtilisateur, AIdUtilisateur, ASecretChiffrementChiffre,
      [&](const TGUID& AAppelant, const TypeDonneesClientLogin& ADonnees, const std::vector<uint8_t>& AClair,
          uint8_t& AGenre, uint32_t& AId) {
        // An exception from here or from the manager leaves through VerifierJeton, which wipes the
        // decrypted bytes and rethrows before any renewed login data are made.
        const TypeDataLoginWsFed data = TypeDataLoginWsFed::Create(AClair);
        if (FJournal)
          FJournal->Ecrire(
              Format(u"TServiceLoginWsFed.VerifierJetonSaml (IdInterlocuteur=%s, IdParametresDelegation=%s)",
                     AAppelant.EnTexte(), data.IdParametresDelegation.EnTexte()));
        // ValiderJetonSaml answers true for a failure. Starting from true turns an absent manager
        // into a refusal, answered as RRL_LoginInconnu.
        bool echec = true;
        if (FGestionnaireWsFed)
          echec = FGestionnaireWsFed->ValiderJetonSaml(
              AAppelant, ADonnees.NomCanal, ADonnees.IdPasserelle, data.JetonSaml, ADonnees.GenreClient,
              ADonnees.ModeDeLogin, ADonnees.GenreBaseDemandee, ADonnees.IdentifiantBase, data.IdParametresDelegation,
              AGenre, AId);
        // The secret is keyed by the very form data the client posted.
        return TValidationJeton{echec ? RRL_LoginInconnu : RRL_LoginOk, data.JetonSaml.GetValeur()};
      });
}

uint32_t TServiceLoginWsFed::ValiderJetonSamlPourVerificationUtilisateur(TypeModeDeLogin AModeLogin,
                                                                          const TypeLoginOffusque& AJetonSaml,
                                                                          const TGUID& AIdentifiantDelegation) {
  QL_VERIFIER_SEQUENCE(FSequenceWsFed);
  const IPtr<ISessionUtilisateur> session = GetSession();
  if (!session || !FGestionnaireWsFed) return 0;
  try {
    // The session's Id takes the place the caller's Id has at login. This call brings no login
    // data to name a database, so GBD_BasePubliee is passed for every check.
    return FGestionnaireWsFed->ValiderJetonSamlPourVerification(session->GetIdSession(), AJetonSaml, AModeLogin,
                                                                GBD_BasePubliee, u"", AIdentifiantDelegation);
  } catch (const Exception&) {
    // A refused token is in the delegation's journal already.
    return 0;
  }
}

}  // namespace ql
