#include "platform/reseau/RequeteHttp.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

namespace {

constexpr const char* kOperationGetHttp = "curl_easy_perform";

bool CommencePar(const std::string& ATexte, std::string_view APrefixe) {
  if (ATexte.size() < APrefixe.size()) return false;
  for (std::size_t i = 0; i < APrefixe.size(); ++i) {
    char c = ATexte[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != APrefixe[i]) return false;
  }
  return true;
}

void InitialiserCurlUneFois() {
  static std::once_flag fait;
  std::call_once(fait, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw ErreurPlateforme("curl_global_init", ERROR_NOT_ENOUGH_MEMORY);
  });
}

// What the write and progress callbacks of one transfer share.
struct EtatTransfertHttp {
  std::string* Corps;
  std::size_t TailleMax;
  const std::atomic<bool>* Annule;
  bool Depasse = false;
};

size_t RecevoirCorpsHttp(char* ADonnees, size_t ATaille, size_t ANombre, void* AEtat) {
  auto* etat = static_cast<EtatTransfertHttp*>(AEtat);
  const size_t taille = ATaille * ANombre;
  if (taille > etat->TailleMax - etat->Corps->size()) {
    etat->Depasse = true;
    return 0;  // aborts the transfer
  }
  etat->Corps->append(ADonnees, taille);
  return taille;
}

int SuivreProgresHttp(void* AEtat, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<EtatTransfertHttp*>(AEtat)->Annule->load() ? 1 : 0;
}

// The error code of a failed transfer: the system's error when curl kept one
// (a refused connection gives WSAECONNREFUSED), else the nearest code.
int32_t CodeErreurCurl(CURLcode AResultat, CURL* ACurl, bool ADepasse) {
  if (ADepasse || AResultat == CURLE_FILESIZE_EXCEEDED) return ERROR_MORE_DATA;
  switch (AResultat) {
    case CURLE_ABORTED_BY_CALLBACK:
      return ERROR_OPERATION_ABORTED;
    case CURLE_URL_MALFORMAT:
      return ERROR_WINHTTP_INVALID_URL;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERROR_WINHTTP_UNRECOGNIZED_SCHEME;
    case CURLE_OPERATION_TIMEDOUT:
      return WSAETIMEDOUT;
    case CURLE_OUT_OF_MEMORY:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      break;
  }
  long erreurSysteme = 0;
  if (curl_easy_getinfo(ACurl, CURLINFO_OS_ERRNO, &erreurSysteme) == CURLE_OK && erreurSysteme != 0)
    return CodeDepuisErrno(static_cast<int>(erreurSysteme));
  if (AResultat == CURLE_COULDNT_CONNECT) return WSAECONNREFUSED;
  return ERROR_IO_DEVICE;
}

}  // namespace

TransfertHttp::TransfertHttp(RequeteHttp ARequete, std::function<void()> AFin)
    : FRequete(std::move(ARequete)), FFin(std::move(AFin)) {
  if (!CommencePar(FRequete.Url, "http://") && !CommencePar(FRequete.Url, "https://"))
    // Refused as the URL cracker refuses it: nothing reaches the transfer.
    throw ErreurPlateforme("WinHttpCrackUrl", ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
  InitialiserCurlUneFois();
  FThread = std::thread([this] { Executer(); });
}

TransfertHttp::~TransfertHttp() {
  FAnnule = true;
  if (FThread.joinable()) FThread.join();
}

ReponseHttp TransfertHttp::Resultat() {
  if (FErreur) std::rethrow_exception(FErreur);
  return FReponse;
}

void TransfertHttp::Executer() {
  try {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) throw ErreurPlateforme("curl_easy_init", ERROR_NOT_ENOUGH_MEMORY);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> entetes(nullptr, &curl_slist_free_all);
    if (FRequete.SansCache) {
      for (const char* entete : {"Cache-Control: no-cache", "Pragma: no-cache"}) {
        curl_slist* suite = curl_slist_append(entetes.get(), entete);
        if (!suite) throw ErreurPlateforme("curl_slist_append", ERROR_NOT_ENOUGH_MEMORY);
        entetes.release();
        entetes.reset(suite);
      }
    }
    std::string corps;
    EtatTransfertHttp etat{&corps, FRequete.TailleMaxCorps, &FAnnule};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, FRequete.Url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(c, CURLOPT_USERAGENT, FRequete.AgentUtilisateur.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, entetes.get());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 60L);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(FRequete.TailleMaxCorps));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &RecevoirCorpsHttp);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &etat);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &SuivreProgresHttp);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &etat);
    const CURLcode resultat = curl_easy_perform(c);
    if (resultat != CURLE_OK) throw ErreurPlateforme(kOperationGetHttp, CodeErreurCurl(resultat, c, etat.Depasse));
    long statut = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &statut);
    FReponse.Statut = statut;
    FReponse.Corps = std::move(corps);
  } catch (...) {
    FErreur = std::current_exception();
  }
  FTermine = true;
  if (FFin) FFin();
}

}  // namespace ql::platform
