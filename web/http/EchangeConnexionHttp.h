// TEchangeConnexionHttp: one HTTP exchange as the request handlers see it,
// over the server's raw exchange: the request prepared once its headers have
// arrived (addresses, decomposed URL, path relative to the publication root,
// the caller's address), the request's parameters (from the query, from a
// urlencoded body or from a multipart/form-data body), the response as a
// text or as bytes with its media type and charset, cache headers,
// redirects and status answers with their built-in page, and the
// allowed-address test. It also keeps what the HTTP
// journals read (the request's line and headers, the status, the caller and
// the tracking record), and TEvenementHttp with the three events the request
// pipeline gives the journals about it. The interfaces used around the
// exchange are declared here too: the provider of status pages and the
// language change.
//
// The known request headers keep the server's order of known headers
// (kNomsEntetesConnusHttp); the others stay in the order of the request.
//
// Used by one thread at a time: the I/O thread creates and frees it, the
// main thread prepares the request and composes the response.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "comm/http/FormatsCompressionHttp.h"
#include "comm/http/SecretsHttp.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/containers/DictionnaireObjetParClasse.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/Interface.h"
#include "framework/valeurs/Type_DateTime.h"
#include "framework/reseau/AdresseIp.h"
#include "web/http/EchangeServeurHttp.h"
#include "web/http/SuiviConnexionHttp.h"
#include "web/http/Type_GenreEvenementHttp.h"

namespace ql {

QL_RESOURCESTRING(EchangeConnexionHttp_RS_RequeteAbsente, u"Aucune requête HTTP n'est disponible.")
QL_RESOURCESTRING(EchangeConnexionHttp_RS_MultipartMalForme, u"Corps multipart/form-data mal formé.")
QL_RESOURCESTRING(EchangeConnexionHttp_RS_MultipartTropDeParties_D,
                  u"Corps multipart/form-data : plus de %d parties.")
QL_RESOURCESTRING(EchangeConnexionHttp_RS_MultipartEnteteTropLong_D,
                  u"Corps multipart/form-data : en-têtes d'une partie de plus de %d octets.")

// A multipart/form-data body that cannot be read: its boundary, its
// delimiters or its bounds.
QL_DECLARER_EXCEPTION(ECorpsMultipartHttp, Exception)

// The bounds of a multipart/form-data body (the body itself is bounded by
// its handler's limit): the boundary's length (RFC 2046), the parts, and
// the header lines of one part, taken together.
inline constexpr std::size_t kLongueurMaxFrontiereMultipartHttp = 70;
inline constexpr int32_t kNombreMaxPartiesMultipartHttp = 1024;
inline constexpr std::size_t kTailleMaxEntetesPartieMultipartHttp = 8192;

// An optional provider of the pages of status answers (404, 500...), given
// to an exchange when it is created. The controller's servers have none:
// their exchanges use their built-in pages.
struct IGestionnaireErreurHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6B1D3E52-8C47-4F0A-9E21-5A7C3B9D04F6}");

  // The HTML page of a status answer: the code, the server's publication
  // root and the detail, already escaped for HTML ("&", "<", ">"). Empty:
  // the exchange's built-in page.
  [[nodiscard]] virtual String GetPageErreur(int32_t ACode, const String& ARacine, const String& ADetail) = 0;
};

// The language change of a page as a web console may ask it. Declared for
// the console's components to come; nothing of the HTTP server implements
// or calls it, and it has no operation yet.
struct IChangementLangueHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D47A2C19-3E85-4B6F-A0D2-7F1E96C8B35A}");
};

// The known request headers, in the server's order.
inline constexpr std::array<const char16_t*, 41> kNomsEntetesConnusHttp = {
    u"Cache-Control",     u"Connection",        u"Date",
    u"Keep-Alive",        u"Pragma",            u"Trailer",
    u"Transfer-Encoding", u"Upgrade",           u"Via",
    u"Warning",           u"Allow",             u"Content-Length",
    u"Content-Type",      u"Content-Encoding",  u"Content-Language",
    u"Content-Location",  u"Content-MD5",       u"Content-Range",
    u"Expires",           u"Last-Modified",     u"Accept",
    u"Accept-Charset",    u"Accept-Encoding",   u"Accept-Language",
    u"Authorization",     u"Cookie",            u"Expect",
    u"From",              u"Host",              u"If-Match",
    u"If-Modified-Since", u"If-None-Match",     u"If-Range",
    u"If-Unmodified-Since", u"Max-Forwards",    u"Proxy-Authorization",
    u"Referer",           u"Range",             u"TE",
    u"Translate",         u"User-Agent"};

