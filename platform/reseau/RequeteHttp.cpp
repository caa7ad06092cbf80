/*
 * Runs HTTP requests in the background with libcurl's multi interface on a Boost.Asio loop, and
 * reports each step with WinHTTP-style notifications. The caller's methods store settings and one
 * pending step under the request's lock, and post the work on curl's handles to the loop. There,
 * socket and timer events drive curl, whose callbacks fill the request's state, and Livrer ends
 * the pending step once what it waits for has come. A request goes through Envoyer, EcrireDonnees
 * for the rest of its body, RecevoirReponse, then reads until one comes back empty. Fermer ends it
 * with a closing notification.
 */
#include "platform/reseau/RequeteHttp.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <mutex>
#include <set>
#include <utility>

#include "platform/base/ErreurPlateforme.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "platform/boucle/BoucleEvenementsAsio.h"
#include "platform/chiffrement/CertificatX509Interne.h"

namespace ql::platform {

namespace asio = boost::asio;

namespace {

// Folds ASCII letters only, so the result does not depend on the locale.
bool CommenceParSansCasseHttp(std::string_view ATexte, std::string_view APrefixe) {
  // A shorter text cannot match, and the test keeps the index below within ATexte.
  if (ATexte.size() < APrefixe.size()) return false;
  for (std::size_t i = 0; i < APrefixe.size(); ++i) {
    char c = ATexte[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    char p = APrefixe[i];
    if (p >= 'A' && p <= 'Z') p = static_cast<char>(p - 'A' + 'a');
    if (c != p) return false;
  }
  return true;
}

// If the initialisation throws, call_once does not count it as done, and the next engine tries
// again.
void InitialiserCurlUneFois() {
  static std::once_flag fait;
  std::call_once(fait, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw ErreurPlateforme("curl_global_init", ERROR_NOT_ENOUGH_MEMORY);
  });
}

// The one step a caller is waiting for. Starting a step overwrites the previous value, so a
// request has a single step pending at a time.
enum class TOperationHttp : uint8_t { Aucune, Envoi, Ecriture, Reception, Interrogation, Lecture };

// A socket curl asked the loop to watch.
struct TSocketCurlHttp {
  // The descriptor wraps a socket that curl owns. It has to be released before it is destroyed, or
  // Asio would close the socket under curl.
  explicit TSocketCurlHttp(asio::io_context& AContexte, curl_socket_t ASocket) : Descripteur(AContexte, ASocket) {}
  asio::posix::stream_descriptor Descripteur;
  int Quoi = 0;  // CURL_POLL_...
  // Whether a wait in this direction is already pending, which keeps Surveiller from starting a
  // second one.
  bool AttenteLecture = false;
  bool AttenteEcriture = false;
  // Turned off when curl drops the socket. Handlers still pending hold this object and test the
  // flag before they act.
  bool Actif = true;
};

// What the TLS set-up of a connection takes from its request.
struct TContexteTlsHttp {
  // Weak, because the request's state owns this object through Tls: a shared pointer would make a
  // cycle that is never freed.
  std::weak_ptr<TRequeteHttpAsynchrone::TEtat> Transfert;
  std::vector<std::shared_ptr<const TCertificatX509>> Racines;
  std::shared_ptr<const TCertificatX509> Certificat;
};

}  // namespace

// What a request shares between the executing thread and the loop's thread.
struct TRequeteHttpAsynchrone::TEtat {
  // Shared, so that it can still be read after the engine is destroyed; its Vivant flag tells
  // tasks and handlers to stop.
  std::shared_ptr<TMoteurRequetesHttp::TEtat> Moteur;
  // Not owned: the loop must outlive the request, whose closing still posts to it.
  TBoucleEvenements* Boucle = nullptr;

  mutable TMutex Verrou;
  TNotification Notification QL_GARDE_PAR(Verrou);

  // Settings.
  std::string Methode QL_GARDE_PAR(Verrou);
  std::string Url QL_GARDE_PAR(Verrou);
  bool Http10 QL_GARDE_PAR(Verrou) = false;
  std::string Agent QL_GARDE_PAR(Verrou);
  TVersionsTlsHttp VersionsTls QL_GARDE_PAR(Verrou);
  std::vector<std::shared_ptr<const TCertificatX509>> Racines QL_GARDE_PAR(Verrou);
  std::string Proxy QL_GARDE_PAR(Verrou);
  uint32_t SchemaProxy QL_GARDE_PAR(Verrou) = 0;
  std::string IdentifiantProxy QL_GARDE_PAR(Verrou);
  std::string MotDePasseProxy QL_GARDE_PAR(Verrou);
  int32_t DelaiConnexion QL_GARDE_PAR(Verrou) = 60000;
  int32_t DelaiEchange QL_GARDE_PAR(Verrou) = 30000;
  std::shared_ptr<const TCertificatX509> CertificatClient QL_GARDE_PAR(Verrou);
  bool SansCertificat QL_GARDE_PAR(Verrou) = false;
  // WINHTTP_DISABLE_ bits, gathered over the calls of DesactiverFonctions.
  uint32_t Desactivees QL_GARDE_PAR(Verrou) = 0;
  std::size_t TailleMaxCorps QL_GARDE_PAR(Verrou) = kTailleMaxCorpsHttpParDefaut;
  std::size_t TailleMaxEntetes QL_GARDE_PAR(Verrou) = kTailleMaxEntetesHttpParDefaut;
  std::string Resolution QL_GARDE_PAR(Verrou);  // "host:port:address", empty: the resolver's
  // In milliseconds; 0 sets no limit on the whole transfer.
  int32_t DelaiTotal QL_GARDE_PAR(Verrou) = 0;

  // The exchange.
  std::string Entetes QL_GARDE_PAR(Verrou);
  // The body bytes given with the send itself; those given later by EcrireDonnees go through
  // Morceau.
  std::vector<uint8_t> Optionnel QL_GARDE_PAR(Verrou);
  std::size_t PositionOptionnel QL_GARDE_PAR(Verrou) = 0;
  // The body size announced to curl. Remis never passes it, since CopierCorpsHttp stops there.
  uint64_t Total QL_GARDE_PAR(Verrou) = 0;
  uint64_t Remis QL_GARDE_PAR(Verrou) = 0;  // body bytes handed to curl
  bool OptionnelRemis QL_GARDE_PAR(Verrou) = false;
  std::vector<uint8_t> Morceau QL_GARDE_PAR(Verrou);
  std::size_t PositionMorceau QL_GARDE_PAR(Verrou) = 0;
  bool MorceauRemis QL_GARDE_PAR(Verrou) = false;
  // The read callback ran out of bytes before the total and paused curl; EcrireDonnees takes the
  // flag and resumes the transfer.
  bool EnPause QL_GARDE_PAR(Verrou) = false;
  TOperationHttp Operation QL_GARDE_PAR(Verrou) = TOperationHttp::Aucune;
  std::size_t TailleLecture QL_GARDE_PAR(Verrou) = 0;

  std::string Bloc QL_GARDE_PAR(Verrou);  // the headers of the response being read
  std::string EntetesFinaux QL_GARDE_PAR(Verrou);
  long Statut QL_GARDE_PAR(Verrou) = 0;
  bool EntetesPrets QL_GARDE_PAR(Verrou) = false;
  std::string Recu QL_GARDE_PAR(Verrou);
  // Bytes of Recu before this position have already been given to the caller.
  std::size_t PositionRecu QL_GARDE_PAR(Verrou) = 0;
  // Counts what arrived, read or not, so the size limit applies to the whole body and not to what
  // is waiting in Recu.
  std::size_t TotalRecu QL_GARDE_PAR(Verrou) = 0;
  bool DepasseCorps QL_GARDE_PAR(Verrou) = false;
  bool DepasseEntetes QL_GARDE_PAR(Verrou) = false;
  bool DemandeCertificat QL_GARDE_PAR(Verrou) = false;
  bool Termine QL_GARDE_PAR(Verrou) = false;
  uint32_t Erreur QL_GARDE_PAR(Verrou) = 0;
  // Tells whether the failure is reported as one of the send or of the reception.
  bool ErreurAvantReponse QL_GARDE_PAR(Verrou) = false;

  bool EnCours QL_GARDE_PAR(Verrou) = false;  // a start is posted or the transfer runs
  bool Ferme QL_GARDE_PAR(Verrou) = false;
  // Once set, no further notification goes out.
  bool FermetureNotifiee QL_GARDE_PAR(Verrou) = false;

  // The loop's thread only.
  CURL* Easy = nullptr;
  curl_slist* ListeEntetes = nullptr;
  curl_slist* ListeResolution = nullptr;
  std::unique_ptr<TContexteTlsHttp> Tls;  // as long as the handle may connect
  bool DansMulti = false;
  // Already listed in the engine's Touches, so it is not listed twice.
  bool Touche = false;

