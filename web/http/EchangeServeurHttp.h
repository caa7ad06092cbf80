// One HTTP request and its response, carried between the HTTP server's I/O
// thread and the main thread: the I/O thread receives the request into its
// request buffer and the body, chunk after chunk, into its chunk buffer; the
// main thread reads the request and composes the response; the I/O thread
// sends what ConstruireReponse gives. The request buffer holds the record of
// the HTTP layer (platform/reseau/ApiServeurHttp.h) as it was received; the
// main thread reads it once, on first use, as a TRequeteServeurHttp that every
// accessor of the request then reads.
//
// No lock: one thread at a time uses an exchange, handed over whole through
// the server's queues.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/Type_DateTime.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "platform/fichiers/MappageFichier.h"
#include "platform/reseau/ApiServeurHttp.h"
#include "web/http/requete/RequeteHttp.h"

namespace ql {

// A file opened for a response: sent from its first byte, Taille bytes.
struct TFichierReponseHttp {
  std::shared_ptr<platform::TFichier> Fichier;
  uint64_t Taille = 0;
};

QL_RESOURCESTRING(EchangeServeurHttp_RS_InternalServerError, u"Internal Server Error")
QL_RESOURCESTRING(EchangeServeurHttp_RS_ServiceUnavailable, u"Service Unavailable")

// The further response headers, sent under their fixed names
// (NomAutreEnteteReponseHttp).
QL_ENUMERATION(TypeAutreEnteteReponseHttp, erhProxyConnection, erhContentDisposition, erhContentSecurityPolicy,
               erhContentSecurityPolicyReportOnly, erhStrictTransportSecurity, erhXXssProtection,
               erhXContentTypeOptions, erhXFrameOptions, erhCrossOriginOpenerPolicy, erhCrossOriginEmbedderPolicy)

inline constexpr std::size_t kNombreAutresEntetesReponseHttp = 10;

// The known headers the server's code names, typed by side
// (platform/reseau/ApiServeurHttp.h): the first twenty serve both, a
// request header is not accepted where a response header is asked for, nor
// the reverse.
inline constexpr platform::TEnteteGeneralHttp kEnteteHttpCacheControl{0};
inline constexpr platform::TEnteteGeneralHttp kEnteteHttpConnection{1};
inline constexpr platform::TEnteteGeneralHttp kEnteteHttpPragma{4};
inline constexpr platform::TEnteteGeneralHttp kEnteteHttpTransferEncoding{6};
inline constexpr platform::TEnteteGeneralHttp kEnteteHttpContentLength{11};
inline constexpr platform::TEnteteGeneralHttp kEnteteHttpContentType{12};
inline constexpr platform::TEnteteGeneralHttp kEnteteHttpContentEncoding{13};
inline constexpr platform::TEnteteGeneralHttp kEnteteHttpExpires{18};
inline constexpr platform::TEnteteGeneralHttp kEnteteHttpLastModified{19};
inline constexpr platform::EnteteRequeteHttp kEnteteHttpAcceptEncoding{22};
inline constexpr platform::EnteteRequeteHttp kEnteteHttpHost{28};
inline constexpr platform::EnteteRequeteHttp kEnteteHttpIfModifiedSince{30};
inline constexpr platform::EnteteRequeteHttp kEnteteHttpIfNoneMatch{31};
inline constexpr platform::EnteteReponseHttp kEnteteHttpETag{22};
inline constexpr platform::EnteteReponseHttp kEnteteHttpLocation{23};
inline constexpr platform::EnteteReponseHttp kEnteteHttpRetryAfter{25};
inline constexpr platform::EnteteReponseHttp kEnteteHttpServer{26};
inline constexpr platform::EnteteReponseHttp kEnteteHttpVary{28};
const char* NomAutreEnteteReponseHttp(TypeAutreEnteteReponseHttp AEntete);

// The request body bytes all the exchanges of the process hold in memory at
// once. A body past kSeuilCorpsEnFichierHttp, or one that would pass the
// bound, goes on in an unnamed temporary file (platform::TFichierAnonyme);
// the bodies in files have a bound of their own, past which a body is
// refused (503, its connection closed) rather than awaited: its peer goes on
// sending meanwhile, and bodies are read on one I/O thread that must not
// stall for the others.
inline constexpr int64_t kTailleMaxCorpsEnMemoireHttp = int64_t{64} << 20;
inline constexpr int64_t kTailleMaxCorpsEnFichiersHttp = int64_t{4} << 30;
inline constexpr std::size_t kSeuilCorpsEnFichierHttp = std::size_t{1} << 20;
// The bounds in force (the constants unless a test lowers them) and the
// bytes held now.
int64_t LimiteCorpsEnMemoireHttp();
void SetLimiteCorpsEnMemoireHttp(int64_t ALimite);
int64_t CorpsEnMemoireHttp();
int64_t LimiteCorpsEnFichiersHttp();
void SetLimiteCorpsEnFichiersHttp(int64_t ALimite);
int64_t CorpsEnFichiersHttp();

// A response as an exchange sends it, kept to answer the same request again
// (TReponsesGardeesHttp): its status, its headers and its prepared body.
struct TReponseGardeeHttp {
  uint16_t Statut = 0;
  std::string Raison;
  std::array<std::string, platform::kNombreEntetesReponseConnus> Entetes;
  std::array<std::string, kNombreAutresEntetesReponseHttp> AutresEntetes;
  std::shared_ptr<const platform::TCorpsPrepareHttp> Corps;
  bool Deconnecter = false;
};

class TEchangeServeurHttp : public TObjetInterfacable {
  QL_CLASSE(TEchangeServeurHttp, TObjetInterfacable)

