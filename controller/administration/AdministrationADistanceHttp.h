// TAdministrationADistanceHttp: a remote-administration HTTP server, a
// managed HTTP server (TGestionServeurHttp) that publishes SOAP services.
// Besides the base's, it holds:
// - the exception journal "Exceptions" (daily JSON lines) and the journal
//   list of the server, kept in the settings under "LOGS_" + identifier;
// - the publication parameters read from the web administration settings at
//   each start: secure flag, TCP port, URL root and listen address;
// - the journals "Evenements" (TJournalHttpEvenementsStats, titled
//   "EvenementsConsole", registered with the statistics providers when
//   there are any) and "Traces" (TTraceHttpCommun), in the server's journal
//   folder; neither records a request body nor a credential header's value;
// - the routes: each WSDL name followed by ".wsdl" (public, any case), the
//   program's resource files under "/FichiersRessource/" and the web
//   projects' files as default GET handler; the SOAP handler, made from the
//   first WSDL name's document (the combined one), is the default POST
//   handler once the server exists: a POST to any URL without a route is a
//   SOAP call, checked operation by operation by CreerControleAccesSoap's
//   object (none: every call refused);
// - the hosting console's impersonation: a request naming an
//   administration session ("X-IdSessionAdministrateur") runs under it;
// - a subscriber to its server's notifications: a failure of the server's
//   thread is reported through Signaler with "La console d'administration
//   s'est arretée.".
// Only GET, HEAD and POST are routed.
//
// Signaler (the base's AfficherMessage) writes "<message> - <detail>" to
// the operations journal (category "HIST", status 2) and broadcasts both
// to the server-messages notifier's subscribers; a start that fails goes
// the same way with "Publication impossible".
//
// A derived server gives its routes after these (AjouterTraitements,
// calling this one first) and registers its SOAP services
// (RecenserServicesSoap, after the base's construction steps). Made with
// CreerAdministrationADistanceHttp<T>(...), closed with Fermer() before its
// last reference goes. Main thread only: the server's notifications reach
// the subscriber there too.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "comm/administration/I_GestionAdministrationADistance.h"
#include "comm/administration/I_InfosSurveillanceServeur.h"
#include "comm/administration/I_MessagesServeur.h"
#include "comm/http/I_SessionsClientsHttp.h"
#include "controller/administration/I_GestionParametresServiceWebAdmin.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "framework/traces/I_Journal.h"
#include "security/I_PersistanceEmpreinteCertificats.h"
#include "web/http/ServeurHttp.h"
#include "web/http/gestion/GestionServeurHttp.h"
#include "web/http/soap/I_ControleAccesSoap.h"
#include "web/http/soap/TraitementRequeteSoap.h"

namespace ql {

QL_RESOURCESTRING(AdministrationADistanceHttp_RS_ConsoleArretee, u"La console d'administration s'est arretée.")
QL_RESOURCESTRING(AdministrationADistanceHttp_RS_MessageDetail_SS, u"%s - %s")

// The server's own journals.
inline constexpr char16_t kNomJournalEvenementsAdministrationHttp[] = u"Evenements";
inline constexpr char16_t kTitreJournalEvenementsAdministrationHttp[] = u"EvenementsConsole";
inline constexpr char16_t kNomJournalTracesAdministrationHttp[] = u"Traces";

// The components a remote-administration server needs.
struct TypeExtensionsAdministrationADistanceHttp {
  IPtr<IInformationApplication> FInformationApplication;
  IPtr<IPersistanceParametresApplicatif> FPersistanceParametresApplicatif;
  IPtr<IGestionSessionsUtilisateurs> FGestionSessionsUtilisateurs;
  IPtr<IInfosSurveillanceApplicatif> FInfosSurveillanceApplicatif;
  IPtr<IClientSvcMaj> FClientSvcMaj;
  IPtr<IGestionAdministrationADistance> FGestionAdministrationADistance;
  IPtr<IListePersistanceParametresApplicatif> FListePersistanceParametresApplicatif;
  IPtr<IGestionNetBaseUtilisateurs> FGestionNetBaseUtilisateurs;
  IPtr<IPersistanceEmpreinteCertificats> FPersistanceEmpreinteCertificats;
  IPtr<ISessionsClientsHttp> FSessionsClientsHttp;
  IPtr<IAdminJournalEvenement> FJournalAdmin;
  IPtr<ICustomJournal> FJournalApplication;
  IPtr<IGestionParametresServiceWebAdmin> FGestionParametresServiceWebAdmin;
  IPtr<IListeFournisseurLogStatistiques> FListeFournisseursLog;
  IPtr<IDossierSpecial> FDossierSpecial;
};

class TAdministrationADistanceHttp;

// Reports the server's thread failures to the server (the first, second and
// fourth notifications do nothing).
class TAbonneServeurHttpAdministrationADistance : public TImplemente<TObjetInterfacable, IAbonneServeurHttp> {
  QL_CLASSE(TAbonneServeurHttpAdministrationADistance, TObjetInterfacable)