// The verbs as the server numbers them.
inline constexpr int32_t kVerbeHttpGet = 4;
inline constexpr int32_t kVerbeHttpHead = 5;
inline constexpr int32_t kVerbeHttpPost = 6;
inline constexpr int32_t kVerbeHttpPut = 7;
inline constexpr int32_t kVerbeHttpDelete = 8;

// A header outside the known ones.
struct TEnteteHttp {
  String Nom;
  String Valeur;
};

// A file field of a multipart/form-data body: its bytes and the file name
// the client gave (empty for a plain field).
struct TFichierPosteHttp {
  std::vector<uint8_t> Octets;
  String NomFichier;
};

// An address of a connection as text: empty for a family other than IPv4
// and IPv6.
struct TypeAdresseIP {
  String IP;
  String Port;
  bool IPV4 = false;
};

class TEchangeConnexionHttp : public TEchangeServeurHttp {
  QL_CLASSE(TEchangeConnexionHttp, TEchangeServeurHttp)

 public:
  // An exchange of the server: the publication root (a path, "" for none)
  // and the proxies whose "x-forwarded-for" is believed (sorted blocks;
  // nil or empty: none), and the provider of status pages (nil: the
  // built-in pages). Takes the next exchange number of the process.
  TEchangeConnexionHttp(String ARacine, std::shared_ptr<const std::vector<TypeBlocIp>> AProxysDeConfiance,
                        IPtr<IGestionnaireErreurHttp> AGestionnaireErreur = nullptr);
  // An exchange filled by hand, with its number (journals' tests).
  explicit TEchangeConnexionHttp(int64_t ANumero);

  int64_t GetNumero() const { return FNumero; }

  // ---- What the journals read ----
  String Methode;
  // The path relative to the publication root, without the query.
  String CheminRelatif;
  // The query, without its "?".
  String Requete;
  uint16_t VersionMajeure = 1;
  uint16_t VersionMineure = 1;
  std::array<String, kNomsEntetesConnusHttp.size()> EntetesConnus;
  std::vector<TEnteteHttp> AutresEntetes;
  // The status as the response event saw it (GetStatut while composing).
  int32_t Statut = 200;
  // The caller's address, as EstAdresseAutorisee judges it.
  String AdresseClient;
  TSuiviConnexionHttp Suivi;

  // A known header goes to its place, another is added after the others.
  void AjouterEntete(StringView ANom, StringView AValeur);
  // The value of a header (known or not), names compared without regard to
  // ASCII case; empty when the request has none.
  String ValeurEntete(StringView ANom) const;
  // The value of a query parameter, decoded; empty when absent.
  String ParametreRequete(StringView ANom) const;

