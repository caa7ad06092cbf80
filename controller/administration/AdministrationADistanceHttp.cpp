/*
 * Runs a remote-administration web server on top of the generic managed HTTP server, adding its
 * journals, file and WSDL routes, a SOAP entry point and failure reporting. Declaring the routes
 * prepares the SOAP handler, which creating the server then hands to the dispatcher together with
 * a subscriber for the server's errors. Errors raised during a start are left to the base's own
 * message path, and later ones come through the subscriber; both end in the same reporting method,
 * which writes to the operations journal and broadcasts to the notifier. A flag set around the
 * start tells the two cases apart. SOAP services are registered last, once construction is
 * complete.
 */
#include "controller/administration/AdministrationADistanceHttp.h"

#include <span>
#include <string>
#include <utility>

#include "comm/administration/ImplNotifAS_MessagesServeur.h"
#include "controller/administration/AutorisationJournauxHttpUTI.h"
#include "controller/administration/ImpersonnalisationUtilisateurConsoleHeb.h"
#include "controller/journaux/JournauxHttp.h"
#include "controller/journaux/ListeJournauxHttp.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FluxTexte.h"
#include "web/http/fichiers/TraitementRequeteFichierHttp.h"
#include "web/http/soap/InvocateurSoap.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql {

namespace {

// The journals' options: one file a day, freed with their last reference,
// files of at most 5 MiB, the option 1.
constexpr uint8_t kQuotidienJournauxAdministrationHttp = 1;
constexpr uint8_t kModeDureeJournauxAdministrationHttp = 1;
constexpr int32_t kTailleMaxMoJournauxAdministrationHttp = 5;
constexpr uint8_t kOptionJournauxAdministrationHttp = 1;

// The node name under which the application journal keeps its activation.
constexpr char16_t kNoeudJournalApplicationAdministrationHttp[] = u"LOG_APPLICATION";

// The listen settings of the web administration, read at each start: its
// secure flag, port, listen address and root.
class TParametresPublicationServiceWebAdmin final
    : public TImplemente<TObjetInterfacable, IParametresPublicationServeurHttp> {
 public:
  explicit TParametresPublicationServiceWebAdmin(IPtr<IGestionParametresServiceWebAdmin> AParametres)
      : TImplemente(true), FParametres(std::move(AParametres)) {}

  // The settings object is queried on each call, so a changed port or address is picked up the
  // next time the parameters are asked for. Slashes are stripped from both ends of the root:
  // "/admin/" gives "admin", and "/" gives an empty root.
  void GetParametresEcoute(bool& AChiffre, uint16_t& APortTcp, String& AAdresseEcoute, String& ARacine,
                           String& AComplement, String& ANomMachineLocal) override {
    AChiffre = FParametres->GetSecurise();
    APortTcp = FParametres->GetPortTcp();
    AAdresseEcoute = FParametres->GetAdresseEcoute();
    // The view trimmed below points into this local string, so the string must live until ARacine
    // has received its own copy.
    const String racineUrl = FParametres->GetRacineUrl();
    StringView racine = racineUrl;
    while (!racine.empty() && racine.front() == u'/') racine.remove_prefix(1);
    while (!racine.empty() && racine.back() == u'/') racine.remove_suffix(1);
    ARacine = String(racine);
    // These two have no setting here; clearing them keeps a value the caller had left in its
    // variables from being taken for an answer.
    AComplement.clear();
    ANomMachineLocal.clear();
  }

 private:
  const IPtr<IGestionParametresServiceWebAdmin> FParametres;
};

// The server's journal folder: the journals' folder joined with the
// identifier, with a final separator.
String DossierJournauxServeur(const String& ADossierJournaux, const String& AIdentifiant) {
  return TPath::Make(ADossierJournaux, AIdentifiant) + u"/";
}

// The server's journal list: its exception journal and, when there is one,
// the application journal.
IPtr<IListeJournauxHttp> ListeJournauxAdministrationHttp(const TypeExtensionsAdministrationADistanceHttp& AExtensions,
                                                         const String& AIdentifiant, const String& ADossierJournaux) {
  IPtr<IListeJournauxHttp> liste = CreerListeJournauxHttp(AExtensions.FPersistanceParametresApplicatif, AIdentifiant);
  liste->AjouterJournal(TUtilitaireGestionServeurHttp::InstancierJournalException(
                            DossierJournauxServeur(ADossierJournaux, AIdentifiant)),
                        u"");
  // The query also covers a journal that does not offer the administration interface: the list
  // then holds the exception journal alone.
  if (const IPtr<IAdministrationJournal> application = Interroger<IAdministrationJournal>(AExtensions.FJournalApplication))
    liste->AjouterJournal(application, kNoeudJournalApplicationAdministrationHttp);
  return liste;
}

// The combined WSDL document of the program's resources, its name,
// namespace and action prefix filled in.
String WsdlCombine(StringView ANomService, StringView AEspaceDeNoms, StringView APrefixeActionSoap) {
  const std::span<const uint8_t> octets = RessourceProgramme(String(kPrefixeRessourceWsdl) + String(ANomService));
  TFluxLectureOctets flux(octets.data(), static_cast<int64_t>(octets.size()));
  String wsdl;
  LireTexteFlux(flux, wsdl, TEncoding::UTF8());
  // Each replacement runs over the result of the previous one, so a service name containing one of
  // the later marks would have that mark replaced too.
  wsdl = RemplacerTout(wsdl, kMarqueNomServiceWsdl, ANomService);
  wsdl = RemplacerTout(wsdl, kMarqueEspaceDeNomsWsdl, AEspaceDeNoms);
  return RemplacerTout(wsdl, kMarquePrefixeActionSoapWsdl, APrefixeActionSoap);
}

}  // namespace