  ~TEtat() {
    // The handle goes first, because its options still point at the two lists. Freeing a null list
    // does nothing.
    if (Easy) curl_easy_cleanup(Easy);
    curl_slist_free_all(ListeEntetes);
    curl_slist_free_all(ListeResolution);
  }

  void Notifier(uint32_t AGenre, const void* AInfo, std::size_t ATaille) QL_EXIGE(Verrou) {
    // The callback runs on the calling thread with Verrou held, and AInfo is valid only during the
    // call.
    if (FermetureNotifiee || !Notification) return;
    Notification(AGenre, static_cast<const uint8_t*>(AInfo), ATaille);
  }
  void NotifierErreur(uint32_t AApi) QL_EXIGE(Verrou) {
    const TResultatAsynchroneHttp resultat{AApi, Erreur};
    // Cleared before the notification, so that a step begun in answer to it is not wiped out.
    Operation = TOperationHttp::Aucune;
    Notifier(WINHTTP_CALLBACK_STATUS_REQUEST_ERROR, &resultat, sizeof resultat);
  }
  void NotifierFermeture() QL_EXIGE(Verrou) {
    if (FermetureNotifiee) return;
    Notifier(WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING, nullptr, 0);
    // Set after the call above, since Notifier sends nothing once the flag is up. The callback is
    // then dropped with whatever it holds.
    FermetureNotifiee = true;
    Notification = nullptr;
  }

  // Ends the pending step when what it waits for is there.
  void Livrer() QL_EXIGE(Verrou) {
    // Called when a step begins and again when the transfer has moved. A step whose data is
    // already there therefore ends at once; otherwise it stays in Operation until a later call.
    if (Ferme || FermetureNotifiee) return;
    const bool echec = Termine && Erreur != 0;
    switch (Operation) {
      case TOperationHttp::Aucune:
        return;
      case TOperationHttp::Envoi:
        if (echec) return NotifierErreur(API_SEND_REQUEST);
        // A transfer that ended without error also completes the send, as when the server answers
        // before it has taken the whole body.
        if (OptionnelRemis || Termine) {
          Operation = TOperationHttp::Aucune;
          Notifier(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE, nullptr, 0);
        }
        return;
      case TOperationHttp::Ecriture:
        if (echec) return NotifierErreur(API_WRITE_DATA);
        if (MorceauRemis || Termine) {
          const uint32_t ecrits = static_cast<uint32_t>(Morceau.size());
          Operation = TOperationHttp::Aucune;
          Morceau.clear();
          PositionMorceau = 0;
          Notifier(WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE, &ecrits, sizeof ecrits);
        }
        return;
      case TOperationHttp::Reception:
        if (echec) return NotifierErreur(ErreurAvantReponse ? API_SEND_REQUEST : API_RECEIVE_RESPONSE);
        if (EntetesPrets) {
          Operation = TOperationHttp::Aucune;
          Notifier(WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE, nullptr, 0);
        }
        return;
      case TOperationHttp::Interrogation: {
        const std::size_t disponibles = Recu.size() - PositionRecu;
        // Bytes already received are offered before the error: a transfer that broke after 500
        // bytes first reports those, and fails only once they are read.
        if (disponibles == 0 && echec) return NotifierErreur(API_QUERY_DATA_AVAILABLE);
        // A count of 0 can only come from a finished transfer, and so marks the end of the body.
        if (disponibles > 0 || Termine) {
          const uint32_t nombre = static_cast<uint32_t>(std::min<std::size_t>(disponibles, UINT32_MAX));
          Operation = TOperationHttp::Aucune;
          Notifier(WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE, &nombre, sizeof nombre);
        }
        return;
      }
      case TOperationHttp::Lecture: {
        const std::size_t disponibles = Recu.size() - PositionRecu;
        if (disponibles == 0 && echec) return NotifierErreur(API_READ_DATA);
        if (disponibles > 0 || Termine) {
          // With 10 bytes in Recu, position 4 and a read of 4, bytes 4 to 7 are given and the
          // position becomes 8. The next read gives the last 2 and empties the buffer.
          const std::size_t nombre = std::min(disponibles, TailleLecture);
          // Copied out, because Recu may be cleared below before the notification hands the bytes
          // over.
          std::vector<uint8_t> lus(Recu.begin() + static_cast<std::ptrdiff_t>(PositionRecu),
                                   Recu.begin() + static_cast<std::ptrdiff_t>(PositionRecu + nombre));
          PositionRecu += nombre;
          if (PositionRecu == Recu.size()) {
            Recu.clear();
            PositionRecu = 0;
          }
          Operation = TOperationHttp::Aucune;
          Notifier(WINHTTP_CALLBACK_STATUS_READ_COMPLETE, lus.data(), lus.size());
        }
        return;
      }
    }
  }

  // The final response's headers become the response's.
  void FixerEntetes() QL_EXIGE(Verrou) {
    // The first call decides: it comes with the first body byte, or at the end of a transfer
    // without a body. Bloc then holds the last response's headers, those of redirects having been
    // replaced.
    if (EntetesPrets) return;
    EntetesFinaux = Bloc;
    // Puts back the blank line that ends a header block, which EnteteCurlHttp does not store.
    if (!EntetesFinaux.empty()) EntetesFinaux += "\r\n";
    Statut = 0;
    // In "HTTP/1.1 404 Not Found" the space is at 8 and the digits from 9 give 404. Without a
    // space the status stays 0.
    const std::size_t espace = Bloc.find(' ');
    if (espace != std::string::npos) {
      long statut = 0;
      std::size_t i = espace + 1;
      for (int chiffres = 0; i < Bloc.size() && chiffres < 3 && Bloc[i] >= '0' && Bloc[i] <= '9'; ++i, ++chiffres)
        statut = statut * 10 + (Bloc[i] - '0');
      Statut = statut;
    }
    EntetesPrets = true;
  }

  std::string LignePremiere() const QL_EXIGE(Verrou) {
    // Without a line end, find gives npos and the whole text is returned, which is empty before
    // the headers are fixed.
    const std::size_t fin = EntetesFinaux.find("\r\n");
    return EntetesFinaux.substr(0, fin);
  }
};

// The engine's state, shared with its requests. Its fields have no lock: they are meant for the
// loop's thread, where curl's callbacks, the handlers and the posted tasks run.
struct TMoteurRequetesHttp::TEtat {
  explicit TEtat(asio::io_context& AContexte) : Contexte(AContexte), Minuterie(AContexte) {}

  asio::io_context& Contexte;
  CURLM* Multi = nullptr;
  asio::steady_timer Minuterie;
  std::map<curl_socket_t, std::shared_ptr<TSocketCurlHttp>> Sockets;
  // Keeps a request's state alive while curl holds raw pointers to it: from the send's task on the
  // loop until the closing task, or the engine's end.
  std::set<std::shared_ptr<TRequeteHttpAsynchrone::TEtat>> Transferts;
  // Requests whose state changed during a call of curl, waiting for LivrerTouches.
  std::vector<std::shared_ptr<TRequeteHttpAsynchrone::TEtat>> Touches;
  bool Vivant = true;
  // Handlers take this weak link, so a pending wait does not keep the engine's state alive.
  std::weak_ptr<TEtat> Soi;
  std::optional<std::chrono::steady_clock::time_point> EcheanceVoulue;  // curl's deadline
  // Whether a wait on Minuterie is pending, possibly for an earlier time than EcheanceVoulue.
  bool MinuterieArmee = false;

  void Armer();

