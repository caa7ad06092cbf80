/*
 * Carries one HTTP exchange on the server's side, from the raw request buffer to the response
 * structure given to the platform layer. The request is parsed on first demand. Body pieces pass
 * through AjouterDonneesRecues, which keeps them in memory, moves the body to an anonymous file or
 * refuses it, within bounds counted for the whole process. The response is a status, headers and
 * one body (own bytes, shared bytes or an open file), gathered by ConstruireReponse. It may also
 * leave in blocks, through a batch guarded by a mutex, or be deferred until
 * TerminerReponseDifferee or AbandonnerReponseDifferee sends it.
 */
#include "web/http/EchangeServeurHttp.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <utility>

#include "comm/http/UtilitaireConnexionHttp.h"
#include "framework/base/Encodage.h"
#include "framework/texte/FluxTexte.h"
#include "framework/traces/TraceSimple.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

// Indexed by the value of TypeAutreEnteteReponseHttp: the order here must follow that enumeration,
// or ConstruireReponse would send a value under another header's name.
constexpr const char* kNomsAutresEntetesReponseHttp[kNombreAutresEntetesReponseHttp] = {
    "Proxy-Connection",       "Content-Disposition",    "Content-Security-Policy",
    "Content-Security-Policy-Report-Only", "Strict-Transport-Security", "X-XSS-Protection",
    "X-Content-Type-Options", "X-Frame-Options",        "Cross-Origin-Opener-Policy",
    "Cross-Origin-Embedder-Policy"};

// The enumerator names of the known request headers, as the API calls them.
constexpr const char* kEnumerateursEntetesRequeteHttp[platform::kNombreEntetesRequeteConnus] = {
    "HttpHeaderCacheControl",     "HttpHeaderConnection",       "HttpHeaderDate",
    "HttpHeaderKeepAlive",        "HttpHeaderPragma",           "HttpHeaderTrailer",
    "HttpHeaderTransferEncoding", "HttpHeaderUpgrade",          "HttpHeaderVia",
    "HttpHeaderWarning",          "HttpHeaderAllow",            "HttpHeaderContentLength",
    "HttpHeaderContentType",      "HttpHeaderContentEncoding",  "HttpHeaderContentLanguage",
    "HttpHeaderContentLocation",  "HttpHeaderContentMd5",       "HttpHeaderContentRange",
    "HttpHeaderExpires",          "HttpHeaderLastModified",     "HttpHeaderAccept",
    "HttpHeaderAcceptCharset",    "HttpHeaderAcceptEncoding",   "HttpHeaderAcceptLanguage",
    "HttpHeaderAuthorization",    "HttpHeaderCookie",           "HttpHeaderExpect",
    "HttpHeaderFrom",             "HttpHeaderHost",             "HttpHeaderIfMatch",
    "HttpHeaderIfModifiedSince",  "HttpHeaderIfNoneMatch",      "HttpHeaderIfRange",
    "HttpHeaderIfUnmodifiedSince", "HttpHeaderMaxForwards",     "HttpHeaderProxyAuthorization",
    "HttpHeaderReferer",          "HttpHeaderRange",            "HttpHeaderTe",
    "HttpHeaderTranslate",        "HttpHeaderUserAgent"};