// Does nothing once Oublier has cut the link to the server, or while a start is running, since
// AfficherMessage then receives the start's own failure and a second report would double it.
void TAbonneServeurHttpAdministrationADistance::TraiterErreur(const String& AErreur) {
  if (FServeur && !FServeur->DemarrageEnCours())
    FServeur->Signaler(ChargerChaineRessource(AdministrationADistanceHttp_RS_ConsoleArretee), AErreur);
}

// AIdentifiant, ADossierJournaux and AExtensions are each read by several of the base's arguments,
// whose evaluation order is not fixed, so none of them is moved there. AExtensions is moved only
// into FExtensions, which is initialised after the base; from then on the body must use the
// member.
TAdministrationADistanceHttp::TAdministrationADistanceHttp(
    String AIdentifiant, TypeExtensionsAdministrationADistanceHttp AExtensions, String ADossierJournaux,
    IPtr<INotifieurMessagesServeur> ANotifieurMessagesServeur, std::vector<TypeProjetHttp> AProjets,
    String AEspaceDeNoms, String APrefixeActionSoap, std::vector<String> ANomsServices,
    platform::TParametresServeurHttp AParametresServeur)
    : TGestionServeurHttp(AIdentifiant, EnsembleVerbesHttp({kVerbeHttpGet, kVerbeHttpHead, kVerbeHttpPost}),
                          AExtensions.FPersistanceParametresApplicatif, ADossierJournaux, std::move(AProjets), nullptr,
                          Creer<TParametresPublicationServiceWebAdmin>(AExtensions.FGestionParametresServiceWebAdmin),
                          ListeJournauxAdministrationHttp(AExtensions, AIdentifiant, ADossierJournaux),
                          kModeJournauxHttpControles, std::move(AParametresServeur)),
      FExtensions(std::move(AExtensions)),
      FNotifieurMessagesServeur(std::move(ANotifieurMessagesServeur)),
      FEspaceDeNoms(std::move(AEspaceDeNoms)),
      FPrefixeActionSoap(std::move(APrefixeActionSoap)),
      FNomsServices(std::move(ANomsServices)) {
  if (FExtensions.FGestionSessionsUtilisateurs)
    SetImpersonnalisation(Creer<TImpersonnalisationUtilisateurConsoleHeb>(
        FExtensions.FGestionSessionsUtilisateurs, GetDossierJournaux(), FExtensions.FJournalAdmin));
}

