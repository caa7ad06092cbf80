// The HTTP server, where the system expects the HTTP Server API: an HTTP/1.1
// server of our own that hands requests to the caller one at a time, in the
// request/response model the logic above uses. A server session holds URL
// groups; a group holds URL prefixes ("http://host:port/path/", "+" or "*"
// for any address) and is bound to a request queue; the queue receives the
// requests that arrive on the group's prefixes.
//
// Shape: as platform/reseau/CanauxOverlapped.h. Every handle (a 64-bit
// number, never given twice in the process) belongs to the event loop it was
// made on; its operations are started on the loop's thread and end later, on
// that thread, by calling the completion they were given with a code of
// platform/base/ErreurPlateforme.h and a byte count. An operation that answers
// another code than ERROR_IO_PENDING ended at once and calls nothing. The
// operations carry the API's call names, so that their errors read as the
// logic expects ("HttpAddUrlToUrlGroup"...): NomOperationHttp.
//
// Adding a prefix checks the reservations of the configuration folder
// (platform/reseau/ConfigurationServeurHttp.h): ERROR_ACCESS_DENIED when no
// reservation of the prefix (or of the same port and path for any host)
// grants this process's user the listen right (GX or GA),
// ERROR_ALREADY_EXISTS when another group of the process listens on it,
// ERROR_SHARING_VIOLATION when another process holds the port. An "https"
// prefix needs a certificate binding of its address and port (or host name
// and port): ERROR_FILE_NOT_FOUND without one, CRYPT_E_NOT_FOUND when its
// certificate and key are not in the store; its connections speak TLS
// through platform/chiffrement/MoteurTLS.h.
//
// A received request is a record of ours written into the caller's buffer
// (read back by LireRequeteHttpRecue); it starts with the request
// identifier, so that a buffer of zeros names "any request". When the record
// does not fit, the receive ends with ERROR_MORE_DATA and the size needed;
// the request waits for a receive with its identifier and a larger buffer.
// The body is read in chunks by the caller, never ahead of it: the last chunk
// ends with ERROR_HANDLE_EOF, and a connection that went away gives
// ERROR_CONNECTION_INVALID. A body that came whole with its headers may be
// read at once instead (LireCorpsRequeteHttpArrive). A response is sent whole, in one call (its body
// from the caller's memory, which stays alive and unchanged until the
// completion), or its headers first and its body in pieces
// (EnvoyerCorpsEntiteHttp); one whose
// reason, a header's name or value holds CR, LF or NUL (or a name that is no
// token) is not written: the peer gets a bare 500 and its connection closes,
// and the send ends with ERROR_INVALID_PARAMETER.
//
// Hostile peers: the headers of a request are capped (431 and the connection
// closed past the cap, or past 1,024 headers besides the known ones); a Host
// outside the URI's grammar (or two), a length given twice, a transfer coding
// beside a length or not ending chunked, a value keeping a line break are
// refused (400, closed: no request hides in another's body); a connection whose headers or body stall, or that
// stays idle between requests, is closed after its delay, and connections
// beyond a bound are closed as they are accepted. A response sent before the
// body was read whole closes its connection: the layer never reads a body
// the caller did not ask for.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/boucle/BoucleEvenements.h"
#include "platform/fichiers/Fichier.h"
#include "platform/reseau/AdresseSocket.h"
#include "platform/reseau/CanauxOverlapped.h"