 public:
  TEchangeServeurHttp() : TObjetInterfacable(true) {}
  // Gives the body's bytes back to the process's bounds.
  ~TEchangeServeurHttp() override;

  // The request buffer; resizing keeps its bytes and adds zeros. Writing
  // into it (or resizing it) drops the request read from it.
  uint8_t* TamponRequete() {
    OublierRequete();
    return FTamponRequete.data();
  }
  std::size_t TailleTamponRequete() const { return FTamponRequete.size(); }
  // The request buffer, read only.
  const uint8_t* OctetsTamponRequete() const { return FTamponRequete.data(); }
  void SetTailleTamponRequete(std::size_t ATaille) {
    OublierRequete();
    FTamponRequete.resize(ATaille);
  }
  // The body chunk buffer; resizing keeps its bytes and adds zeros.
  uint8_t* TamponMorceauCorps() { return FTamponMorceau.data(); }
  std::size_t TailleTamponMorceauCorps() const { return FTamponMorceau.size(); }
  void SetTailleTamponMorceauCorps(std::size_t ATaille) { FTamponMorceau.resize(ATaille); }

  // ---- A body that came with its headers ----
  // The I/O thread read the request's whole body (ATaille bytes, 0 for
  // none) into the chunk buffer before handing the headers over, so that
  // the main thread handles both in one pass (web/http/ThreadServeurHttp.h).
  // It is not received yet: the headers' handling sees no body, as when the
  // body is read after it.
  void SetCorpsArrive(uint32_t ATaille) {
    FCorpsArrive = ATaille;
    FCorpsArriveRecu = FCorpsTraiteAvecEntetes = false;
  }
  bool CorpsArrive() const { return FCorpsArrive.has_value(); }
  uint32_t TailleCorpsArrive() const { return FCorpsArrive.value_or(0); }
  // Receives that body (AjouterDonneesRecues), once.
  void RecevoirCorpsArrive();
  // Set by the main thread before it handles that body in the headers'
  // pass.
  bool CorpsTraiteAvecEntetes() const { return FCorpsTraiteAvecEntetes; }
  void SetCorpsTraiteAvecEntetes() { FCorpsTraiteAvecEntetes = true; }

  // The request's identifier (0 while the buffer is all zeros).
  uint64_t GetIdRequete() const;
  // The request of the buffer, read on the first call and kept; nil while
  // the buffer holds none. Main thread.
  const TRequeteServeurHttp* GetRequete() const;
  // How many times the buffer was read into a request (tests: once per
  // request, whatever its handlers ask).
  int32_t NombreLecturesRequete() const { return FLecturesRequete; }
  // A known request header, from ANSI; empty when absent.
  String GetEnteteRequete(platform::EnteteRequeteHttp AEntete) const;
  // The first other request header of that name (any case); empty when none.
  String GetEnteteRequeteParNom(StringView ANom) const;
  // "HttpHeaderHost : value" and the separator ("\r\n" when empty) for each
  // known request header present, in numbering order.
  String GetEntetesConnusEnTexte(StringView ASeparateur) const;
  // "Name : value\r\n" for each other request header, in arrival order.
  String GetEntetesInconnusEnTexte() const;

