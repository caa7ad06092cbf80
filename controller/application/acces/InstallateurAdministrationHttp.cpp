/*
 * Brings the HTTP administration from settings to a listening server. The command-line option is
 * applied before the settings are read, so both end in the same test of whether the administration
 * is enabled. The components are then looked up in the dictionary, gathered in two structures and
 * moved into the server object, whose URL is reserved before it starts. A bad option or a refused
 * reservation leaves by exception; a failed start is only recorded as text in the shared
 * components.
 */
#include "controller/application/acces/InstallateurAdministrationHttp.h"

#include "comm/administration/I_GestionAdministrationADistance.h"
#include "comm/administration/I_InfosSurveillanceServeur.h"
#include "comm/administration/I_MessagesServeur.h"
#include "comm/blacklistage/I_BlackListageServeurTCP.h"
#include "comm/http/I_SessionsClientsHttp.h"
#include "controller/administration/I_AdministrationGestionPublication.h"
#include "controller/administration/I_AuxSWGestionDelegations.h"
#include "controller/administration/I_AuxSWUrlTelechargement.h"
#include "controller/delegation/I_VerificateurMetadata.h"
#include "controller/administration/I_GestionParametresServiceWebAdmin.h"
#include "controller/application/InstancierApplication.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/http/AdministrationHttpCastellan.h"
#include "controller/logins/I_MemorisationLoginsServices.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "controller/messagerie/I_GestionnaireEnvoiCourriersHtmlAsync.h"
#include "controller/messagerie/I_StockageParametresInternet.h"
#include "controller/parametres/I_GestionStatistiquesHebergement.h"
#include "controller/parametres/I_InfosHebergement.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "framework/base/Format.h"
#include "framework/configuration/AdminConfigHttp.h"
#include "framework/configuration/LecturePortParametre.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "platform/reseau/Sddl.h"
#include "security/I_PersistanceEmpreinteCertificats.h"
#include "security/blacklistage/I_BlacklistageParLogin.h"
#include "web/http/gestion/GestionServeurHttp.h"