  void Toucher(TRequeteHttpAsynchrone::TEtat* ATransfert);
  void Agir(curl_socket_t ASocket, int AEvenements);
  void TraiterMessages();
  void LivrerTouches();
  void Surveiller(const std::shared_ptr<TSocketCurlHttp>& ASocket, curl_socket_t AFd);
  void Retirer(TRequeteHttpAsynchrone::TEtat& ATransfert);
};

namespace {

using TEtatRequeteHttp = TRequeteHttpAsynchrone::TEtat;
using TEtatMoteurHttp = TMoteurRequetesHttp::TEtat;

// curl calls this when the events it wants on a socket change. Sockets holds one entry for each
// socket it still uses.
int SocketCurlHttp(CURL*, curl_socket_t ASocket, int AQuoi, void* AMoteur, void* ASocketAssocie) {
  auto* moteur = static_cast<TEtatMoteurHttp*>(AMoteur);
  if (AQuoi == CURL_POLL_REMOVE) {
    const auto it = moteur->Sockets.find(ASocket);
    if (it != moteur->Sockets.end()) {
      // Turned off before the cancel, so that a handler already queued with success does not act
      // on a socket curl has given up.
      it->second->Actif = false;
      boost::system::error_code ignore;
      it->second->Descripteur.cancel(ignore);
      static_cast<void>(it->second->Descripteur.release());  // curl closes it
      moteur->Sockets.erase(it);
    }
    curl_multi_assign(moteur->Multi, ASocket, nullptr);
    return 0;
  }
  std::shared_ptr<TSocketCurlHttp> socket;
  const auto it = moteur->Sockets.find(ASocket);
  if (it == moteur->Sockets.end()) {
    socket = std::make_shared<TSocketCurlHttp>(moteur->Contexte, ASocket);
    moteur->Sockets.emplace(ASocket, socket);
  } else {
    socket = it->second;
  }
  (void)ASocketAssocie;
  // The wish is replaced, then Surveiller starts the waits that are missing; one already pending
  // is kept.
  socket->Quoi = AQuoi;
  moteur->Surveiller(socket, ASocket);
  return 0;
}

// curl calls this when its next deadline changes: a negative delay withdraws it, 0 asks for action
// now, and any other value is a delay in milliseconds.
int MinuterieCurlHttp(CURLM*, long ADelaiMs, void* AMoteur) {
  auto* moteur = static_cast<TEtatMoteurHttp*>(AMoteur);
  if (ADelaiMs < 0) {
    // The armed timer is left: firing with nothing due, it does nothing.
    moteur->EcheanceVoulue.reset();
    return 0;
  }
  if (ADelaiMs == 0) {
    // At once, but never from inside curl's call.
    moteur->EcheanceVoulue.reset();
    // Posted, because curl refuses a call to curl_multi_socket_action made from inside one of its
    // callbacks.
    asio::post(moteur->Contexte, [soi = moteur->Soi] {
      const std::shared_ptr<TEtatMoteurHttp> etat = soi.lock();
      if (etat && etat->Vivant) etat->Agir(CURL_SOCKET_TIMEOUT, 0);
    });
    return 0;
  }
  // If the timer is set to fire in 300 ms and curl now asks for 500, it is left alone, and its
  // handler waits again for the rest. If curl asks for 100, it is set again at once.
  moteur->EcheanceVoulue = std::chrono::steady_clock::now() + std::chrono::milliseconds(ADelaiMs);
  // curl moves its deadline at nearly every call: the timer is set again
  // only when it must fire earlier than it would (a later deadline is
  // waited for from the handler), which spares the system calls.
  if (!moteur->MinuterieArmee || *moteur->EcheanceVoulue < moteur->Minuterie.expiry()) moteur->Armer();
  return 0;
}

// The whole header line, its CR LF put back in one form.
size_t EnteteCurlHttp(char* ADonnees, size_t ATaille, size_t ANombre, void* ATransfert) {
  auto* etat = static_cast<TEtatRequeteHttp*>(ATransfert);
  const size_t taille = ATaille * ANombre;
  std::string_view ligne(ADonnees, taille);
  while (!ligne.empty() && (ligne.back() == '\n' || ligne.back() == '\r')) ligne.remove_suffix(1);
  TPriseMutex prise(etat->Verrou);
  // Returning anything but the size received makes curl fail the transfer.
  if (etat->Ferme) return 0;
  // A status line opens a new response, after a redirect or an interim answer, so the previous
  // block is dropped.
  if (CommenceParSansCasseHttp(ligne, "HTTP/")) etat->Bloc.clear();
  if (ligne.empty()) return taille;  // the end of a block
  // The 2 stands for the line end added below: with a limit of 100 and 80 bytes stored, a line of
  // 19 makes 101 and is refused.
  if (etat->Bloc.size() + ligne.size() + 2 > etat->TailleMaxEntetes) {
    etat->DepasseEntetes = true;
    return 0;
  }
  etat->Bloc.append(ligne);
  etat->Bloc += "\r\n";
  return taille;
}

size_t CorpsCurlHttp(char* ADonnees, size_t ATaille, size_t ANombre, void* ATransfert) {
  auto* etat = static_cast<TEtatRequeteHttp*>(ATransfert);
  const size_t taille = ATaille * ANombre;
  TPriseMutex prise(etat->Verrou);
  if (etat->Ferme) return 0;
  // Body bytes mean that the header block is complete and belongs to the response the caller will
  // see.
  etat->FixerEntetes();
  // Compares with the room left and not with a sum that could overflow: with a limit of 1000 and
  // 900 received, 100 bytes pass and 101 do not. The min keeps the subtraction from going below
  // zero.
  if (taille > etat->TailleMaxCorps - std::min(etat->TotalRecu, etat->TailleMaxCorps)) {
    etat->DepasseCorps = true;
    // The unread bytes are dropped, so that the next read reports the error instead of giving part
    // of the body.
    etat->Recu.clear();
    etat->PositionRecu = 0;
    return 0;
  }
  etat->Recu.append(ADonnees, taille);
  etat->TotalRecu += taille;
  // Only marks the request. The notification waits until curl has returned, so the caller's code
  // does not run inside curl's callback.
  etat->Moteur->Toucher(etat);
  return taille;
}

// Copies what ASource still holds into curl's buffer, up to the body's total.
void CopierCorpsHttp(TEtatRequeteHttp& AEtat, const std::vector<uint8_t>& ASource, std::size_t& APosition,
                     char* ATampon, std::size_t APlace, std::size_t& ACopies) QL_EXIGE(AEtat.Verrou) {
  // Cannot go below zero, since Remis grows by at most this remainder.
  const uint64_t reste = AEtat.Total - AEtat.Remis;
  // With 6 places left in the buffer, 8 bytes left in the source and 5 left to the total, 5 are
  // copied.
  const std::size_t n = static_cast<std::size_t>(
      std::min<uint64_t>({static_cast<uint64_t>(APlace - ACopies), ASource.size() - APosition, reste}));
  if (n == 0) return;
  std::memcpy(ATampon + ACopies, ASource.data() + APosition, n);
  APosition += n;
  ACopies += n;
  AEtat.Remis += n;
}

// Feeds the request's body to curl: first the bytes given with the send, then the current piece,
// in the same buffer if there is room.
size_t LectureCorpsCurlHttp(char* ATampon, size_t ATaille, size_t ANombre, void* ATransfert) {
  auto* etat = static_cast<TEtatRequeteHttp*>(ATransfert);
  const size_t place = ATaille * ANombre;
  TPriseMutex prise(etat->Verrou);
  if (etat->Ferme) return CURL_READFUNC_ABORT;
  size_t copies = 0;
  CopierCorpsHttp(*etat, etat->Optionnel, etat->PositionOptionnel, ATampon, place, copies);
  // With no bytes given at the send, this is true at the first call, which completes the send and
  // lets the caller write its pieces.
  if (etat->PositionOptionnel == etat->Optionnel.size() && !etat->OptionnelRemis) {
    etat->OptionnelRemis = true;
    etat->Moteur->Toucher(etat);
  }
  if (etat->OptionnelRemis && !etat->Morceau.empty() && !etat->MorceauRemis) {
    CopierCorpsHttp(*etat, etat->Morceau, etat->PositionMorceau, ATampon, place, copies);
    // Reaching the total also ends the piece, even if bytes of it remain: curl will ask for no
    // more.
    if (etat->PositionMorceau == etat->Morceau.size() || etat->Remis == etat->Total) {
      etat->MorceauRemis = true;
      etat->Moteur->Toucher(etat);
    }
  }
  // Returning 0 tells curl that the body is over, so it is done only once the total is reached.
  // Short of it, the transfer pauses until EcrireDonnees brings more.
  if (copies > 0 || etat->Remis >= etat->Total) return copies;
  etat->EnPause = true;
  return CURL_READFUNC_PAUSE;
}

// Remembers that the server asked for a client certificate; held by the
// connection's TLS context, which may outlive the request.
struct TDemandeCertificatHttp {
  std::weak_ptr<TEtatRequeteHttp> Transfert;
};

// OpenSSL calls this when the context is freed, possibly without a value set; deleting a null
// pointer does nothing.
void LibererDemandeCertificatHttp(void*, void* APointeur, CRYPTO_EX_DATA*, int, long, void*) {
  delete static_cast<TDemandeCertificatHttp*>(APointeur);
}

int IndexDemandeCertificatHttp() {
  // One index serves the whole process: it is reserved at the first call, and the static's
  // initialisation runs once even with several threads.
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, &LibererDemandeCertificatHttp);
  return index;
}

int CertificatClientDemandeHttp(SSL* ASsl, X509**, EVP_PKEY**) {
  auto* demande = static_cast<TDemandeCertificatHttp*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ASsl),
                                                                           IndexDemandeCertificatHttp()));
  if (demande) {
    // The context may outlive the request that made it, in which case there is nobody left to
    // tell.
    if (const std::shared_ptr<TEtatRequeteHttp> etat = demande->Transfert.lock()) {
      TPriseMutex prise(etat->Verrou);
      etat->DemandeCertificat = true;
    }
  }
  return 0;  // no certificate
}