// Headers are ASCII nearly always, where the ANSI code page and ASCII are
// the identity: those go without a converter, the others through it.
String AnsiEchangeVersString(std::string_view AOctets) {
  // The cast matters where char is signed: byte 0xE9 would read as -23, pass for ASCII and skip
  // the converter.
  if (std::all_of(AOctets.begin(), AOctets.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return String(AOctets.begin(), AOctets.end());
  return TEncoding::ANSI()->GetString(std::vector<uint8_t>(AOctets.begin(), AOctets.end()));
}

// The text in ASCII, "?" for each character outside it.
std::string EnAsciiEchange(StringView ATexte) {
  // Each character is below 0x80 here, so narrowing it from 16 to 8 bits loses nothing.
  if (std::all_of(ATexte.begin(), ATexte.end(), [](char16_t c) { return c < 0x80; }))
    return std::string(ATexte.begin(), ATexte.end());
  const std::vector<uint8_t> octets = TEncoding::ASCII()->GetBytes(ATexte);
  return std::string(octets.begin(), octets.end());
}

// Bounds and bytes now reserved, shared by all the exchanges of the process. Relaxed ordering is
// enough: each value stands alone and no other data is published through it.
std::atomic<int64_t> GLimiteCorpsEnMemoireHttp{kTailleMaxCorpsEnMemoireHttp};
std::atomic<int64_t> GCorpsEnMemoireHttp{0};
std::atomic<int64_t> GLimiteCorpsEnFichiersHttp{kTailleMaxCorpsEnFichiersHttp};
std::atomic<int64_t> GCorpsEnFichiersHttp{0};

// Counts ATaille more bytes in ACompteur, unless they pass ALimite.
bool ReserverCorpsHttp(std::atomic<int64_t>& ACompteur, int64_t ALimite, int64_t ATaille) {
  // fetch_add returns the value before the addition, hence the second "+ ATaille". With 90
  // counted, a limit of 100 and 20 more, 110 passes the limit and the 20 are taken back; 10 more
  // would reach 100 exactly and be accepted. Adding before testing keeps two threads from both
  // taking the last free bytes.
  if (ACompteur.fetch_add(ATaille, std::memory_order_relaxed) + ATaille <= ALimite) return true;
  ACompteur.fetch_sub(ATaille, std::memory_order_relaxed);
  return false;
}

}  // namespace

int64_t LimiteCorpsEnMemoireHttp() { return GLimiteCorpsEnMemoireHttp.load(std::memory_order_relaxed); }
// A new bound counts from the next reservation on; bytes already reserved stay reserved, even
// above it.
void SetLimiteCorpsEnMemoireHttp(int64_t ALimite) { GLimiteCorpsEnMemoireHttp.store(ALimite, std::memory_order_relaxed); }
int64_t CorpsEnMemoireHttp() { return GCorpsEnMemoireHttp.load(std::memory_order_relaxed); }
int64_t LimiteCorpsEnFichiersHttp() { return GLimiteCorpsEnFichiersHttp.load(std::memory_order_relaxed); }
void SetLimiteCorpsEnFichiersHttp(int64_t ALimite) {
  GLimiteCorpsEnFichiersHttp.store(ALimite, std::memory_order_relaxed);
}
int64_t CorpsEnFichiersHttp() { return GCorpsEnFichiersHttp.load(std::memory_order_relaxed); }

// Gives back what this exchange still has reserved. LibererCorpsEnMemoire and RefuserCorps zero
// these fields when they give bytes back, so nothing is subtracted twice.
TEchangeServeurHttp::~TEchangeServeurHttp() {
  GCorpsEnMemoireHttp.fetch_sub(FOctetsReserves, std::memory_order_relaxed);
  GCorpsEnFichiersHttp.fetch_sub(FOctetsReservesFichier, std::memory_order_relaxed);
}

// The value is used as an index without a check: it must be one of the enumerators the table
// covers.
const char* NomAutreEnteteReponseHttp(TypeAutreEnteteReponseHttp AEntete) {
  return kNomsAutresEntetesReponseHttp[static_cast<std::size_t>(AEntete)];
}

uint64_t TEchangeServeurHttp::GetIdRequete() const {
  return platform::IdRequeteDuTampon(FTamponRequete.data(), FTamponRequete.size());
}

// Parses the buffer once and keeps the outcome, even when it holds no request: FRequeteLue is set
// in both cases, so a failed reading is not tried again at each header asked for. The pointer
// leads into FRequete, so it is valid no longer than the exchange.
const TRequeteServeurHttp* TEchangeServeurHttp::GetRequete() const {
  if (!FRequeteLue) {
    TRequeteServeurHttp::LireDans(FTamponRequete, FRequete);
    FRequeteLue = true;
    ++FLecturesRequete;
  }
  return FRequete ? &*FRequete : nullptr;
}

String TEchangeServeurHttp::GetEnteteRequete(platform::EnteteRequeteHttp AEntete) const {
  const TRequeteServeurHttp* requete = GetRequete();
  return requete ? AnsiEchangeVersString(requete->Entete(AEntete)) : String();
}

// The name is reduced to ASCII before the search, so a character outside it is looked for as "?".
String TEchangeServeurHttp::GetEnteteRequeteParNom(StringView ANom) const {
  const TRequeteServeurHttp* requete = GetRequete();
  return requete ? AnsiEchangeVersString(requete->AutreEntete(EnAsciiEchange(ANom))) : String();
}

// One entry per header that has a value, each followed by the separator, the last included; an
// empty separator means CR LF. A Host of "localhost" gives "HttpHeaderHost : localhost". The same
// index reads the names table and the request's values, so both must keep the same order.
String TEchangeServeurHttp::GetEntetesConnusEnTexte(StringView ASeparateur) const {
  const TRequeteServeurHttp* requete = GetRequete();
  if (!requete) return {};
  const String separateur = ASeparateur.empty() ? String(u"\r\n") : String(ASeparateur);
  String texte;
  for (std::size_t i = 0; i < platform::kNombreEntetesRequeteConnus; ++i) {
    const std::string& valeur = requete->EntetesConnus()[i];
    if (valeur.empty()) continue;
    texte += Latin1VersString(kEnumerateursEntetesRequeteHttp[i]) + u" : " + AnsiEchangeVersString(valeur) + separateur;
  }
  return texte;
}

String TEchangeServeurHttp::GetEntetesInconnusEnTexte() const {
  const TRequeteServeurHttp* requete = GetRequete();
  if (!requete) return {};
  String texte;
  for (const auto& [nom, valeur] : requete->AutresEntetes())
    texte += AnsiEchangeVersString(nom) + u" : " + AnsiEchangeVersString(valeur) + u"\r\n";
  return texte;
}

String TEchangeServeurHttp::GetEnteteReponse(platform::EnteteReponseHttp AEntete) const {
  const std::size_t indice = platform::IndiceEnteteHttp(AEntete);
  if (indice >= FEntetesReponse.size()) return {};
  return Latin1VersString(FEntetesReponse[indice]);
}

// A header whose index lies outside the table is ignored without an error, as GetEnteteReponse
// returns an empty text for it.
void TEchangeServeurHttp::SetEnteteReponse(platform::EnteteReponseHttp AEntete, StringView AValeur) {
  const std::size_t indice = platform::IndiceEnteteHttp(AEntete);
  if (indice >= FEntetesReponse.size()) return;
  FEntetesReponse[indice] = EnAsciiEchange(AValeur);
}

void TEchangeServeurHttp::SetEnteteReponseEtendue(TypeAutreEnteteReponseHttp AEntete, StringView AValeur) {
  FAutresEntetesReponse[static_cast<std::size_t>(AEntete)] = EnAsciiEchange(AValeur);
}

void TEchangeServeurHttp::SetDerniereModification(TDateTime ADate) {
  SetEnteteReponse(kEnteteHttpLastModified, TUtilitaireConnexionHttp::RFC1123_Date(ADate));
}

void TEchangeServeurHttp::SetExpiration(TDateTime ADate) {
  SetEnteteReponse(kEnteteHttpExpires, TUtilitaireConnexionHttp::RFC1123_Date(ADate));
}

void TEchangeServeurHttp::SetStatut(uint16_t AStatut, StringView ARaison) {
  FStatut = AStatut;
  FRaison = EnAsciiEchange(ARaison);
}

// The three kinds of body exclude one another: each setter empties the other two, so a later call
// replaces the earlier body.
void TEchangeServeurHttp::SetCorpsReponse(std::vector<uint8_t> ACorps, StringView ATypeContenu) {
  FCorpsReponse = std::move(ACorps);
  FCorpsPartage = nullptr;
  FFichierReponse = {};
  // The size is read from the member, since ACorps has just been moved from.
  FEntetesReponse[kEnteteHttpContentLength.Numero] = std::to_string(FCorpsReponse.size());
  SetEnteteReponse(kEnteteHttpContentType, ATypeContenu);
}

void TEchangeServeurHttp::SetCorpsReponsePartage(std::shared_ptr<const platform::TCorpsPrepareHttp> ACorps,
                                                 StringView ATypeContenu) {
  FCorpsReponse = {};
  FCorpsPartage = std::move(ACorps);
  FFichierReponse = {};
  // Measured through CorpsReponse(), which ConstruireReponse also sends from, so that the
  // announced length and the bytes agree.
  FEntetesReponse[kEnteteHttpContentLength.Numero] = std::to_string(CorpsReponse().size());
  SetEnteteReponse(kEnteteHttpContentType, ATypeContenu);
}

// Gives a copy of the response that RepondreComme can replay on another exchange. Only a shared
// body qualifies, because keeping it costs a pointer and not a copy of the bytes; a status of 0, a
// file or a response still deferred gives nothing.
std::optional<TReponseGardeeHttp> TEchangeServeurHttp::ReponseGardable() const {
  if (FStatut == 0 || !FCorpsPartage || FFichierReponse.Fichier || FReponseDifferee) return std::nullopt;
  return TReponseGardeeHttp{FStatut, FRaison, FEntetesReponse, FAutresEntetesReponse, FCorpsPartage, FDeconnecter};
}

// Replaces the whole response, including headers already set on this exchange, so anything
// particular to this exchange must be set afterwards.
void TEchangeServeurHttp::RepondreComme(const TReponseGardeeHttp& AReponse) {
  FStatut = AReponse.Statut;
  FRaison = AReponse.Raison;
  FEntetesReponse = AReponse.Entetes;
  FAutresEntetesReponse = AReponse.AutresEntetes;
  FCorpsReponse = {};
  FCorpsPartage = AReponse.Corps;
  FFichierReponse = {};
  FDeconnecter = AReponse.Deconnecter;
}

void TEchangeServeurHttp::SetFichierReponse(TFichierReponseHttp AFichier, StringView ATypeContenu) {
  FCorpsReponse = {};
  FCorpsPartage = nullptr;
  FFichierReponse = std::move(AFichier);
  FEntetesReponse[kEnteteHttpContentLength.Numero] = std::to_string(FFichierReponse.Taille);
  SetEnteteReponse(kEnteteHttpContentType, ATypeContenu);
}

// Takes the first ACompte bytes of FTamponMorceau as the next piece of the body. A count of zero
// or less, or any piece after a refusal, is ignored, and a count beyond the buffer is cut to its
// size. Once the body is in a file, the later pieces go there too, which keeps them in order.
void TEchangeServeurHttp::AjouterDonneesRecues(int64_t ACompte) {
  if (ACompte <= 0 || FCorpsRefuse) return;
  const std::size_t compte = std::min(static_cast<std::size_t>(ACompte), FTamponMorceau.size());
  const int64_t taille = static_cast<int64_t>(compte);
  try {
    if (!FCorpsFichier) {
      // The threshold is tested first, so a body that has outgrown it reserves no memory. When the
      // process's memory bound is reached, even a small body goes to a file instead of being
      // refused.
      if (FCorpsRecu.size() + compte <= kSeuilCorpsEnFichierHttp &&
          ReserverCorpsHttp(GCorpsEnMemoireHttp, LimiteCorpsEnMemoireHttp(), taille)) {
        // Recorded before the bytes are inserted: if the insertion throws, the destructor still
        // gives the reservation back.
        FOctetsReserves += taille;
        FCorpsRecu.insert(FCorpsRecu.end(), FTamponMorceau.begin(),
                          FTamponMorceau.begin() + static_cast<std::ptrdiff_t>(compte));
        return;
      }
      // Moves only the earlier pieces; the current one is appended below. A refusal leaves
      // FCorpsFichier null, hence the test that follows.
      PasserCorpsEnFichier();
      if (FCorpsRefuse) return;
    }
    if (!ReserverCorpsHttp(GCorpsEnFichiersHttp, LimiteCorpsEnFichiersHttp(), taille)) {
      RefuserCorps();
      return;
    }
    // Recorded before the write, so that RefuserCorps, when the write fails, gives this piece back
    // with the others.
    FOctetsReservesFichier += taille;
    FCorpsFichier->Ajouter(FTamponMorceau.data(), compte);
  } catch (const platform::ErreurPlateforme& e) {
    // A full disk: the request is refused as past the bound.
    TracerDebug(u"HTTP: %s", Utf8VersString(e.what()));
    RefuserCorps();
  }
}

void TEchangeServeurHttp::PasserCorpsEnFichier() {
  // What memory held first, then given back.
  const int64_t taille = static_cast<int64_t>(FCorpsRecu.size());
  // With 3000 bytes in memory and a piece of 1000 arriving, 3000 are reserved here and the 1000 by
  // the caller. Until the memory is released below, the 3000 count against both bounds.
  if (!ReserverCorpsHttp(GCorpsEnFichiersHttp, LimiteCorpsEnFichiersHttp(), taille)) {
    RefuserCorps();
    return;
  }
  FOctetsReservesFichier += taille;
  FCorpsFichier = std::make_unique<platform::TFichierAnonyme>(platform::DossierTemporaire());
  FCorpsFichier->Ajouter(FCorpsRecu.data(), FCorpsRecu.size());
  // Must follow the write, which reads from FCorpsRecu.
  LibererCorpsEnMemoire();
}

void TEchangeServeurHttp::LibererCorpsEnMemoire() {
  GCorpsEnMemoireHttp.fetch_sub(FOctetsReserves, std::memory_order_relaxed);
  FOctetsReserves = 0;
  // The swap with an empty vector frees the storage; clear() would keep the capacity allocated
  // although it is no longer counted.
  std::vector<uint8_t>().swap(FCorpsRecu);
}

void TEchangeServeurHttp::RefuserCorps() {
  // Refused whole: what the body held goes back at once.
  LibererCorpsEnMemoire();
  FCorpsFichier.reset();
  GCorpsEnFichiersHttp.fetch_sub(FOctetsReservesFichier, std::memory_order_relaxed);
  FOctetsReservesFichier = 0;
  // From here on AjouterDonneesRecues drops the pieces that still arrive.
  FCorpsRefuse = true;
}

// Adds the bytes that FCorpsArrive counts, already in FTamponMorceau. The flag lets them in once,
// so a second call does not double the start of the body.
void TEchangeServeurHttp::RecevoirCorpsArrive() {
  if (!FCorpsArrive || FCorpsArriveRecu) return;
  FCorpsArriveRecu = true;
  AjouterDonneesRecues(*FCorpsArrive);
}

// A view, not a copy: adding a piece may reallocate the vector or move the body to a file, so the
// span must not be kept across AjouterDonneesRecues.
std::span<const uint8_t> TEchangeServeurHttp::CorpsRecu() const {
  if (FCorpsFichier) return FCorpsFichier->Octets();
  return FCorpsRecu;
}

uint64_t TEchangeServeurHttp::TailleCorpsRecu() const {
  return FCorpsFichier ? FCorpsFichier->Taille() : FCorpsRecu.size();
}

// Fills the FReponse member and returns a reference to it, so the next call overwrites the result.
// Corps points at the exchange's bytes without copying them: the body must stay unchanged, and the
// exchange alive, while the result is in use.
const platform::TReponseHttpEnvoyee& TEchangeServeurHttp::ConstruireReponse() {
  FReponse.Statut = FStatut;
  FReponse.Raison = FRaison;
  FReponse.EntetesConnus = FEntetesReponse;
  // FReponse is reused from call to call; without this the headers would be added twice.
  FReponse.AutresEntetes.clear();
  for (std::size_t i = 0; i < kNombreAutresEntetesReponseHttp; ++i)
    if (!FAutresEntetesReponse[i].empty())
      FReponse.AutresEntetes.emplace_back(kNomsAutresEntetesReponseHttp[i], FAutresEntetesReponse[i]);
  const std::vector<uint8_t>& corps = CorpsReponse();
  FReponse.Corps = corps.empty() ? nullptr : corps.data();
  FReponse.TailleCorps = corps.size();
  FReponse.CorpsPrepare = FCorpsPartage;
  FReponse.FichierCorps = FFichierReponse.Fichier;
  // A file has no bytes in memory, so the size of 0 taken above gives way to the file's.
  if (FFichierReponse.Fichier) FReponse.TailleCorps = static_cast<std::size_t>(FFichierReponse.Taille);
  return FReponse;
}

void TEchangeServeurHttp::SetPosteurBlocsReponse(std::function<void()> APosteur) {
  // Cleared when the exchange is released: what the handling was given goes.
  if (!APosteur) FCorpsEnvoyeTel = nullptr;
  FPosteurBlocs = std::move(APosteur);
  FBlocsCommences = FBlocsTermines = false;
  platform::TPriseMutex prise(FVerrouBlocs);
  // Starts from an empty batch: blocks not yet taken are dropped, and the next block sent carries
  // the headers again.
  FLotBlocs = {};
}

// Chunks need HTTP/1.1 or later: 1.0 is refused, 1.1 and 2.0 pass. A HEAD answer has no body to
// cut up. Both functions are tested for being set, since calling an empty std::function throws,
// and FCorpsEnvoyeTel has the last word on the media type.
bool TEchangeServeurHttp::EnvoiEnBlocsPossible(StringView ATypeContenu) const {
  const TRequeteServeurHttp* requete = GetRequete();
  return FPosteurBlocs && FCorpsEnvoyeTel && requete != nullptr && requete->Verbe() != platform::VerbeHttp::Head &&
         (requete->VersionMajeure() > 1 || (requete->VersionMajeure() == 1 && requete->VersionMineure() >= 1)) &&
         FCorpsEnvoyeTel(ATypeContenu);
}

// Queues one block; the first also puts the headers in the batch, so status and headers must be
// final before it. FPosteurBlocs must be set, which EnvoiEnBlocsPossible checks.
void TEchangeServeurHttp::EnvoyerBlocReponse(std::vector<uint8_t> ABloc) {
  auto bloc = std::make_shared<const std::vector<uint8_t>>(std::move(ABloc));
  {
    platform::TPriseMutex prise(FVerrouBlocs);
    if (!FBlocsCommences) {
      // The headers as they stand: the length is not known, the layer
      // announces the chunks instead.
      FLotBlocs.Entetes = ConstruireReponse();
      // The bytes travel in Blocs; this copy must not keep a pointer to the exchange's own body.
      FLotBlocs.Entetes->Corps = nullptr;
      FLotBlocs.Entetes->TailleCorps = 0;
      FBlocsCommences = true;
    }
    FLotBlocs.Blocs.push_back(std::move(bloc));
  }
  // Called after the mutex is released, so that a poster that takes the batch at once through
  // PrendreBlocsReponse does not block on it.
  FPosteurBlocs();
}

// Empties the batch in one step. It may hold the blocks of several posts, so a later call may find
// nothing; Entetes is filled only in the batch that has the first block.
TEchangeServeurHttp::TLotBlocsReponseHttp TEchangeServeurHttp::PrendreBlocsReponse() {
  platform::TPriseMutex prise(FVerrouBlocs);
  return std::exchange(FLotBlocs, {});
}

// Ends a deferred response, in one of two ways depending on whether its sending has been armed. A
// second call does nothing, as the flag is already down.
void TEchangeServeurHttp::TerminerReponseDifferee() {
  if (!FReponseDifferee) return;
  if (!FEnvoiReponseDifferee) {
    // Still inside its handler: the server finishes and sends it as usual.
    FReponseDifferee = false;
    FEtapesReponseDifferee.clear();
    return;
  }
  FReponseDifferee = false;
  // Steps and sending are moved to locals before anything runs, so a step that calls back into
  // this method or adds another step does not disturb the loop.
  const std::vector<std::function<void(TEchangeServeurHttp&)>> etapes = std::exchange(FEtapesReponseDifferee, {});
  const std::function<void()> envoi = std::exchange(FEnvoiReponseDifferee, nullptr);
  try {
    for (const auto& etape : etapes) etape(*this);
  } catch (const Exception& e) {
    // The remaining steps are skipped, and the error answer is what gets sent: envoi runs in both
    // cases.
    RepondreErreur(e.Message());
  }
  // Last on purpose: no member is touched after the sending has been handed over.
  envoi();
}

// Steps run in the order they were added, just before the sending, and may still change the
// response.
void TEchangeServeurHttp::AjouterEtapeReponseDifferee(std::function<void(TEchangeServeurHttp&)> AEtape) {
  FEtapesReponseDifferee.push_back(std::move(AEtape));
}

void TEchangeServeurHttp::ArmerEnvoiReponseDifferee(std::function<void()> AEnvoi) {
  FEnvoiReponseDifferee = std::move(AEnvoi);
}

// Answers 503 in place of a deferred response that nobody will finish. It acts only once the
// sending is armed; before that, the response is left to its handler. The pending steps are
// dropped, not run, as they were meant for the real answer.
void TEchangeServeurHttp::AbandonnerReponseDifferee() {
  if (!FReponseDifferee || !FEnvoiReponseDifferee) return;
  FReponseDifferee = false;
  FEtapesReponseDifferee.clear();
  const std::function<void()> envoi = std::exchange(FEnvoiReponseDifferee, nullptr);
  SetStatut(503, ChargerChaineRessource(EchangeServeurHttp_RS_ServiceUnavailable));
  const std::string texte = StringVersUtf8(ChargerChaineRessource(EchangeServeurHttp_RS_ServiceUnavailable));
  SetCorpsReponse(std::vector<uint8_t>(texte.begin(), texte.end()), u"text/plain; charset=utf-8");
  envoi();
}

void TEchangeServeurHttp::RepondreErreur(const String& AMessage) {
  // The client may hold no session: the detail (an exception's message,
  // which may name files, users or settings) goes to the trace only.
  TracerDebug(u"HTTP 500: %s", AMessage);
  const String titre = ChargerChaineRessource(EchangeServeurHttp_RS_InternalServerError);
  SetStatut(500, titre);
  const String page =
      u"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
      u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
      u"<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
      u"<head>\r\n"
      u"<title>" + titre + u"</title>\r\n"
      u"</head>\r\n"
      u"<body>\r\n"
      u"<p>" + titre + u"</p>\r\n"
      u"</body>\r\n"
      u"</html>\r\n";
  // Converted before the body is set, so that Content-Length counts UTF-8 bytes: "é" is one
  // char16_t but two bytes.
  const std::string utf8 = StringVersUtf8(page);
  SetCorpsReponse(std::vector<uint8_t>(utf8.begin(), utf8.end()), u"text/html; charset=utf-8");
}

}  // namespace ql