namespace ql {

// The comparison with the blank also takes the control characters below it, such as line ends:
// "Port occupé. \r\n" loses the line feed, the carriage return, the blank and the full stop, and
// gives "Port occupé". A text made only of such characters comes back empty, and full stops inside
// the sentence stay. The parameter is a copy, so the caller's text is unchanged.
String SansPointFinal(String AMessage) {
  while (!AMessage.empty() && (AMessage.back() == u'.' || AMessage.back() <= u' ')) AMessage.pop_back();
  return AMessage;
}

namespace {

// The switch kParametreAdministration: the web administration on, on the
// port that follows, written in the settings file for the next starts too.
void AppliquerOptionAdministration(IGestionParametresServiceWebAdmin& AParametres) {
  // Without the option nothing is written, and the stored settings alone decide whether the
  // administration starts.
  String texte;
  if (!TLigneDeCommande::ValeurParam(kParametreAdministration, texte)) return;
  // Read as 32 bits so that the range test sees the number typed: 70000 is refused here, where a
  // direct conversion to 16 bits would have turned it into 4464. Port 0 is refused too, although
  // the settings themselves may hold it.
  int32_t port = 0;
  if (!TryChaineEnEntier(texte, port) || port < 1 || port > 0xFFFF)
    throw EAdministrationHttpImpossible(Format(InstallateurAdministrationHttp_RS_PortIncorrect_S, texte));
  // Reached only with a valid port, so a refused option changes neither the port nor the enabled
  // state.
  AParametres.SetPortTcp(static_cast<uint16_t>(port));
  AParametres.SetAdministrable(1);
}

// The URL of the administration server is reserved for the account the
// controller runs as (the user in the console, the service's account under
// the service manager) when nobody reserved it: the reservations are kept
// in the data root, which is that account's own.
void ReserverUrlAdministration(const String& APrefixe) {
  // The test is on the prefix alone: a reservation held by another account also ends the method
  // here, and the trouble, if there is one, shows when the server starts.
  TAdminConfigHttp configuration;
  if (configuration.PrefixeUrlDejaReserve(APrefixe)) return;
  TypeReservationUrl reservation;
  reservation.PrefixeUrl = APrefixe;
  // The access descriptor is built for the account running at this moment, so a reservation made
  // under one account does not follow the controller to another.
  reservation.Sddl = Utf8VersString(platform::SddlEcouteUtilisateurCourant());
  try {
    configuration.CreerReservation(reservation);
  } catch (const Exception& e) {
    // Turned into this installer's own exception so that the message names the URL as well as the
    // cause.
    throw EAdministrationHttpImpossible(
        Format(InstallateurAdministrationHttp_RS_ReservationImpossible_SS, APrefixe, e.Message()));
  }
}

}  // namespace

// Returns a scope with nothing to undo when the settings component is absent or the administration
// is off; in both cases no server object is made. Otherwise the scope carries the closing of the
// server. The server is not entered in the dictionary: it is kept in FAdministrationADistance,
// where the rest of the controller finds it.
TPorteeEnregistrements InstallerAdministrationHttp(TContexteInstallationControleur& AContexte) {
  TComposantsControleur& composants = AContexte.Composants;
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  const TDictionnaireExtensions& dictionnaire = AContexte.Dictionnaire;
  // Passing true accepts a missing component and gives a null pointer, hence the test that
  // follows.
  const IPtr<IGestionParametresServiceWebAdmin> parametres = dictionnaire.Get<IGestionParametresServiceWebAdmin>(true);
  if (!parametres) return portee;
  // Must come before the test of GetAdministrable: with the administration off in the settings and
  // the option given, SetAdministrable(1) is what lets the start go on.
  AppliquerOptionAdministration(*parametres);
  if (parametres->GetAdministrable() == 0) return portee;
  const String dossierDonnees = AContexte.Dossiers->GetDossierDonnees();
  const IPtr<IListePersistanceParametresApplicatif> persistances =
      dictionnaire.Get<IListePersistanceParametresApplicatif>(true);
  // Null when the list of settings stores is absent. It is used again at the end to name the
  // settings file in the failure message, which then gets an empty name.
  const IPtr<IPersistanceParametresApplicatif> fichier =
      persistances ? persistances->GetPersistance(NDS_Application) : nullptr;
  TypeExtensionsAdministrationADistanceHttp extensions;
  extensions.FInformationApplication = AContexte.Information;
  extensions.FPersistanceParametresApplicatif = fichier;
  extensions.FGestionSessionsUtilisateurs = dictionnaire.Get<IGestionSessionsUtilisateurs>(true);
  extensions.FInfosSurveillanceApplicatif = dictionnaire.Get<IInfosSurveillanceServeur>(true);
  extensions.FClientSvcMaj = dictionnaire.Get<IClientSvcMaj>(true);
  extensions.FGestionAdministrationADistance = dictionnaire.Get<IGestionAdministrationADistance>(true);
  extensions.FListePersistanceParametresApplicatif = persistances;
  extensions.FGestionNetBaseUtilisateurs = dictionnaire.Get<IGestionNetBaseUtilisateurs>(true);
  extensions.FPersistanceEmpreinteCertificats = dictionnaire.Get<IPersistanceEmpreinteCertificats>(true);
  extensions.FSessionsClientsHttp = dictionnaire.Get<ISessionsClientsHttp>(true);
  extensions.FJournalAdmin = dictionnaire.Get<IAdminJournalEvenement>(true);
  extensions.FGestionParametresServiceWebAdmin = parametres;
  extensions.FListeFournisseursLog = dictionnaire.Get<IListeFournisseurLogStatistiques>(true);
  extensions.FDossierSpecial = AContexte.Dossiers;
  // The lookups below that pass true may leave null members, which are handed on as they are.
  TypeComposantsAdministrationHttpCastellan composantsHttp;
  composantsHttp.GestionDelegation = dictionnaire.Get<IGestionDelegationDAuthentification>(true);
  composantsHttp.AuxSWGestionDelegations = dictionnaire.Get<IAuxSWGestionDelegationsAuthentification>(true);
  composantsHttp.AuxSWGestionCAS = dictionnaire.Get<IAuxSWGestionCAS>(true);
  composantsHttp.AuxSWGestionSaml = dictionnaire.Get<IAuxSWGestionSaml>(true);
  composantsHttp.AuxSWGestionWsFed = dictionnaire.Get<IAuxSWGestionWsFed>(true);
  composantsHttp.VerificateurMetadata = dictionnaire.Get<IVerificateurMetadata>(true);
  composantsHttp.Publication = dictionnaire.Get<IAdministrationGestionPublication>(true);
  composantsHttp.ParametresConnexionClientRiche = dictionnaire.Get<IParametresConnexionClientRiche>(true);
  composantsHttp.EnvoiMail = dictionnaire.Get<IGestionEnvoiMail>(true);
  // The login lock-out is never optional: without it the start fails.
  composantsHttp.BlacklistageParLogin = dictionnaire.Get<IBlacklistageParLogin>(false);
  // A user base replacing the current one is taken from the data root's
  // import folder only.
  TSWGestionUtilisateurs::SetDossierImport(TPath::Combine({dossierDonnees, kNomDossierImportProfils}));
  composantsHttp.ActivationFonctionnalite = dictionnaire.Get<IActivationFonctionnalite>(true);
  composantsHttp.MemorisationLoginsServices = dictionnaire.Get<IMemorisationLoginsServices>(true);
  composantsHttp.BlackListageServeurTCP = dictionnaire.Get<IBlackListageServeurTCP>(true);
  composantsHttp.StockageParametresInternet = dictionnaire.Get<IStockageParametresInternet>(true);
  composantsHttp.EnvoiCourriersHtmlAsync = dictionnaire.Get<IGestionnaireEnvoiCourriersHtmlAsync>(true);
  composantsHttp.InfosHebergement = dictionnaire.Get<IInfosHebergement>(true);
  composantsHttp.GestionBaseBBEE = dictionnaire.Get<IGestionBaseBBEE>(true);
  composantsHttp.ConfigurationGestionBaseBBEE = dictionnaire.Get<IConfigurationGestionBaseBBEE>(true);
  composantsHttp.GestionnaireRepertoire = dictionnaire.Get<IGestionnaireRepertoire>(true);
  composantsHttp.AuxSWUrlTelechargement = dictionnaire.Get<IAuxSWUrlTelechargement>(true);
  composantsHttp.GestionStatistiquesHebergement = dictionnaire.Get<IGestionStatistiquesHebergement>(true);
  // Both structures are moved from here and must not be read afterwards; what follows relies on
  // the locals parametres and fichier instead. The console's journals go under the data folder,
  // while the declaration file is read from the binaries' folder.
  composants.FAdministrationADistance = CreerAdministrationADistanceHttp<TAdministrationHttpCastellan>(
      std::move(extensions), TPath::Combine({dossierDonnees, kDossierJournaux, u"Controleur", u"Console"}) + u"/",
      dictionnaire.Get<INotifieurMessagesServeur>(true),
      TPath::Combine({DossierBinaire(true), u"wwwroot", u"AdministrationControleur", u"Declaration",
                      u"testsMochaControleur.xml"}),
      composants.FJournalEmail, std::move(composantsHttp));
  // Set up as soon as the server object exists, ahead of the reservation, which may throw. The
  // capture designates the component set itself and not the local reference, so it stays usable
  // after the return, provided the set outlives the scope.
  portee.AuRetrait([&composants] {
    // The server is closed before its pointer is dropped; the test covers a pointer already reset
    // elsewhere.
    if (composants.FAdministrationADistance) composants.FAdministrationADistance->Fermer();
    composants.FAdministrationADistance = nullptr;
    composants.FEchecAdministrationHttp.clear();
  });
  // One prefix serves both the reservation and the failure message, so the URL shown to the user
  // is the one that was reserved.
  const String prefixe = TGestionServeurHttp::UrlEcoute(parametres->GetSecurise(), parametres->GetAdresseEcoute(),
                                                       parametres->GetPortTcp(), parametres->GetRacineUrl());
  // A port chosen by the system at each start (0) has no URL to reserve.
  if (parametres->GetPortTcp() != 0) ReserverUrlAdministration(prefixe);
  // A failed start is read from EstActif and GetErreurDemarrage just after the call. The server
  // object is kept even then, so the scope still closes it.
  composants.FAdministrationADistance->Demarrer();
  if (!composants.FAdministrationADistance->EstActif()) {
    // The format puts its own full stop after the cause, hence SansPointFinal: "Port occupé."
    // would otherwise give two in a row before the advice that follows.
    composants.FEchecAdministrationHttp =
        Format(InstallateurAdministrationHttp_RS_DemarrageImpossible_SSS, prefixe,
               SansPointFinal(composants.FAdministrationADistance->GetErreurDemarrage()),
               fichier ? fichier->GetNomFichier() : String());
  }
  return portee;
}

}  // namespace ql
