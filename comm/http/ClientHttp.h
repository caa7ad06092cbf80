// The three wrappers every outbound HTTP request goes through: a session
// (user agent, proxy settings, TLS versions, and the thread on which its
// transfers run), a client of one server, and a request executed once on
// the calling thread, which waits through an IAttente meanwhile
// (framework/internet/EchangeRequeteHttp.h).
//
// A request's response is kept up to bounds the caller may set
// (DefinirTaillesMaxReponse, 64 MiB of body and 256 KiB of headers by
// default): a larger answer fails the request and nothing of it is kept.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "comm/http/Type_InfoProxyHttp.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/EnsembleEnumere.h"
#include "framework/base/TypeInfo.h"
#include "framework/boucle/I_Attente.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/internet/EchangeRequeteHttp.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

class TThreadClientsHttp;

QL_RESOURCESTRING(ClientHttp_RS_AuthWindowsSquid_SS,
                  u"L'authentification Windows a échoué car vous utilisez la version %0:s de Squid qui ne gère pas "
                  u"HTTP version 1.1\r\nEntêtes HTTP :\r\n%1:s")
QL_RESOURCESTRING(ClientHttp_RS_AuthWindowsProxy_S,
                  u"L'authentification Windows a échoué car vous utilisez un proxy qui ne gère pas HTTP version "
                  u"1.1\r\nEntêtes HTTP :\r\n%s")

struct TypeInfoCreationSessionClientsHttp {
  String UserAgent;
  TypeInfoProxyHttp InfoProxy;
  bool UtiliserVersionsTLSDuSysteme = false;  // leave the TLS versions to the system
  bool SansSupportTls1_3 = false;
  bool AnciennesVersionsTLS = false;  // also allow TLS 1.0 and 1.1
};

struct TypeInfoAuthHttp {
  uint32_t Schema = 0;  // a WINHTTP_AUTH_SCHEME_... (platform/reseau/RequeteHttp.h)
  TypeLoginOffusque Identifiant;
  TypeMotDePasseOffusque MotDePasse;

  TypeInfoAuthHttp Dupliquer() const { return {Schema, Identifiant.Dupliquer(), MotDePasse.Dupliquer()}; }
};

QL_ENUMERATION(TypeFonctionHttpDesactivable, fhdCookies, fhdRedirects, fhdAuthentication, fhdKeepAlive)
using TypeFonctionsHttpDesactivable = TEnsembleEnumere<TypeFonctionHttpDesactivable>;

class TSessionClientsHttp {
 public:
  // Starts the session's thread; the machine's and the user's "ROOT" and
  // "CA" stores are trusted besides the system's anchors.
  explicit TSessionClientsHttp(const TypeInfoCreationSessionClientsHttp& AInfoCreation);
  // The requests made on the session are gone before it.
  virtual ~TSessionClientsHttp();
  TSessionClientsHttp(const TSessionClientsHttp&) = delete;
  TSessionClientsHttp& operator=(const TSessionClientsHttp&) = delete;

  // Replaces the proxy information and the old-versions flag where they
  // differ; for the requests created after.
  void Reconfigurer(const TypeInfoProxyHttp& AInfoProxy, bool AAnciennesVersionsTLS);
  // A copy, for any thread.
  TypeInfoCreationSessionClientsHttp InfoCreation() const;

  // Without effect here (the sessions of the program fill them).
  virtual void DebutRequete() {}
  virtual void FinRequete() {}
  [[nodiscard]] virtual bool TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool ASecurise,
                                         const IPtr<IReveilThread>& AReveil, String& AProxy);
  [[nodiscard]] virtual bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasProposes, uint32_t APremierSchema,
                                                 TypeInfoAuthHttp& AInfoAuth);

  platform::TMoteurRequetesHttp& Moteur();
  std::vector<std::shared_ptr<const platform::TCertificatX509>> Racines() const;

 private:
  mutable platform::TMutex FVerrou;
  TypeInfoCreationSessionClientsHttp FInfoCreation QL_GARDE_PAR(FVerrou);
  std::vector<std::shared_ptr<const platform::TCertificatX509>> FRacines QL_GARDE_PAR(FVerrou);
  std::unique_ptr<TThreadClientsHttp> FThread;
};

class TClientHttp {
 public:
  TClientHttp(TSessionClientsHttp& ASession, StringView ANomServeur, uint16_t APortTcp);

