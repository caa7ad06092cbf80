// The HTTP client over libcurl, in the asynchronous form of the system's
// HTTP client: a request is driven step by step (send, write the body,
// receive, ask what is available, read) and each step ends with a status
// notification numbered as that client numbers them.
//
// TMoteurRequetesHttp drives curl's multi-socket interface on an event loop
// (platform/boucle/BoucleEvenementsAsio.h): curl's sockets and timer are
// waited for by the loop, and every curl call runs on the loop's thread. The
// layer starts no thread: its owner runs the loop on a thread of its own, so
// that a slow server never holds the thread that executes a request.
//
// TRequeteHttpAsynchrone is used from the thread that executes the request.
// Its steps post their work to the loop, or complete at once when what they
// ask for is already there; notifications then come from the loop's thread
// or from inside the step's call, in the order of the exchange, one per
// step, never two at once (they are delivered under the request's lock).
//
// Only http and https addresses are requested, redirects included. The
// response's headers and body are kept up to bounds set by the caller: a
// larger answer fails the request (ERROR_WINHTTP_HEADER_SIZE_OVERFLOW,
// ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW) and nothing of it is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/boucle/BoucleEvenements.h"

namespace ql::platform {

class TCertificatX509;

// The status notifications, numbered as the system's HTTP client numbers them.
inline constexpr uint32_t WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING = 0x00000800;
inline constexpr uint32_t WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE = 0x00020000;
inline constexpr uint32_t WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE = 0x00040000;
inline constexpr uint32_t WINHTTP_CALLBACK_STATUS_READ_COMPLETE = 0x00080000;
inline constexpr uint32_t WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE = 0x00100000;
inline constexpr uint32_t WINHTTP_CALLBACK_STATUS_REQUEST_ERROR = 0x00200000;
inline constexpr uint32_t WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE = 0x00400000;

// The step a request error names.
inline constexpr uint32_t API_RECEIVE_RESPONSE = 1;
inline constexpr uint32_t API_QUERY_DATA_AVAILABLE = 2;
inline constexpr uint32_t API_READ_DATA = 3;
inline constexpr uint32_t API_WRITE_DATA = 4;
inline constexpr uint32_t API_SEND_REQUEST = 5;

// What comes with a request error.
struct TResultatAsynchroneHttp {
  uint32_t Api = 0;     // API_...
  uint32_t Erreur = 0;  // a platform code (ErreurPlateforme.h): ERROR_WINHTTP_... mostly
};

// Proxy authentication schemes, numbered as the system's HTTP client does.
inline constexpr uint32_t WINHTTP_AUTH_SCHEME_BASIC = 0x00000001;
inline constexpr uint32_t WINHTTP_AUTH_SCHEME_NTLM = 0x00000002;
inline constexpr uint32_t WINHTTP_AUTH_SCHEME_PASSPORT = 0x00000004;
inline constexpr uint32_t WINHTTP_AUTH_SCHEME_DIGEST = 0x00000008;
inline constexpr uint32_t WINHTTP_AUTH_SCHEME_NEGOTIATE = 0x00000010;

// The features a request may turn off. Cookies are never kept by the layer
// (a caller reads Set-Cookie and sends its own), so turning them off changes
// nothing.
inline constexpr uint32_t WINHTTP_DISABLE_COOKIES = 0x00000001;
inline constexpr uint32_t WINHTTP_DISABLE_REDIRECTS = 0x00000002;
inline constexpr uint32_t WINHTTP_DISABLE_AUTHENTICATION = 0x00000004;
inline constexpr uint32_t WINHTTP_DISABLE_KEEP_ALIVE = 0x00000008;

// The response headers a request reads by code (the system's query codes).
inline constexpr uint32_t WINHTTP_QUERY_CONTENT_TYPE = 1;
inline constexpr uint32_t WINHTTP_QUERY_VERSION = 18;
inline constexpr uint32_t WINHTTP_QUERY_STATUS_CODE = 19;
inline constexpr uint32_t WINHTTP_QUERY_STATUS_TEXT = 20;
inline constexpr uint32_t WINHTTP_QUERY_RAW_HEADERS_CRLF = 22;
inline constexpr uint32_t WINHTTP_QUERY_CONTENT_ENCODING = 29;
inline constexpr uint32_t WINHTTP_QUERY_LOCATION = 33;
inline constexpr uint32_t WINHTTP_QUERY_PROXY_AUTHENTICATE = 41;
inline constexpr uint32_t WINHTTP_QUERY_SET_COOKIE = 43;
inline constexpr uint32_t WINHTTP_QUERY_CONTENT_RANGE = 53;
inline constexpr uint32_t WINHTTP_QUERY_RANGE = 62;

// The TLS versions of a session.
struct TVersionsTlsHttp {
  bool DuSysteme = false;    // leave them to the system
  bool SansTls1_3 = false;   // TLS 1.2 only
  bool Anciennes = false;    // TLS 1.0 and 1.1 too
};

// The largest response a request keeps by default: 64 MiB of body, 256 KiB
// of headers.
inline constexpr std::size_t kTailleMaxCorpsHttpParDefaut = 64u << 20;
inline constexpr std::size_t kTailleMaxEntetesHttpParDefaut = 256u << 10;

// An absolute URL's parts as curl reads them when it requests it: the
// scheme in lower case, the host (an IPv6 address without its brackets, an
// IPv4 one in dotted form whatever its written form) and the port (the
// scheme's when none is written). False for a text curl does not take as
// such a URL.
struct TPartiesUrlHttp {
  std::string Schema;
  std::string Hote;
  uint16_t Port = 0;
};
[[nodiscard]] bool DecomposerUrlHttp(const std::string& AUrl, TPartiesUrlHttp& AParties);

// One curl multi handle on one loop. Made, used and destroyed on the loop's
// thread; the requests made over it must be closed before it goes (those
// still there are closed then, each with its closing notification).
class TMoteurRequetesHttp {
 public:
  explicit TMoteurRequetesHttp(TBoucleEvenements& ABoucle);
  ~TMoteurRequetesHttp();
  TMoteurRequetesHttp(const TMoteurRequetesHttp&) = delete;
  TMoteurRequetesHttp& operator=(const TMoteurRequetesHttp&) = delete;

