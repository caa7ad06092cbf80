/*
 * Asks a proxy auto-configuration script which proxies serve one URL and turns its answer into
 * known proxies. A worker thread makes the blocking call and keeps the outcome in its own fields;
 * the treatment, stepped by the configuration thread, reads them only after Fini answers true,
 * then copies them and marks itself finished. With a reserve, the worker starts at the first step
 * that gets a place, and the place is given back at the step that sees the worker ended.
 */
#include "comm/http/config/TraitementAutoProxy.h"

#include <string>

#include "framework/base/Format.h"
#include "framework/boucle/Attente.h"
#include "framework/internet/ExceptionWinhttp.h"
#include "comm/http/RequeteHttpThreadSecondaire.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/ScriptProxy.h"

namespace ql {

namespace {

// The result is a view into ATexte, valid only as long as the text behind it; a text of blanks
// alone gives an empty view.
StringView SansBlancs(StringView ATexte) {
  while (!ATexte.empty() && (ATexte.front() == u' ' || ATexte.front() == u'\t')) ATexte.remove_prefix(1);
  while (!ATexte.empty() && (ATexte.back() == u' ' || ATexte.back() == u'\t')) ATexte.remove_suffix(1);
  return ATexte;
}

// AMotCle must be in capitals: only the letters of ATexte are raised, so "Proxy" matches u"PROXY".
// Only the start is compared, so what follows the word is left to the caller.
bool CommenceParMotCleAscii(StringView ATexte, StringView AMotCle) {
  if (ATexte.size() < AMotCle.size()) return false;
  for (std::size_t i = 0; i < AMotCle.size(); ++i) {
    char16_t c = ATexte[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (c != AMotCle[i]) return false;
  }
  return true;
}

}  // namespace

// For "PROXY a:80; SOCKS s:1; proxy b:81; DIRECT; PROXY c:82" the result is "a:80;b:81": the SOCKS
// entry is passed over and the walk ends at DIRECT.
String ProxiesReponseScript(StringView AReponse) {
  String proxies;
  std::size_t debut = 0;
  for (std::size_t n = 0; n < kNombreMaxEntreesScriptProxy && debut <= AReponse.size(); ++n) {
    std::size_t fin = AReponse.find(u';', debut);
    if (fin == StringView::npos) fin = AReponse.size();
    const StringView entree = SansBlancs(AReponse.substr(debut, fin - debut));
    debut = fin + 1;
    if (CommenceParMotCleAscii(entree, u"DIRECT")) break;
    // A blank must follow the keyword, so a bare "PROXY" or "PROXYX a:80" is skipped; the size is
    // tested first because entree[5] needs a sixth character.
    if (CommenceParMotCleAscii(entree, u"PROXY") && entree.size() > 5 && (entree[5] == u' ' || entree[5] == u'\t')) {
      const StringView adresse = SansBlancs(entree.substr(5));
      if (!adresse.empty() && adresse.size() <= kLongueurMaxProxyScriptProxy) proxies += (proxies.empty() ? String() : String(u";")) + String(adresse);
    }
    if (fin == AReponse.size()) break;
  }
  return proxies;
}

String PremierProxyReponseScript(StringView AReponse) {
  const String proxies = ProxiesReponseScript(AReponse);
  return proxies.substr(0, proxies.find(u';'));
}

String UrlSansIdentifiants(StringView AUrl) {
  TypeUrlDecomposee url;
  String sans;
  // A text that cannot be split is returned as it stands only when it holds no "@"; otherwise the
  // result is empty, since a user name and password could precede the "@" and end up in the
  // traces.
  if (!url.TrySetUrlComplete(AUrl)) return String(AUrl.substr(0, AUrl.find(u'@') == StringView::npos ? AUrl.size() : 0));
  url.Identifiant.clear();
  url.MotDePasse.clear();
  if (!url.TryGetUrlComplete(sans)) return {};
  return sans;
}

TThreadAutoProxy::TThreadAutoProxy(TThreadConfigClientsHttp& AThreadConfig, TSessionClientsHttp& ASessionScripts,
                                   String AUrlConfig, String AUrl, TypeSourceWpad ASourceWpad, bool ADemarrer)
    : TThreadTraitementConfigClientsHttp(AThreadConfig),
      FSessionScripts(ASessionScripts),
      FUrlConfig(std::move(AUrlConfig)),
      FUrl(std::move(AUrl)),
      FSourceWpad(std::move(ASourceWpad)) {
  if (ADemarrer) Start();
}

// The worker must have ended before the fields it uses are destroyed.
TThreadAutoProxy::~TThreadAutoProxy() { ArreterEtAttendre(); }

void TThreadAutoProxy::Echec(int32_t ACode, StringView ACause) {
  FCodeErreur = ACode;
  Tracer(EExceptionWinhttp(static_cast<uint32_t>(ACode), ACause).Message());
}

void TThreadAutoProxy::Travailler() {
  try {
    platform::TOptionsAutoProxy options;
    if (!FUrlConfig.empty()) {
      Tracer(Format(TraitementAutoProxy_RS_AutoProxyUrl_S, UrlSansIdentifiants(FUrlConfig)));
      options.UrlScript = StringVersUtf8(FUrlConfig);
    } else {
      Tracer(ChargerChaineRessource(TraitementAutoProxy_RS_AutoProxyWpad));
      PreparerDetectionWpad(FSourceWpad, options);
    }
    Tracer(Format(TraitementAutoProxy_RS_UrlEvaluee_S, FUrl));
    const TypeInfoCreationSessionClientsHttp info = FSessionScripts.InfoCreation();
    options.AgentUtilisateur = StringVersUtf8(info.UserAgent);
    options.Racines = FSessionScripts.Racines();
    options.DelaiMs = kTimeOutRequeteHttpThreadSecondaireMs;
    options.TailleMaxScript = kTailleMaxScriptProxy;
    TypeUrlDecomposee cible;
    if (!cible.TrySetUrlComplete(FUrl)) return Echec(platform::ERROR_WINHTTP_INVALID_URL, u"WinHttpGetProxyForUrl");
    std::string reponse;
    std::string urlScript;
    const uint32_t code =
        platform::ObtenirProxyPourUrl(StringVersUtf8(FUrl), StringVersUtf8(cible.NomServeur), options, reponse, urlScript);
    if (code != 0) return Echec(static_cast<int32_t>(code), u"WinHttpGetProxyForUrl");
    FProxies = ProxiesReponseScript(Utf8VersString(reponse));
    Tracer(Format(TraitementAutoProxy_RS_ProxiesObtenus_S, FProxies));
    // Set last, so that an exception in a step above leaves the result a failure.
    FSucces = true;
  } catch (const Exception& e) {
    // The list may already be filled when the trace after it throws, so it is emptied; an error
    // code already set is kept.
    FProxies.clear();
    if (FCodeErreur == 0) FCodeErreur = platform::ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT;
    Tracer(e.Message());
  } catch (const std::exception& e) {
    FProxies.clear();
    if (FCodeErreur == 0) FCodeErreur = platform::ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT;
    Tracer(Utf8VersString(e.what()));
  }
}

namespace {

// The script is asked about the server's root, since only the name, port and scheme are known
// here; the result is empty when the URL cannot be built.
String UrlDeServeur(StringView ANomServeur, uint16_t APortTcp, bool AHttps) {
  TypeUrlDecomposee url;
  url.Https = AHttps;
  url.Protocole = AHttps ? u"https" : u"http";
  url.NomServeur = String(ANomServeur);
  url.PortTcp = APortTcp;
  url.ParamUrl = u"/";
  String texte;
  return url.TryGetUrlComplete(texte) ? texte : String();
}

}  // namespace

// Without a reserve the worker starts during construction, which matches FDemarre's default of
// true. FUrl is declared before FThread, so it is ready when the worker gets its copy.
TTraitementAutoProxy::TTraitementAutoProxy(IPtr<IReveilThread> AReveilThread, TThreadConfigClientsHttp& AThreadConfig,
                                           TSessionClientsHttp& ASessionScripts, String AUrlConfig,
                                           StringView ANomServeur, uint16_t APortTcp, bool AHttps,
                                           TypeSourceWpad ASourceWpad)
    : TImplemente(std::move(AReveilThread)),
      FUrl(UrlDeServeur(ANomServeur, APortTcp, AHttps)),
      FThread(new TThreadAutoProxy(AThreadConfig, ASessionScripts, std::move(AUrlConfig), FUrl,
                                   std::move(ASourceWpad))) {}

TTraitementAutoProxy::TTraitementAutoProxy(IPtr<IReveilThread> AReveilThread, TThreadConfigClientsHttp& AThreadConfig,
                                           TSessionClientsHttp& ASessionScripts, String AUrlConfig, String AUrl,
                                           TypeSourceWpad ASourceWpad, TReserveTravauxConfigClientsHttp* AReserve)
    : TImplemente(std::move(AReveilThread)),
      FUrl(std::move(AUrl)),
      FReserve(AReserve),
      FDemarre(AReserve == nullptr),
      FThread(new TThreadAutoProxy(AThreadConfig, ASessionScripts, std::move(AUrlConfig), FUrl,
                                   std::move(ASourceWpad), AReserve == nullptr)) {}

void TTraitementAutoProxy::TraiterEtape(TypeConfigClientsHttp& AConfig) {
  if (GetAcheve()) return;
  if (!FDemarre) {
    // Without a place nothing changes and a later step tries again; Rendre wakes the configuration
    // thread for that.
    if (!FReserve->Prendre()) return;
    FDemarre = true;
    FThread->Start();
    return;
  }
  if (!FThread->Fini()) return;
  // Reached once per treatment, since SignalerAcheve below makes later steps return at the top, so
  // a place taken is given back exactly once.
  if (FReserve) FReserve->Rendre();
  FSucces = FThread->Succes();
  FCodeErreur = FThread->CodeErreur();
  const String& proxies = FThread->Proxies();
  if (!proxies.empty()) {
    std::size_t debut = 0;
    // For "a:80;b:81" (size 9), debut 0 and fin 4 give "a:80", debut 5 and fin 9 give "b:81", then
    // debut 10 ends the loop.
    while (debut <= proxies.size()) {
      std::size_t fin = proxies.find(u';', debut);
      if (fin == String::npos) fin = proxies.size();
      static_cast<void>(AConfig.AjouterProxyConnu(SansBlancs(StringView(proxies).substr(debut, fin - debut))));
      debut = fin + 1;
    }
    FProxy = proxies.substr(0, proxies.find(u';'));
  }
  FTraces = FThread->Traces();
  SignalerAcheve();
}

}  // namespace ql