  // ---- Request ----
  // Reads the request once its headers have arrived: both addresses, the
  // decomposed URL, the relative path and what the journals read. Raises
  // when the buffer holds no request or its URL cannot be taken apart.
  void InitialiserDepuisRequete();
  // The verb by the server's numbering (kVerbeHttp...; 1 for an unknown one).
  int32_t GetVerbe() const { return FVerbe; }
  // "GET", "HEAD", "POST" or "DELETE"; for another verb the name of its
  // number in the server's numbering ("HttpVerbPUT", "HttpVerbOPTIONS"...);
  // a verb outside that numbering as the request wrote it.
  String GetNomVerbe() const;
  String GetVersionHttp() const;
  // A known request header by number; an other one by name.
  String GetEnteteConnu(platform::EnteteRequeteHttp AEntete) const { return GetEnteteRequete(AEntete); }
  String GetEnteteInconnu(StringView ANom) const { return GetEnteteRequeteParNom(ANom); }
  String GetXForwardedFor() const { return GetEnteteInconnu(u"x-forwarded-for"); }
  // Content-Length as a 64-bit integer; 0 when absent or not a number.
  int64_t GetContentLength() const;
  bool EstHttps() const { return FUrl.Https; }
  const String& GetChemin() const { return FUrl.ParamUrl; }
  const String& GetParametresUrl() const { return FUrl.ExtraInfo; }
  const String& GetRacine() const { return FRacine; }
  // The path relative to the root: the whole path without root; "" for the
  // root itself written without its final "/"; "" too for a path outside
  // the root (EstSousRacine tells them apart).
  String GetUrlRelative() const { return CheminRelatif; }
  // Whether the path lies under the root: it begins with the root (case
  // aside), followed by "/" or the end. Always true without root.
  bool EstSousRacine() const { return FSousRacine; }
  // The request's full URL.
  String GetUrlComplete() const;
  const String& GetAdresseLocale() const { return FAdresseLocale.IP; }
  const String& GetPortLocal() const { return FAdresseLocale.Port; }
  const String& GetAdresseDistante() const { return FAdresseDistante.IP; }
  std::span<const uint8_t> GetDonneesPostees() const { return CorpsRecu(); }
  String GetDonneesPosteesTexte() const;
  // Whether the request's Content-Type is multipart/form-data (any case).
  bool EstMultipart() const;
  // The boundary of the Content-Type: after "boundary=" up to ";" or the
  // end, its quotes removed; empty when absent.
  String GetFrontiereMultipart() const;
  // The part of that name of a POST or PUT multipart/form-data body; empty
  // for any other request or when no part has that name. Raises
  // ECorpsMultipartHttp for a body that cannot be read: no usable boundary,
  // a delimiter missing, more parts or longer part headers than the bounds.
  TFichierPosteHttp GetFichierPoste(StringView ANom) const;
  // A request parameter, decoded; empty when absent. For a POST or PUT, the
  // body's first: the part of that name of a multipart body (its bytes as
  // UTF-8), else the name=value pair of the urlencoded body's text (name
  // any case). Then, when that left it empty, the query's (exact name).
  // Values are decoded as forms write them: "+" is a space, "%XX" escapes
  // are UTF-8 bytes. Raises as GetFichierPoste.
  String GetValeurParametre(StringView ANom) const;
  // The request's Accept-Encoding, parsed (TUtilitaireConnexionHttp).
  TListeFormatsCompressionHttp GetFormatsCompressionAcceptes() const;
  TSuiviConnexionHttp& GetSuiviConnexion() { return Suivi; }
  // Whether the caller lies in the blocks (sorted, as CopierBlocsTriesIp
  // gives them). The caller is the connection's peer; when the peer is one
  // of the trusted proxies, the right-most "x-forwarded-for" address that
  // is not itself a trusted proxy (an entry that is no address: none, and
  // the answer is false).
  [[nodiscard]] bool EstAdresseAutorisee(std::span<const TypeBlocIp> ABlocs) const;
  // Whether the caller, as EstAdresseAutorisee judges it, is the very
  // address the connection arrived at: a call from the server's own
  // machine, on an address the server listens on (IPv4-mapped forms count
  // as IPv4). False when either address is missing or does not read.
  [[nodiscard]] bool EstAppelantSurAdresseLocale() const;

  // ---- Response ----
  void SetCodeStatut(uint16_t ACode) { SetStatut(ACode, u""); }
  const String& GetReponse() const { return FReponse; }
  void SetReponse(String AReponse) { FReponse = std::move(AReponse); }
  // The response bytes; they take precedence over the text.
  bool AFluxReponse() const { return FAvecFlux; }
  const std::vector<uint8_t>& GetFluxReponse() const { return FFluxPartage ? *FFluxPartage : FFluxReponse; }
  // Takes the response's bytes out (the flux is then empty); shared ones
  // are copied.
  std::vector<uint8_t> PrendreFluxReponse() {
    if (FFluxPartage) return std::vector<uint8_t>(*std::exchange(FFluxPartage, nullptr));
    return std::exchange(FFluxReponse, {});
  }
  void SetFluxReponse(std::vector<uint8_t> AFlux);
  // The response bytes shared with other answers (a prepared one, never
  // changed afterwards): sent as they are, without a copy, when they need
  // no coding. PrendreFluxReponsePartage takes them out (nil when the bytes
  // are the exchange's own).
  void SetFluxReponsePartage(std::shared_ptr<const std::vector<uint8_t>> AFlux);
  std::shared_ptr<const std::vector<uint8_t>> PrendreFluxReponsePartage() {
    return std::exchange(FFluxPartage, nullptr);
  }
  // The response bytes as an open file, streamed when sent as they are;
  // PrendreFichierFluxReponse takes it out.
  void SetFichierFluxReponse(TFichierReponseHttp AFichier);
  bool AFichierFluxReponse() const { return FFichierFlux.Fichier != nullptr; }
  TFichierReponseHttp PrendreFichierFluxReponse() { return std::exchange(FFichierFlux, {}); }
  // Reads the file of the response into its bytes (a response composed
  // whole, such as a compressed one). Raises platform::ErreurPlateforme
  // when the file cannot be read.
  void ChargerFichierFluxReponse();
  void LibererFluxReponse();
  // Content-Type: the media type, then "; charset=" and the charset when
  // there is one.
  void SetTypeContenu(StringView ATypeContenu);
  void SetCharset(StringView ACharset);
  const String& GetTypeContenu() const { return FTypeContenu; }
  const String& GetCharset() const { return FCharset; }
  String GetEnteteTypeContenu() const;
  // Pragma and Cache-Control "no-cache".
  void InterdireMiseEnCache();
  // No Pragma; Cache-Control "private, no-transform".
  void AutoriserMiseEnCachePrivee();
  // Private caching, then ", max-age=" and the duration's seconds (nearest
  // second, none below 0) appended to Cache-Control.
  void AutoriserMiseEnCache(TDateTime ADuree);
  // 301 with that Location.
  void Rediriger(StringView AUrl);
  // Drops the response stream and text, sets the status with its reason
  // and the built-in page of the status (no body when the status has no
  // explanation). 500 becomes 404 outside debug mode (the detail then
  // dropped); in debug mode the detail is wrapped in "Erreur 500
  // uniquement en DEBUG [...]". The error-page provider, when there is
  // one, gets the detail escaped for HTML and may give the page; the
  // built-in page never shows the detail.
  void RepondreStatut(uint16_t ACode, StringView ADetail = {});
  void RepondreInterdit() { RepondreStatut(403); }
  void RepondreNonTrouve() { RepondreStatut(404); }
  void RepondreNonAcceptable() { RepondreStatut(406); }
  void RepondreNonModifie() { RepondreStatut(304); }
  // The internal-error answer: RepondreStatut(500, message).
  void RepondreErreur(const String& AMessage) override;