// curl calls this for a new TLS context, before its handshake. The given roots are added to those
// curl has loaded and do not replace them.
CURLcode ContexteTlsCurlHttp(CURL*, void* AContexte, void* AParametres) {
  auto* ctx = static_cast<SSL_CTX*>(AContexte);
  auto* parametres = static_cast<TContexteTlsHttp*>(AParametres);
  X509_STORE* magasin = SSL_CTX_get_cert_store(ctx);
  for (const auto& racine : parametres->Racines) X509_STORE_add_cert(magasin, X509DuCertificat(*racine));
  // A certificate without its key cannot sign the handshake and is treated as none.
  if (parametres->Certificat && CleDuCertificat(*parametres->Certificat)) {
    if (SSL_CTX_use_certificate(ctx, X509DuCertificat(*parametres->Certificat)) != 1 ||
        SSL_CTX_use_PrivateKey(ctx, CleDuCertificat(*parametres->Certificat)) != 1)
      return CURLE_SSL_CERTPROBLEM;
  } else {
    auto demande = std::make_unique<TDemandeCertificatHttp>(TDemandeCertificatHttp{parametres->Transfert});
    if (SSL_CTX_set_ex_data(ctx, IndexDemandeCertificatHttp(), demande.get()) != 1) return CURLE_OUT_OF_MEMORY;
    // The context owns the object from here on and frees it through LibererDemandeCertificatHttp.
    // Had the call above failed, the unique_ptr would have freed it.
    static_cast<void>(demande.release());
    SSL_CTX_set_client_cert_cb(ctx, &CertificatClientDemandeHttp);
  }
  return CURLE_OK;
}

// curl calls this once the connection is ready and before the request goes out, so the handshake
// has already had the chance to set DemandeCertificat.
int AvantRequeteCurlHttp(void* ATransfert, char*, char*, int, int) {
  auto* etat = static_cast<TEtatRequeteHttp*>(ATransfert);
  TPriseMutex prise(etat->Verrou);
  // The system's client reports a server's request for a certificate before
  // anything is sent, so that the caller chooses one or none.
  if (etat->DemandeCertificat && !etat->SansCertificat && !etat->CertificatClient) return CURL_PREREQFUNC_ABORT;
  return CURL_PREREQFUNC_OK;
}

// The code of a failed transfer, as the system's client numbers it.
uint32_t CodeErreurCurlHttp(CURLcode AResultat, CURL* AEasy, TEtatRequeteHttp& AEtat, bool& AAvantReponse)
    QL_EXIGE(AEtat.Verrou) {
  // The order of the tests matters. Limits passed in the callbacks come first, because curl itself
  // only reports that a callback refused the data; then the certificate request, which can hide
  // behind several curl errors.
  AAvantReponse = false;
  if (AEtat.DepasseCorps || AResultat == CURLE_FILESIZE_EXCEEDED) return ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW;
  if (AEtat.DepasseEntetes) return ERROR_WINHTTP_HEADER_SIZE_OVERFLOW;
  // True for the failures up to the next switch: they happen before any response. It is worked out
  // again further down for the others.
  AAvantReponse = true;
  if (AEtat.DemandeCertificat && !AEtat.SansCertificat && !AEtat.CertificatClient &&
      (AResultat == CURLE_ABORTED_BY_CALLBACK || AResultat == CURLE_SSL_CONNECT_ERROR ||
       AResultat == CURLE_RECV_ERROR || AResultat == CURLE_SEND_ERROR))
    return ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED;
  switch (AResultat) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERROR_WINHTTP_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_WINHTTP_CANNOT_CONNECT;
    case CURLE_URL_MALFORMAT:
      return ERROR_WINHTTP_INVALID_URL;
    case CURLE_OUT_OF_MEMORY:
      return ERROR_NOT_ENOUGH_MEMORY;
    case CURLE_PEER_FAILED_VERIFICATION: {
      // Stays at -1 if curl has no verdict to give, and then takes the default branch.
      long verdict = -1;
      curl_easy_getinfo(AEasy, CURLINFO_SSL_VERIFYRESULT, &verdict);
      switch (verdict) {
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID:
          return ERROR_WINHTTP_SECURE_CERT_DATE_INVALID;
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
          return ERROR_WINHTTP_SECURE_CERT_CN_INVALID;
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
          return ERROR_WINHTTP_SECURE_INVALID_CA;
        case X509_V_ERR_CERT_REVOKED:
          return ERROR_WINHTTP_SECURE_CERT_REVOKED;
        default:
          // No verdict of the chain (curl leaves "unspecified"): the name
          // check, which runs once the chain was accepted, refused it.
          return verdict <= X509_V_ERR_UNSPECIFIED ? ERROR_WINHTTP_SECURE_CERT_CN_INVALID
                                                   : ERROR_WINHTTP_SECURE_FAILURE;
      }
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
      return ERROR_WINHTTP_SECURE_FAILURE;
    default:
      break;
  }
  // The errors left can strike at any moment, so what has been received decides: without a single
  // header line stored, the failure belongs to the send.
  AAvantReponse = AEtat.Bloc.empty() && !AEtat.EntetesPrets;
  if ((AResultat == CURLE_RECV_ERROR || AResultat == CURLE_SEND_ERROR) && AAvantReponse &&
      CommenceParSansCasseHttp(AEtat.Url, "https://")) {
    // Without a system error, the TLS layer failed (an alert of the server
    // after the handshake, a refused client certificate under TLS 1.3).
    long erreurSysteme = 0;
    if (curl_easy_getinfo(AEasy, CURLINFO_OS_ERRNO, &erreurSysteme) == CURLE_OK && erreurSysteme == 0)
      return ERROR_WINHTTP_SECURE_FAILURE;
  }
  switch (AResultat) {
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_WINHTTP_TIMEOUT;
    // The constructor accepts only http and https, so an unsupported protocol here comes from a
    // redirect.
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERROR_WINHTTP_REDIRECT_FAILED;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_BAD_CONTENT_ENCODING:
      return ERROR_WINHTTP_INVALID_SERVER_RESPONSE;
    case CURLE_LOGIN_DENIED:
      return ERROR_WINHTTP_LOGIN_FAILURE;
    case CURLE_ABORTED_BY_CALLBACK:
      return ERROR_WINHTTP_OPERATION_CANCELLED;
    default:
      return ERROR_WINHTTP_CONNECTION_ERROR;
  }
}

// A scheme not listed, including the initial 0, lets curl choose among the methods the proxy
// offers.
long SchemaCurlHttp(uint32_t ASchema) {
  switch (ASchema) {
    case WINHTTP_AUTH_SCHEME_BASIC:
      return static_cast<long>(CURLAUTH_BASIC);
    case WINHTTP_AUTH_SCHEME_NTLM:
      return static_cast<long>(CURLAUTH_NTLM);
    case WINHTTP_AUTH_SCHEME_DIGEST:
      return static_cast<long>(CURLAUTH_DIGEST);
    case WINHTTP_AUTH_SCHEME_NEGOTIATE:
      return static_cast<long>(CURLAUTH_NEGOTIATE);
    default:
      return static_cast<long>(CURLAUTH_ANY);
  }
}

bool ContientEnteteHttp(const std::string& AEntetes, std::string_view ANom) {
  for (std::size_t debut = 0; debut < AEntetes.size();) {
    std::size_t fin = AEntetes.find("\r\n", debut);
    if (fin == std::string::npos) fin = AEntetes.size();
    const std::string_view ligne(AEntetes.data() + debut, fin - debut);
    // The colon must follow the name directly: "Accept" does not match "Accept-Encoding: x", whose
    // character at that place is a hyphen.
    if (ligne.size() > ANom.size() && ligne[ANom.size()] == ':' && CommenceParSansCasseHttp(ligne, ANom)) return true;
    // After the last line this goes past the size, which ends the loop.
    debut = fin + 2;
  }
  return false;
}

// Whether every header line is "name: value", the name a token, no control
// character in the line (a bare LF would start a header of its own).
bool EntetesValidesHttp(const std::string& AEntetes) {
  for (std::size_t debut = 0; debut < AEntetes.size();) {
    std::size_t fin = AEntetes.find("\r\n", debut);
    if (fin == std::string::npos) fin = AEntetes.size();
    const std::string_view ligne(AEntetes.data() + debut, fin - debut);
    debut = fin + 2;
    if (ligne.empty()) continue;
    const std::size_t deuxPoints = ligne.find(':');
    // A line without a colon, or with nothing before it, has no name.
    if (deuxPoints == 0 || deuxPoints == std::string_view::npos) return false;
    for (std::size_t i = 0; i < ligne.size(); ++i) {
      // Unsigned, so that bytes from 0x80 up are not taken for control characters; they are
      // allowed.
      const unsigned char c = static_cast<unsigned char>(ligne[i]);
      if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
      // Applies to the name alone, so "X A: 1" is refused for its space while the value may hold
      // any of these characters. strchr would also match a NUL, but the test above has already
      // refused it.
      if (i < deuxPoints && (c <= 0x20 || std::strchr("()<>@,;\\\"/[]?={}", c))) return false;
    }
  }
  return true;
}

