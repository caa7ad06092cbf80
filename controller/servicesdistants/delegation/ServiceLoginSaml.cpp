#include "controller/servicesdistants/delegation/ServiceLoginSaml.h"

#include <utility>

#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "controller/delegation/saml/DelegationAuthentificationSaml.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/login/ConfigurationGestionnaireLogin.h"

namespace ql {

TServiceLoginSaml::TServiceLoginSaml(TListeProxiesServicesInvocables* AListeProxies,
                                     IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                     IPtr<IInterlocuteur> AInterlocuteur,
                                     IPtr<IGestionnaireLoginServeurSaml> AGestionnaire, IPtr<ICustomJournal> AJournal,
                                     IPtr<IGestionDelegationDAuthentification> ADelegation,
                                     IPtr<IGestionDonneesLogin> ADonneesLogin, IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(AListeProxies, std::move(AFournisseurSession), std::move(AInterlocuteur),
                  IPtr<IGestionnaireLoginServeur>(AGestionnaire), std::move(AJournal), std::move(ADonneesLogin),
                  std::move(AHorloge)),
      FGestionnaireSaml(std::move(AGestionnaire)),
      FDelegation(std::move(ADelegation)),
      FCanaux(FInterlocuteur, FDelegation, u"SAML", kTailleMaxDataLoginSaml) {}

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
  if (!FDelegation) return nullptr;
  const TListeDelegations delegations = FDelegation->GetDelegations(dcLourd, TypeProtocolesDelegation{daSAML});
  if (delegations.empty()) return nullptr;
  TObjetPossede<TConfigurationGestionnaireLoginSaml> configuration =
      CreerPossede<TConfigurationGestionnaireLoginSaml>(false);
  for (const IPtr<IDelegationAuthentification>& delegation : delegations) {
    const auto saml = Interroger<IDelegationAuthentificationSaml>(delegation);
    if (!saml) continue;
    const IPtr<IParametresDelegationAuthentification> parametres = FDelegation->GetParametres(daSAML, saml->GetId());
    if (!parametres || !parametres->GetActif()) continue;
    TypeUrlDecomposee service;
    String domaine;
    if (service.TrySetUrlComplete(saml->GetUrlService())) domaine = service.NomServeur;
    const TypeAuthentificationControleur alternatif = !saml->GetLoginDirect()           ? ac_Jamais
                                                      : saml->GetLoginDirectToutLeTemps() ? ac_ToutLeTemps
                                                                                          : ac_PasDeReponse;
    configuration->Ajouter(saml->GetUrlRedirection(u""), domaine, alternatif, saml->GetId(),
                           parametres->GetModesDeLogin());
  }
  return configuration;
}


std::vector<uint8_t> TServiceLoginSaml::EchangeTLS(const std::vector<uint8_t>& ADonnees, uint32_t& AIdUsage) {
  QL_VERIFIER_SEQUENCE(FSequenceSaml);
  return FCanaux.Echanger(IdAppelant(), ADonnees, AIdUsage);
}

TypeResultatReponseLogin TServiceLoginSaml::VerifierJetonSaml(uint32_t AIdUsage,
                                                              std::vector<uint8_t>& ADonneesOpaquesLogin,
                                                              uint8_t& AGenreUtilisateur, uint32_t& AIdUtilisateur,
                                                              std::vector<uint8_t>& ASecretChiffrementChiffre) {
  QL_VERIFIER_SEQUENCE(FSequenceSaml);
  ASecretChiffrementChiffre.clear();
  AGenreUtilisateur = 0;
  AIdUtilisateur = 0;
  const TGUID appelant = IdAppelant();
  TypeDonneesClientLogin donnees;
  if (!LireDonneesDeLAppelant(ADonneesOpaquesLogin, appelant, donnees)) return RRL_LoginInconnu;
  // Login data that already went through a response are used up.
  if (donnees.IdentUtilisateur != 0 || donnees.Authentifie) {
    BloquerAppelant(appelant);
    return RRL_LoginInconnu;
  }
  std::vector<uint8_t> clair = FCanaux.Prendre(appelant, AIdUsage);
  const TypeDataLoginSaml data = TypeDataLoginSaml::Create(clair);
  EffacerOctets(clair);
  if (FJournal)
    FJournal->Ecrire(Format(u"TServiceLoginSaml.VerifierJetonSaml (IdInterlocuteur=%s, IdParametresDelegation=%s)",
                            appelant.EnTexte(), data.IdParametresDelegation.EnTexte()));
  TypeResultatReponseLogin resultat = RRL_LoginInconnu;
  if (FGestionnaireSaml)
    resultat = FGestionnaireSaml->SeLoguerParJetonSaml(
        appelant, donnees.NomCanal, donnees.IdPasserelle, data.Reponse, data.Signature, data.SigAlg,
        donnees.GenreClient, donnees.ModeDeLogin, donnees.GenreBaseDemandee, donnees.IdentifiantBase,
        data.IdParametresDelegation, AGenreUtilisateur, AIdUtilisateur);
  if (resultat == RRL_LoginOk) {
    std::vector<uint8_t> secret = EmettreCleCanalAppelant(FInterlocuteur);
    ASecretChiffrementChiffre = ChiffreurAESDepuisSecretChaine(data.Reponse)->Chiffrer(secret);
    EffacerOctets(secret);
  } else {
    AGenreUtilisateur = 0;
    AIdUtilisateur = 0;
  }
  donnees.GenreUtilisateur = AGenreUtilisateur;
  donnees.IdentUtilisateur = AIdUtilisateur;
  donnees.IdentUtilisateurAnneePublication = AIdUtilisateur;
  donnees.Authentifie = resultat == RRL_LoginOk;
  ADonneesOpaquesLogin = FDonneesLogin->CreerDonneesOpaques(donnees);
  return resultat;
}

uint32_t TServiceLoginSaml::ValiderJetonSamlPourVerificationUtilisateur(TypeModeDeLogin AModeLogin,
                                                                         const TypeLoginOffusque& AJetonSaml,
                                                                         const TGUID& AIdentifiantDelegation) {
  QL_VERIFIER_SEQUENCE(FSequenceSaml);
  const IPtr<ISessionUtilisateur> session = GetSession();
  if (!session || !FGestionnaireSaml) return 0;
  try {
    return FGestionnaireSaml->VerifierJetonSamlPourSession(session->GetIdSession(), AJetonSaml, AModeLogin,
                                                           AIdentifiantDelegation);
  } catch (const Exception&) {
    // A refused response is in the delegation's journal already.
    return 0;
  }
}

}  // namespace ql
