/*
 * Logs a heavy client in with a SAML response that arrives through a TLS channel carried by the
 * service's own calls. EchangeTLS moves the channel forward, and VerifierJetonSaml has the base
 * class take the decrypted bytes, which are parsed here and handed to FGestionnaireSaml. The
 * manager's outcome goes back to the base class, which renews the login data and, on success, the
 * channel's key. A separate check serves users who already have a session and uses neither channel
 * nor login data.
 */
#include "controller/servicesdistants/delegation/ServiceLoginSaml.h"

#include <utility>

#include "controller/delegation/saml/DelegationAuthentificationSaml.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "security/login/ConfigurationGestionnaireLogin.h"

namespace ql {

QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceLoginSaml)

TServiceLoginSaml::TServiceLoginSaml(TListeProxiesServicesInvocables* AListeProxies,
                                     IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                     IPtr<IInterlocuteur> AInterlocuteur,
                                     IPtr<IGestionnaireLoginServeurSaml> AGestionnaire, IPtr<ICustomJournal> AJournal,
                                     IPtr<IGestionDelegationDAuthentification> ADelegation,
                                     IPtr<IGestionDonneesLogin> ADonneesLogin, IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(AListeProxies, std::move(AFournisseurSession), std::move(AInterlocuteur),
                  IPtr<IGestionnaireLoginServeur>(AGestionnaire), std::move(AJournal), std::move(ADelegation),
                  std::move(ADonneesLogin), std::move(AHorloge), u"SAML", kTailleMaxDataLoginSaml),
      FGestionnaireSaml(std::move(AGestionnaire)) {}

// The login steps, SeLoguer and SeDeloguer each take their own options, set before the proxy is
// created from the description. A method renamed in the interface must be renamed in these texts
// as well, since they are resolved at run time.
void TServiceLoginSaml::DeclarerProxies() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceLoginSaml>();
  for (const char16_t* nom : {u"InitialiserLogin", u"EchangeTLS", u"VerifierJetonSaml"})
    info->MethodeParNom(nom)->AutorisationsSpeciales = kOptionsEtapesServiceLogin;
  info->MethodeParNom(u"SeLoguer")->AutorisationsSpeciales = kOptionsSeLoguerServiceLogin;
  info->MethodeParNom(u"SeDeloguer")->AutorisationsSpeciales = kOptionsSeDeloguerServiceLogin;
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTousTypesClients, false));
}

TObjetPossede<TConfigurationGestionnaireLogin> TServiceLoginSaml::GetConfiguration() {
  QL_VERIFIER_SEQUENCE(FSequenceSaml);
  // Returns null when there is no holder or no matching delegation. If delegations exist but all
  // are inactive, the result is a configuration without entries, so callers must handle both
  // forms.
  return ConfigurationDesDelegations<TConfigurationGestionnaireLoginSaml, IDelegationAuthentificationSaml>(
      daSAML, [](IDelegationAuthentificationSaml& ADelegation) {
        // These values are read for active delegations alone, because the template skips the
        // others before calling the lambda. With both flags true the entry gets ac_ToutLeTemps;
        // with LoginDirect alone, ac_PasDeReponse.
        return TEntreeLogin{ADelegation.GetUrlRedirection(u""), ADelegation.GetLoginDirect(),
                            ADelegation.GetLoginDirectToutLeTemps()};
      });
}

std::vector<uint8_t> TServiceLoginSaml::EchangeTLS(const std::vector<uint8_t>& ADonnees, uint32_t& AIdUsage) {
  QL_VERIFIER_SEQUENCE(FSequenceSaml);
  // AIdUsage is passed on by reference, so a number set by the channel code reaches the client,
  // which must give it back to VerifierJetonSaml.
  return EchangerDansCanal(ADonnees, AIdUsage);
}

TypeResultatReponseLogin TServiceLoginSaml::VerifierJetonSaml(uint32_t AIdUsage,
                                                              std::vector<uint8_t>& ADonneesOpaquesLogin,
                                                              uint8_t& AGenreUtilisateur, uint32_t& AIdUtilisateur,
                                                              std::vector<uint8_t>& ASecretChiffrementChiffre) {
  QL_VERIFIER_SEQUENCE(FSequenceSaml);
  return VerifierJeton(
      AIdUsage, ADonneesOpaquesLogin, AGenreUtilisateur, AIdUtilisateur, ASecretChiffrementChiffre,
      [&](const TGUID& AAppelant, const TypeDonneesClientLogin& ADonnees, const std::vector<uint8_t>& AClair,
          uint8_t& AGenre, uint32_t& AId) {
        // The bytes are parsed before anything else is done with them; if this throws, the manager
        // is not called and VerifierJeton wipes the bytes on the way out.
        const TypeDataLoginSaml data = TypeDataLoginSaml::Create(AClair);
        // The journal is optional. The entry names the caller and the configuration, and leaves
        // out the response and its signature.
        if (FJournal)
          FJournal->Ecrire(
              Format(u"TServiceLoginSaml.VerifierJetonSaml (IdInterlocuteur=%s, IdParametresDelegation=%s)",
                     AAppelant.EnTexte(), data.IdParametresDelegation.EnTexte()));
        // Begins as a refusal, which stands when there is no manager. The key text is the response
        // alone: the client must derive its key from Reponse, without Signature or SigAlg, to
        // decipher the secret.
        TValidationJeton validation{RRL_LoginInconnu, data.Reponse};
        // The manager's result is kept as it is, so a refusal other than RRL_LoginInconnu also
        // reaches the client. Anything but RRL_LoginOk makes VerifierJeton clear the user and
        // withhold the secret.
        if (FGestionnaireSaml)
          validation.Resultat = FGestionnaireSaml->SeLoguerParJetonSaml(
              AAppelant, ADonnees.NomCanal, ADonnees.IdPasserelle, data.Reponse, data.Signature, data.SigAlg,
              ADonnees.GenreClient, ADonnees.ModeDeLogin, ADonnees.GenreBaseDemandee, ADonnees.IdentifiantBase,
              data.IdParametresDelegation, AGenre, AId);
        return validation;
      });
}

uint32_t TServiceLoginSaml::ValiderJetonSamlPourVerificationUtilisateur(TypeModeDeLogin AModeLogin,
                                                                         const TypeLoginOffusque& AJetonSaml,
                                                                         const TGUID& AIdentifiantDelegation) {
  QL_VERIFIER_SEQUENCE(FSequenceSaml);
  const IPtr<ISessionUtilisateur> session = GetSession();
  // 0 stands for no user, so callers must treat it as a failed check. Both pointers are tested
  // here because the call below dereferences them.
  if (!session || !FGestionnaireSaml) return 0;
  try {
    // The user comes from the manager's return value, and nothing in this method changes the
    // session or issues a key. An Exception raised for a refused response becomes 0 as well, so
    // the caller cannot tell it from a missing session.
    return FGestionnaireSaml->VerifierJetonSamlPourSession(session->GetIdSession(), AJetonSaml, AModeLogin,
                                                           AIdentifiantDelegation);
  } catch (const Exception&) {
    // A refused response is in the delegation's journal already.
    return 0;
  }
}

}  // namespace ql
