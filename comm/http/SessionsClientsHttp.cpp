/*
 * Keeps a program's HTTP sessions in step with a configuration that a separate configuration
 * thread holds. FConfig is the local copy: changes go to that thread through Appliquer, and when
 * the copy moves, Reconfigurer passes it to the open sessions, then to the subscribers. In the
 * other direction, each session calls back here to count its requests, find a proxy and obtain
 * proxy credentials. Tests, searches and automatic proxy lookups are treatments run with the
 * configuration thread while the caller waits. Tests and searches start again as long as new
 * credentials are stored, up to a fixed number of rounds.
 */
#include "comm/http/SessionsClientsHttp.h"

#include "comm/http/config/ThreadConfigClientsHttp.h"
#include "comm/http/TracesClientsHttp.h"
#include "comm/http/config/TraitementAutoProxy.h"
#include "comm/http/config/TraitementRechercheAutresConfigClientsHttp.h"
#include "comm/http/config/TraitementTestConfigClientsHttp.h"
#include "framework/base/Format.h"
#include "framework/boucle/Attente.h"

namespace ql {

String CodePaysUserAgent(TypePaysDistribution APays) {
  // Indexed by the numeric value of the country, so the codes must stand in the order of
  // TypePaysDistribution.
  static constexpr const char16_t* kCodes[] = {u"FR", u"IT", u"BE", u"CH", u"NL",
                                               u"DE", u"GB", u"MA", u"CA", u"US"};
  // Catches a country added without its code, but compares only the counts: two codes swapped
  // would still compile.
  static_assert(std::size(kCodes) == static_cast<std::size_t>(kDernierPaysDistribution) + 1);
  // The conversion to an unsigned type turns a negative value into a very large rank, so the
  // single comparison below covers both ends and an unknown country gives an empty string.
  const auto rang = static_cast<std::size_t>(APays);
  return rang < std::size(kCodes) ? String(kCodes[rang]) : String();
}

namespace {

String BuildUserAgent(TypePlateforme APlateforme) { return APlateforme == win32 ? u"32bit" : u"64bit"; }

// ASeparateur followed by AValeur, nothing when AValeur is empty.
String Prefixe(StringView ASeparateur, const String& AValeur) {
  return AValeur.empty() ? String() : String(ASeparateur) + AValeur;
}

}  // namespace

String ConstruireUserAgent(const TypeElementsUserAgent& AElements) {
  const TypeInfoOS& os = AElements.InfoOS;
  // The separators of the optional parts come from Prefixe and not from the format, so an absent
  // part leaves no trace: name "App" with variant "Pro" starts with "App_Pro/", and without a
  // variant with "App/". The arguments are numbered 0 to 10, so adding one in the middle means
  // renumbering the format.
  return Format(u"%0:s%1:s/%2:s (%3:s; %4:s; Windows %5:s%6:s; %7:s; %8:s%9:s%10:s)", AElements.NomApplication,
                Prefixe(u"_", AElements.NomVariante), AElements.Version.EnChaine(u".", 0),
                BuildUserAgent(AElements.Plateforme), CodePaysUserAgent(AElements.Pays), os.Version,
                Prefixe(u" ", os.ServicePack), os.ProductType, os.ProcesseurArchitecture,
                Prefixe(u"; ", os.InformationsComplementaires), Prefixe(u"; ", AElements.NomMachineComplet));
}

namespace {

// The folder of the settings shared by the product's programs, made when
// missing; none without special folders.
String DossierConfigClientsHttp(const IPtr<IDossierSpecial>& ADossierSpecial) {
  if (!ADossierSpecial) return String();
  String dossier = ADossierSpecial->GetDossier(kBaseDonneesMachine, NDS_Produit, kOptionCreerDossier, u"Commun");
  // Must come before the next line, since back() on an empty string is undefined. An empty result
  // tells the caller that there is no folder.
  if (dossier.empty()) return dossier;
  if (dossier.back() != u'/') dossier += u'/';
  return dossier;
}

// NomVariante and NomMachineComplet keep their empty defaults, so neither the "_" part nor the
// host name part appears in the result.
String UserAgentDeLApplication(IInformationApplication& AInformation) {
  TypeElementsUserAgent elements;
  elements.NomApplication = AInformation.NomProduit();
  elements.Version = AInformation.GetVersion();
  elements.Plateforme = AInformation.Plateforme();
  elements.Pays = AInformation.Pays();
  elements.InfoOS = InfosOS();
  return ConstruireUserAgent(elements);
}

}  // namespace

// Members are initialised in the order of their declaration in the class, and this list depends on
// it: FUserAgent reads FInformation, and FThreadConfig reads FDossierSpecial and FUserAgent. The
// parameters have been moved from by then, which is why the members are read instead. Without
// application information the user agent is empty.
TSessionsClientsHttp::TSessionsClientsHttp(IPtr<IInformationApplication> AInformation,
                                           IPtr<IDossierSpecial> ADossierSpecial, bool AModeServeur)
    : TImplemente(true),
      FInformation(std::move(AInformation)),
      FDossierSpecial(std::move(ADossierSpecial)),
      FModeServeur(AModeServeur),
      FUserAgent(FInformation ? UserAgentDeLApplication(*FInformation) : String()),
      FThreadConfig(std::make_shared<TThreadConfigClientsHttp>(DossierConfigClientsHttp(FDossierSpecial), FUserAgent)),
      FAbonnes(TInvocateurMultiple::CreerInvocateur<IAbonneChangementConfigClientsHttp>(geiAbandonner)) {
  FThreadConfig->Start();
  // The first copy of the configuration is taken after this wait, so that it holds what the
  // thread's initialisation produced.
  FThreadConfig->AttendreFinInitialisation();
  RafraichirConfig();
}

// The thread is shared with its other holders and is neither started nor waited for here, so it
// must already be initialised. FInformation and FDossierSpecial stay null and FModeServeur stays
// false.
TSessionsClientsHttp::TSessionsClientsHttp(std::shared_ptr<TThreadConfigClientsHttp> AThreadConfig)
    : TImplemente(true),
      FThreadConfig(std::move(AThreadConfig)),
      FAbonnes(TInvocateurMultiple::CreerInvocateur<IAbonneChangementConfigClientsHttp>(geiAbandonner)) {
  RafraichirConfig();
  // There is no application information to build the user agent from, so it is taken from the
  // configuration, which must have been copied first. SessionScripts relies on it.
  FUserAgent = FConfig.FUserAgent;
}

// The sessions go first: their requests are over by then.
TSessionsClientsHttp::~TSessionsClientsHttp() {
  // The three request sessions hold a reference to this object and call back into it, so they are
  // released here, while its other members still exist.
  FSessionScripts.reset();
  FSessionSansAnciennesVersions.reset();
  FSessionAvecAnciennesVersions.reset();
  FSessionParDefaut.reset();
}

// Refusing by default means that only credentials already stored are used: a test or search then
// ends after its first round. A derived class that can ask the user overrides this, fills
// AInfoAuth and returns true; the callers set the scheme themselves afterwards.
bool TSessionsClientsHttp::DemanderInfoAuthProxy(StringView, TypeInfoAuthHttp&) { return false; }

void TSessionsClientsHttp::RafraichirConfig() { FConfig = FThreadConfig->GetConfig(); }

// Sessions not created yet are skipped, since CreerSession gives them the current settings when
// they are first needed. FSessionScripts is left alone because it does not follow the proxy
// configuration. The subscribers are told last, so that they find the sessions already updated.
void TSessionsClientsHttp::Reconfigurer() {
  const TypeInfoProxyHttp info = FConfig.ConstruireInfoProxy();
  if (FSessionSansAnciennesVersions) FSessionSansAnciennesVersions->Reconfigurer(info, false);
  if (FSessionAvecAnciennesVersions) FSessionAvecAnciennesVersions->Reconfigurer(info, true);
  // The two sessions above have a fixed TLS choice; this one follows the setting, which may have
  // just changed.
  if (FSessionParDefaut) FSessionParDefaut->Reconfigurer(info, FConfig.FAnciennesVersionsTLS);
  FAbonnes->InvocateurDe<IAbonneChangementConfigClientsHttp>()->SurChangementConfig();
}

// A copy made stale by another holder (or by credentials stored meanwhile)
// is refreshed first: a change made on it would be refused.
void TSessionsClientsHttp::Appliquer(const std::function<bool()>& AChangement) {
  const bool rafraichie = FThreadConfig->VerifierChangementConfig(FConfig, false);
  // Kept in its own variable instead of being written inside the condition: with "rafraichie ||
  // AChangement()", a refreshed copy would skip the change altogether.
  const bool change = AChangement();
  // A refresh alone is enough: if the copy was stale and the requested change altered nothing, the
  // sessions still have to take what the refresh brought. When both happened, they are
  // reconfigured and the subscribers told just once.
  if (rafraichie || change) Reconfigurer();
}

void TSessionsClientsHttp::SetAnciennesVersionsTLS(bool AValeur) {
  // Capturing by reference is sound because Appliquer runs the function before returning. FConfig
  // is thus read after the refresh, not as it was when the setter was called. The setters below
  // work the same way.
  Appliquer([&] { return FThreadConfig->SetAnciennesVersionsTLS(AValeur, FConfig); });
}
void TSessionsClientsHttp::SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur) {
  Appliquer([&] { return FThreadConfig->SetGenreConfigProxy(AValeur, FConfig); });
}
void TSessionsClientsHttp::SetProxyHttpQuorlane(StringView AValeur) {
  Appliquer([&] { return FThreadConfig->SetProxyHttpQuorlane(AValeur, FConfig); });
}
void TSessionsClientsHttp::SetProxyHttpsQuorlane(StringView AValeur) {
  Appliquer([&] { return FThreadConfig->SetProxyHttpsQuorlane(AValeur, FConfig); });
}
void TSessionsClientsHttp::SetTabExceptionsProxiesQuorlane(const std::vector<String>& AValeur) {
  Appliquer([&] { return FThreadConfig->SetTabExceptionsProxiesQuorlane(AValeur, FConfig); });
}
void TSessionsClientsHttp::SetUrlConfigProxies(StringView AValeur) {
  Appliquer([&] { return FThreadConfig->SetUrlConfigProxies(AValeur, FConfig); });
}
void TSessionsClientsHttp::AjouterProxyConnu(StringView AValeur) {
  Appliquer([&] { return FThreadConfig->AjouterProxyConnu(AValeur, FConfig); });
}
void TSessionsClientsHttp::RenommerProxyConnu(StringView AAncien, StringView ANouveau) {
  // Leaves before Appliquer, so a rename to the same text does not even refresh the copy or notify
  // the subscribers. The other renaming methods do likewise.
  if (AAncien == ANouveau) return;
  Appliquer([&] { return FThreadConfig->RenommerProxyConnu(AAncien, ANouveau, FConfig); });
}
void TSessionsClientsHttp::SupprimerTabProxiesConnus(const std::vector<String>& AValeurs) {
  // An empty list has nothing to remove and, as with an unchanged name, avoids the round trip to
  // the configuration thread.
  if (AValeurs.empty()) return;
  Appliquer([&] { return FThreadConfig->SupprimerTabProxiesConnus(AValeurs, FConfig); });
}
void TSessionsClientsHttp::AjouterExceptionProxiesConnue(StringView AValeur) {
  Appliquer([&] { return FThreadConfig->AjouterExceptionProxiesConnue(AValeur, FConfig); });
}
void TSessionsClientsHttp::RenommerExceptionProxiesConnue(StringView AAncien, StringView ANouveau) {
  if (AAncien == ANouveau) return;
  Appliquer([&] { return FThreadConfig->RenommerExceptionProxiesConnue(AAncien, ANouveau, FConfig); });
}
void TSessionsClientsHttp::SupprimerTabExceptionsProxiesConnues(const std::vector<String>& AValeurs) {
  if (AValeurs.empty()) return;
  Appliquer([&] { return FThreadConfig->SupprimerTabExceptionsProxiesConnues(AValeurs, FConfig); });
}
void TSessionsClientsHttp::AjouterUrlConfigProxiesConnue(StringView AValeur) {
  Appliquer([&] { return FThreadConfig->AjouterUrlConfigProxiesConnue(AValeur, FConfig); });
}
void TSessionsClientsHttp::RenommerUrlConfigProxiesConnue(StringView AAncien, StringView ANouveau) {
  if (AAncien == ANouveau) return;
  Appliquer([&] { return FThreadConfig->RenommerUrlConfigProxiesConnue(AAncien, ANouveau, FConfig); });
}
void TSessionsClientsHttp::SupprimerTabUrlConfigProxiesConnues(const std::vector<String>& AValeurs) {
  if (AValeurs.empty()) return;
  Appliquer([&] { return FThreadConfig->SupprimerTabUrlConfigProxiesConnues(AValeurs, FConfig); });
}
void TSessionsClientsHttp::AjouterUrlTest(StringView AValeur) {
  Appliquer([&] { return FThreadConfig->AjouterUrlTest(AValeur, FConfig); });
}
void TSessionsClientsHttp::RenommerUrlTest(StringView AAncien, StringView ANouveau) {
  if (AAncien == ANouveau) return;
  Appliquer([&] { return FThreadConfig->RenommerUrlTest(AAncien, ANouveau, FConfig); });
}
void TSessionsClientsHttp::SupprimerTabUrlTest(const std::vector<String>& AValeurs) {
  if (AValeurs.empty()) return;
  Appliquer([&] { return FThreadConfig->SupprimerTabUrlTest(AValeurs, FConfig); });
}

