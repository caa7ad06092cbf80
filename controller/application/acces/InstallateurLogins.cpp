/*
 * Assembles everything that decides whether a login or a connection is accepted. The shared pieces
 * come first (remembered logins, login events, gateway callbacks, login data), because the five
 * login managers built next receive them. Each manager is given its login sequences and then
 * registered in the dictionary, where InstallerServicesDistants looks it up, so that installer has
 * to run after this one. The TCP blacklist comes last: its settings are filled field by field,
 * moved into it, and it is then subscribed to the connector's service and to the interlocutor.
 */
#include "controller/application/acces/InstallateurLogins.h"

#include "comm/blacklistage/BlackListageServeurTCP.h"
#include "comm/blacklistage/GestionLogBlackListage.h"
#include "comm/blacklistage/I_BlackListageServeurTCP.h"
#include "comm/blacklistage/StockageParametresSecurite.h"
#include "controller/logins/partoken/GestionnaireLoginServeurParTokenCastellan.h"
#include "controller/logins/cas/GestionnaireLoginServeurCAS.h"
#include "controller/logins/GestionnaireLoginServeurQuorlane.h"
#include "controller/logins/GestionnairesLoginServeur.h"
#include "controller/logins/I_GestionnairesLoginServeur.h"
#include "controller/logins/I_MemorisationLoginsServices.h"
#include "controller/logins/LogueursCompletsControleur.h"
#include "controller/logins/MemorisationLoginsServices.h"
#include "framework/application/Type_OptionsCommunProduits.h"