// Sets the easy handle for one send; what curl keeps pointing at lives in
// the request's state (the header list, the TLS parameters).
void ConfigurerCurlHttp(TEtatRequeteHttp& AEtat, const std::shared_ptr<TEtatRequeteHttp>& APartage,
                        std::unique_ptr<TContexteTlsHttp>& ATls) QL_EXIGE(AEtat.Verrou) {
  // The handle is new or has just been reset, so an option left out here keeps curl's default.
  // curl copies the strings it is given, so temporary ones may be passed.
  CURL* c = AEtat.Easy;
  // Lets TraiterMessages find the request again from the handle.
  curl_easy_setopt(c, CURLOPT_PRIVATE, &AEtat);
  curl_easy_setopt(c, CURLOPT_URL, AEtat.Url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  const bool redirections = (AEtat.Desactivees & WINHTTP_DISABLE_REDIRECTS) == 0;
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, redirections ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  // A POST stays a POST after a 301 or 302; after a 303, whose bit is not set, curl goes on with
  // GET.
  curl_easy_setopt(c, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_301 | CURL_REDIR_POST_302));
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION,
                   static_cast<long>(AEtat.Http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1));
  if (!AEtat.Agent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, AEtat.Agent.c_str());
  // Keeps curl from using signals for its timeouts, which would touch the whole process.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // No Accept-Encoding is sent by curl and the body is delivered as received, without
  // decompression.
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, nullptr);
  if (AEtat.Desactivees & WINHTTP_DISABLE_KEEP_ALIVE) curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  if (AEtat.DelaiConnexion > 0) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(AEtat.DelaiConnexion));
  if (AEtat.DelaiEchange > 0) {
    // The exchange delay is a limit on silence, not on duration: the transfer fails when it stays
    // under 1 byte per second for that time. curl counts it in seconds, so it is rounded up: 1500
    // ms gives 2, and 1 ms gives 1 and not 0.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>((AEtat.DelaiEchange + 999) / 1000));
  }
  // Refuses at once a response that announces too long a body; CorpsCurlHttp counts the bytes of
  // those that announce nothing.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(AEtat.TailleMaxCorps));
  if (AEtat.DelaiTotal > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(AEtat.DelaiTotal));
  // The address given for the URL's host, in place of the resolver's: the
  // connection goes where the caller checked.
  curl_slist_free_all(AEtat.ListeResolution);
  // Cleared right after the free, so that an exception below does not leave a pointer to a freed
  // list.
  AEtat.ListeResolution = nullptr;
  if (!AEtat.Resolution.empty()) {
    AEtat.ListeResolution = curl_slist_append(nullptr, AEtat.Resolution.c_str());
    if (!AEtat.ListeResolution) throw ErreurPlateforme("curl_slist_append", ERROR_NOT_ENOUGH_MEMORY);
  }
  curl_easy_setopt(c, CURLOPT_RESOLVE, AEtat.ListeResolution);

  // The proxy: the one given, never one of the environment.
  curl_easy_setopt(c, CURLOPT_PROXY, AEtat.Proxy.empty() ? "" : ("http://" + AEtat.Proxy).c_str());
  if (!AEtat.Proxy.empty() && !AEtat.IdentifiantProxy.empty() &&
      (AEtat.Desactivees & WINHTTP_DISABLE_AUTHENTICATION) == 0) {
    // Credentials go to the proxy only when one is set and authentication is not disabled.
    curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, AEtat.IdentifiantProxy.c_str());
    curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, AEtat.MotDePasseProxy.c_str());
    curl_easy_setopt(c, CURLOPT_PROXYAUTH, SchemaCurlHttp(AEtat.SchemaProxy));
  }

  // TLS.
  if (!AEtat.VersionsTls.DuSysteme) {
    // The lowest and highest versions are separate bit fields and are joined in one option.
    const long minimum = AEtat.VersionsTls.Anciennes ? CURL_SSLVERSION_TLSv1_0 : CURL_SSLVERSION_TLSv1_2;
    const long maximum = AEtat.VersionsTls.SansTls1_3 ? CURL_SSLVERSION_MAX_TLSv1_2 : CURL_SSLVERSION_MAX_TLSv1_3;
    curl_easy_setopt(c, CURLOPT_SSLVERSION, minimum | maximum);
    // At its higher security levels, recent OpenSSL refuses the signatures the old versions need.
    if (AEtat.VersionsTls.Anciennes) curl_easy_setopt(c, CURLOPT_SSL_CIPHER_LIST, "DEFAULT:@SECLEVEL=0");
  }
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // Given to the caller, which moves it into Tls afterwards. The address handed to curl below
  // stays good, because moving a unique_ptr does not move its object.
  ATls = std::make_unique<TContexteTlsHttp>(TContexteTlsHttp{APartage, AEtat.Racines,
                                                              AEtat.SansCertificat ? nullptr : AEtat.CertificatClient});
  curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &ContexteTlsCurlHttp);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, ATls.get());
  curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, &AvantRequeteCurlHttp);
  curl_easy_setopt(c, CURLOPT_PREREQDATA, &AEtat);
  // A connection made with other client-certificate choices is not reused.
  curl_easy_setopt(c, CURLOPT_SSL_SESSIONID_CACHE, 0L);

  // The method and its body.
  const std::string m = AEtat.Methode;
  // A body of any method goes through curl's POST path, and the method's name is put over it: PUT
  // with 5 bytes becomes a POST of 5 bytes called PUT. A POST without a body still announces a
  // length of 0.
  if (AEtat.Total > 0 || m == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(AEtat.Total));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &LectureCorpsCurlHttp);
    curl_easy_setopt(c, CURLOPT_READDATA, &AEtat);
    if (m != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, m.c_str());
  } else if (m == "HEAD") {
    // Tells curl that no body follows; otherwise it would wait for the bytes that the response's
    // Content-Length announces.
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    if (m != "GET") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, m.c_str());
  }

  // The caller's header lines; curl adds none of its own but Host and the
  // length.
  curl_slist_free_all(AEtat.ListeEntetes);
  AEtat.ListeEntetes = nullptr;
  const auto ajouter = [&](const std::string& ALigne) {
    // On failure the append leaves the old list whole, and the request's state still owns it, so
    // the exception loses nothing.
    curl_slist* suite = curl_slist_append(AEtat.ListeEntetes, ALigne.c_str());
    if (!suite) throw ErreurPlateforme("curl_slist_append", ERROR_NOT_ENOUGH_MEMORY);
    AEtat.ListeEntetes = suite;
  };
  for (std::size_t debut = 0; debut < AEtat.Entetes.size();) {
    std::size_t fin = AEtat.Entetes.find("\r\n", debut);
    if (fin == std::string::npos) fin = AEtat.Entetes.size();
    if (fin > debut) ajouter(AEtat.Entetes.substr(debut, fin - debut));
    debut = fin + 2;
  }
  // A name followed by a bare colon tells curl to leave out its own header. Without "Expect" it
  // does not hold the body back to wait for an interim answer.
  for (const char* nom : {"Accept", "Content-Type", "Expect"}) {
    if (!ContientEnteteHttp(AEtat.Entetes, nom)) ajouter(std::string(nom) + ":");
  }
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, AEtat.ListeEntetes);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &EnteteCurlHttp);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &AEtat);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &CorpsCurlHttp);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &AEtat);
}

}  // namespace

// curl's callbacks know the request by a raw pointer; the search finds the shared one, which keeps
// the state alive until delivery. A request no longer in Transferts is not listed.
void TMoteurRequetesHttp::TEtat::Toucher(TRequeteHttpAsynchrone::TEtat* ATransfert) {
  if (ATransfert->Touche) return;
  for (const auto& transfert : Transferts) {
    if (transfert.get() == ATransfert) {
      ATransfert->Touche = true;
      Touches.push_back(transfert);
      return;
    }
  }
}

// EcheanceVoulue must be set. Setting a new expiry cancels the wait in progress, whose handler
// then gets operation_aborted.
void TMoteurRequetesHttp::TEtat::Armer() {
  MinuterieArmee = true;
  Minuterie.expires_at(*EcheanceVoulue);
  Minuterie.async_wait([soi = Soi](const boost::system::error_code& AErreur) {
    const std::shared_ptr<TEtat> etat = soi.lock();
    // A cancelled wait leaves MinuterieArmee as it is, because the flag already speaks for the
    // wait that replaced it.
    if (AErreur == asio::error::operation_aborted || !etat || !etat->Vivant) return;
    etat->MinuterieArmee = false;
    // curl withdrew its deadline while the timer ran.
    if (!etat->EcheanceVoulue) return;
    // The deadline was moved later without touching the timer; the rest of the time is waited for
    // now.
    if (*etat->EcheanceVoulue > std::chrono::steady_clock::now()) {
      etat->Armer();
      return;
    }
    // Cleared before curl runs, since curl may set its next deadline during the call.
    etat->EcheanceVoulue.reset();
    etat->Agir(CURL_SOCKET_TIMEOUT, 0);
  });
}