std::vector<String> TSessionsClientsHttp::GetTabProxiesAvecInfoAuth() {
  // Asked of the configuration thread directly and not read from FConfig, so the answer does not
  // depend on the age of the copy.
  return FThreadConfig->GetTabProxiesAvecInfoAuth();
}

void TSessionsClientsHttp::SupprimerInfoAuthDeProxies(const std::vector<String>& AProxies) {
  if (AProxies.empty()) return;
  // Goes straight to the configuration thread, without Appliquer: the copy is not refreshed and
  // the sessions are not reconfigured by this call.
  FThreadConfig->SupprimerInfoAuthDeProxies(AProxies);
}

void TSessionsClientsHttp::CopierConfigQuorlaneVersConfigSysteme() {
  Appliquer([&] { return FThreadConfig->CopierConfigQuorlaneVersConfigSysteme(FConfig); });
}

void TSessionsClientsHttp::NotifierChangementConfigSystemeWin32() {
  Appliquer([&] { return FThreadConfig->NotifierChangementConfigSystemeWin32(FConfig); });
}

void TSessionsClientsHttp::AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp& AProposition) {
  Appliquer([&] { return FThreadConfig->AppliquerPropositionModifConfig(AProposition, FConfig); });
}

// Besides the user agent and the TLS choices, the test addresses are taken over. The proxies,
// exceptions and script address of the copy are deliberately absent from the result, so the caller
// sets the one value to be tested.
TypeConfigClientsHttp TSessionsClientsHttp::ConfigDeTest(TypeGenreConfigProxyClientsHttp AGenre) const {
  TypeConfigClientsHttp config;
  config.FUserAgent = FConfig.FUserAgent;
  config.FUtiliserVersionsTLSDuSysteme = FConfig.FUtiliserVersionsTLSDuSysteme;
  config.FSansSupportTls1_3 = FConfig.FSansSupportTls1_3;
  config.FAnciennesVersionsTLS = FConfig.FAnciennesVersionsTLS;
  config.FGenreConfigProxy = AGenre;
  config.FTabUrlTest = FConfig.FTabUrlTest;
  return config;
}