namespace ql::platform {

using THandleHttp = uint64_t;
using TIdRequeteHttp = uint64_t;

// The settings of a server session, fixed when it is made.
struct TParametresServeurHttp {
  // The folder of the configuration (ConfigurationServeurHttp.json).
  std::string DossierConfiguration;
  // The folder of the certificate store the bindings name (the machine's
  // "MY"): the certificates of https prefixes, with their keys.
  std::string DossierMagasinCertificats;
  // The most bytes of a request line and headers; past it, 431.
  uint32_t TailleMaxEntetes = 64 * 1024;
  // Delay for a request's headers, from their first byte.
  int64_t DelaiEntetesMs = 120000;
  // Delay without a byte while the caller reads a body.
  int64_t DelaiCorpsMs = 120000;
  // Delay of a connection between two requests.
  int64_t DelaiInactiviteMs = 120000;
  // The most connections open at once on the session's listeners.
  uint32_t NombreMaxConnexions = 4096;
};

// The verbs, numbered as the API numbers them.
enum class VerbeHttp : uint16_t {
  Inconnu = 1,
  Options = 3,
  Get = 4,
  Head = 5,
  Post = 6,
  Put = 7,
  Delete = 8,
  Trace = 9,
  Connect = 10,
  Patch = 20,  // not numbered by the API
};

// The request headers known by number, in the API's order.
inline constexpr std::size_t kNombreEntetesRequeteConnus = 41;
inline constexpr std::array<std::string_view, kNombreEntetesRequeteConnus> kNomsEntetesRequeteHttp = {
    "Cache-Control",     "Connection",          "Date",          "Keep-Alive",       "Pragma",
    "Trailer",           "Transfer-Encoding",   "Upgrade",       "Via",              "Warning",
    "Allow",             "Content-Length",      "Content-Type",  "Content-Encoding", "Content-Language",
    "Content-Location",  "Content-MD5",         "Content-Range", "Expires",          "Last-Modified",
    "Accept",            "Accept-Charset",      "Accept-Encoding", "Accept-Language", "Authorization",
    "Cookie",            "Expect",              "From",          "Host",             "If-Match",
    "If-Modified-Since", "If-None-Match",       "If-Range",      "If-Unmodified-Since", "Max-Forwards",
    "Proxy-Authorization", "Referer",           "Range",         "TE",               "Translate",
    "User-Agent"};
// The response headers known by number: the first twenty as the request's,
// then these ten.
inline constexpr std::size_t kNombreEntetesReponseConnus = 30;
inline constexpr std::array<std::string_view, kNombreEntetesReponseConnus - 20> kNomsEntetesReponseHttpPropres = {
    "Accept-Ranges", "Age", "ETag", "Location", "Proxy-Authenticate",
    "Retry-After",   "Server", "Set-Cookie", "Vary", "WWW-Authenticate"};
std::string_view NomEnteteReponseHttp(std::size_t AIndex);

// A known request header and a known response header by number: two types,
// since past the first twenty the same number names different headers
// (22 is Accept-Encoding in a request, ETag in a response), so that one is
// never taken for the other.
enum class EnteteRequeteHttp : uint8_t {};
enum class EnteteReponseHttp : uint8_t {};
// One of the first twenty, numbered alike in both (Content-Type...).
struct TEnteteGeneralHttp {
  uint8_t Numero;
  constexpr operator EnteteRequeteHttp() const { return EnteteRequeteHttp{Numero}; }
  constexpr operator EnteteReponseHttp() const { return EnteteReponseHttp{Numero}; }
};
constexpr std::size_t IndiceEnteteHttp(EnteteRequeteHttp AEntete) { return static_cast<std::size_t>(AEntete); }
constexpr std::size_t IndiceEnteteHttp(EnteteReponseHttp AEntete) { return static_cast<std::size_t>(AEntete); }

// A request as read back from a receive's buffer: views into the buffer.
struct TRequeteHttpRecue {
  TIdRequeteHttp IdRequete = 0;
  VerbeHttp Verbe = VerbeHttp::Inconnu;
  uint8_t VersionMajeure = 1;
  uint8_t VersionMineure = 1;
  bool Securisee = false;
  std::string_view TexteVerbe;
  std::string_view UrlBrute;      // the request target as sent
  std::string_view UrlComplete;   // "http://host:port/path?query"
  std::string_view Hote;
  std::string_view Chemin;
  std::string_view Requete;       // the query, with its "?"
  TAdresseSocket AdresseLocale;
  TAdresseSocket AdresseDistante;
  std::array<std::string_view, kNombreEntetesRequeteConnus> EntetesConnus;
  // The other headers, in arrival order.
  std::vector<std::pair<std::string_view, std::string_view>> AutresEntetes;
};

// Reads a request record from a buffer a receive filled; false when the
// buffer holds no whole record.
[[nodiscard]] bool LireRequeteHttpRecue(const uint8_t* ATampon, std::size_t ATaille, TRequeteHttpRecue& ARequete);
// The record of a request, as a receive writes it (for the callers' tests
// and for requests made up by a caller).
std::vector<uint8_t> EcrireRequeteHttpRecue(const TRequeteHttpRecue& ARequete);
// The identifier at the start of a request buffer (0 for a buffer of zeros).
TIdRequeteHttp IdRequeteDuTampon(const uint8_t* ATampon, std::size_t ATaille);
// The record of a request as a key of what it asks: its bytes without the
// identifier, the remote port written 0 (another connection of the same
// client asks the same). False when the buffer holds no whole record.
[[nodiscard]] bool CleRequeteHttpRecue(const uint8_t* ATampon, std::size_t ATaille, std::string& ACle);

// What the server makes of the bytes of one request arriving at once, for
// the parser's tests and fuzzing: the connections parse with the same
// functions (platform/reseau/AnalyseRequeteHttp.h).
struct TAnalyseBruteHttp {
  // 0, or the status the server answers by itself before closing (400,
  // 431).
  uint16_t Refus = 0;
  // The headers were read: the record handed to the caller.
  bool EntetesLus = false;
  std::vector<uint8_t> Enregistrement;
  // The body as the caller reads it in chunks; whether it ended, or broke
  // (the connection then closes); the bytes left after it.
  std::string Corps;
  bool CorpsComplet = false;
  bool CorpsRompu = false;
  std::size_t Reste = 0;
};
[[nodiscard]] TAnalyseBruteHttp AnalyserRequeteHttpBrute(std::string_view AOctets, uint32_t ATailleMaxEntetes,
                                                         uint32_t ATailleMorceau);

// Bytes prepared once and sent as the body of many responses, never changed
// afterwards: in memory, and in an anonymous in-memory file, sealed, that a
// connection without TLS sends from the kernel's pages (sendfile) instead of
// copying them through the socket. Without that file (its creation failed)
// the bytes go from memory.
class TCorpsPrepareHttp {
 public:
  explicit TCorpsPrepareHttp(std::vector<uint8_t> AOctets);
  ~TCorpsPrepareHttp();
  TCorpsPrepareHttp(const TCorpsPrepareHttp&) = delete;
  TCorpsPrepareHttp& operator=(const TCorpsPrepareHttp&) = delete;

