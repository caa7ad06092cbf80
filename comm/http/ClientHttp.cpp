/*
 * Runs HTTP requests through a session that holds the proxy and TLS settings, the certificate
 * authorities and the thread whose engine carries the exchanges. A client ties a server name and
 * port to that session. A request copies the session's settings when it is built, may be adjusted
 * through its setters, then runs with Executer, which hands the exchange a callback answering a
 * 407 with the session's proxy credentials. A mutex guards the settings and authorities, so
 * Reconfigurer affects later requests and not those already built. DebutRequete and FinRequete
 * bracket the life of each request, so the session must outlive them.
 */
#include "comm/http/ClientHttp.h"

#include <algorithm>
#include <utility>

#include "comm/http/SecretsHttp.h"
#include "comm/http/Type_ProxiesHttp.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Format.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/internet/ThreadClientsHttp.h"

namespace ql {

namespace {

// The longest header text a query gives (its buffer of 500 characters holds
// the final nul too).
constexpr std::size_t kLongueurMaxEnteteHttp = 499;

// Joins the root authorities and the intermediate ones in one list, roots first. Duplicates are
// not removed, so a certificate present in both stores appears twice.
std::vector<std::shared_ptr<const platform::TCertificatX509>> AutoritesClientsHttp() {
  auto autorites = ContextesDesMagasins(u"ROOT");
  for (auto& autre : ContextesDesMagasins(u"CA")) autorites.push_back(std::move(autre));
  return autorites;
}

// The header a query code stands for; empty for the codes read otherwise.
StringView NomEnteteParCodeHttp(uint32_t ACode) {
  switch (ACode) {
    case platform::WINHTTP_QUERY_CONTENT_TYPE:
      return u"Content-Type";
    case platform::WINHTTP_QUERY_CONTENT_ENCODING:
      return u"Content-Encoding";
    case platform::WINHTTP_QUERY_LOCATION:
      return u"Location";
    case platform::WINHTTP_QUERY_PROXY_AUTHENTICATE:
      return u"Proxy-Authenticate";
    case platform::WINHTTP_QUERY_SET_COOKIE:
      return u"Set-Cookie";
    case platform::WINHTTP_QUERY_CONTENT_RANGE:
      return u"Content-Range";
    case platform::WINHTTP_QUERY_RANGE:
      return u"Range";
    default:
      return {};
  }
}

String BorneEnteteHttp(const std::string& ATexte) {
  String texte = Utf8VersString(ATexte);
  // A text over the limit is dropped whole, not cut: 499 characters come back intact, 500 come
  // back as an empty text. The length is measured after conversion from UTF-8.
  return texte.size() > kLongueurMaxEnteteHttp ? String() : texte;
}

// The scheme a Proxy-Authenticate value offers (its first word).
uint32_t SchemaProposeHttp(const std::string& AValeur) {
  // When there is no space, find gives npos and substr keeps the whole value, so a bare "NTLM" is
  // recognised just as "Basic realm=..." is.
  const std::string nom = AValeur.substr(0, AValeur.find(' '));
  const String texte = Utf8VersString(nom);
  if (MemeTexte(texte, u"Basic")) return platform::WINHTTP_AUTH_SCHEME_BASIC;
  if (MemeTexte(texte, u"NTLM")) return platform::WINHTTP_AUTH_SCHEME_NTLM;
  if (MemeTexte(texte, u"Passport1.4")) return platform::WINHTTP_AUTH_SCHEME_PASSPORT;
  if (MemeTexte(texte, u"Digest")) return platform::WINHTTP_AUTH_SCHEME_DIGEST;
  if (MemeTexte(texte, u"Negotiate")) return platform::WINHTTP_AUTH_SCHEME_NEGOTIATE;
  // An unknown scheme gives 0, which adds no bit to the mask the caller builds.
  return 0;
}

// Whether the bypass list names the server: "<local>" for a name without a
// dot, a name (case ignored), or "*" and a suffix.
bool ServeurSansProxyHttp(StringView APasDeProxyPour, StringView ANomServeur) {
  for (const TypeProxyHttp& entree : ChaineEnProxiesHttp(APasDeProxyPour)) {
    const String& motif = entree.Adresse;
    if (MemeTexte(motif, u"<local>")) {
      // The colon test keeps out IPv6 addresses, which have no dot either but are not short local
      // names.
      if (ANomServeur.find(u'.') == StringView::npos && ANomServeur.find(u':') == StringView::npos) return true;
    } else if (!motif.empty() && motif[0] == u'*') {
      const StringView suffixe = StringView(motif).substr(1);
      if (ANomServeur.size() >= suffixe.size() &&
          MemeTexte(ANomServeur.substr(ANomServeur.size() - suffixe.size()), suffixe))
        return true;
    } else if (MemeTexte(motif, ANomServeur)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The authorities are read from the stores once here and kept, so a later change in the stores is
// seen only after Reconfigurer.
TSessionClientsHttp::TSessionClientsHttp(const TypeInfoCreationSessionClientsHttp& AInfoCreation)
    : FInfoCreation(AInfoCreation), FRacines(AutoritesClientsHttp()), FThread(std::make_unique<TThreadClientsHttp>()) {}

// Defaulted here, where the thread class is a complete type, as destroying the held thread object
// requires.
TSessionClientsHttp::~TSessionClientsHttp() = default;

void TSessionClientsHttp::Reconfigurer(const TypeInfoProxyHttp& AInfoProxy, bool AAnciennesVersionsTLS) {
  platform::TPriseMutex prise(FVerrou);
  if (!(AInfoProxy == FInfoCreation.InfoProxy)) FInfoCreation.InfoProxy = AInfoProxy;
  if (AAnciennesVersionsTLS != FInfoCreation.AnciennesVersionsTLS) FInfoCreation.AnciennesVersionsTLS = AAnciennesVersionsTLS;
  // Read again even when neither setting changed, so calling this with the same values still
  // refreshes the authorities.
  FRacines = AutoritesClientsHttp();
}

TypeInfoCreationSessionClientsHttp TSessionClientsHttp::InfoCreation() const {
  platform::TPriseMutex prise(FVerrou);
  // Returns a copy made under the lock, so the caller can read several settings that belong
  // together without holding it.
  return FInfoCreation;
}

std::vector<std::shared_ptr<const platform::TCertificatX509>> TSessionClientsHttp::Racines() const {
  platform::TPriseMutex prise(FVerrou);
  return FRacines;
}

// Offers no proxy of its own, which sends the request constructor on to the named proxy of the
// settings.
bool TSessionClientsHttp::TryGetProxy(StringView, uint16_t, bool, const IPtr<IReveilThread>&, String&) { return false; }

// Supplies no credentials, so with this answer a 407 is left as the final response.
bool TSessionClientsHttp::TryGetInfoAuthProxy(StringView, uint32_t, uint32_t, TypeInfoAuthHttp&) { return false; }

platform::TMoteurRequetesHttp& TSessionClientsHttp::Moteur() { return FThread->Moteur(); }

TClientHttp::TClientHttp(TSessionClientsHttp& ASession, StringView ANomServeur, uint16_t APortTcp)
    : FSession(ASession), FNomServeur(ANomServeur), FPortTcp(APortTcp) {}

TRequeteHttp::TRequeteHttp(TClientHttp& AClient, IPtr<IAttente> AAttente, StringView AMethode, StringView AParamUrl,
                           bool AHttps, bool APragmaNoCache, StringView AVersionHttp)
    : FClient(AClient), FVersionHttpAttendue(AVersionHttp), FPragmaNoCache(APragmaNoCache) {
  TSessionClientsHttp& session = FClient.Session();
  const TypeInfoCreationSessionClientsHttp info = session.InfoCreation();
  const String& serveur = FClient.NomServeur();
  const bool ipv6 = serveur.find(u':') != String::npos;
  String url = AHttps ? u"https://" : u"http://";
  url += ipv6 ? Format(u"[%s]", serveur) : serveur;
  url += Format(u":%d", FClient.PortTcp());
  if (AParamUrl.empty() || AParamUrl[0] != u'/') url += u'/';
  url += AParamUrl;
  // Called before the try block so that the handler's FinRequete always answers a DebutRequete
  // that went through.
  session.DebutRequete();
  try {
    FEchange = std::make_unique<TEchangeRequeteHttp>(session.Moteur(), AAttente, AMethode, url,
                                                     AVersionHttp.empty() ? StringView(u"HTTP/1.1") : AVersionHttp);
    platform::TRequeteHttpAsynchrone& requete = FEchange->Requete();
    requete.DefinirAgentUtilisateur(StringVersUtf8(info.UserAgent));
    requete.DefinirVersionsTls({info.UtiliserVersionsTLSDuSysteme, info.SansSupportTls1_3, info.AnciennesVersionsTLS});
    requete.DefinirRacines(session.Racines());
    // The request's own proxy, else the session's named one unless the
    // server is bypassed.
    String proxy;
    // A proxy given by the session for this request wins over the configured one, and the bypass
    // list is not consulted for it. Success with an empty name falls through to the configured
    // proxy.
    if (session.TryGetProxy(serveur, FClient.PortTcp(), AHttps, AAttente, proxy) && !proxy.empty()) {
      FProxy = proxy;
    } else if (info.InfoProxy.GenreConfig == WINHTTP_ACCESS_TYPE_NAMED_PROXY &&
               !ServeurSansProxyHttp(info.InfoProxy.PasDeProxyPour, serveur)) {
      proxy = ProxyPourProtocole(ChaineEnProxiesHttp(info.InfoProxy.ServeurProxy), AHttps ? u"https" : u"http");
      // Its credentials are asked for under its name too.
      FProxy = proxy;
    } else {
      // TryGetProxy may have written to the text even though its answer was not used, so it is
      // emptied before being passed on.
      proxy.clear();
    }
    requete.DefinirProxy(StringVersUtf8(proxy));
    TypeInfoAuthHttp auth;
    // Credentials are offered in advance, before any challenge, hence the two zeros for the
    // proposed schemes and the first of them.
    if (!FProxy.empty() && session.TryGetInfoAuthProxy(FProxy, 0, 0, auth)) SetInfoAuthProxy(auth);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the same clean-up is done here, in
    // the same order.
    FEchange.reset();
    session.FinRequete();
    throw;
  }
}

TRequeteHttp::~TRequeteHttp() {
  // The exchange uses the session's engine, so it is destroyed before the session is told that the
  // request has ended.
  FEchange.reset();
  FClient.Session().FinRequete();
}

String TRequeteHttp::GetEnteteHttpParCode(uint32_t ACode) const {
  const platform::TRequeteHttpAsynchrone& requete = FEchange->Requete();
  switch (ACode) {
    case platform::WINHTTP_QUERY_VERSION:
      return BorneEnteteHttp(requete.Version());
    case platform::WINHTTP_QUERY_STATUS_CODE:
      // A status of 0 gives an empty text instead of "0", so a caller comparing with "200" or
      // "407" simply finds no match.
      return requete.Statut() == 0 ? String() : BorneEnteteHttp(std::to_string(requete.Statut()));
    case platform::WINHTTP_QUERY_STATUS_TEXT:
      return BorneEnteteHttp(requete.TexteStatut());
    case platform::WINHTTP_QUERY_RAW_HEADERS_CRLF:
      return BorneEnteteHttp(requete.EntetesBruts());
    default:
      break;
  }
  const StringView nom = NomEnteteParCodeHttp(ACode);
  // A code known to neither table gives an empty text, the same result as a header that is absent.
  return nom.empty() ? String() : GetEnteteHttpParNom(nom);
}

String TRequeteHttp::GetEnteteHttpParNom(StringView ANom) const {
  const std::vector<std::string> valeurs = FEchange->Requete().ValeursEntete(StringVersUtf8(ANom));
  // Only the first value is returned when the header is repeated, as Set-Cookie may be;
  // RepondreAuthentificationProxy reads the full list itself for that reason.
  return valeurs.empty() ? String() : BorneEnteteHttp(valeurs.front());
}

void TRequeteHttp::SetInfoAuthProxy(const TypeInfoAuthHttp& AInfoAuthProxy) {
  FEchange->Requete().DefinirIdentifiantsProxy(AInfoAuthProxy.Schema,
                                               StringVersUtf8(AInfoAuthProxy.Identifiant.GetValeur()),
                                               StringVersUtf8(AInfoAuthProxy.MotDePasse.GetValeur()));
}

void TRequeteHttp::AffecterTimeOuts(int32_t AnResolveTimeout, int32_t AnConnectTimeout, int32_t AnSendTimeout,
                                    int32_t AnReceiveTimeout) {
  FEchange->Requete().DefinirDelais(AnResolveTimeout, AnConnectTimeout, AnSendTimeout, AnReceiveTimeout);
}

void TRequeteHttp::AjouterCertificatClient(const IPtr<ICertificat>& ACertificat) {
  // A null certificate is accepted and passed on as a null context.
  FEchange->Requete().DefinirCertificatClient(ACertificat ? ACertificat->Contexte() : nullptr);
}

void TRequeteHttp::DesactiverFonctionsHttp(TypeFonctionsHttpDesactivable AFonctions) {
  // Translates the set into the option bits of the engine; an empty set passes 0.
  uint32_t options = 0;
  if (AFonctions.Contient(fhdCookies)) options |= platform::WINHTTP_DISABLE_COOKIES;
  if (AFonctions.Contient(fhdRedirects)) options |= platform::WINHTTP_DISABLE_REDIRECTS;
  if (AFonctions.Contient(fhdAuthentication)) options |= platform::WINHTTP_DISABLE_AUTHENTICATION;
  if (AFonctions.Contient(fhdKeepAlive)) options |= platform::WINHTTP_DISABLE_KEEP_ALIVE;
  FEchange->Requete().DesactiverFonctions(options);
}

void TRequeteHttp::DefinirTaillesMaxReponse(std::size_t ACorps, std::size_t AEntetes) {
  FEchange->Requete().DefinirTaillesMax(ACorps, AEntetes);
}

void TRequeteHttp::DefinirAdresseConnexion(const String& AHote, uint16_t APort, const String& AAdresse) {
  FEchange->Requete().DefinirAdresseConnexion(StringVersUtf8(AHote), APort, StringVersUtf8(AAdresse));
  // From here on the request names no proxy, so an answer to a 407 would ask the session for
  // credentials under an empty name.
  FProxy.clear();
}

void TRequeteHttp::DefinirDelaiTotal(int32_t AMillisecondes) { FEchange->Requete().DefinirDelaiTotal(AMillisecondes); }

bool TRequeteHttp::RepondreAuthentificationProxy() {
  // Returning false tells the exchange that no credentials were supplied; true means they have
  // been set on the request.
  if (StatutReponse() != u"407") return false;
  uint32_t schemas = 0;
  uint32_t premier = 0;
  for (const std::string& valeur : FEchange->Requete().ValeursEntete("Proxy-Authenticate")) {
    const uint32_t schema = SchemaProposeHttp(valeur);
    // The mask gathers the schemes recognised and premier keeps the first of them in header order.
    // "Negotiate" then "NTLM" gives both bits, with Negotiate first; an unknown scheme ahead of
    // them changes neither.
    schemas |= schema;
    if (premier == 0) premier = schema;
  }
  TypeInfoAuthHttp auth;
  if (!FClient.Session().TryGetInfoAuthProxy(FProxy, schemas, premier, auth)) return false;
  SetInfoAuthProxy(auth);
  return true;
}

void TRequeteHttp::Executer(const std::vector<uint8_t>& ADonnees, StringView AEntetesSupplementaires,
                            bool AVerifierVersionHttp, uint32_t ATailleTotale,
                            const TGetDonneesAEnvoyer& ADonneesAEnvoyerCallback) {
  String entetes(AEntetesSupplementaires);
  if (FPragmaNoCache) {
    if (!entetes.empty() && !entetes.ends_with(u"\r\n")) entetes += u"\r\n";
    entetes += u"Pragma: no-cache\r\nCache-Control: no-cache";
  }
  FEchange->Executer(ADonnees, entetes, ATailleTotale, ADonneesAEnvoyerCallback,
                     [this] { return RepondreAuthentificationProxy(); });
  // Runs after the exchange, because it reads the status, version and headers of the response.
  if (AVerifierVersionHttp) VerifierVersionHttp();
}

void TRequeteHttp::VerifierVersionHttp() const {
  const String statut = StatutReponse();
  const String version = VersionReponse();
  // What passes this point is a 407 answered in HTTP/1.0 when HTTP/1.1 was expected. The versions
  // are compared as texts, which orders "HTTP/1.0" before "HTTP/1.1".
  if (statut == u"200" || !(version < FVersionHttpAttendue) || FVersionHttpAttendue != u"HTTP/1.1" ||
      version != u"HTTP/1.0" || statut != u"407")
    return;
  const String entetes = TousLesEntetesReponse();
  if (entetes.find(u"Proxy-Authenticate: NTLM") == String::npos) return;
  // The headers go into a message shown and traced: no credential with them.
  const String entetesMontres = MasquerEntetesSecretsHttp(entetes);
  // The search reads the unmasked headers, and only the messages receive the masked copy. Each
  // version is matched as a prefix, so "(squid/2.7.1)" is reported as 2.7; any other proxy gets
  // the general message below.
  for (const StringView versionSquid : {u"2.4", u"2.5", u"2.6", u"2.7", u"3.0", u"3.1"}) {
    if (entetes.find(String(u"(squid/") + String(versionSquid)) != String::npos)
      throw Exception(Format(ClientHttp_RS_AuthWindowsSquid_SS, versionSquid, entetesMontres));
  }
  throw Exception(Format(ClientHttp_RS_AuthWindowsProxy_S, entetesMontres));
}

std::vector<uint8_t> InverserOctets(const std::vector<uint8_t>& AOctets) {
  // Builds a new vector from the reverse iterators and leaves the input untouched: 1, 2, 3 gives
  // 3, 2, 1, and an empty input gives an empty result.
  return std::vector<uint8_t>(AOctets.rbegin(), AOctets.rend());
}

}  // namespace ql
