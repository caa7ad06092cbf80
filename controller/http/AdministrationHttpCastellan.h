// TAdministrationHttpCastellan: the controller's administration HTTP server,
// "WebAdminControleur", under the root "/kx/administration/controleur"
// (written to the web administration settings when the server is made). It
// serves, besides the remote-administration server's routes (the WSDL
// documents, the resource files, the web files and the SOAP endpoint):
// - "ParamClient.pchp", the rich client's connection file (public);
// - "uploadfichier" (POST), the merge of a posted user base, for a
//   super administrator's session only (403 otherwise, body unread);
// - "download/configurationWsFed.xml", the WS-Federation metadata (public);
//   "download/configurationSaml.xml" has no handler yet and answers as a
//   missing file does;
// - the journal pages of the server base ("log.html"...), for a super
//   administrator's session only;
// - "index.html", the console page, titled "Console d'Administration du
//   controleur" (public);
// - in debug mode only, the browser test harness pages ("/testsmocha"...,
//   controller/web/TraitementRequeteTestsMocha.h) over the test project's
//   declaration AFichierProjetTests;
// - the web project "WebAdminControleur" (its debug main file
//   "wwwroot/AdministrationControleur/Declaration/main.xml" beside the
//   program), declared once its production declaration is among the
//   program's resources, or in debug mode.
// Every other route is refused unless its handler is public. Its journals
// are those of the remote-administration server, in the folder of the
// console's journals joined with "WebAdminControleur"; the mail journal
// joins its journal list. Its SOAP services take their components when it
// is made, from the extension record and the components below: one a
// registered service requires and lacks ("Extension non recensée %s") fails
// the making.
//
//   auto serveur = CreerAdministrationADistanceHttp<TAdministrationHttpCastellan>(
//       extensions, dossierJournauxConsole, notifieur, fichierProjetTests, journalEmail, composants);
//   serveur->Demarrer();  // a failure is journalled and signalled, never raised
//   ...
//   serveur->Fermer();
//
// Main thread only.
#pragma once

#include <memory>

#include "controller/administration/AdministrationADistanceHttp.h"
#include "comm/blacklistage/I_BlackListageServeurTCP.h"
#include "controller/administration/I_AdministrationGestionPublication.h"
#include "controller/administration/I_AuxSWGestionDelegations.h"
#include "controller/administration/I_AuxSWUrlTelechargement.h"
#include "controller/delegation/I_VerificateurMetadata.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "controller/parametres/I_GestionStatistiquesHebergement.h"
#include "controller/parametres/I_InfosHebergement.h"
#include "controller/messagerie/I_GestionnaireEnvoiCourriersHtmlAsync.h"
#include "controller/messagerie/I_StockageParametresInternet.h"
#include "controller/parametres/I_ParametresConnexionClientRiche.h"
#include "controller/soap/SWInvokableClass.h"
#include "security/blacklistage/I_BlacklistageParLogin.h"
#include "controller/logins/I_MemorisationLoginsServices.h"
#include "controller/messagerie/I_GestionBaseBBEE.h"
#include "controller/parametres/I_GestionnaireRepertoire.h"
#include "web/http/I_ActivationFonctionnalite.h"