// Gives curl one event, then collects the transfers that ended, then notifies. Notifying last
// means curl has returned and the state is up to date when the caller hears of it.
void TMoteurRequetesHttp::TEtat::Agir(curl_socket_t ASocket, int AEvenements) {
  int enCours = 0;
  curl_multi_socket_action(Multi, ASocket, AEvenements, &enCours);
  TraiterMessages();
  LivrerTouches();
}

// May be called again for the same request: DansMulti makes the second call do nothing.
void TMoteurRequetesHttp::TEtat::Retirer(TRequeteHttpAsynchrone::TEtat& ATransfert) {
  if (ATransfert.DansMulti) {
    curl_multi_remove_handle(Multi, ATransfert.Easy);
    ATransfert.DansMulti = false;
  }
}

void TMoteurRequetesHttp::TEtat::TraiterMessages() {
  int restants = 0;
  while (CURLMsg* message = curl_multi_info_read(Multi, &restants)) {
    if (message->msg != CURLMSG_DONE) continue;
    // Copied out now, because removing the handle below makes curl's message invalid.
    CURL* easy = message->easy_handle;
    const CURLcode resultat = message->data.result;
    TRequeteHttpAsynchrone::TEtat* transfert = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfert));
    if (!transfert) continue;
    long codeConnect = 0;
    curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &codeConnect);
    Retirer(*transfert);
    Toucher(transfert);
    TPriseMutex prise(transfert->Verrou);
    transfert->EnCours = false;
    transfert->Termine = true;
    if (resultat == CURLE_OK) {
      // A response without a body never reached CorpsCurlHttp, so its headers are fixed here.
      // After a body this call changes nothing.
      transfert->FixerEntetes();
    } else if (codeConnect == 407 && !transfert->DepasseEntetes) {
      // The proxy refused the tunnel: its answer is the response.
      transfert->FixerEntetes();
      // Erreur stays 0, so the caller gets a finished response with status 407 and no body.
      transfert->Recu.clear();
      transfert->PositionRecu = 0;
    } else {
      bool avantReponse = false;
      transfert->Erreur = CodeErreurCurlHttp(resultat, easy, *transfert, avantReponse);
      transfert->ErreurAvantReponse = avantReponse;
    }
  }
}

void TMoteurRequetesHttp::TEtat::LivrerTouches() {
  std::vector<std::shared_ptr<TRequeteHttpAsynchrone::TEtat>> touches;
  // The list is taken aside first: a request touched during a delivery goes into the new list and
  // does not disturb this loop.
  touches.swap(Touches);
  for (const auto& transfert : touches) {
    // Cleared before the delivery, so that the request can be listed again from then on.
    transfert->Touche = false;
    TPriseMutex prise(transfert->Verrou);
    transfert->Livrer();
  }
}

// Starts the waits curl wants and that are not pending yet. Each wait serves once, so its handler
// calls this method again after curl has dealt with the event.
void TMoteurRequetesHttp::TEtat::Surveiller(const std::shared_ptr<TSocketCurlHttp>& ASocket, curl_socket_t AFd) {
  const std::weak_ptr<TEtat> soi = Soi;
  if ((ASocket->Quoi & CURL_POLL_IN) && !ASocket->AttenteLecture) {
    ASocket->AttenteLecture = true;
    ASocket->Descripteur.async_wait(asio::posix::descriptor_base::wait_read,
                                    [soi, ASocket, AFd](const boost::system::error_code& AErreur) {
                                      // Cleared even when the wait was cancelled, before the tests
                                      // that may return.
                                      ASocket->AttenteLecture = false;
                                      const std::shared_ptr<TEtat> etat = soi.lock();
                                      if (AErreur || !ASocket->Actif || !etat || !etat->Vivant) return;
                                      etat->Agir(AFd, CURL_CSELECT_IN);
                                      // curl may have dropped the socket during the call above,
                                      // and its number may already serve another one; Actif, and
                                      // not the number, tells whether this entry still counts.
                                      if (ASocket->Actif) etat->Surveiller(ASocket, AFd);
                                    });
  }
  if ((ASocket->Quoi & CURL_POLL_OUT) && !ASocket->AttenteEcriture) {
    ASocket->AttenteEcriture = true;
    ASocket->Descripteur.async_wait(asio::posix::descriptor_base::wait_write,
                                    [soi, ASocket, AFd](const boost::system::error_code& AErreur) {
                                      ASocket->AttenteEcriture = false;
                                      const std::shared_ptr<TEtat> etat = soi.lock();
                                      if (AErreur || !ASocket->Actif || !etat || !etat->Vivant) return;
                                      etat->Agir(AFd, CURL_CSELECT_OUT);
                                      if (ASocket->Actif) etat->Surveiller(ASocket, AFd);
                                    });
  }
}

TMoteurRequetesHttp::TMoteurRequetesHttp(TBoucleEvenements& ABoucle) : FBoucle(ABoucle) {
  InitialiserCurlUneFois();
  FEtat = std::make_shared<TEtat>(ContexteAsio(ABoucle));
  // Possible only once the shared pointer exists, which is why the state's constructor does not do
  // it.
  FEtat->Soi = FEtat;
  FEtat->Multi = curl_multi_init();
  if (!FEtat->Multi) throw ErreurPlateforme("curl_multi_init", ERROR_NOT_ENOUGH_MEMORY);
  curl_multi_setopt(FEtat->Multi, CURLMOPT_SOCKETFUNCTION, &SocketCurlHttp);
  // curl gets raw pointers to the state. The destructor frees the multi handle while the state is
  // still held, so they stay good as long as curl may use them.
  curl_multi_setopt(FEtat->Multi, CURLMOPT_SOCKETDATA, FEtat.get());
  curl_multi_setopt(FEtat->Multi, CURLMOPT_TIMERFUNCTION, &MinuterieCurlHttp);
  curl_multi_setopt(FEtat->Multi, CURLMOPT_TIMERDATA, FEtat.get());
}

TMoteurRequetesHttp::~TMoteurRequetesHttp() {
  // Comes first, so that tasks and handlers still queued on the loop find the engine ended and do
  // nothing.
  FEtat->Vivant = false;
  const auto transferts = std::move(FEtat->Transferts);
  for (const auto& transfert : transferts) {
    // curl wants each easy handle taken out of the multi handle and freed before the multi handle
    // itself is freed.
    FEtat->Retirer(*transfert);
    if (transfert->Easy) {
      curl_easy_cleanup(transfert->Easy);
      transfert->Easy = nullptr;
    }
    TPriseMutex prise(transfert->Verrou);
    // The request's object may live on: with Ferme set, a later Envoyer, EcrireDonnees or Fermer
    // returns at once.
    transfert->Ferme = true;
    transfert->EnCours = false;
    transfert->NotifierFermeture();
  }
  FEtat->Touches.clear();
  curl_multi_cleanup(FEtat->Multi);
  FEtat->Minuterie.cancel();
  for (auto& [fd, socket] : FEtat->Sockets) {
    socket->Actif = false;
    boost::system::error_code ignore;
    socket->Descripteur.cancel(ignore);
    // Released as in SocketCurlHttp, so that destroying the descriptor does not close a socket
    // that belongs to curl.
    static_cast<void>(socket->Descripteur.release());
  }
  FEtat->Sockets.clear();
}