IPtr<ITraitementTestConfigClientsHttp> TSessionsClientsHttp::CreerTraitementTest(const IPtr<IAttente>& AAttente,
                                                                                 const TypeConfigClientsHttp& AConfig) {
  return Creer<TTraitementTestConfigClientsHttp>(AAttente, *FThreadConfig, AConfig, FSourceWpad);
}

IPtr<ITraitementRechercheAutresConfigClientsHttp> TSessionsClientsHttp::CreerTraitementRecherche(
    const IPtr<IAttente>& AAttente, const TypeConfigClientsHttp& AConfig) {
  return Creer<TTraitementRechercheAutresConfigClientsHttp>(AAttente, *FThreadConfig, SessionScripts(), AConfig,
                                                            FSourceWpad);
}

// Credentials stored before a refusal are kept and count: with three requests and the second
// refused, the first is stored, the third is not asked, and the result is true, which makes the
// caller run another round. An empty list gives false.
bool TSessionsClientsHttp::DemanderInfoAuthProxies(const TypeTabDemandesAuthProxy& ADemandes) {
  bool stockee = false;
  for (const TypeDemandeAuthProxy& demande : ADemandes) {
    TypeInfoAuthHttp info;
    if (!DemanderInfoAuthProxy(demande.Proxy, info)) {
      TracerClientsHttp(Format(u"Identifiants du proxy %s refusés", demande.Proxy));
      break;
    }
    // Set after the question, because the scheme is the one retained in the request, whatever the
    // answer put there.
    info.Schema = demande.SchemaRetenu;
    FThreadConfig->SetInfoAuthProxy(demande.Proxy, info);
    TracerClientsHttp(Format(u"Identifiants du proxy %0:s enregistrés (schéma %1:d)", demande.Proxy,
                             static_cast<int32_t>(demande.SchemaRetenu)));
    stockee = true;
  }
  return stockee;
}

