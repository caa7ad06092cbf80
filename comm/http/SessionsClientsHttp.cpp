#include "comm/http/SessionsClientsHttp.h"

#include "comm/http/ThreadConfigClientsHttp.h"
#include "comm/http/TraitementAutoProxy.h"
#include "framework/base/Format.h"
#include "framework/boucle/Attente.h"

namespace ql {

String CodePaysUserAgent(TypePaysDistribution APays) {
  static constexpr const char16_t* kCodes[] = {u"FR", u"IT", u"BE", u"CH", u"NL",
                                               u"DE", u"GB", u"MA", u"CA", u"US"};
  static_assert(std::size(kCodes) == static_cast<std::size_t>(kDernierPaysDistribution) + 1);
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
  return Format(u"%0:s%1:s/%2:s (%3:s; %4:s; Windows %5:s%6:s; %7:s; %8:s%9:s%10:s)", AElements.NomApplication,
                Prefixe(u"_", AElements.NomVariante), AElements.Version.EnChaine(u".", 0),
                BuildUserAgent(AElements.Plateforme), CodePaysUserAgent(AElements.Pays), os.Version,
                Prefixe(u" ", os.ServicePack), os.ProductType, os.ProcesseurArchitecture,
                Prefixe(u"; ", os.InformationsComplementaires), Prefixe(u"; ", AElements.NomMachineComplet));
}

namespace {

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

TSessionsClientsHttp::TSessionsClientsHttp(IPtr<IInformationApplication> AInformation,
                                           IPtr<IDossierSpecial> ADossierSpecial, bool AModeServeur)
    : TImplemente(true),
      FInformation(std::move(AInformation)),
      FDossierSpecial(std::move(ADossierSpecial)),
      FModeServeur(AModeServeur),
      FUserAgent(FInformation ? UserAgentDeLApplication(*FInformation) : String()),
      FThreadConfig(std::make_shared<TThreadConfigClientsHttp>(String(), FUserAgent)),
      FAbonnes(TInvocateurMultiple::CreerInvocateur<IAbonneChangementConfigClientsHttp>(geiAbandonner)) {
  RafraichirConfig();
}

TSessionsClientsHttp::TSessionsClientsHttp(std::shared_ptr<TThreadConfigClientsHttp> AThreadConfig)
    : TImplemente(true),
      FThreadConfig(std::move(AThreadConfig)),
      FAbonnes(TInvocateurMultiple::CreerInvocateur<IAbonneChangementConfigClientsHttp>(geiAbandonner)) {
  RafraichirConfig();
  FUserAgent = FConfig.FUserAgent;
}

// The sessions go first: their requests are over by then.
TSessionsClientsHttp::~TSessionsClientsHttp() {
  FSessionScripts.reset();
  FSessionSansAnciennesVersions.reset();
  FSessionAvecAnciennesVersions.reset();
  FSessionParDefaut.reset();
}

bool TSessionsClientsHttp::DemanderInfoAuthProxy(StringView, TypeInfoAuthHttp&) { return false; }

void TSessionsClientsHttp::RafraichirConfig() { FConfig = FThreadConfig->GetConfig(); }

void TSessionsClientsHttp::Reconfigurer() {
  const TypeInfoProxyHttp info = FConfig.ConstruireInfoProxy();
  if (FSessionSansAnciennesVersions) FSessionSansAnciennesVersions->Reconfigurer(info, false);
  if (FSessionAvecAnciennesVersions) FSessionAvecAnciennesVersions->Reconfigurer(info, true);
  if (FSessionParDefaut) FSessionParDefaut->Reconfigurer(info, FConfig.FAnciennesVersionsTLS);
  FAbonnes->InvocateurDe<IAbonneChangementConfigClientsHttp>()->SurChangementConfig();
}

void TSessionsClientsHttp::Ecrire(const std::function<bool(TypeConfigClientsHttp&)>& AModification) {
  if (!FThreadConfig->Modifier(AModification)) return;
  RafraichirConfig();
  Reconfigurer();
}

void TSessionsClientsHttp::SetAnciennesVersionsTLS(bool AValeur) {
  Ecrire([&](TypeConfigClientsHttp& c) { return c.SetAnciennesVersionsTLS(AValeur); });
}
void TSessionsClientsHttp::SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur) {
  Ecrire([&](TypeConfigClientsHttp& c) { return c.SetGenreConfigProxy(AValeur); });
}
void TSessionsClientsHttp::SetProxyHttpQuorlane(StringView AValeur) {
  Ecrire([&](TypeConfigClientsHttp& c) { return c.SetProxyHttpQuorlane(AValeur); });
}
void TSessionsClientsHttp::SetProxyHttpsQuorlane(StringView AValeur) {
  Ecrire([&](TypeConfigClientsHttp& c) { return c.SetProxyHttpsQuorlane(AValeur); });
}
void TSessionsClientsHttp::SetTabExceptionsProxiesQuorlane(const std::vector<String>& AValeur) {
  Ecrire([&](TypeConfigClientsHttp& c) { return c.SetTabExceptionsProxiesQuorlane(AValeur); });
}
void TSessionsClientsHttp::SetUrlConfigProxies(StringView AValeur) {
  Ecrire([&](TypeConfigClientsHttp& c) { return c.SetUrlConfigProxies(AValeur); });
}
void TSessionsClientsHttp::AjouterProxyConnu(StringView AValeur) {
  Ecrire([&](TypeConfigClientsHttp& c) { return c.AjouterProxyConnu(AValeur); });
}
void TSessionsClientsHttp::RenommerProxyConnu(StringView AAncien, StringView ANouveau) {
  if (AAncien == ANouveau) return;
  Ecrire([&](TypeConfigClientsHttp& c) { return c.RenommerProxyConnu(AAncien, ANouveau); });
}
void TSessionsClientsHttp::SupprimerTabProxiesConnus(const std::vector<String>& AValeurs) {
  if (AValeurs.empty()) return;
  Ecrire([&](TypeConfigClientsHttp& c) { return c.SupprimerTabProxiesConnus(AValeurs); });
}
void TSessionsClientsHttp::AjouterExceptionProxiesConnue(StringView AValeur) {
  Ecrire([&](TypeConfigClientsHttp& c) { return c.AjouterExceptionProxiesConnue(AValeur); });
}
void TSessionsClientsHttp::RenommerExceptionProxiesConnue(StringView AAncien, StringView ANouveau) {
  if (AAncien == ANouveau) return;
  Ecrire([&](TypeConfigClientsHttp& c) { return c.RenommerExceptionProxiesConnue(AAncien, ANouveau); });
}
void TSessionsClientsHttp::SupprimerTabExceptionsProxiesConnues(const std::vector<String>& AValeurs) {
  if (AValeurs.empty()) return;
  Ecrire([&](TypeConfigClientsHttp& c) { return c.SupprimerTabExceptionsProxiesConnues(AValeurs); });
}
void TSessionsClientsHttp::AjouterUrlConfigProxiesConnue(StringView AValeur) {
  Ecrire([&](TypeConfigClientsHttp& c) { return c.AjouterUrlConfigProxiesConnue(AValeur); });
}
void TSessionsClientsHttp::RenommerUrlConfigProxiesConnue(StringView AAncien, StringView ANouveau) {
  if (AAncien == ANouveau) return;
  Ecrire([&](TypeConfigClientsHttp& c) { return c.RenommerUrlConfigProxiesConnue(AAncien, ANouveau); });
}
void TSessionsClientsHttp::SupprimerTabUrlConfigProxiesConnues(const std::vector<String>& AValeurs) {
  if (AValeurs.empty()) return;
  Ecrire([&](TypeConfigClientsHttp& c) { return c.SupprimerTabUrlConfigProxiesConnues(AValeurs); });
}
void TSessionsClientsHttp::AjouterUrlTest(StringView AValeur) {
  Ecrire([&](TypeConfigClientsHttp& c) { return c.AjouterUrlTest(AValeur); });
}
void TSessionsClientsHttp::RenommerUrlTest(StringView AAncien, StringView ANouveau) {
  if (AAncien == ANouveau) return;
  Ecrire([&](TypeConfigClientsHttp& c) { return c.RenommerUrlTest(AAncien, ANouveau); });
}
void TSessionsClientsHttp::SupprimerTabUrlTest(const std::vector<String>& AValeurs) {
  if (AValeurs.empty()) return;
  Ecrire([&](TypeConfigClientsHttp& c) { return c.SupprimerTabUrlTest(AValeurs); });
}

std::vector<String> TSessionsClientsHttp::GetTabProxiesAvecInfoAuth() {
  return FThreadConfig->GetConfig().FTabProxiesAvecInfoAuth;
}

void TSessionsClientsHttp::VerifierChangementConfig(bool) {
  if (FRequetesEnCours.load() != 0 || FThreadConfig->Revision() == FConfig.FRevision) return;
  RafraichirConfig();
  Reconfigurer();
}

void TSessionsClientsHttp::AbonnerChangementConfig(const IPtr<IAbonneChangementConfigClientsHttp>& AAbonne) {
  static_cast<void>(FAbonnes->AjouterAbonne(AAbonne));
}

void TSessionsClientsHttp::DesabonnerChangementConfig(const IPtr<IAbonneChangementConfigClientsHttp>& AAbonne) {
  static_cast<void>(FAbonnes->RetirerAbonne(AAbonne));
}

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
    RafraichirConfig();
    FSessionParDefaut = CreerSession(FConfig.FAnciennesVersionsTLS);
  }
  return *FSessionParDefaut;
}