// The scheme is checked before any state is made, so a refused URL sends no notification. An empty
// method means GET, and any version other than "HTTP/1.0" gives HTTP/1.1.
TRequeteHttpAsynchrone::TRequeteHttpAsynchrone(TMoteurRequetesHttp& AMoteur, std::string AMethode, std::string AUrl,
                                               std::string AVersion, TNotification ANotification) {
  if (!CommenceParSansCasseHttp(AUrl, "http://") && !CommenceParSansCasseHttp(AUrl, "https://"))
    throw ErreurPlateforme("WinHttpCrackUrl", ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
  FEtat = std::make_shared<TEtat>();
  FEtat->Moteur = AMoteur.FEtat;
  FEtat->Boucle = &AMoteur.Boucle();
  TPriseMutex prise(FEtat->Verrou);
  FEtat->Notification = std::move(ANotification);
  FEtat->Methode = AMethode.empty() ? "GET" : std::move(AMethode);
  FEtat->Url = std::move(AUrl);
  FEtat->Http10 = AVersion == "HTTP/1.0";
}

TRequeteHttpAsynchrone::~TRequeteHttpAsynchrone() {
  bool ferme;
  {
    TPriseMutex prise(FEtat->Verrou);
    ferme = FEtat->Ferme;
  }
  // Called outside the lock, which Fermer takes itself. The task it posts holds the state, so the
  // closing ends after this object is gone.
  if (!ferme) Fermer();
}

// Like the other settings, this one is only stored under the lock. It takes effect when the loop
// configures the handle for a send, and a transfer already running keeps what it had.
void TRequeteHttpAsynchrone::DefinirAgentUtilisateur(std::string AAgent) {
  TPriseMutex prise(FEtat->Verrou);
  FEtat->Agent = std::move(AAgent);
}

void TRequeteHttpAsynchrone::DefinirVersionsTls(TVersionsTlsHttp AVersions) {
  TPriseMutex prise(FEtat->Verrou);
  FEtat->VersionsTls = AVersions;
}

void TRequeteHttpAsynchrone::DefinirRacines(std::vector<std::shared_ptr<const TCertificatX509>> ARacines) {
  TPriseMutex prise(FEtat->Verrou);
  FEtat->Racines = std::move(ARacines);
}

// Splits a URL into scheme, host and port with curl's own parser, so the parts are those a
// transfer would use. False means a URL curl cannot read or one without a usable host or port.
bool DecomposerUrlHttp(const std::string& AUrl, TPartiesUrlHttp& AParties) {
  AParties = {};
  CURLU* url = curl_url();
  if (!url) throw ErreurPlateforme("curl_url", ERROR_NOT_ENOUGH_MEMORY);
  const auto partie = [url](CURLUPart APartie, unsigned AOptions, std::string& AValeur) {
    char* valeur = nullptr;
    // curl allocates each part it returns; the text is copied and freed here.
    if (curl_url_get(url, APartie, &valeur, AOptions) != CURLUE_OK) return false;
    AValeur = valeur;
    curl_free(valeur);
    return true;
  };
  std::string port;
  // The chain stops at the first failure, and the handle is freed after it in either case. A URL
  // without a port gets its scheme's default, 443 for https.
  const bool lue = curl_url_set(url, CURLUPART_URL, AUrl.c_str(), 0) == CURLUE_OK &&
                   partie(CURLUPART_SCHEME, 0, AParties.Schema) && partie(CURLUPART_HOST, 0, AParties.Hote) &&
                   partie(CURLUPART_PORT, CURLU_DEFAULT_PORT, port);
  curl_url_cleanup(url);
  if (!lue || AParties.Hote.empty()) return false;
  // An IPv6 host comes back in brackets; they are removed so that Hote holds the bare address.
  if (AParties.Hote.size() >= 2 && AParties.Hote.front() == '[' && AParties.Hote.back() == ']')
    AParties.Hote = AParties.Hote.substr(1, AParties.Hote.size() - 2);
  const unsigned long numero = std::strtoul(port.c_str(), nullptr, 10);
  // Tested before the conversion to 16 bits, which would turn 65537 into 1.
  if (numero == 0 || numero > 65535) return false;
  AParties.Port = static_cast<uint16_t>(numero);
  return true;
}

void TRequeteHttpAsynchrone::DefinirAdresseConnexion(const std::string& AHote, uint16_t APort,
                                                     const std::string& AAdresse) {
  TPriseMutex prise(FEtat->Verrou);
  // IPv6 addresses in brackets, as curl's resolve list reads them.
  const bool ipv6 = AAdresse.find(':') != std::string::npos;
  FEtat->Resolution = AHote + ":" + std::to_string(APort) + ":" + (ipv6 ? "[" + AAdresse + "]" : AAdresse);
  // Through a proxy it is the proxy that would resolve the host, and the given address would not
  // be used. A later DefinirProxy brings one back, so the order of the two calls matters.
  FEtat->Proxy.clear();
}

void TRequeteHttpAsynchrone::DefinirDelaiTotal(int32_t AMillisecondes) {
  TPriseMutex prise(FEtat->Verrou);
  // A negative delay becomes 0, which sets no limit.
  FEtat->DelaiTotal = std::max(AMillisecondes, 0);
}

void TRequeteHttpAsynchrone::DefinirProxy(std::string AProxy) {
  TPriseMutex prise(FEtat->Verrou);
  FEtat->Proxy = std::move(AProxy);
}

void TRequeteHttpAsynchrone::DefinirIdentifiantsProxy(uint32_t ASchema, std::string AIdentifiant,
                                                      std::string AMotDePasse) {
  TPriseMutex prise(FEtat->Verrou);
  FEtat->SchemaProxy = ASchema;
  FEtat->IdentifiantProxy = std::move(AIdentifiant);
  FEtat->MotDePasseProxy = std::move(AMotDePasse);
}

void TRequeteHttpAsynchrone::DefinirDelais(int32_t AResolution, int32_t AConnexion, int32_t AEnvoi,
                                           int32_t AReception) {
  TPriseMutex prise(FEtat->Verrou);
  // curl's connection limit includes the name's resolution, so the two delays are added: 5000 and
  // 10000 give 15000. Without a resolution delay the connection's alone counts, and 0 leaves
  // curl's default.
  FEtat->DelaiConnexion = AResolution > 0 && AConnexion > 0 ? AResolution + AConnexion : std::max(AConnexion, 0);
  // curl has one limit for both directions, so the longer delay is taken: 30000 and 45000 give
  // 45000. If either is 0 or less, silence is not limited.
  FEtat->DelaiEchange = AEnvoi > 0 && AReception > 0 ? std::max(AEnvoi, AReception) : 0;
}

void TRequeteHttpAsynchrone::DefinirCertificatClient(std::shared_ptr<const TCertificatX509> ACertificat) {
  TPriseMutex prise(FEtat->Verrou);
  FEtat->CertificatClient = std::move(ACertificat);
  // Choosing a certificate cancels an earlier choice of none.
  FEtat->SansCertificat = false;
}

void TRequeteHttpAsynchrone::SansCertificatClient() {
  TPriseMutex prise(FEtat->Verrou);
  // The certificate stays stored but is not used while this is set. It also keeps a server's
  // request for one from stopping the transfer.
  FEtat->SansCertificat = true;
}

void TRequeteHttpAsynchrone::DesactiverFonctions(uint32_t AFonctions) {
  TPriseMutex prise(FEtat->Verrou);
  // Bits are only added: a function disabled once stays so for this request.
  FEtat->Desactivees |= AFonctions;
}

void TRequeteHttpAsynchrone::DefinirTaillesMax(std::size_t ACorps, std::size_t AEntetes) {
  TPriseMutex prise(FEtat->Verrou);
  FEtat->TailleMaxCorps = ACorps;
  FEtat->TailleMaxEntetes = AEntetes;
}

// Starts the exchange, or starts it again on the same request, for instance once a certificate has
// been chosen. The state of the previous exchange is wiped here, and the work on curl's handle is
// posted to the loop.
void TRequeteHttpAsynchrone::Envoyer(const std::string& AEntetes, std::vector<uint8_t> ADonnees, uint64_t ATotal) {
  {
    TEtat& e = *FEtat;
    TPriseMutex prise(e.Verrou);
    if (e.Ferme) return;
    e.Entetes = AEntetes;
    // The total covers at least the bytes given: 10 bytes with a total of 0 announce 10. A larger
    // total means that EcrireDonnees will bring the rest.
    e.Total = std::max<uint64_t>(ATotal, ADonnees.size());
    e.Optionnel = std::move(ADonnees);
    e.PositionOptionnel = 0;
    e.Remis = 0;
    e.OptionnelRemis = false;
    e.Morceau.clear();
    e.PositionMorceau = 0;
    e.MorceauRemis = false;
    e.EnPause = false;
    e.Bloc.clear();
    e.EntetesFinaux.clear();
    e.Statut = 0;
    e.EntetesPrets = false;
    e.Recu.clear();
    e.PositionRecu = 0;
    e.TotalRecu = 0;
    e.DepasseCorps = e.DepasseEntetes = e.DemandeCertificat = false;
    e.Termine = false;
    e.Erreur = 0;
    e.ErreurAvantReponse = false;
    e.Operation = TOperationHttp::Envoi;
    // Refused before curl sees it: the error goes out from here, and nothing is posted to the
    // loop.
    if (!EntetesValidesHttp(e.Entetes)) {
      e.Termine = true;
      e.Erreur = ERROR_WINHTTP_INVALID_HEADER;
      e.ErreurAvantReponse = true;
      e.Livrer();
      return;
    }
    // Set before the task is posted, so that a Fermer in between leaves the closing notification
    // to the loop.
    e.EnCours = true;
    // Everything there is to send is handed over with the request: the send
    // is complete for the caller, who asks for the response next.
    if (e.Total == e.Optionnel.size()) {
      e.OptionnelRemis = true;
      e.Livrer();
    }
  }
  FEtat->Boucle->Poster([etat = FEtat] {
    const std::shared_ptr<TMoteurRequetesHttp::TEtat> moteur = etat->Moteur;
    if (!moteur->Vivant) return;
    // A transfer still running from an earlier send is taken out first, since a handle must not be
    // reset while curl works on it.
    moteur->Retirer(*etat);
    std::unique_ptr<TContexteTlsHttp> tls;
    {
      TPriseMutex prise(etat->Verrou);
      // Fermer may have been called between the posting and this task.
      if (etat->Ferme) return;
      if (etat->Easy) {
        // Drops the options of the previous send while keeping the handle.
        curl_easy_reset(etat->Easy);
      } else {
        etat->Easy = curl_easy_init();
      }
      if (!etat->Easy) {
        etat->Termine = true;
        etat->EnCours = false;
        etat->Erreur = ERROR_NOT_ENOUGH_MEMORY;
        etat->ErreurAvantReponse = true;
        etat->Livrer();
        return;
      }
      try {
        ConfigurerCurlHttp(*etat, etat, tls);
      } catch (const ErreurPlateforme& erreur) {
        etat->Termine = true;
        etat->EnCours = false;
        etat->Erreur = static_cast<uint32_t>(erreur.Code());
        etat->ErreurAvantReponse = true;
        etat->Livrer();
        return;
      }
    }
    // The parameters of the previous send are freed only now, when the handle already points at
    // the new ones.
    etat->Tls = std::move(tls);
    // Done before curl gets the handle, because Toucher finds a request only through this set.
    moteur->Transferts.insert(etat);
    if (curl_multi_add_handle(moteur->Multi, etat->Easy) != CURLM_OK) {
      TPriseMutex prise(etat->Verrou);
      etat->Termine = true;
      etat->EnCours = false;
      etat->Erreur = ERROR_NOT_ENOUGH_MEMORY;
      etat->ErreurAvantReponse = true;
      etat->Livrer();
      return;
    }
    // Nothing has been sent yet: adding the handle makes curl ask for its timer, and the transfer
    // starts from there.
    etat->DansMulti = true;
  });
}

// Gives the next piece of a body whose total is larger than what came with the send. The step ends
// once curl has taken the piece.
void TRequeteHttpAsynchrone::EcrireDonnees(std::vector<uint8_t> ADonnees) {
  bool reprendre;
  {
    TPriseMutex prise(FEtat->Verrou);
    if (FEtat->Ferme) return;
    FEtat->Morceau = std::move(ADonnees);
    FEtat->PositionMorceau = 0;
    // An empty piece has nothing to wait for and completes at once.
    FEtat->MorceauRemis = FEtat->Morceau.empty();
    FEtat->Operation = TOperationHttp::Ecriture;
    // The flag is taken and cleared together under the lock, so one pause is resumed once. If curl
    // is not paused, it finds the piece at its next read.
    reprendre = FEtat->EnPause;
    FEtat->EnPause = false;
    FEtat->Livrer();
  }
  if (!reprendre) return;
  FEtat->Boucle->Poster([etat = FEtat] {
    if (!etat->Moteur->Vivant || !etat->DansMulti) return;
    // Called without the lock, because curl may run the read callback from inside this call, and
    // that callback takes it.
    curl_easy_pause(etat->Easy, CURLPAUSE_CONT);
    etat->Moteur->TraiterMessages();
    etat->Moteur->LivrerTouches();
  });
}

// If the headers have already come, or the transfer has failed, the notification goes out from
// this call; otherwise it comes from the loop.
void TRequeteHttpAsynchrone::RecevoirReponse() {
  TPriseMutex prise(FEtat->Verrou);
  FEtat->Operation = TOperationHttp::Reception;
  FEtat->Livrer();
}

// Reports how many bytes wait in the buffer. With none there, the step waits for the next ones or
// for the end, which is reported as 0.
void TRequeteHttpAsynchrone::InterrogerDonneesDisponibles() {
  TPriseMutex prise(FEtat->Verrou);
  FEtat->Operation = TOperationHttp::Interrogation;
  FEtat->Livrer();
}

// Gives at most ATailleMax bytes, and fewer if fewer are there: it does not wait to fill the size.
// With a size above 0, an empty result marks the end of the body.
void TRequeteHttpAsynchrone::LireDonnees(std::size_t ATailleMax) {
  TPriseMutex prise(FEtat->Verrou);
  FEtat->Operation = TOperationHttp::Lecture;
  FEtat->TailleLecture = ATailleMax;
  FEtat->Livrer();
}

// Closes in two stages. The flag makes curl's callbacks refuse further data at once; the posted
// task then frees the handle on the loop and sends the closing notification if it has not gone
// out. A second call does nothing.
void TRequeteHttpAsynchrone::Fermer() {
  {
    TPriseMutex prise(FEtat->Verrou);
    if (FEtat->Ferme) return;
    FEtat->Ferme = true;
    FEtat->Operation = TOperationHttp::Aucune;
    // Nothing runs on the loop for it any more: it is closed at once, its
    // handle freed on the loop.
    if (!FEtat->EnCours) FEtat->NotifierFermeture();
  }
  FEtat->Boucle->Poster([etat = FEtat] {
    const std::shared_ptr<TMoteurRequetesHttp::TEtat> moteur = etat->Moteur;
    if (moteur->Vivant) {
      // Taken out before it is freed, as curl requires. The task's own pointer keeps the state
      // alive after it leaves Transferts.
      moteur->Retirer(*etat);
      moteur->Transferts.erase(etat);
    }
    if (etat->Easy) {
      curl_easy_cleanup(etat->Easy);
      etat->Easy = nullptr;
    }
    // Taken only after curl is done with the handle, since curl's callbacks take this lock
    // themselves.
    TPriseMutex prise(etat->Verrou);
    etat->EnCours = false;
    // Sends nothing if the closing was already notified, either by Fermer itself or by the
    // engine's end.
    etat->NotifierFermeture();
  });
}

// 0 until the final response's headers are fixed.
long TRequeteHttpAsynchrone::Statut() const {
  TPriseMutex prise(FEtat->Verrou);
  return FEtat->EntetesPrets ? FEtat->Statut : 0;
}

std::string TRequeteHttpAsynchrone::Version() const {
  TPriseMutex prise(FEtat->Verrou);
  const std::string ligne = FEtat->LignePremiere();
  // From "HTTP/1.1 404 Not Found" this keeps "HTTP/1.1"; with no response yet it gives an empty
  // text.
  return ligne.substr(0, ligne.find(' '));
}

std::string TRequeteHttpAsynchrone::TexteStatut() const {
  TPriseMutex prise(FEtat->Verrou);
  const std::string ligne = FEtat->LignePremiere();
  const std::size_t premier = ligne.find(' ');
  if (premier == std::string::npos) return {};
  // The reason starts after the second space: "Not Found" in "HTTP/1.1 404 Not Found". A line that
  // ends at its code, such as "HTTP/1.1 200", gives an empty text.
  const std::size_t second = ligne.find(' ', premier + 1);
  return second == std::string::npos ? std::string() : ligne.substr(second + 1);
}

std::string TRequeteHttpAsynchrone::EntetesBruts() const {
  TPriseMutex prise(FEtat->Verrou);
  return FEtat->EntetesFinaux;
}

// Gives one value for each line with this name, in the order received, so a header sent twice
// gives two values. The name is compared without regard to case.
std::vector<std::string> TRequeteHttpAsynchrone::ValeursEntete(const std::string& ANom) const {
  TPriseMutex prise(FEtat->Verrou);
  std::vector<std::string> valeurs;
  const std::string entetes = FEtat->EntetesFinaux;
  const std::size_t premiere = entetes.find("\r\n");
  // Starts after the status line, which is not a header. Without a line end there is nothing to
  // look through, and the loop does not run.
  for (std::size_t debut = premiere == std::string::npos ? entetes.size() : premiere + 2; debut < entetes.size();) {
    std::size_t fin = entetes.find("\r\n", debut);
    if (fin == std::string::npos) fin = entetes.size();
    const std::string_view ligne(entetes.data() + debut, fin - debut);
    if (ligne.size() > ANom.size() && ligne[ANom.size()] == ':' && CommenceParSansCasseHttp(ligne, ANom)) {
      std::string_view valeur = ligne.substr(ANom.size() + 1);
      while (!valeur.empty() && (valeur.front() == ' ' || valeur.front() == '\t')) valeur.remove_prefix(1);
      while (!valeur.empty() && (valeur.back() == ' ' || valeur.back() == '\t')) valeur.remove_suffix(1);
      valeurs.emplace_back(valeur);
    }
    debut = fin + 2;
  }
  return valeurs;
}

}  // namespace ql::platform