// Each round builds a new treatment and replaces the previous results, so the caller receives
// those of the last round. For example, if round one reports a proxy wanting credentials and they
// are given, round two runs; if it reports no more requests, the loop ends there.
TypeTabResultatsTestsConfigClientsHttp TSessionsClientsHttp::ExecuterTest(const TypeConfigClientsHttp& AConfig,
                                                                          const IPtr<IAttente>& AAttente) {
  TypeTabResultatsTestsConfigClientsHttp resultats;
  for (int32_t tour = 0; tour < kNombreMaxToursTestConfigClientsHttp; ++tour) {
    const IPtr<ITraitementTestConfigClientsHttp> test = CreerTraitementTest(AAttente, AConfig);
    AttendreTraitementConfigClientsHttp(*FThreadConfig, test, AAttente);
    resultats = test->GetTabResultats();
    // With nothing newly stored, another round would start from the same credentials, so the loop
    // stops. The limit on rounds ends the case where credentials are given each time and still
    // refused.
    if (!DemanderInfoAuthProxies(test->GetTabDemandesAuthProxy())) break;
  }
  return resultats;
}

void TSessionsClientsHttp::TesterProxy(TypeTabResultatsTestsConfigClientsHttp& AResultats, StringView AProxy,
                                       const IPtr<IAttente>& AAttente) {
  // The same proxy is set for both HTTP and HTTPS, so the test addresses of either kind go through
  // it.
  TypeConfigClientsHttp config = ConfigDeTest(gcpConfigQuorlane);
  config.FProxyHttpQuorlane = String(AProxy);
  config.FProxyHttpsQuorlane = String(AProxy);
  AResultats = ExecuterTest(config, AAttente);
}