  // Known response headers, in ASCII: a character outside ASCII is sent as
  // "?".
  String GetEnteteReponse(platform::EnteteReponseHttp AEntete) const;
  void SetEnteteReponse(platform::EnteteReponseHttp AEntete, StringView AValeur);
  void SetEnteteReponseEtendue(TypeAutreEnteteReponseHttp AEntete, StringView AValeur);
  // Last-Modified and Expires as RFC 1123 dates.
  void SetDerniereModification(TDateTime ADate);
  void SetExpiration(TDateTime ADate);
  // 0 while no response is decided.
  uint16_t GetStatut() const { return FStatut; }
  void SetStatut(uint16_t AStatut, StringView ARaison);
  // The response body, its length and its content type.
  void SetCorpsReponse(std::vector<uint8_t> ACorps, StringView ATypeContenu);
  // The same from bytes shared with other answers (a prepared one), held
  // by the exchange until it goes and sent without a copy.
  void SetCorpsReponsePartage(std::shared_ptr<const platform::TCorpsPrepareHttp> ACorps, StringView ATypeContenu);
  const std::vector<uint8_t>& CorpsReponse() const { return FCorpsPartage ? FCorpsPartage->Octets() : FCorpsReponse; }
  // The response body streamed from an open file, in place of the bytes
  // of SetCorpsReponse (which drops it).
  void SetFichierReponse(TFichierReponseHttp AFichier, StringView ATypeContenu);
  // Whether the response has a body, bytes or file.
  bool ACorpsReponse() const { return !CorpsReponse().empty() || FFichierReponse.Taille > 0; }

  // Appends ACompte bytes of the chunk buffer to the received body (nothing
  // for 0 or less; at most the chunk buffer's size): in memory, or in a
  // temporary file past kSeuilCorpsEnFichierHttp or the process's memory
  // bound. Past the bound of bodies in files, or when the file cannot be
  // written, the body is dropped and refused.
  void AjouterDonneesRecues(int64_t ACompte);
  // The body received, in memory or mapped from its file: valid until the
  // next AjouterDonneesRecues or the exchange's end. Raises
  // platform::ErreurPlateforme when the file cannot be mapped.
  std::span<const uint8_t> CorpsRecu() const;
  uint64_t TailleCorpsRecu() const;
  // The body is held in a temporary file.
  bool CorpsEnFichier() const { return FCorpsFichier != nullptr; }
  // The body passed the process's bound of bodies in files
  // (LimiteCorpsEnFichiersHttp), or its file could not be written: what it
  // held is freed and the I/O thread reads no further.
  bool CorpsRefuseFauteDeMemoire() const { return FCorpsRefuse; }
  // The most body bytes the request may bring (negative: no bound). Once
  // the body received passes it, the I/O thread reads no further and hands
  // the exchange over as it is.
  void SetTailleMaxCorps(int64_t ATaille) { FTailleMaxCorps = ATaille; }
  bool CorpsDepasseLimite() const {
    return FCorpsRefuse || (FTailleMaxCorps >= 0 && TailleCorpsRecu() > static_cast<uint64_t>(FTailleMaxCorps));
  }

  // Closes the connection after the response.
  bool GetDeconnecter() const { return FDeconnecter; }
  void SetDeconnecter(bool AValeur) { FDeconnecter = AValeur; }
  // The tick count (ms) when the request's headers arrived.
  int64_t GetHeureReception() const { return FHeureReception; }
  void SetHeureReception(int64_t ATicks) { FHeureReception = ATicks; }

  // The response decided, when another request may get it as it is: a
  // status, bytes prepared once for many answers (SetCorpsReponsePartage),
  // not deferred; nothing otherwise.
  std::optional<TReponseGardeeHttp> ReponseGardable() const;
  // Takes a kept response as its own, in place of whatever it held.
  void RepondreComme(const TReponseGardeeHttp& AReponse);

  // The response to send, kept alive by the exchange until the next call
  // or its release.
  const platform::TReponseHttpEnvoyee& ConstruireReponse();

  // A reply sent later, so that the server serves its other requests
  // meanwhile: a handler calls DiffererReponse, keeps the exchange and
  // returns; it then composes the response on the main thread and calls
  // TerminerReponseDifferee, which runs the server's finishing steps
  // (AjouterEtapeReponseDifferee, in their order) and sends it. Called
  // before the handler returned, the reply goes as a direct one; once the
  // server stopped (AbandonnerReponseDifferee answered 503) or a second
  // time, it does nothing. Main thread.
  void DiffererReponse() { FReponseDifferee = true; }
  bool EstReponseDifferee() const { return FReponseDifferee; }
  void TerminerReponseDifferee();
  // For the server's layers: a step finishing the deferred response, and
  // the send, set once the handling returned.
  void AjouterEtapeReponseDifferee(std::function<void(TEchangeServeurHttp&)> AEtape);
  void ArmerEnvoiReponseDifferee(std::function<void()> AEnvoi);
  // For the server when it stops: answers 503 and sends, without the steps.
  void AbandonnerReponseDifferee();

