/*
 * Writes the response side of an HTTP/1.x server connection. A response's texts are checked and
 * its header block is built as one string; the body then follows from the caller's memory, from a
 * sealed memory file, from a file read chunk by chunk, or piece by piece as the caller supplies
 * it. The end of each write reports to the caller's completion, then either closes the connection
 * in steps or goes on to the next request. Pieces pass through the queue FMorceaux, and
 * FEcritureMorceau keeps one write of it in flight at a time.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/write.hpp>
#include <boost/beast/http/verb.hpp>

#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/ServeurHttpInterne.h"

namespace ql::platform {

namespace http = boost::beast::http;

namespace {

// Whether a header value or a reason may be written on its line: no CR, LF
// or NUL.
bool TexteLigneHttpSur(std::string_view ATexte) {
  // The length 3 is given because a view made from the literal alone would end at its NUL and not
  // look for that character.
  return ATexte.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Whether a header name is a token (RFC 9110).
bool NomEnteteHttpSur(std::string_view ANom) {
  constexpr std::string_view kSeparateurs = "\"(),/:;<=>?@[\\]{}";
  // An empty name is refused. Bytes from 0x80 up fail on either kind of char: as negative values
  // they are not above 0x20, as positive ones not below 0x7F.
  return !ANom.empty() && std::all_of(ANom.begin(), ANom.end(), [&](char c) {
    return c > 0x20 && c < 0x7F && kSeparateurs.find(c) == std::string_view::npos;
  });
}

// Known headers are checked by value alone, since Envoyer takes their names from
// NomEnteteReponseHttp. Other headers are checked by name too.
bool ReponseHttpSure(const TReponseHttpEnvoyee& AReponse) {
  if (!TexteLigneHttpSur(AReponse.Raison)) return false;
  for (const std::string& valeur : AReponse.EntetesConnus)
    if (!TexteLigneHttpSur(valeur)) return false;
  // An empty value passes whatever its name, because Envoyer leaves such a header out of the
  // block.
  for (const auto& [nom, valeur] : AReponse.AutresEntetes)
    if (!valeur.empty() && (!NomEnteteHttpSur(nom) || !TexteLigneHttpSur(valeur))) return false;
  return true;
}

}  // namespace

void TConnexionHttp::RepondreEtFermer(unsigned AStatut, std::string_view ARaison) {
  FMinuterie.cancel();
  // The handler holds the connection until the write ends. Its error is not looked at: the
  // connection closes whether the write succeeded or not.
  Ecrire(std::make_shared<const std::string>("HTTP/1.1 " + std::to_string(AStatut) + " " + std::string(ARaison) +
                                             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"),
         [soi = shared_from_this()](const boost::system::error_code&, size_t) { soi->FermerApresEnvoi(); });
  Armer(FParametres.DelaiCorpsMs);
}

// Closes after a response: the sending side first, then what the peer
// still sends is read and dropped for a while (at most 1 MiB), so that a
// close with bytes unread does not reset the connection before the peer
// reads the response.
void TConnexionHttp::FermerApresEnvoi() {
  // Under TLS this method runs twice. The first pass sends the close notification and drops FTLS;
  // the end of that write calls it again, and the second pass finds no TLS and goes on to the
  // shutdown.
  if (FFermee) return;
  if (FTLS) {
    // The close notification first, as TLS peers expect.
    auto notification = std::make_shared<std::vector<uint8_t>>();
    static_cast<void>(FTLS->Fermer());  // the peer's own notification is not awaited
    // The notification must be taken out before FTLS is reset, since the session produces it. It
    // is then written straight to the socket.
    FTLS->ExtraireAEnvoyer(*notification);
    FTLS.reset();
    if (!notification->empty()) {
      asio::async_write(FSocket, asio::buffer(*notification),
                        [soi = shared_from_this(), notification](const boost::system::error_code&, size_t) {
                          soi->FermerApresEnvoi();
                        });
      Armer(FParametres.DelaiCorpsMs);
      return;
    }
  }
  // A failed shutdown changes nothing here: the reads that follow fail in turn and close the
  // connection.
  boost::system::error_code ignore;
  FSocket.shutdown(tcp::socket::shutdown_send, ignore);
  // From here FTampon is only scratch space: prepare is never followed by a commit, so what is
  // read does not pile up.
  FTampon.clear();
  // The budget counts bytes, not reads: 1048576 bytes are used up by 64 full reads of 16384, or by
  // more reads when they come back short.
  auto restant = std::make_shared<size_t>(1024 * 1024);
  auto vider = std::make_shared<std::function<void()>>();
  // The pending read holds the step, the step only a weak link to itself:
  // a loop destroyed while a read waits frees the connection with it.
  *vider = [soi = shared_from_this(), restant, faible = std::weak_ptr<std::function<void()>>(vider)]() {
    // The first call finds the step through the local vider; later calls find it through the
    // handler of the read that just ended.
    const std::shared_ptr<std::function<void()>> etape = faible.lock();
    if (!etape || soi->FFermee || *restant == 0) {
      soi->Fermer();
      return;
    }
    // The read is capped by what is left of the budget, so the last one cannot pass it.
    soi->FSocket.async_read_some(soi->FTampon.prepare(std::min<size_t>(16384, *restant)),
                                 [soi, restant, etape](const boost::system::error_code& AErreur, size_t ALus) {
                                   if (AErreur || soi->FFermee) {
                                     soi->Fermer();
                                     return;
                                   }
                                   *restant -= std::min(*restant, ALus);
                                   (*etape)();
                                 });
  };
  // Armed once for the whole drain and not again at each read, so a peer that sends a few bytes at
  // a time does not prolong it.
  Armer(2000);
  (*vider)();
}

// Sends one response. The choice between closing and keeping the connection comes first, then the
// request's reading is stopped, the header block is built, and the body takes the first path whose
// conditions hold. AFin is handed over on every path, including the early refusals.
void TConnexionHttp::Envoyer(uint32_t ADrapeaux, const TReponseHttpEnvoyee& AReponse, TTerminaisonCanal AFin) {
  if (FFermee) {
    FService.Terminer(std::move(AFin), ERROR_CONNECTION_INVALID, 0);
    return;
  }
  const auto& requete = FAnalyseur->get();
  // A text that would end its line early (a split response) is refused: the
  // peer gets a bare 500 and the caller's send fails.
  const bool sure = ReponseHttpSure(AReponse);
  // Besides the caller's flag and the peer's own wish, a request not read to its end forces a
  // close: its remaining body bytes would otherwise be taken for the start of the next request.
  const bool fermer = (ADrapeaux & HTTP_SEND_RESPONSE_FLAG_DISCONNECT) != 0 || !requete.keep_alive() ||
                      !FAnalyseur->is_done() || FFinCorps || !sure;
  // The reading side is stopped before anything is written: the request's body is given up, then a
  // read still pending on the socket is cancelled.
  AbandonnerCorps(ERROR_OPERATION_ABORTED);
  if (FLectureEnCours) {
    boost::system::error_code ignore;
    FSocket.cancel(ignore);
  }
  if (!sure) {
    FMinuterie.cancel();
    // Held by a shared pointer so that copies of the write handler refer to one completion.
    auto terminaison = std::make_shared<TTerminaisonCanal>(std::move(AFin));
    Ecrire(std::make_shared<const std::string>(
               "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"),
           [soi = shared_from_this(), terminaison](const boost::system::error_code&, size_t) {
             (*terminaison)(ERROR_INVALID_PARAMETER, 0);
             soi->FermerApresEnvoi();
           });
    Armer(FParametres.DelaiCorpsMs);
    return;
  }
  std::string sortie = "HTTP/1.1 " + std::to_string(AReponse.Statut) + " " + AReponse.Raison + "\r\n";
  // The index both finds the value and gives its name, so the order of EntetesConnus must match
  // the one NomEnteteReponseHttp uses.
  for (size_t i = 0; i < kNombreEntetesReponseConnus; ++i) {
    if (AReponse.EntetesConnus[i].empty() || i == 1 || i == 11) continue;  // Connection and length: ours
    sortie.append(NomEnteteReponseHttp(i)).append(": ").append(AReponse.EntetesConnus[i]).append("\r\n");
  }
  for (const auto& [nom, valeur] : AReponse.AutresEntetes) {
    if (valeur.empty()) continue;
    sortie.append(nom).append(": ").append(valeur).append("\r\n");
  }
  const bool tete = requete.method() == http::verb::head;
  // This path leaves before the length is written, since the body's size is not known yet. A
  // length set by the caller was skipped above.
  if ((ADrapeaux & HTTP_SEND_RESPONSE_FLAG_MORE_DATA) != 0) {
    EnvoyerEntetesMorceaux(std::move(sortie), fermer, tete, std::move(AFin));
    return;
  }
  // The caller's own length counts only for HEAD, where no body shows the size: with "5000" in the
  // slot and an empty body, HEAD announces 5000. For GET with a 120-byte body, 120 is announced
  // whatever the slot holds.
  std::string longueur = AReponse.EntetesConnus[11];
  if (longueur.empty() || !tete) longueur = std::to_string(AReponse.TailleCorps);
  sortie.append("Content-Length: ").append(longueur).append("\r\n");
  if (fermer) sortie.append("Connection: close\r\n");
  sortie.append("\r\n");
  auto terminaison = std::make_shared<TTerminaisonCanal>(std::move(AFin));
  // The common end of the paths that know their length. The caller's completion runs before the
  // connection closes or moves to the next request.
  std::function<void(const boost::system::error_code&, size_t)> fin =
      [soi = shared_from_this(), fermer, terminaison](const boost::system::error_code& AErreur, size_t AEcrits) {
        TTerminaisonCanal& terminer = *terminaison;
        soi->FMinuterie.cancel();
        if (AErreur || soi->FFermee) {
          terminer(AErreur ? CodeAsioHttp(AErreur) : ERROR_CONNECTION_INVALID, 0);
          soi->Fermer();
          return;
        }
        // The completion counts in 32 bits, so a larger total is reported as 4294967295 instead of
        // wrapping round.
        terminer(ERROR_SUCCESS, static_cast<uint32_t>(std::min<size_t>(AEcrits, UINT32_MAX)));
        if (fermer)
          soi->FermerApresEnvoi();
        else
          soi->NouvelleRequete();
      };
  // sendfile puts the file's bytes on the socket as they are, so a TLS connection cannot use it.
  // The sizes must agree because the Content-Length already written came from TailleCorps. An
  // empty body falls through to the last path.
  if (AReponse.CorpsPrepare && AReponse.CorpsPrepare->Descripteur() >= 0 && !FTLS && !tete &&
      AReponse.TailleCorps == AReponse.CorpsPrepare->Octets().size() && AReponse.TailleCorps > 0) {
    // The headers, then the prepared body from its file's pages: two
    // writes, each sent at once (the connection is TCP_NODELAY from its
    // accept).
    auto entetes = std::make_shared<const std::string>(std::move(sortie));
    // Read before the call, because the pointer is moved away in its arguments.
    const size_t tailleEntetes = entetes->size();
    Ecrire(std::move(entetes), [soi = shared_from_this(), corps = AReponse.CorpsPrepare, tailleEntetes,
                                fin = std::move(fin)](const boost::system::error_code& AErreur, size_t) mutable {
      if (AErreur || soi->FFermee) {
        // The connection may have been closed while the headers were written without the write
        // itself failing; the end is then told that the operation was aborted.
        fin(AErreur ? AErreur : asio::error::operation_aborted, 0);
        return;
      }
      soi->EnvoyerCorpsPrepare(std::move(corps), 0, tailleEntetes, std::move(fin));
    });
    Armer(FParametres.DelaiCorpsMs);
    return;
  }
  // This path goes through Ecrire for each chunk, so unlike the one above it sets no condition on
  // TLS.
  if (AReponse.FichierCorps && !tete && AReponse.TailleCorps > 0) {
    // The headers, then the file chunk by chunk: one chunk in memory.
    auto entetes = std::make_shared<const std::string>(std::move(sortie));
    const size_t tailleEntetes = entetes->size();
    Ecrire(std::move(entetes), [soi = shared_from_this(), fichier = AReponse.FichierCorps,
                                taille = AReponse.TailleCorps, tailleEntetes,
                                fin = std::move(fin)](const boost::system::error_code& AErreur, size_t) mutable {
      if (AErreur || soi->FFermee) {
        fin(AErreur ? AErreur : asio::error::operation_aborted, 0);
        return;
      }
      soi->EnvoyerMorceauxFichier(std::move(fichier), 0, taille, std::make_shared<std::string>(), tailleEntetes,
                                  std::move(fin));
    });
    Armer(FParametres.DelaiCorpsMs);
    return;
  }
  // The body goes from the caller's memory, alive until the completion.
  Ecrire(std::make_shared<const std::string>(std::move(sortie)), tete ? nullptr : AReponse.Corps,
         tete ? 0 : AReponse.TailleCorps, std::move(fin));
  Armer(FParametres.DelaiCorpsMs);
}

// Starts a response whose body comes later through EnvoyerMorceau. AFin reports the header block
// alone; each piece then has its own completion.
void TConnexionHttp::EnvoyerEntetesMorceaux(std::string AEntetes, bool AFermer, bool ATete, TTerminaisonCanal AFin) {
  // HTTP/1.0 has no chunks: its body ends with the connection.
  const bool code = FAnalyseur->get().version() >= 11;
  FEnvoiMorceaux = true;
  FMorceauxCodes = code;
  // For HEAD the pieces are still accepted and completed, but nothing of them is written.
  FMorceauxEcrits = !ATete;
  FFinMorceauxDonnee = false;
  FFermerApresMorceaux = AFermer || !code;
  if (code) AEntetes.append("Transfer-Encoding: chunked\r\n");
  if (FFermerApresMorceaux) AEntetes.append("Connection: close\r\n");
  AEntetes.append("\r\n");
  // Set during the header write too, so that a piece given meanwhile waits in the queue and cannot
  // overtake the headers.
  FEcritureMorceau = true;
  Ecrire(std::make_shared<const std::string>(std::move(AEntetes)),
         [soi = shared_from_this(), terminaison = std::make_shared<TTerminaisonCanal>(std::move(AFin))](
             const boost::system::error_code& AErreur, size_t AEcrits) {
           if (AErreur || soi->FFermee) {
             (*terminaison)(AErreur ? CodeAsioHttp(AErreur) : ERROR_CONNECTION_INVALID, 0);
             soi->Fermer();
             return;
           }
           (*terminaison)(ERROR_SUCCESS, static_cast<uint32_t>(std::min<size_t>(AEcrits, UINT32_MAX)));
           // Cleared after the completion has run: a piece queued from inside it just waits, and
           // the call below picks it up.
           soi->FEcritureMorceau = false;
           soi->EcrireMorceauSuivant();
         });
  Armer(FParametres.DelaiCorpsMs);
}

// Queues one piece of the body. The bytes are not copied here, so they must stay valid until AFin
// is called.
void TConnexionHttp::EnvoyerMorceau(const uint8_t* AOctets, size_t ATaille, bool ADernier, TTerminaisonCanal AFin) {
  if (FFermee) {
    FService.Terminer(std::move(AFin), ERROR_CONNECTION_INVALID, 0);
    return;
  }
  FFinMorceauxDonnee = ADernier;
  FMorceaux.push_back({AOctets, ATaille, ADernier, false, std::move(AFin)});
  EcrireMorceauSuivant();
}

// Queues a marker behind the pieces already given, so those are written before the connection is
// closed. The marker has no completion.
void TConnexionHttp::AbandonnerMorceaux() {
  if (FFermee) return;
  FFinMorceauxDonnee = true;
  FMorceaux.push_back({nullptr, 0, true, true, {}});
  EcrireMorceauSuivant();
}

// Writes the piece at the head of the queue, if no write is running. It is called when a piece is
// queued and when a write ends, so either event keeps the queue moving.
void TConnexionHttp::EcrireMorceauSuivant() {
  if (FEcritureMorceau || FFermee) return;
  if (FMorceaux.empty()) {
    // The caller writes the next piece: its pace is not the peer's fault.
    FMinuterie.cancel();
    return;
  }
  // The connection closes without the last chunk, which lets the peer of a chunked body see that
  // it is incomplete.
  if (FMorceaux.front().Abandon) {
    FMorceaux.pop_front();
    Fermer();
    return;
  }
  // The piece stays in the queue during its write; MorceauEcrit removes it. Its completion is
  // therefore still there for EchouerMorceaux if the connection closes meanwhile.
  const TMorceauCorpsHttp& morceau = FMorceaux.front();
  const bool dernier = morceau.Dernier;
  FEcritureMorceau = true;
  auto fin = [soi = shared_from_this(), dernier](const boost::system::error_code& AErreur, size_t) {
    soi->MorceauEcrit(AErreur, dernier);
  };
  Armer(FParametres.DelaiCorpsMs);
  // Nothing goes on the wire for HEAD or for an empty piece without chunk coding. The end still
  // passes through FService, so the piece completes by the same route as a written one.
  if (!FMorceauxEcrits || (!FMorceauxCodes && morceau.Taille == 0)) {
    FService.Terminer([fin = std::move(fin)](int32_t, uint32_t) { fin({}, 0); }, ERROR_SUCCESS, 0);
    return;
  }
  if (!FMorceauxCodes) {
    Ecrire(std::make_shared<const std::string>(), morceau.Octets, morceau.Taille, std::move(fin));
    return;
  }
  // A chunk: its size in hexadecimal, its bytes, then the last chunk and
  // the empty trailer after the last piece.
  char taille[24];
  // 26 bytes give "1a" and CR LF. Sixteen hexadecimal digits, CR LF and the NUL take 19
  // characters, which fit in the array.
  const int longueur = std::snprintf(taille, sizeof taille, "%zx\r\n", morceau.Taille);
  // An empty piece gets no size line, because a chunk of size 0 would end the body early. An empty
  // last piece thus writes only the closing "0" chunk.
  auto avant = std::make_shared<const std::string>(morceau.Taille > 0 ? std::string(taille, longueur) : "");
  auto apres = std::make_shared<const std::string>(std::string(morceau.Taille > 0 ? "\r\n" : "") +
                                                   (dernier ? "0\r\n\r\n" : ""));
  Ecrire(std::move(avant), morceau.Octets, morceau.Taille, std::move(fin), std::move(apres));
}

void TConnexionHttp::MorceauEcrit(const boost::system::error_code& AErreur, bool ADernier) {
  FEcritureMorceau = false;
  if (FMorceaux.empty()) return;  // failed by the close already
  // Taken out of the queue before its completion runs. If that completion gives the next piece,
  // the write starts from there, and the call further down returns at once on FEcritureMorceau.
  TMorceauCorpsHttp morceau = std::move(FMorceaux.front());
  FMorceaux.pop_front();
  if (AErreur || FFermee) {
    morceau.Fin(AErreur ? CodeAsioHttp(AErreur) : ERROR_CONNECTION_INVALID, 0);
    Fermer();
    return;
  }
  // Counts the caller's bytes, without the chunk sizes and line ends around them.
  morceau.Fin(ERROR_SUCCESS, static_cast<uint32_t>(std::min<size_t>(morceau.Taille, UINT32_MAX)));
  if (!ADernier) {
    EcrireMorceauSuivant();
    return;
  }
  FMinuterie.cancel();
  FEnvoiMorceaux = false;
  if (FFermerApresMorceaux)
    FermerApresEnvoi();
  else
    NouvelleRequete();
}

// Fails the pieces still queued. The queue is emptied into a local one first, so a completion that
// comes back to the connection does not change the one being walked.
void TConnexionHttp::EchouerMorceaux(int32_t ACode) {
  std::deque<TMorceauCorpsHttp> morceaux = std::move(FMorceaux);
  FMorceaux.clear();
  // The marker queued by AbandonnerMorceaux has no completion and is passed over.
  for (TMorceauCorpsHttp& morceau : morceaux)
    if (morceau.Fin) FService.Terminer(std::move(morceau.Fin), ACode, 0);
}

// Reads and writes one chunk; the end of its write calls the method again for the next. APosition
// and ARestant move together: a read of 4 with 10 remaining goes on at position + 4 with 6
// remaining. AEcrits starts at the size of the headers.
void TConnexionHttp::EnvoyerMorceauxFichier(std::shared_ptr<TFichier> AFichier, uint64_t APosition,
                                            uint64_t ARestant, std::shared_ptr<std::string> AMorceau,
                                            size_t AEcrits,
                                            std::function<void(const boost::system::error_code&, size_t)> AFin) {
  if (ARestant == 0) {
    AFin({}, AEcrits);
    return;
  }
  AMorceau->resize(static_cast<size_t>(std::min<uint64_t>(kMorceauFichierReponseHttp, ARestant)));
  int64_t lus = 0;
  try {
    lus = AFichier->LireA(static_cast<int64_t>(APosition), AMorceau->data(), static_cast<int64_t>(AMorceau->size()));
  } catch (const ErreurPlateforme&) {
    lus = -1;
  }
  if (lus <= 0) {
    // The file shrank or cannot be read: the length sent cannot be kept,
    // the connection goes.
    AFin(asio::error::connection_aborted, AEcrits);
    return;
  }
  // A short read is not an error: only what was read is sent, and the next call asks for the rest.
  AMorceau->resize(static_cast<size_t>(lus));
  Armer(FParametres.DelaiCorpsMs);
  // The same string serves for each chunk. It is resized again only once this write has ended, so
  // its bytes do not change under the write.
  Ecrire(AMorceau, [soi = shared_from_this(), fichier = std::move(AFichier), position = APosition + lus,
                    restant = ARestant - static_cast<uint64_t>(lus), morceau = AMorceau, AEcrits,
                    fin = std::move(AFin)](const boost::system::error_code& AErreur, size_t AEnvoyes) mutable {
    if (AErreur || soi->FFermee) {
      fin(AErreur ? AErreur : asio::error::operation_aborted, 0);
      return;
    }
    soi->EnvoyerMorceauxFichier(std::move(fichier), position, restant, std::move(morceau), AEcrits + AEnvoyes,
                                std::move(fin));
  });
}

// Sends the body from ACorps's descriptor until the socket is full, then waits and calls itself
// again from the position reached. AEcrits stays at the size of the headers until the end.
void TConnexionHttp::EnvoyerCorpsPrepare(std::shared_ptr<const TCorpsPrepareHttp> ACorps, uint64_t APosition,
                                         size_t AEcrits,
                                         std::function<void(const boost::system::error_code&, size_t)> AFin) {
  const uint64_t taille = ACorps->Octets().size();
  // On a blocking socket sendfile would hold up the loop's thread; this way it returns EAGAIN and
  // the wait below takes over.
  if (!FSocket.native_non_blocking()) {
    boost::system::error_code erreur;
    FSocket.native_non_blocking(true, erreur);
    if (erreur) {
      AFin(erreur, AEcrits);
      return;
    }
  }
  while (APosition < taille) {
    // With an offset of its own, sendfile leaves the descriptor's file position alone, so several
    // connections can send the same body at once.
    auto position = static_cast<off_t>(APosition);
    const ssize_t envoyes = ::sendfile(FSocket.native_handle(), ACorps->Descripteur(), &position,
                                       static_cast<size_t>(taille - APosition));
    if (envoyes > 0) {
      // A partial send is normal: of 100000 bytes, 65536 may go at first, and the next turn asks
      // for 34464.
      APosition += static_cast<uint64_t>(envoyes);
      continue;
    }
    if (envoyes < 0 && errno == EINTR) continue;
    if (envoyes < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The socket is full: the rest goes once it drains.
      Armer(FParametres.DelaiCorpsMs);
      // The handler takes the body with it, which keeps the descriptor open during the wait.
      FSocket.async_wait(tcp::socket::wait_write,
                         [soi = shared_from_this(), corps = std::move(ACorps), APosition, AEcrits,
                          fin = std::move(AFin)](const boost::system::error_code& AErreur) mutable {
                           if (AErreur || soi->FFermee) {
                             fin(AErreur ? AErreur : asio::error::operation_aborted, 0);
                             return;
                           }
                           soi->EnvoyerCorpsPrepare(std::move(corps), APosition, AEcrits, std::move(fin));
                         });
      return;
    }
    // The peer is gone, or the file gave nothing: the length announced
    // cannot be kept, the connection goes.
    AFin(envoyes < 0 ? boost::system::error_code(errno, boost::system::system_category())
                     : boost::system::error_code(asio::error::connection_aborted),
         AEcrits);
    return;
  }
  AFin({}, AEcrits + static_cast<size_t>(taille));
}

// The file is made, written and sealed once; any failure leaves the bytes
// in memory alone.
TCorpsPrepareHttp::TCorpsPrepareHttp(std::vector<uint8_t> AOctets) : FOctets(std::move(AOctets)) {
  // Without MFD_ALLOW_SEALING the seals added below would be refused. MFD_CLOEXEC keeps the
  // descriptor out of programs started by this process.
  const int descripteur = ::memfd_create("corps-http", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (descripteur < 0) return;
  size_t ecrits = 0;
  // write may take fewer bytes than asked, so the loop goes on from what was written.
  while (ecrits < FOctets.size()) {
    const ssize_t n = ::write(descripteur, FOctets.data() + ecrits, FOctets.size() - ecrits);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(descripteur);
      return;
    }
    ecrits += static_cast<size_t>(n);
  }
  // Once sealed, the file can change neither in content nor in size, so the length announced in a
  // response holds for as long as the body is shared.
  if (::fcntl(descripteur, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    ::close(descripteur);
    return;
  }
  // Stored only after the last step, so Envoyer never sees a descriptor on a file that is partly
  // written.
  FDescripteur = descripteur;
}

TCorpsPrepareHttp::~TCorpsPrepareHttp() {
  if (FDescripteur >= 0) ::close(FDescripteur);
}

// The first 20 names are shared with the requests' table; the others come from the responses' own,
// counted from 20, so index 22 reads its entry 2. An index past the end gives an empty name.
std::string_view NomEnteteReponseHttp(std::size_t AIndex) {
  if (AIndex < 20) return kNomsEntetesRequeteHttp[AIndex];
  if (AIndex < kNombreEntetesReponseConnus) return kNomsEntetesReponseHttpPropres[AIndex - 20];
  return {};
}

}  // namespace ql::platform