void TSessionsClientsHttp::TesterUrlConfigProxies(TypeTabResultatsTestsConfigClientsHttp& AResultats, StringView AUrl,
                                                  const IPtr<IAttente>& AAttente) {
  TypeConfigClientsHttp config = ConfigDeTest(gcpUrlConfig);
  config.FUrlConfigProxies = String(AUrl);
  AResultats = ExecuterTest(config, AAttente);
}

void TSessionsClientsHttp::TesterConfig(TypeTabResultatsTestsConfigClientsHttp& AResultats,
                                        const IPtr<IAttente>& AAttente) {
  // Unlike the two tests above, this one uses the whole copy, with its own proxy kind, proxies and
  // exceptions.
  AResultats = ExecuterTest(FConfig, AAttente);
}

// Follows the same rounds as ExecuterTest. The propositions are replaced at each round, not
// accumulated, and FConfig is passed again each time.
void TSessionsClientsHttp::RechercherAutresConfigs(TypeTabPropositionsModifConfigClientsHttp& APropositions,
                                                   const IPtr<IAttente>& AAttente) {
  for (int32_t tour = 0; tour < kNombreMaxToursTestConfigClientsHttp; ++tour) {
    const IPtr<ITraitementRechercheAutresConfigClientsHttp> recherche = CreerTraitementRecherche(AAttente, FConfig);
    AttendreTraitementConfigClientsHttp(*FThreadConfig, recherche, AAttente);
    APropositions = recherche->GetTabPropositions();
    if (!DemanderInfoAuthProxies(recherche->GetTabDemandesAuthProxy())) break;
  }
}

std::vector<IPtr<ITraitementConfigClientsHttp>> TSessionsClientsHttp::DemarrerDecouvertesProxies() {
  return DemarrerDecouvertesProxies(SourcesProxyNavigateursDuProcessus(), FSourceWpad);
}