  const std::vector<uint8_t>& Octets() const { return FOctets; }
  // The file holding the same bytes; -1 when there is none.
  int Descripteur() const { return FDescripteur; }

 private:
  const std::vector<uint8_t> FOctets;
  int FDescripteur = -1;
};

// A response to send: its headers are copied during the call; its body is
// sent from where Corps points, kept by the caller until the completion.
struct TReponseHttpEnvoyee {
  uint16_t Statut = 200;
  std::string Raison;
  // Known headers by number (NomEnteteReponseHttp); empty ones are not sent.
  std::array<std::string, kNombreEntetesReponseConnus> EntetesConnus;
  // Other headers in order; one with an empty value is not sent.
  std::vector<std::pair<std::string, std::string>> AutresEntetes;
  const uint8_t* Corps = nullptr;
  std::size_t TailleCorps = 0;
  // Instead of Corps: the first TailleCorps bytes of an open file, read in
  // chunks of kMorceauFichierReponseHttp as the socket drains.
  std::shared_ptr<TFichier> FichierCorps;
  // Where Corps points into, when set: held until the completion, and sent
  // from its file when it has one.
  std::shared_ptr<const TCorpsPrepareHttp> CorpsPrepare;
};

// The most bytes of a file response held in memory at a time.
inline constexpr std::size_t kMorceauFichierReponseHttp = 64 * 1024;

// Send flags: the connection is closed after the response; more of the
// body follows (EnvoyerCorpsEntiteHttp); the data is buffered (the headers
// are copied; the body, never, stays the caller's).
inline constexpr uint32_t HTTP_SEND_RESPONSE_FLAG_DISCONNECT = 1;
inline constexpr uint32_t HTTP_SEND_RESPONSE_FLAG_MORE_DATA = 2;
inline constexpr uint32_t HTTP_SEND_RESPONSE_FLAG_BUFFER_DATA = 4;

// Size of the record of a request, with its own fields, as the first receive
// is sized.
inline constexpr uint32_t kTailleTamponRequeteHttp = 16384;

// The operations, by the names their errors carry.
enum class OperationHttp : uint8_t {
  Initialize,
  CreateServerSession,
  CreateUrlGroup,
  AddUrlToUrlGroup,
  CreateRequestQueue,
  SetUrlGroupProperty,
  ReceiveHttpRequest,
  ReceiveRequestEntityBody,
  SendHttpResponse,
  CancelIo,
  CloseRequestQueue,
  CloseUrlGroup,
  CloseServerSession,
  Terminate,
};
const char* NomOperationHttp(OperationHttp AOperation);

// Makes a server session with its settings.
[[nodiscard]] int32_t CreerSessionServeurHttp(TBoucleEvenements& ABoucle, const TParametresServeurHttp& AParametres,
                                              THandleHttp& ASession);
[[nodiscard]] int32_t CreerGroupeUrlHttp(TBoucleEvenements& ABoucle, THandleHttp ASession, THandleHttp& AGroupe);
// Adds a prefix to a group and starts listening on its address and port
// (accepting once the group is bound to a queue).
[[nodiscard]] int32_t AjouterUrlGroupeHttp(TBoucleEvenements& ABoucle, THandleHttp AGroupe,
                                           const std::string& APrefixe);
[[nodiscard]] int32_t CreerFileRequetesHttp(TBoucleEvenements& ABoucle, THandleHttp ASession, THandleHttp& AFile);
// Binds a group to a queue: the group's requests go to it from now on.
[[nodiscard]] int32_t LierGroupeFileHttp(TBoucleEvenements& ABoucle, THandleHttp AGroupe, THandleHttp AFile);
// The address a group listens on (its first prefix's).
[[nodiscard]] int32_t AdresseEcouteGroupeHttp(TBoucleEvenements& ABoucle, THandleHttp AGroupe,
                                              TAdresseSocket& AAdresse);

// Receives a request into ATampon (alive until the completion): AIdRequete
// 0 takes the next request, another one the request that did not fit.
// Completion: 0 and the record's size; ERROR_MORE_DATA and the size needed.
[[nodiscard]] int32_t RecevoirRequeteHttp(TBoucleEvenements& ABoucle, THandleHttp AFile, TIdRequeteHttp AIdRequete,
                                          uint8_t* ATampon, uint32_t ATaille, TTerminaisonCanal ATerminaison);
// Reads the next chunk of a request's body: 0 and the bytes read,
// ERROR_HANDLE_EOF and the last bytes (0 for an empty body),
// ERROR_CONNECTION_INVALID when the connection went away.
[[nodiscard]] int32_t RecevoirCorpsRequeteHttp(TBoucleEvenements& ABoucle, THandleHttp AFile,
                                               TIdRequeteHttp AIdRequete, uint8_t* ATampon, uint32_t ATaille,
                                               TTerminaisonCanal ATerminaison);
// Reads a request's whole body at once, from what its connection holds
// already, when that is all of it: its length is known (a Content-Length,
// or no body), every byte of it has arrived (in the layer's buffer, or in
// the socket's for a connection without TLS, where it is taken at once, no
// wait, when it fits the connection's buffer), and no
// "Expect: 100-continue" waits for its interim answer. Ends at once and
// calls nothing. ERROR_HANDLE_EOF: the body is in ATampon, its size in ALus
// (0: no body). ERROR_MORE_DATA: ATaille is smaller than the body, whose
// size is in ALus; nothing read. ERROR_IO_INCOMPLETE: the body is not all
// there, or is chunked, or waits for "100 Continue"; nothing of it was
// given, and RecevoirCorpsRequeteHttp reads it in chunks as usual.
// ERROR_CONNECTION_INVALID: the connection went away;
// ERROR_INVALID_PARAMETER: a body read is pending.
[[nodiscard]] int32_t LireCorpsRequeteHttpArrive(TBoucleEvenements& ABoucle, THandleHttp AFile,
                                                 TIdRequeteHttp AIdRequete, uint8_t* ATampon, uint32_t ATaille,
                                                 uint32_t& ALus);
// Sends the response of a request: 0 and the bytes sent. With
// HTTP_SEND_RESPONSE_FLAG_MORE_DATA only its headers go, its body (Corps
// ignored) following in pieces whose length is not known yet: an HTTP/1.1
// request gets it chunked (Transfer-Encoding: chunked), an HTTP/1.0 one
// until the connection closes.
[[nodiscard]] int32_t EnvoyerReponseHttp(TBoucleEvenements& ABoucle, THandleHttp AFile, TIdRequeteHttp AIdRequete,
                                         uint32_t ADrapeaux, const TReponseHttpEnvoyee& AReponse,
                                         TTerminaisonCanal ATerminaison);
// Sends the next piece of such a body, from the caller's memory (alive and
// unchanged until the completion): 0 and the piece's size. Pieces go in the
// order of the calls, each once the one before left; a call may come before
// the previous one completed. Without HTTP_SEND_RESPONSE_FLAG_MORE_DATA the
// piece (possibly empty) is the last: the body's end follows it. The caller
// always ends such a response, by a last piece or AbandonnerReponseHttp,
// even after a piece failed (the later ones then end with
// ERROR_CONNECTION_INVALID). ERROR_INVALID_PARAMETER, at once: the request
// is not sending a body in pieces.
[[nodiscard]] int32_t EnvoyerCorpsEntiteHttp(TBoucleEvenements& ABoucle, THandleHttp AFile, TIdRequeteHttp AIdRequete,
                                             uint32_t ADrapeaux, const uint8_t* ACorps, std::size_t ATaille,
                                             TTerminaisonCanal ATerminaison);
// Ends a body sent in pieces without its end: the pieces given before go,
// then the connection closes, so that the peer sees a broken answer, never
// a whole one. ERROR_INVALID_PARAMETER: the request is not sending a body in
// pieces.
[[nodiscard]] int32_t AbandonnerReponseHttp(TBoucleEvenements& ABoucle, THandleHttp AFile, TIdRequeteHttp AIdRequete);
// Ends the queue's pending receives and body reads with
// ERROR_OPERATION_ABORTED.
[[nodiscard]] int32_t AnnulerESHttp(TBoucleEvenements& ABoucle, THandleHttp AFile);
// Closes a queue (its pending operations end aborted, its connections
// close), a group (its listeners close) or a session.
[[nodiscard]] int32_t FermerHandleHttp(TBoucleEvenements& ABoucle, THandleHttp AHandle);

// Fault injection for tests: the next ANombre receives of the queue end with
// ERROR_IO_DEVICE instead of taking a request.
void InjecterEchecsReceptionHttp(TBoucleEvenements& ABoucle, THandleHttp AFile, uint32_t ANombre);
// The connections open on the loop's HTTP listeners.
std::size_t NombreConnexionsHttp(TBoucleEvenements& ABoucle);

}  // namespace ql::platform