TAdministrationADistanceHttp::~TAdministrationADistanceHttp() {
  // The subscriber is reference-counted and may outlive this object, so its raw pointer back must
  // be cleared here.
  if (FAbonneServeur) FAbonneServeur->Oublier();
  if (FJournalEvenements && FExtensions.FListeFournisseursLog)
    FExtensions.FListeFournisseursLog->Retirer(FJournalEvenements);
}

// Called by the factory after the object is fully built, because the registration is a pure
// virtual method that the base constructor could not dispatch to the derived class.
void ApresConstructionAdministrationADistanceHttp(TAdministrationADistanceHttp& AServeur) {
  AServeur.RecenserServicesSoap();
}

void TAdministrationADistanceHttp::Signaler(const String& AMessage, const String& ADetail) {
  if (FExtensions.FJournalAdmin) {
    // For example "Publication impossible" with "port 80" gives "Publication impossible - port
    // 80".
    const String texte = AMessage.empty() ? ADetail : Format(AdministrationADistanceHttp_RS_MessageDetail_SS, AMessage, ADetail);
    FExtensions.FJournalAdmin->AjouterEvenement({String(kCategorieJournalHistorique)}, kStatutJournalErreur, texte);
  }
  if (FNotifieurMessagesServeur) {
    // The journal entry above is already written at this point, so a notifier without an invoker
    // loses only the broadcast. The subscribers receive the detail first, then the message.
    if (const IPtr<IInvocateurMultipleInterface> invocateur = FNotifieurMessagesServeur->GetInvocateur())
      invocateur->InvocateurDe<INotificationMessagesServeur>()->SurAjoutMessage(ADetail, AMessage, false);
  }
}

void TAdministrationADistanceHttp::AfficherMessage(const String& ATitre, const String& AMessage) {
  // Only the first non-empty line of a start is kept, so later messages do not hide the initial
  // cause. "Port 80\r\nDetail" is kept as "Port 80"; a text without a line break is kept whole.
  if (FDemarrageEnCours && FErreurDemarrage.empty())
    FErreurDemarrage = AMessage.substr(0, AMessage.find_first_of(u"\r\n"));
  Signaler(ATitre, AMessage);
}

void TAdministrationADistanceHttp::Demarrer() {
  // The previous error goes before the flag is raised, because AfficherMessage records only into
  // an empty text.
  FErreurDemarrage.clear();
  FDemarrageEnCours = true;
  // Cleared whatever happens (the base raises only when memory runs out).
  const struct TFinDemarrage {
    bool& EnCours;
    ~TFinDemarrage() { EnCours = false; }
  } fin{FDemarrageEnCours};
  TGestionServeurHttp::Demarrer();
}

// ADossierJournaux must end with a separator, as the names are appended directly: "logs/x/" gives
// "logs/x/Evenements/.log".
void TAdministrationADistanceHttp::InitialiserJournaux(const String& ADossierJournaux) {
  const IPtr<TJournalHttpEvenementsStats> evenements = Creer<TJournalHttpEvenementsStats>(
      kNomJournalEvenementsAdministrationHttp, ADossierJournaux + kNomJournalEvenementsAdministrationHttp + u"/.log",
      u"", kTitreJournalEvenementsAdministrationHttp, kQuotidienJournauxAdministrationHttp,
      kModeDureeJournauxAdministrationHttp, kTailleMaxMoJournauxAdministrationHttp, kOptionJournauxAdministrationHttp,
      u"");
  if (FExtensions.FListeFournisseursLog) {
    // The reference is kept only when the journal is registered with the providers, which is how
    // the destructor knows whether there is something to remove.
    FJournalEvenements = IPtr<IFournisseurLogStatistiques>(evenements);
    FExtensions.FListeFournisseursLog->Ajouter(FJournalEvenements);
  }
  GetGestionnaireJournaux().AjouterJournal(IPtr<IJournalHttp>(evenements));
  GetListeJournaux()->AjouterJournal(IPtr<IAdministrationJournal>(evenements), kNomJournalEvenementsAdministrationHttp);

  const IPtr<TTraceHttpCommun> traces = Creer<TTraceHttpCommun>(
      kNomJournalTracesAdministrationHttp, ADossierJournaux + kNomJournalTracesAdministrationHttp + u"/.txt",
      kQuotidienJournauxAdministrationHttp, kModeDureeJournauxAdministrationHttp,
      kTailleMaxMoJournauxAdministrationHttp, kOptionJournauxAdministrationHttp, u"");
  GetGestionnaireJournaux().AjouterJournal(IPtr<IJournalHttp>(traces));
  GetListeJournaux()->AjouterJournal(IPtr<IAdministrationJournal>(traces), kNomJournalTracesAdministrationHttp);
}