  TSessionClientsHttp& Session() const { return FSession; }
  const String& NomServeur() const { return FNomServeur; }
  uint16_t PortTcp() const { return FPortTcp; }

 private:
  TSessionClientsHttp& FSession;  // not owned
  const String FNomServeur;
  const uint16_t FPortTcp;
};

class TRequeteHttp {
 public:
  // AParamUrl: the path and query. Asks the session for a proxy and for its
  // credentials.
  TRequeteHttp(TClientHttp& AClient, IPtr<IAttente> AAttente, StringView AMethode, StringView AParamUrl, bool AHttps,
               bool APragmaNoCache, StringView AVersionHttp);
  // Waits for the request's closing notification, then FinRequete.
  ~TRequeteHttp();
  TRequeteHttp(const TRequeteHttp&) = delete;
  TRequeteHttp& operator=(const TRequeteHttp&) = delete;

  // Runs the exchange until the whole response is read (extra header lines
  // separated by CR LF; ATailleTotale 0: the size of ADonnees; the data
  // function gives the rest of the body). A 407 is answered with the
  // session's credentials for the proxy and sent again; a final 407
  // without them ends normally. Raises EExceptionWinhttp, EAbort ("La
  // requête HTTP a été interrompue.", "Arrêt de l'application en cours..."),
  // and with AVerifierVersionHttp the messages on proxies that cannot
  // authenticate over HTTP 1.1.
  void Executer(const std::vector<uint8_t>& ADonnees, StringView AEntetesSupplementaires, bool AVerifierVersionHttp,
                uint32_t ATailleTotale, const TGetDonneesAEnvoyer& ADonneesAEnvoyerCallback);

  const std::vector<uint8_t>& Reponse() const { return FEchange->Reponse(); }
  String VersionReponse() const { return GetEnteteHttpParCode(18); }
  String StatutReponse() const { return GetEnteteHttpParCode(19); }
  String StrStatutReponse() const { return GetEnteteHttpParCode(20); }
  String TypeMimeReponse() const { return GetEnteteHttpParCode(1); }
  String TousLesEntetesReponse() const { return GetEnteteHttpParCode(22); }
  String EncodageContenu() const { return GetEnteteHttpParCode(29); }
  String SetCookie() const { return GetEnteteHttpParCode(43); }
  String ContentRange() const { return GetEnteteHttpParCode(53); }
  String Range() const { return GetEnteteHttpParCode(62); }
  String Location() const { return GetEnteteHttpParCode(33); }
  // A header by query code or by name; empty when absent or longer than
  // 499 characters.
  String GetEnteteHttpParCode(uint32_t ACode) const;
  String GetEnteteHttpParNom(StringView ANom) const;

  void SetInfoAuthProxy(const TypeInfoAuthHttp& AInfoAuthProxy);
  void AffecterTimeOuts(int32_t AnResolveTimeout, int32_t AnConnectTimeout, int32_t AnSendTimeout,
                        int32_t AnReceiveTimeout);
  void AjouterCertificatClient(const IPtr<ICertificat>& ACertificat);
  void DesactiverFonctionsHttp(TypeFonctionsHttpDesactivable AFonctions);
  void DesactiverCookies() { DesactiverFonctionsHttp({fhdCookies}); }
  // The largest body and headers kept (bytes).
  void DefinirTaillesMaxReponse(std::size_t ACorps, std::size_t AEntetes);
  // The connection to AHote (the URL's host as curl reads it) and APort goes
  // to AAdresse (digits), direct, whatever a resolver or a proxy setting
  // says.
  void DefinirAdresseConnexion(const String& AHote, uint16_t APort, const String& AAdresse);
  // The whole exchange's bound in milliseconds (0: the phases' only).
  void DefinirDelaiTotal(int32_t AMillisecondes);
  // From any thread.
  void Interrompre() { FEchange->Interrompre(); }

  // The proxy the session chose for the request; empty when direct.
  const String& Proxy() const { return FProxy; }

 private:
  // At the end of a response: a 407 answered with credentials sends again.
  [[nodiscard]] bool RepondreAuthentificationProxy();
  void VerifierVersionHttp() const;

  TClientHttp& FClient;  // not owned
  String FProxy;
  const String FVersionHttpAttendue;
  const bool FPragmaNoCache;
  std::unique_ptr<TEchangeRequeteHttp> FEchange;
};

// A new array of the same length holding the bytes of AOctets in reverse
// order.
std::vector<uint8_t> InverserOctets(const std::vector<uint8_t>& AOctets);

}  // namespace ql