namespace ql {

TPorteeEnregistrements InstallerLogins(TContexteInstallationControleur& AContexte) {
  TComposantsControleur& composants = AContexte.Composants;
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  // Added before any registration, so it runs last when the scope is undone: the two component
  // fields are released after the managers have left the dictionary. It captures the components by
  // reference, so they must outlive the scope.
  portee.AuRetrait([&composants] {
    composants.FGestionDonneesLogin = nullptr;
    composants.FGestionCallbackPasserellesLogin = nullptr;
  });
  // Kept in a local because the same object is used twice more below, by the two automatic
  // Quorlane sequences.
  const IPtr<IMemorisationLoginsServices> memorisation =
      Creer<TMemorisationLoginsServices>(AContexte.Prendre<siPersistance>());
  portee.Enregistrer(IMemorisationLoginsServices::IID, memorisation);
  // The context must be given the events object before it can be taken back: the registration just
  // below, the managers and the blacklist settings all use this one instance.
  AContexte.Donner<siEvenementsLogin>(Creer<TGestionEvenementsLogin>());
  portee.Enregistrer(IGestionEvenementsLogin::IID, AContexte.Prendre<siEvenementsLogin>());
  // The store joins the interlocutor's subscribers, so that a gateway's
  // callback goes with the gateway's connection.
  composants.FGestionCallbackPasserellesLogin =
      Creer<TGestionCallbackPasserellesLogin>(IPtr<IInterlocuteur>(composants.FInterlocuteur),
                                              composants.FInterlocuteur->GetAbonnes());
  // InstallerServicesDistants reads this field again for the CAS, WS-Federation and SAML login
  // services, so the CAS manager below and those services work on the same object.
  composants.FGestionDonneesLogin = Creer<TGestionDonneesLogin>();
  const IPtr<TGestionBaseUtilisateurs>& base = AContexte.Prendre<siBaseUtilisateurs>();
  const IPtr<IGestionEnvoiMail>& envoiMail = AContexte.Prendre<siEnvoiMail>();
  const IPtr<IGestionEvenementsLogin>& evenements = AContexte.Prendre<siEvenementsLogin>();
  // This and the next line name the component fields themselves, not copies. The callback store
  // therefore has to stay in its field until the last manager is built.
  const IPtr<IGestionCallbackPasserellesLogin>& passerelles = composants.FGestionCallbackPasserellesLogin;
  const IPtr<ICustomJournal>& jetons = composants.FJournalGestionJetons;
  // Read once, at installation. The administrative sequences of the CAS and Quorlane managers
  // receive it; those of WS-Federation, SAML and the token login do not.
  const bool autoriserSPRSeul = OptionsCommunProduits().ModeDemoServeurHTTP;
  // Makes a new check at each call, so the CAS, WS-Federation, Quorlane and SAML managers each own
  // a separate one. It captures the locals by reference and must not be kept beyond this function.
  const auto intervention = [&] {
    return Creer<TInterventionAutoriseLoginKX>(base, AContexte.Prendre<siHebergement>());
  };
  // Of the five managers, this is the one that also takes the interlocutor and the shared login
  // data.
  const IPtr<TGestionnaireLoginServeurCAS> cas = Creer<TGestionnaireLoginServeurCAS>(
      IPtr<IInterlocuteur>(composants.FInterlocuteur), passerelles, base, evenements, jetons,
      AContexte.Prendre<siDelegation>(), AContexte.Prendre<siSessions>(), composants.FGestionDonneesLogin);
  cas->SetInterventionAutoriseLogin(intervention());
  cas->AjouterLogueur(std::make_unique<TLogueurCompletClientModeAdministratifCas>(base, autoriserSPRSeul, envoiMail));
  portee.Enregistrer(IGestionnaireLoginServeurCAS::IID, cas);
  const IPtr<TGestionnaireLoginServeurWsFed> wsFed = Creer<TGestionnaireLoginServeurWsFed>(
      passerelles, base, evenements, jetons, AContexte.Prendre<siDelegation>(), AContexte.Prendre<siSessions>());
  wsFed->SetInterventionAutoriseLogin(intervention());
  wsFed->AjouterLogueur(std::make_unique<TLogueurCompletClientModeAdministratifWsFed>(base, envoiMail));
  portee.Enregistrer(IGestionnaireLoginServeurWsFed::IID, wsFed);
  const IPtr<TGestionnaireLoginServeurQuorlane> quorlane =
      Creer<TGestionnaireLoginServeurQuorlane>(passerelles, base, evenements, jetons, AContexte.Prendre<siSessions>());
  quorlane->SetInterventionAutoriseLogin(intervention());
  quorlane->AjouterLogueur(
      std::make_unique<TLogueurCompletClientModeAdministratifQuorlane>(base, nullptr, autoriserSPRSeul, envoiMail));
  quorlane->AjouterLogueur(std::make_unique<TLogueurCompletServeurMethodeStandardQuorlane>(base, nullptr));
  // The automatic sequences, here and for the secondary server, take the remembered logins; their
  // standard counterparts do not.
  quorlane->AjouterLogueur(
      std::make_unique<TLogueurCompletServeurMethodeAutomatiqueQuorlane>(base, nullptr, memorisation));
  quorlane->AjouterLogueur(std::make_unique<TLogueurCompletServeurSecondaireMethodeStandardQuorlane>(base, nullptr));
  quorlane->AjouterLogueur(
      std::make_unique<TLogueurCompletServeurSecondaireMethodeAutomatiqueQuorlane>(base, nullptr, memorisation));
  quorlane->AjouterLogueur(std::make_unique<TLogueurCompletAdminClientControleurQuorlane>(base, nullptr));
  portee.Enregistrer(IGestionnaireLoginServeurQuorlane::IID, quorlane);
  const IPtr<TGestionnaireLoginServeurParTokenCastellan> parToken = Creer<TGestionnaireLoginServeurParTokenCastellan>(
      passerelles, base, evenements, jetons, AContexte.Prendre<siSessions>());
  parToken->AjouterLogueur(std::make_unique<TLogueurCompletParTokenClientModeAdministratif>(base, nullptr));
  portee.Enregistrer(IGestionnaireLoginServeurParTokenCastellan::IID, parToken);
  const IPtr<TGestionnaireLoginServeurSaml> saml = Creer<TGestionnaireLoginServeurSaml>(
      passerelles, base, evenements, jetons, AContexte.Prendre<siDelegation>(), AContexte.Prendre<siSessions>());
  saml->SetInterventionAutoriseLogin(intervention());
  saml->AjouterLogueur(std::make_unique<TLogueurCompletClientModeAdministratifSaml>(base, envoiMail));
  portee.Enregistrer(IGestionnaireLoginServeurSaml::IID, saml);
  TParametresBlackListageServeurTCP parametres;
  parametres.EmplacementFiltre = composants.FRefFiltreSockets;
  parametres.InfoApplication = AContexte.Information;
  parametres.GestionEvenementsLogin = AContexte.Prendre<siEvenementsLogin>();
  // The publication administration must already be in the context, so InstallerPublication has to
  // run before this installer.
  parametres.AbonnesGestionPublication = AContexte.Prendre<siPublication>()->GetAbonnes();
  // The web server is controlled as a server too.
  parametres.ServeursControles = (1u << KAP_ServeurDonnees) | (1u << KAP_ServeurHttp);
  // One bit per application kind: a kind whose value is 3 would set 1u << 3, that is 8. A kind
  // must stay below the bit width of unsigned int for its shift to be defined. KAP_ServeurHttp is
  // in both masks, so the web server is watched as a client and as a server.
  parametres.ClientsControles =
      (1u << KAP_Client) | (1u << KAP_ServeurHttp) | (1u << KAP_ServiceWeb) | (1u << KAP_ClientEchangeData);
  parametres.RepertoireJournaux = AContexte.DossierJournaux;
  parametres.SousRepertoireRapport = String(kSousRepertoireRapportConnexions);
  parametres.CreerStockage = CreateurStockageParametresSecurite(AContexte.Prendre<siPersistance>());
  parametres.CreerRapport = CreateurRapportConnexionsServeurTCP(
      IPtr<IListeFournisseurLogStatistiques>(composants.FListeFournisseursLogStatistiques));
  // The settings are moved from here: any field must be set above this line, and parametres must
  // not be read below it.
  const IPtr<TBlackListageServeurTCP> blackListage = Creer<TBlackListageServeurTCP>(std::move(parametres));
  portee.Enregistrer(IBlackListageServeurTCP::IID, blackListage);
  // The connector must already have its service, since the subscribers are reached straight
  // through it.
  blackListage->AbonnerServiceCommunication(AContexte.Prendre<siConnecteur>()->GetService()->GetAbonnes());
  blackListage->AbonnerInterlocuteur(IPtr<IInterlocuteur>(composants.FInterlocuteur));
  return portee;
}

}  // namespace ql