void TAdministrationADistanceHttp::DeclarerTraitements() {
  TAiguilleurHttp& aiguilleur = GetAiguilleur();
  for (const String& nom : FNomsServices)
    AjouterLienWsdl(aiguilleur, nom, TTraitementRequeteWsdl::DepuisRessource(nom, FEspaceDeNoms, FPrefixeActionSoap));
  // Without a service name no SOAP handler is made, and CreerServeur then leaves the default POST
  // handler alone.
  if (!FNomsServices.empty()) {
    // The stream reads this string's bytes through a raw pointer, so the string is declared first
    // and outlives it.
    const std::string wsdl = StringVersUtf8(WsdlCombine(FNomsServices.front(), FEspaceDeNoms, FPrefixeActionSoap));
    TFluxLectureOctets flux(reinterpret_cast<const uint8_t*>(wsdl.data()), static_cast<int64_t>(wsdl.size()));
    FTraitementSoap =
        std::make_unique<TTraitementRequeteSoap>(flux, Creer<TInvocateurSoap>(), CreerControleAccesSoap());
  }
  aiguilleur.AjouterFiltre(std::make_unique<TFiltreRequeteFichiersDll>(),
                           std::make_unique<TTraitementRequeteFichiersDll>(&GetConteneurProjets()));
  aiguilleur.SetTraitementParDefaut(GRH_Get,
                                    std::make_unique<TTraitementRequeteFichierHttpPublie>(&GetConteneurProjets()));
  if (TTraitementRequeteConsultationJournalHttp* pages = GetTraitementConsultationJournal())
    pages->AddListeJournaux(GetIdentifiant(), GetListeJournaux());
}

void TAdministrationADistanceHttp::CreerServeur() {
  TGestionServeurHttp::CreerServeur();
  // Made once: the dispatcher keeps it when the server is made again.
  if (FTraitementSoap) GetAiguilleur().SetTraitementParDefaut(GRH_Post, std::move(FTraitementSoap));
  // LibererServeur resets this pointer, so a server made again gets a new subscriber, while a
  // repeated call does not subscribe twice.
  if (!FAbonneServeur) {
    FAbonneServeur = Creer<TAbonneServeurHttpAdministrationADistance>(*this);
    static_cast<void>(AjouterAbonne(IPtr<IAbonneServeurHttp>(FAbonneServeur)));
  }
}

// The subscriber is withdrawn while the server still exists, then cut off from this object in case
// a reference to it remains elsewhere; only then does the base free the server.
void TAdministrationADistanceHttp::LibererServeur() {
  if (FAbonneServeur && GetServeur()) {
    RetirerAbonne(IPtr<IAbonneServeurHttp>(FAbonneServeur));
    FAbonneServeur->Oublier();
    FAbonneServeur = nullptr;
  }
  TGestionServeurHttp::LibererServeur();
}

// Both the sessions and the user base are needed to build the authorisation; with either one
// absent, none is returned.
IPtr<IAutorisationJournauxHttp> TAdministrationADistanceHttp::CreerAutorisationJournaux() {
  if (!FExtensions.FGestionSessionsUtilisateurs || !FExtensions.FGestionNetBaseUtilisateurs) return nullptr;
  return Creer<TAutorisationJournauxHttpUTI>(FExtensions.FGestionSessionsUtilisateurs,
                                             IPtr<IGestionBaseUtilisateurs>(FExtensions.FGestionNetBaseUtilisateurs));
}

}  // namespace ql