  // ---- The handlers' own objects, released with the exchange ----
  // Objects by class (owned when registered so).
  TDictionnaireObjetParClasse& GetObjetsParClasse() { return FObjetsParClasse; }
  // Interfaces by identifier.
  TDictionnaireExtensions& GetExtensions();
  // Empties both.
  void ViderContexte() override;

 private:
  int32_t FVerbe = 1;
  const int64_t FNumero;
  String FRacine;
  std::shared_ptr<const std::vector<TypeBlocIp>> FProxysDeConfiance;
  bool FSousRacine = true;
  TypeUrlDecomposee FUrl;
  TypeAdresseIP FAdresseLocale;
  TypeAdresseIP FAdresseDistante;
  String FReponse;
  bool FAvecFlux = false;
  std::vector<uint8_t> FFluxReponse;
  std::shared_ptr<const std::vector<uint8_t>> FFluxPartage;  // in place of FFluxReponse when set
  TFichierReponseHttp FFichierFlux;
  String FTypeContenu;
  String FCharset;
  IPtr<IGestionnaireErreurHttp> FGestionnaireErreur;
  TDictionnaireObjetParClasse FObjetsParClasse;
  // Made on first use, on the thread that composes the response (the
  // dictionary belongs to the thread that first uses it).
  std::unique_ptr<TDictionnaireExtensions> FExtensions;
  // Checked once: the multipart body's delimiters and bounds.
  mutable bool FMultipartVerifie = false;
};

// The position of a known header in kNomsEntetesConnusHttp, -1 for another.
int32_t IndiceEnteteConnuHttp(StringView ANom);
// The blocks sorted, merged where they overlap, as the binary search of
// EstAdresseAutorisee needs them.
std::vector<TypeBlocIp> CopierBlocsTriesIp(std::span<const TypeBlocIp> ABlocs);

// An event about an exchange (nil for the listening events); the bytes of
// a request body for GEH_DonneesRequete. The journals' manager frees it.
struct TEvenementHttp {
  TEvenementHttp(TypeGenreEvenementHttp AGenre, TEchangeConnexionHttp* AEchange = nullptr,
                 std::string ADonneesRecues = {})
      : Genre(AGenre), Echange(AEchange), DonneesRecues(std::move(ADonneesRecues)) {}
  TEvenementHttp(const TEvenementHttp&) = default;
  virtual ~TEvenementHttp() = default;

  TypeGenreEvenementHttp Genre = GEH_Activation;
  TEchangeConnexionHttp* Echange = nullptr;
  std::string DonneesRecues;
};

// The request's headers have arrived.
struct TReceptionEnteteRequeteHttp final : TEvenementHttp {
  explicit TReceptionEnteteRequeteHttp(TEchangeConnexionHttp& AEchange)
      : TEvenementHttp(GEH_EnteteRequete, &AEchange) {}
};

// A POST or PUT body has been read: a copy of its bytes.
struct TReceptionDonneesRequeteHttp final : TEvenementHttp {
  explicit TReceptionDonneesRequeteHttp(TEchangeConnexionHttp& AEchange);
};

// The response is about to be sent; the status the journals read is taken
// now.
struct TEnvoiReponseHttp final : TEvenementHttp {
  TEnvoiReponseHttp(TEchangeConnexionHttp& AEchange, String AEntete = {});
  String Entete;
};

}  // namespace ql