std::vector<IPtr<ITraitementConfigClientsHttp>> TSessionsClientsHttp::DemarrerDecouvertesProxies(
    const TypeSourcesProxyNavigateurs& ANavigateurs, const TypeSourceWpad& AWpad) {
  // The null first argument takes the place of the wait object: nobody is waiting at this point,
  // so there is nobody to wake. The two WPAD treatments differ only in their detection flag, which
  // lets one method succeed or fail apart from the other.
  std::vector<IPtr<ITraitementConfigClientsHttp>> traitements{
      Creer<TTraitementRechercheParamProxyNavigateurs>(nullptr, ANavigateurs),
      Creer<TTraitementWpad>(nullptr, *FThreadConfig, WINHTTP_AUTO_DETECT_TYPE_DHCP, AWpad),
      Creer<TTraitementWpad>(nullptr, *FThreadConfig, WINHTTP_AUTO_DETECT_TYPE_DNS_A, AWpad)};
  for (const IPtr<ITraitementConfigClientsHttp>& traitement : traitements) FThreadConfig->AjouterTraitement(traitement);
  return traitements;
}

void TSessionsClientsHttp::VerifierChangementConfig(bool AVerifierConfigSysteme) {
  // Sessions are not reconfigured by this check while a request is running. The check is simply
  // skipped, and DebutRequete makes it again once the count is back to zero.
  if (FRequetesEnCours.load() != 0) return;
  if (FThreadConfig->VerifierChangementConfig(FConfig, AVerifierConfigSysteme)) Reconfigurer();
}

void TSessionsClientsHttp::AbonnerChangementConfig(const IPtr<IAbonneChangementConfigClientsHttp>& AAbonne) {
  static_cast<void>(FAbonnes->AjouterAbonne(AAbonne));
}

void TSessionsClientsHttp::DesabonnerChangementConfig(const IPtr<IAbonneChangementConfigClientsHttp>& AAbonne) {
  static_cast<void>(FAbonnes->RetirerAbonne(AAbonne));
}

// The refresh makes the new session start from the current settings. The session keeps a reference
// to this object, so it must be held by one of the members that the destructor releases and not be
// given away.
std::unique_ptr<TSessionClientsHttp> TSessionsClientsHttp::CreerSession(bool AAnciennesVersionsTLS) {
  RafraichirConfig();
  return std::make_unique<TSessionClientsHttpAvecGestionProxy>(FConfig.ConstruireInfoCreation(AAnciennesVersionsTLS),
                                                               *this);
}

TSessionClientsHttp& TSessionsClientsHttp::SessionSansAnciennesVersionsTLS() {
  if (!FSessionSansAnciennesVersions) FSessionSansAnciennesVersions = CreerSession(false);
  return *FSessionSansAnciennesVersions;
}

TSessionClientsHttp& TSessionsClientsHttp::SessionAvecAnciennesVersionsTLS() {
  if (!FSessionAvecAnciennesVersions) FSessionAvecAnciennesVersions = CreerSession(true);
  return *FSessionAvecAnciennesVersions;
}

TSessionClientsHttp& TSessionsClientsHttp::SessionParDefaut() {
  if (!FSessionParDefaut) {
    // Needed although CreerSession refreshes too: its argument is evaluated before it runs.
    // Without this line, a TLS choice changed meanwhile would reach the session with its old
    // value, alongside the new proxy settings.
    RafraichirConfig();
    FSessionParDefaut = CreerSession(FConfig.FAnciennesVersionsTLS);
  }
  return *FSessionParDefaut;
}

IPtr<ISessionsClientsHttp> TSessionsClientsHttp::NouvellesSessions() {
  // The new object shares the configuration thread but has its own copy, sessions, request count
  // and subscribers, which is what lets another thread use it.
  return Creer<TSessionsClientsHttp>(FThreadConfig);
}

// A refresh waits while requests are in progress: the first request after
// them takes the configuration changed meanwhile.
void TSessionsClientsHttp::DebutRequete() {
  // The check has to precede the increment, since VerifierChangementConfig does nothing when the
  // count is not zero. A request that starts while another is running skips it and is just
  // counted. The system's configuration is not looked at here, to which the false argument refers.
  if (FRequetesEnCours.load() == 0) VerifierChangementConfig(false);
  ++FRequetesEnCours;
}

// Every DebutRequete needs its FinRequete, on failure as well: a count that stays above zero would
// stop the refreshes for good.
void TSessionsClientsHttp::FinRequete() { --FRequetesEnCours; }