IPtr<ISessionsClientsHttp> TSessionsClientsHttp::NouvellesSessions() {
  return Creer<TSessionsClientsHttp>(FThreadConfig);
}

// A refresh waits while requests are in progress: the first request after
// them takes the configuration changed meanwhile.
void TSessionsClientsHttp::DebutRequete() {
  if (FRequetesEnCours.load() == 0) VerifierChangementConfig(false);
  ++FRequetesEnCours;
}

void TSessionsClientsHttp::FinRequete() { --FRequetesEnCours; }

bool TSessionsClientsHttp::TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool ASecurise, String& AProxy) {
  String urlAutoProxy;
  if (FConfig.TryGetProxyEffectif(ANomServeur, ASecurise, AProxy, urlAutoProxy)) return false;
  AProxy.clear();
  // Discovery without a script URL finds nothing yet: direct.
  if (urlAutoProxy.empty()) return false;
  if (!FSessionScripts) {
    TypeInfoCreationSessionClientsHttp info;
    info.UserAgent = FUserAgent;
    FSessionScripts = std::make_unique<TSessionClientsHttp>(info);
  }
  TTraitementAutoProxy traitement(*FSessionScripts, Creer<TAttenteBloquante>(), urlAutoProxy, String(ANomServeur),
                                  APortTcp, ASecurise);
  traitement.Executer();
  AProxy = traitement.Proxy();
  return !AProxy.empty();
}