 public:
  explicit TAbonneServeurHttpAdministrationADistance(TAdministrationADistanceHttp& AServeur)
      : TImplemente(true), FServeur(&AServeur) {}

  void TraiterFinInitialisation() override {}
  void TraiterTrace(const String&) override {}
  // Signaler("La console d'administration s'est arretée.", AErreur), but
  // while the server starts: a start that fails is signalled as such.
  void TraiterErreur(const String& AErreur) override;
  void TraiterArret(int32_t) override {}

  // The server is going: later notifications are dropped.
  void Oublier() { FServeur = nullptr; }

 private:
  TAdministrationADistanceHttp* FServeur;
};

class TAdministrationADistanceHttp : public TGestionServeurHttp {
  QL_CLASSE(TAdministrationADistanceHttp, TGestionServeurHttp)

 public:
  // ANomsServices: the WSDL names, the first being the combined document's.
  // AParametresServeur: the HTTP server's configuration folders and bounds
  // (the machine's by default). Raises when a WSDL name has no document
  // among the program's resources (while the routes are declared).
  TAdministrationADistanceHttp(String AIdentifiant, TypeExtensionsAdministrationADistanceHttp AExtensions,
                               String ADossierJournaux, IPtr<INotifieurMessagesServeur> ANotifieurMessagesServeur,
                               std::vector<TypeProjetHttp> AProjets, String AEspaceDeNoms, String APrefixeActionSoap,
                               std::vector<String> ANomsServices, platform::TParametresServeurHttp AParametresServeur = {});

  // Writes "AMessage - ADetail" (ADetail alone without a message) to the
  // operations journal under "HIST" with status 2, and broadcasts ADetail
  // and AMessage to the server-messages notifier's subscribers.
  void Signaler(const String& AMessage, const String& ADetail);

  // The base's start; meanwhile the server's failures are the start's own.
  void Demarrer() override;
  bool DemarrageEnCours() const { return FDemarrageEnCours; }
  // The first line of what the last start that failed signalled; empty
  // after a start that succeeded.
  const String& GetErreurDemarrage() const { return FErreurDemarrage; }

  // The folder of the journals, which the server's folder is made in.
  using TGestionServeurHttp::GetDossierJournaux;
  const TypeExtensionsAdministrationADistanceHttp& GetExtensions() const { return FExtensions; }
  const String& GetEspaceDeNoms() const { return FEspaceDeNoms; }
  const String& GetPrefixeActionSoap() const { return FPrefixeActionSoap; }
  const std::vector<String>& GetNomsServices() const { return FNomsServices; }
  const IPtr<INotifieurMessagesServeur>& GetNotifieurMessagesServeur() const { return FNotifieurMessagesServeur; }
  // The subscriber while the server exists.
  const IPtr<TAbonneServeurHttpAdministrationADistance>& GetAbonneServeur() const { return FAbonneServeur; }

 protected:
  ~TAdministrationADistanceHttp() override;

  void AfficherMessage(const String& ATitre, const String& AMessage) override;
  void InitialiserJournaux(const String& ADossierJournaux) override;
  void DeclarerTraitements() override;
  void CreerServeur() override;
  void LibererServeur() override;
  IPtr<IAutorisationJournauxHttp> CreerAutorisationJournaux() override;

  // Who may call which SOAP operation (nil: nobody).
  virtual IPtr<IControleAccesSoap> CreerControleAccesSoap() { return nullptr; }
  // Registers the server's SOAP services; called once the base's
  // construction steps are done.
  virtual void RecenserServicesSoap() = 0;

 private:
  friend void ApresConstructionAdministrationADistanceHttp(TAdministrationADistanceHttp& AServeur);

  const TypeExtensionsAdministrationADistanceHttp FExtensions;
  const IPtr<INotifieurMessagesServeur> FNotifieurMessagesServeur;
  const String FEspaceDeNoms;
  const String FPrefixeActionSoap;
  const std::vector<String> FNomsServices;
  IPtr<IFournisseurLogStatistiques> FJournalEvenements;
  // Made with the routes, handed to the dispatcher as the default POST
  // handler when the server is created.
  std::unique_ptr<TTraitementRequeteSoap> FTraitementSoap;
  IPtr<TAbonneServeurHttpAdministrationADistance> FAbonneServeur;
  bool FDemarrageEnCours = false;
  String FErreurDemarrage;
};

// Creates a remote-administration server of class T: the base's steps
// (CreerServeurHttpGere), then the registration of its SOAP services.
template <class T, class... TArgs>
IPtr<T> CreerAdministrationADistanceHttp(TArgs&&... AArgs) {
  IPtr<T> serveur = CreerServeurHttpGere<T>(std::forward<TArgs>(AArgs)...);
  ApresConstructionAdministrationADistanceHttp(*serveur);
  return serveur;
}

void ApresConstructionAdministrationADistanceHttp(TAdministrationADistanceHttp& AServeur);

}  // namespace ql
