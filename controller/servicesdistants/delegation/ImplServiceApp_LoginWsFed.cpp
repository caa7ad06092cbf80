#include "controller/servicesdistants/delegation/ImplServiceApp_LoginWsFed.h"

#include <utility>

#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "controller/delegation/wsfed/ImplDelegationAuthentificationWsFed.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/login/ConfigurationGestionnaireLogin.h"

namespace ql {

TServiceLoginWsFed::TServiceLoginWsFed(TListeProxiesServicesInvocables* AListeProxies,
                                       IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                       IPtr<IInterlocuteur> AInterlocuteur,
                                       IPtr<IGestionnaireLoginServeurWsFed> AGestionnaire,
                                       IPtr<ICustomJournal> AJournal,
                                       IPtr<IGestionDelegationDAuthentification> ADelegation,
                                       IPtr<IGestionDonneesLogin> ADonneesLogin, IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(AListeProxies, std::move(AFournisseurSession), std::move(AInterlocuteur),
                  IPtr<IGestionnaireLoginServeur>(AGestionnaire), std::move(AJournal), std::move(ADonneesLogin),
                  std::move(AHorloge)),
      FGestionnaireWsFed(std::move(AGestionnaire)),
      FDelegation(std::move(ADelegation)),
      FCanaux(FInterlocuteur, FDelegation, u"Ws-Federation", 16 + kTailleMaxJetonDataLogin) {}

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
  if (!FDelegation) return nullptr;
  const TListeDelegations delegations = FDelegation->GetDelegations(dcLourd, TypeProtocolesDelegation{daWsFed});
  if (delegations.empty()) return nullptr;
  TObjetPossede<TConfigurationGestionnaireLoginWsFed> configuration =
      CreerPossede<TConfigurationGestionnaireLoginWsFed>(false);
  for (const IPtr<IDelegationAuthentification>& delegation : delegations) {
    const auto wsFed = Interroger<IDelegationAuthentificationWsFed>(delegation);
    if (!wsFed) continue;
    const IPtr<IParametresDelegationAuthentification> parametres = FDelegation->GetParametres(daWsFed, wsFed->GetId());
    if (!parametres || !parametres->GetActif()) continue;
    TypeUrlDecomposee service;
    String domaine;
    if (service.TrySetUrlComplete(wsFed->GetUrlService())) domaine = service.NomServeur;
    const TypeParamAuthWsFed param = wsFed->GetParamAuthWsFed();
    const TypeAuthentificationControleur alternatif = !param.LoginDirect        ? ac_Jamais
                                                      : param.DirectToutLeTemps ? ac_ToutLeTemps
                                                                                : ac_PasDeReponse;
    configuration->Ajouter(wsFed->GetUrlConnexion(u""), domaine, alternatif, wsFed->GetId(),
                           parametres->GetModesDeLogin());
  }
  return configuration;
}

std::vector<uint8_t> TServiceLoginWsFed::EchangeTLS(const std::vector<uint8_t>& ADonnees, uint32_t& AIdUsage) {
  QL_VERIFIER_SEQUENCE(FSequenceWsFed);
  return FCanaux.Echanger(IdAppelant(), ADonnees, AIdUsage);
}

TypeResultatReponseLogin TServiceLoginWsFed::VerifierJetonSaml(uint32_t AIdUsage,
                                                               std::vector<uint8_t>& ADonneesOpaquesLogin,
                                                               uint8_t& AGenreUtilisateur, uint32_t& AIdUtilisateur,
                                                               std::vector<uint8_t>& ASecretChiffrementChiffre) {
  QL_VERIFIER_SEQUENCE(FSequenceWsFed);
  ASecretChiffrementChiffre.clear();
  AGenreUtilisateur = 0;
  AIdUtilisateur = 0;
  const TGUID appelant = IdAppelant();
  TypeDonneesClientLogin donnees;
  if (!LireDonneesDeLAppelant(ADonneesOpaquesLogin, appelant, donnees)) return RRL_LoginInconnu;
  // Login data that already went through a token are used up.
  if (donnees.IdentUtilisateur != 0 || donnees.Authentifie) {
    BloquerAppelant(appelant);
    return RRL_LoginInconnu;
  }
  std::vector<uint8_t> clair = FCanaux.Prendre(appelant, AIdUsage);
  const TypeDataLoginWsFed data = TypeDataLoginWsFed::Create(clair);
  EffacerOctets(clair);
  if (FJournal)
    FJournal->Ecrire(Format(u"TServiceLoginWsFed.VerifierJetonSaml (IdInterlocuteur=%s, IdParametresDelegation=%s)",
                            appelant.EnTexte(), data.IdParametresDelegation.EnTexte()));
  bool echec = true;
  if (FGestionnaireWsFed)
    echec = FGestionnaireWsFed->ValiderJetonSaml(appelant, donnees.NomCanal, donnees.IdPasserelle, data.JetonSaml,
                                                 donnees.GenreClient, donnees.ModeDeLogin, donnees.GenreBaseDemandee,
                                                 donnees.IdentifiantBase, data.IdParametresDelegation,
                                                 AGenreUtilisateur, AIdUtilisateur);
  const TypeResultatReponseLogin resultat = echec ? RRL_LoginInconnu : RRL_LoginOk;
  if (resultat == RRL_LoginOk) {
    std::vector<uint8_t> secret = EmettreCleCanalAppelant(FInterlocuteur);
    ASecretChiffrementChiffre = ChiffreurAESDepuisSecretChaine(data.JetonSaml.GetValeur())->Chiffrer(secret);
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

uint32_t TServiceLoginWsFed::ValiderJetonSamlPourVerificationUtilisateur(TypeModeDeLogin AModeLogin,
                                                                          const TypeLoginOffusque& AJetonSaml,
                                                                          const TGUID& AIdentifiantDelegation) {
  QL_VERIFIER_SEQUENCE(FSequenceWsFed);
  const IPtr<ISessionUtilisateur> session = GetSession();
  if (!session || !FGestionnaireWsFed) return 0;
  try {
    return FGestionnaireWsFed->ValiderJetonSamlPourVerification(session->GetIdSession(), AJetonSaml, AModeLogin,
                                                                GBD_BasePubliee, u"", AIdentifiantDelegation);
  } catch (const Exception&) {
    // A refused token is in the delegation's journal already.
    return 0;
  }
}

}  // namespace ql