  TBoucleEvenements& Boucle() { return FBoucle; }

  struct TEtat;

 private:
  friend class TRequeteHttpAsynchrone;
  TBoucleEvenements& FBoucle;
  std::shared_ptr<TEtat> FEtat;
};

// One request. Every operation but the notification is for the executing
// thread; the notification may run on the loop's thread or inside the call
// of a step.
class TRequeteHttpAsynchrone {
 public:
  // AGenre, then a copy of what comes with it: DATA_AVAILABLE and
  // WRITE_COMPLETE a uint32_t count, READ_COMPLETE the bytes read,
  // REQUEST_ERROR a TResultatAsynchroneHttp, the others nothing.
  using TNotification = std::function<void(uint32_t AGenre, const uint8_t* AInfo, std::size_t ATaille)>;

  // AUrl is http:// or https:// (anything else raises ErreurPlateforme
  // "WinHttpCrackUrl" ERROR_WINHTTP_UNRECOGNIZED_SCHEME before anything is
  // sent). AVersion "HTTP/1.0" asks for HTTP/1.0, anything else HTTP/1.1.
  // AMoteur must outlive the request's closing.
  TRequeteHttpAsynchrone(TMoteurRequetesHttp& AMoteur, std::string AMethode, std::string AUrl, std::string AVersion,
                         TNotification ANotification);
  // Closes the request when it is not closed yet; the caller waits for the
  // closing notification before it frees what the notification touches.
  ~TRequeteHttpAsynchrone();
  TRequeteHttpAsynchrone(const TRequeteHttpAsynchrone&) = delete;
  TRequeteHttpAsynchrone& operator=(const TRequeteHttpAsynchrone&) = delete;

  // Settings, before Envoyer (they hold for the sends that follow).
  void DefinirAgentUtilisateur(std::string AAgent);
  void DefinirVersionsTls(TVersionsTlsHttp AVersions);
  // Trust anchors besides the system's for the server's chain.
  void DefinirRacines(std::vector<std::shared_ptr<const TCertificatX509>> ARacines);
  // "host:port" of a proxy; empty: direct.
  void DefinirProxy(std::string AProxy);
  // The connection to the URL's host AHote (as the URL names it, IPv6
  // without brackets) and port goes to AAdresse (digits), never to what the
  // resolver would give; direct, no proxy (a later DefinirProxy sets one
  // again).
  void DefinirAdresseConnexion(const std::string& AHote, uint16_t APort, const std::string& AAdresse);
  // The whole exchange's bound in milliseconds; 0: none besides the phases'.
  void DefinirDelaiTotal(int32_t AMillisecondes);
  // The proxy's credentials, sent with the scheme given (WINHTTP_AUTH_SCHEME_...).
  void DefinirIdentifiantsProxy(uint32_t ASchema, std::string AIdentifiant, std::string AMotDePasse);
  // Milliseconds; 0 or less: no limit for that phase.
  void DefinirDelais(int32_t AResolution, int32_t AConnexion, int32_t AEnvoi, int32_t AReception);
  // A client certificate with its private key (its store file).
  void DefinirCertificatClient(std::shared_ptr<const TCertificatX509> ACertificat);
  // No client certificate is given when a server asks for one: the
  // handshake goes on without (the first send reports
  // ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED when the server asked).
  void SansCertificatClient();
  void DesactiverFonctions(uint32_t AFonctions);  // WINHTTP_DISABLE_...
  void DefinirTaillesMax(std::size_t ACorps, std::size_t AEntetes);

  // The steps. Envoyer starts the exchange with the header lines given (CR
  // LF separated) and ADonnees as the first body bytes of ATotal;
  // SENDREQUEST_COMPLETE once those are handed over. EcrireDonnees gives the
  // next body bytes (WRITE_COMPLETE once taken). RecevoirReponse:
  // HEADERS_AVAILABLE once the final response's headers are in.
  // InterrogerDonneesDisponibles: DATA_AVAILABLE with the count of body bytes
  // ready (0 at the end). LireDonnees: READ_COMPLETE with at most ATailleMax
  // bytes (none at the end). A failure of a step: REQUEST_ERROR.
  void Envoyer(const std::string& AEntetes, std::vector<uint8_t> ADonnees, uint64_t ATotal);
  void EcrireDonnees(std::vector<uint8_t> ADonnees);
  void RecevoirReponse();
  void InterrogerDonneesDisponibles();
  void LireDonnees(std::size_t ATailleMax);
  // Ends the exchange where it is; HANDLE_CLOSING follows (at once when the
  // transfer has already ended), the last notification.
  void Fermer();

  // Once the headers are available: the response's status code (0 before),
  // version text ("HTTP/1.1"), status text, and its raw headers, status line
  // first, each line ended by CR LF, an empty line last.
  long Statut() const;
  std::string Version() const;
  std::string TexteStatut() const;
  std::string EntetesBruts() const;
  // Each value of the header ANom (case ignored), in order.
  std::vector<std::string> ValeursEntete(const std::string& ANom) const;

  struct TEtat;

 private:
  std::shared_ptr<TEtat> FEtat;
};

}  // namespace ql::platform