// True means that an automatic lookup found a proxy for this very request. When the configuration
// settles the matter by itself the result is false, and so it is when the lookup ends with an
// empty proxy. Otherwise urlAutoProxy says which script the lookup is to use.
bool TSessionsClientsHttp::TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool ASecurise,
                                       const IPtr<IReveilThread>& AReveil, String& AProxy) {
  String urlAutoProxy;
  if (FConfig.TryGetProxyEffectif(ANomServeur, ASecurise, AProxy, urlAutoProxy)) return false;
  AProxy.clear();
  // The caller's wait object when it is one: the calling thread keeps
  // processing its events meanwhile.
  IPtr<IAttente> attente;
  if (!AReveil || !Supports<IAttente>(AReveil, attente)) attente = Creer<TAttenteBloquante>();
  // The scripts are fetched through SessionScripts and not through one of the request sessions,
  // whose requests would come back to this method and need a script in their turn.
  const IPtr<TTraitementAutoProxy> traitement = Creer<TTraitementAutoProxy>(
      attente, *FThreadConfig, SessionScripts(), urlAutoProxy, ANomServeur, APortTcp, ASecurise, FSourceWpad);
  AttendreTraitementConfigClientsHttp(*FThreadConfig, traitement, attente);
  // The treatment's traces are written here, after the wait, and before its proxy is read.
  TracerClientsHttp(traitement->GetTraces());
  AProxy = traitement->GetProxy();
  return !AProxy.empty();
}

// A plain TSessionClientsHttp, without the callbacks of TSessionClientsHttpAvecGestionProxy: its
// requests are not counted and do not ask this object for a proxy. Only the user agent is set; the
// other creation settings keep their defaults.
TSessionClientsHttp& TSessionsClientsHttp::SessionScripts() {
  if (!FSessionScripts) {
    TypeInfoCreationSessionClientsHttp info;
    info.UserAgent = FUserAgent;
    FSessionScripts = std::make_unique<TSessionClientsHttp>(info);
  }
  return *FSessionScripts;
}

// Stored credentials are tried first, and the user is asked only after a proxy's refusal. With
// both scheme arguments at 0 no refusal has been received, so a miss returns false without a
// question.
bool TSessionsClientsHttp::TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasProposes, uint32_t APremierSchema,
                                               TypeInfoAuthHttp& AInfoAuth) {
  uint32_t retenu = 0;
  // retenu matters on a miss as well: it then carries the scheme for which credentials are wanted,
  // or 0 when there is none to use.
  if (FThreadConfig->TryGetInfoAuthProxy(AProxy, ASchemasProposes, APremierSchema, retenu, AInfoAuth)) return true;
  // Asked only once a proxy refused, for a scheme that may be sent.
  if ((ASchemasProposes == 0 && APremierSchema == 0) || retenu == 0) return false;
  TypeInfoAuthHttp demandee;
  if (!DemanderInfoAuthProxy(AProxy, demandee)) return false;
  // The scheme has to be set before the credentials are stored and duplicated, so that later
  // requests and this one use the same.
  demandee.Schema = retenu;
  FThreadConfig->SetInfoAuthProxy(AProxy, demandee);
  TracerClientsHttp(Format(u"Identifiants du proxy %0:s enregistrés (schéma %1:d)", AProxy,
                           static_cast<int32_t>(retenu)));
  AInfoAuth = demandee.Dupliquer();
  return true;
}

// ASessions is kept by reference and must outlive the session; it does so because it owns the
// session and releases it in its destructor.
TSessionClientsHttpAvecGestionProxy::TSessionClientsHttpAvecGestionProxy(
    const TypeInfoCreationSessionClientsHttp& AInfoCreation, TSessionsClientsHttp& ASessions)
    : TSessionClientsHttp(AInfoCreation), FSessions(ASessions) {}

// These calls reach private methods of the owner, which declares this class a friend. The count
// they maintain is shared by the owner's three request sessions, so a request on one of them also
// holds back the refresh for the others.
void TSessionClientsHttpAvecGestionProxy::DebutRequete() { FSessions.DebutRequete(); }
void TSessionClientsHttpAvecGestionProxy::FinRequete() { FSessions.FinRequete(); }

bool TSessionClientsHttpAvecGestionProxy::TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool ASecurise,
                                                      const IPtr<IReveilThread>& AReveil, String& AProxy) {
  return FSessions.TryGetProxy(ANomServeur, APortTcp, ASecurise, AReveil, AProxy);
}

bool TSessionClientsHttpAvecGestionProxy::TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasProposes,
                                                              uint32_t APremierSchema, TypeInfoAuthHttp& AInfoAuth) {
  return FSessions.TryGetInfoAuthProxy(AProxy, ASchemasProposes, APremierSchema, AInfoAuth);
}

}  // namespace ql