  // ---- A body sent while it is written ----
  // The handler (main thread) hands the body's blocks in order, the first
  // with the response's headers as they stand then; the I/O thread sends
  // each as an HTTP/1.1 chunk as it comes, while the next is written, and
  // frees it once sent. TerminerBlocsReponse tells the body ends with
  // CorpsReponse, sent as the last chunk; blocks begun and never ended (an
  // error after the first) close the connection mid-body, never a false
  // success. Only for an HTTP/1.1 request that is no HEAD, whose body the
  // server sends as it is (no compression): EnvoiEnBlocsPossible.
  struct TLotBlocsReponseHttp {
    std::optional<platform::TReponseHttpEnvoyee> Entetes;
    std::vector<std::shared_ptr<const std::vector<uint8_t>>> Blocs;
  };
  // I/O thread, before the body is handled: how a handed block reaches it
  // (posted to its loop, from the main thread); nil: no block is taken.
  void SetPosteurBlocsReponse(std::function<void()> APosteur);
  // Server, around the handling: whether a body of a content type goes as
  // it is (nil: none does).
  void SetCorpsEnvoyeTel(std::function<bool(StringView)> AEnvoyeTel) { FCorpsEnvoyeTel = std::move(AEnvoyeTel); }
  [[nodiscard]] bool EnvoiEnBlocsPossible(StringView ATypeContenu) const;
  void EnvoyerBlocReponse(std::vector<uint8_t> ABloc);
  void TerminerBlocsReponse() { FBlocsTermines = true; }
  bool BlocsReponseCommences() const { return FBlocsCommences; }
  bool BlocsReponseTermines() const { return FBlocsTermines; }
  // I/O thread: what was handed since the last call.
  [[nodiscard]] TLotBlocsReponseHttp PrendreBlocsReponse();

  // Clears what a derived exchange keeps for one request.
  virtual void ViderContexte() {}
  // Answers 500 with a generic XHTML page; AMessage, the detail, is traced
  // and never sent.
  virtual void RepondreErreur(const String& AMessage);

 private:
  // Gives back what memory held of the body.
  void LibererCorpsEnMemoire();
  // Moves the body into a temporary file.
  void PasserCorpsEnFichier();
  void RefuserCorps();
  void OublierRequete() {
    FRequete.reset();
    FRequeteLue = false;
  }

  std::vector<uint8_t> FTamponRequete;
  // The request read from FTamponRequete, once FRequeteLue.
  mutable std::optional<TRequeteServeurHttp> FRequete;
  mutable bool FRequeteLue = false;
  mutable int32_t FLecturesRequete = 0;
  std::vector<uint8_t> FTamponMorceau;
  std::optional<uint32_t> FCorpsArrive;
  bool FCorpsArriveRecu = false;
  bool FCorpsTraiteAvecEntetes = false;
  std::vector<uint8_t> FCorpsRecu;
  // The bytes of FCorpsRecu, or of FCorpsFichier, counted in the process's
  // bounds.
  int64_t FOctetsReserves = 0;
  int64_t FOctetsReservesFichier = 0;
  bool FCorpsRefuse = false;
  std::unique_ptr<platform::TFichierAnonyme> FCorpsFichier;
  std::vector<uint8_t> FCorpsReponse;
  std::shared_ptr<const platform::TCorpsPrepareHttp> FCorpsPartage;  // in place of FCorpsReponse when set
  TFichierReponseHttp FFichierReponse;
  uint16_t FStatut = 0;
  std::string FRaison;
  std::array<std::string, platform::kNombreEntetesReponseConnus> FEntetesReponse;
  std::array<std::string, kNombreAutresEntetesReponseHttp> FAutresEntetesReponse;
  bool FDeconnecter = false;
  int64_t FTailleMaxCorps = -1;
  int64_t FHeureReception = 0;
  platform::TReponseHttpEnvoyee FReponse;
  bool FReponseDifferee = false;
  std::vector<std::function<void(TEchangeServeurHttp&)>> FEtapesReponseDifferee;
  std::function<void()> FEnvoiReponseDifferee;
  std::function<void()> FPosteurBlocs;
  std::function<bool(StringView)> FCorpsEnvoyeTel;
  // The main thread's, then the I/O thread's once the handling ended.
  bool FBlocsCommences = false;
  bool FBlocsTermines = false;
  platform::TMutex FVerrouBlocs;
  TLotBlocsReponseHttp FLotBlocs QL_GARDE_PAR(FVerrouBlocs);
};

}  // namespace ql