namespace ql {

// What the controller's routes need beside the extension record.
struct TypeComposantsAdministrationHttpCastellan {
  IPtr<IGestionDelegationDAuthentification> GestionDelegation;
  // The delegation ports' auxiliaries and the metadata fetcher (optional:
  // their ports then answer "Action non supportée").
  IPtr<IAuxSWGestionDelegationsAuthentification> AuxSWGestionDelegations;
  IPtr<IAuxSWGestionCAS> AuxSWGestionCAS;
  IPtr<IAuxSWGestionSaml> AuxSWGestionSaml;
  IPtr<IAuxSWGestionWsFed> AuxSWGestionWsFed;
  IPtr<IVerificateurMetadata> VerificateurMetadata;
  // The publication of the user base and the heavy clients' outside
  // address, offered to the SOAP services.
  IPtr<IAdministrationGestionPublication> Publication;
  IPtr<IParametresConnexionClientRiche> ParametresConnexionClientRiche;
  // Offered to the SOAP services: the mail sending (required by the port
  // GestionUtilisateurs) and the blacklisting by login (optional).
  IPtr<IGestionEnvoiMail> EnvoiMail;
  IPtr<IBlacklistageParLogin> BlacklistageParLogin;
  // Read by the SOAP services.
  IPtr<IActivationFonctionnalite> ActivationFonctionnalite;
  IPtr<IMemorisationLoginsServices> MemorisationLoginsServices;
  // The TCP blacklisting, required by the port ParametresSecurite.
  IPtr<IBlackListageServeurTCP> BlackListageServeurTCP;
  // The internet settings store (required by the port ParametresMessagerie)
  // and the background mail sender (optional).
  IPtr<IStockageParametresInternet> StockageParametresInternet;
  IPtr<IGestionnaireEnvoiCourriersHtmlAsync> EnvoiCourriersHtmlAsync;
  // The hosting information, written by the port InfosHebergement (optional).
  IPtr<IInfosHebergement> InfosHebergement;
  // The sent-mail base, its settings and the configured directories, for the
  // port BaseBBEE (optional: "Action non supportée" without them).
  IPtr<IGestionBaseBBEE> GestionBaseBBEE;
  IPtr<IConfigurationGestionBaseBBEE> ConfigurationGestionBaseBBEE;
  IPtr<IGestionnaireRepertoire> GestionnaireRepertoire;
  // The client-installation addresses, required by the port UrlTelechargement.
  IPtr<IAuxSWUrlTelechargement> AuxSWUrlTelechargement;
  // The hosting statistics export, required by the port GestionStatistiques.
  IPtr<IGestionStatistiquesHebergement> GestionStatistiquesHebergement;
};

class TAdministrationHttpCastellan final : public TAdministrationADistanceHttp {
  QL_CLASSE(TAdministrationHttpCastellan, TAdministrationADistanceHttp)

 public:
  static constexpr char16_t kIdentifiant[] = u"WebAdminControleur";
  static constexpr char16_t kRacineUrl[] = u"/kx/administration/controleur";
  // The route that has no handler yet.
  static constexpr char16_t kUrlConfigurationSaml[] = u"download/configurationSaml.xml";

  // ADossierJournaux: the console's journals ("Journaux/Controleur/Console/"
  // under the data root); AFichierProjetTests: the declaration of the
  // browser tests, used in debug mode. The web administration settings of
  // AExtensions get the root.
  TAdministrationHttpCastellan(TypeExtensionsAdministrationADistanceHttp AExtensions, String ADossierJournaux,
                               IPtr<INotifieurMessagesServeur> ANotifieurMessagesServeur,
                               String AFichierProjetTests, IPtr<ICustomJournal> AJournalEmail,
                               TypeComposantsAdministrationHttpCastellan AComposants,
                               platform::TParametresServeurHttp AParametresServeur = {});

  const String& GetFichierProjetTests() const { return FFichierProjetTests; }

  // The WSDL names of the services whose document the program holds, the
  // combined one first.
  [[nodiscard]] static std::vector<String> NomsWsdlPublies();

 protected:
  // Unregisters the SOAP services first.
  ~TAdministrationHttpCastellan() override;

  void InitialiserJournaux(const String& ADossierJournaux) override;
  void DeclarerTraitements() override;
  void RecenserServicesSoap() override;
  IPtr<IControleAccesSoap> CreerControleAccesSoap() override;

 private:
  const String FFichierProjetTests;
  const IPtr<ICustomJournal> FJournalEmail;
  const TypeComposantsAdministrationHttpCastellan FComposants;
  // The components of the SOAP services this server registers.
  TComposantsServicesSoap FComposantsServicesSoap;
};

}  // namespace ql