bool TSessionsClientsHttp::TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasProposes, uint32_t APremierSchema,
                                               TypeInfoAuthHttp& AInfoAuth) {
  if (FThreadConfig->TryGetInfoAuthProxy(AProxy, AInfoAuth) && (AInfoAuth.Schema & ASchemasProposes) != 0)
    return true;
  if (APremierSchema == 0) return false;
  TypeInfoAuthHttp demandee;
  if (!DemanderInfoAuthProxy(AProxy, demandee)) return false;
  demandee.Schema = APremierSchema;
  FThreadConfig->SetInfoAuthProxy(AProxy, demandee);
  AInfoAuth = demandee.Dupliquer();
  return true;
}

TSessionClientsHttpAvecGestionProxy::TSessionClientsHttpAvecGestionProxy(
    const TypeInfoCreationSessionClientsHttp& AInfoCreation, TSessionsClientsHttp& ASessions)
    : TSessionClientsHttp(AInfoCreation), FSessions(ASessions) {}

void TSessionClientsHttpAvecGestionProxy::DebutRequete() { FSessions.DebutRequete(); }
void TSessionClientsHttpAvecGestionProxy::FinRequete() { FSessions.FinRequete(); }

bool TSessionClientsHttpAvecGestionProxy::TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool ASecurise,
                                                      const IPtr<IReveilThread>&, String& AProxy) {
  return FSessions.TryGetProxy(ANomServeur, APortTcp, ASecurise, AProxy);
}

bool TSessionClientsHttpAvecGestionProxy::TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasProposes,
                                                              uint32_t APremierSchema, TypeInfoAuthHttp& AInfoAuth) {
  return FSessions.TryGetInfoAuthProxy(AProxy, ASchemasProposes, APremierSchema, AInfoAuth);
}

}  // namespace ql
