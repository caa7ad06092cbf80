/*
 * Drives one HTTP connection over an asynchronous socket, in clear or under TLS, from the
 * handshake to the request body and the writes. Negocier and LireSocketNegociation alternate until
 * the handshake is done; NouvelleRequete then starts AnalyserEntetes, which reads until the
 * headers are whole, and EntetesRecues queues the connection for its group. The body is then taken
 * through LireCorps, or through LireCorpsArrive when it is already there. Clear bytes wait in
 * FTampon, shared by headers, body and the next request. A single timer serves the successive
 * delays and closes the connection when it runs out; handlers of reads and of the timer hold a
 * shared pointer, so they check FFermee before going on.
 */
#include <algorithm>
#include <array>
#include <cstring>

#include <sys/socket.h>

#include <boost/asio/write.hpp>

#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/ServeurHttpInterne.h"

namespace ql::platform {

namespace {

// What one send may hand the socket, which takes what its room allows:
// asio's own conditions stop each send at 64 KiB, four system calls and
// four turns of the loop for a body block of 256 KiB.
constexpr size_t kOctetsMaxParEnvoi = 1024 * 1024;

// The completion condition of the writes: all of the bytes, by sends of up
// to kOctetsMaxParEnvoi.
struct TToutParGrandsEnvois {
  // asio asks this before each send how many bytes it may offer, and 0 ends the operation. A write
  // of 2.5 MiB thus takes at least three sends; it ends by itself once the buffers are exhausted.
  size_t operator()(const boost::system::error_code& AErreur, size_t) const {
    return AErreur ? 0 : kOctetsMaxParEnvoi;
  }
};

}  // namespace

// ---- A connection ----------------------------------------------------------

void TConnexionHttp::Fermer() {
  // Set before anything else is undone, so that a second call, even one caused by the steps below,
  // does nothing.
  if (FFermee) return;
  FFermee = true;
  boost::system::error_code ignore;
  FMinuterie.cancel();
  // Errors are ignored: the peer may have gone already, and the connection ends in any case.
  FSocket.shutdown(tcp::socket::shutdown_both, ignore);
  FSocket.close(ignore);
  // Whoever waits for a body or for a write of pieces gets an answer before the service forgets
  // the connection.
  AbandonnerCorps(ERROR_CONNECTION_INVALID);
  EchouerMorceaux(ERROR_CONNECTION_INVALID);
  // Kept last, so that nothing of this object is used after the service lets go of it.
  FService.Oublier(*this);
}

void TConnexionHttp::Armer(int64_t ADelaiMs) {
  // Setting a new expiry cancels a wait still pending, whose handler then receives an error and
  // does nothing. Arming therefore replaces the previous deadline.
  FMinuterie.expires_after(std::chrono::milliseconds(ADelaiMs));
  FMinuterie.async_wait([soi = shared_from_this()](const boost::system::error_code& AErreur) {
    if (!AErreur) soi->Fermer();
  });
}

void TConnexionHttp::LireSocket(int64_t ADelaiMs, void (TConnexionHttp::*ASuite)()) {
  // prepare throws when the buffer would pass its maximum; the connection is closed instead. Under
  // TLS the same room is required, although the bytes go to FBrut first.
  if (FTampon.size() + kMorceauLectureHttp > FTampon.max_size()) {
    Fermer();
    return;
  }
  // Tells PrendreCorpsDuSocket to leave the socket and FTampon alone while this read is using
  // them.
  FLectureEnCours = true;
  FBrut.resize(kMorceauLectureHttp);
  // Records go to FBrut to be deciphered; clear bytes go straight into FTampon, without a copy.
  // Neither may be resized until the handler has run.
  const asio::mutable_buffer destination = FTLS ? asio::buffer(FBrut) : FTampon.prepare(kMorceauLectureHttp);
  FSocket.async_read_some(destination, [soi = shared_from_this(), ASuite](const boost::system::error_code& AErreur,
                                                                          size_t ALus) {
    soi->FLectureEnCours = false;
    // A read cancelled before a response leaves the connection to the send.
    if (soi->FFermee || AErreur == asio::error::operation_aborted) return;
    if (AErreur) {
      soi->Fermer();
      return;
    }
    if (soi->FTLS) {
      // A read may end in the middle of a record. Dechiffrer then adds nothing and still succeeds,
      // and the continuation finds too little and reads again.
      soi->FTLS->AjouterRecu(soi->FBrut.data(), ALus);
      if (!soi->Dechiffrer()) return;
    } else {
      soi->FTampon.commit(ALus);
    }
    ((*soi).*ASuite)();
  });
  // With 0 the deadline already running is kept. asio does not run the handler inside
  // async_read_some, so the timer is armed before the handler can cancel it.
  if (ADelaiMs > 0) Armer(ADelaiMs);
}

// Moves the clear text of the records received into FTampon. False means that the connection has
// been closed and the caller must stop there.
bool TConnexionHttp::Dechiffrer() {
  std::vector<uint8_t> clair;
  const uint32_t statut = FTLS->Dechiffrer(clair);
  // An incomplete record is no failure, its end comes with a later read. The size is tested before
  // prepare, which would throw.
  if ((statut != SEC_E_OK && statut != SEC_E_INCOMPLETE_MESSAGE) ||
      FTampon.size() + clair.size() > FTampon.max_size()) {
    // The peer's close, a renegotiation (refused) or a broken record.
    Fermer();
    return false;
  }
  if (!clair.empty()) {
    std::memcpy(FTampon.prepare(clair.size()).data(), clair.data(), clair.size());
    FTampon.commit(clair.size());
  }
  return true;
}

void TConnexionHttp::Negocier() {
  std::vector<uint8_t> clair;
  const uint32_t statut = FTLS->Negocier(clair);
  // Three outcomes go on: finished, another exchange needed, or a message not yet whole. Any other
  // ends the connection.
  if (statut != SEC_E_OK && statut != SEC_I_CONTINUE_NEEDED && statut != SEC_E_INCOMPLETE_MESSAGE) {
    Fermer();
    return;
  }
  std::vector<uint8_t> sortie;
  // Taken even when the handshake has just succeeded: its last message must still leave before the
  // connection goes on.
  FTLS->ExtraireAEnvoyer(sortie);
  const auto suite = [soi = shared_from_this(), statut] {
    if (soi->FFermee) return;
    if (statut != SEC_E_OK) {
      // The handshake's whole exchange within the headers' delay.
      soi->LireSocketNegociation();
      return;
    }
    // The client may have sent its first request right behind its last handshake message. Those
    // bytes are held in FTLS already, and waiting on the socket for them could last until the idle
    // delay.
    if (soi->FTLS->RecuEnAttente() && !soi->Dechiffrer()) return;
    soi->NouvelleRequete();
  };
  // Happens for instance while a message is still incomplete: there is nothing to send, so the
  // next step runs at once.
  if (sortie.empty()) {
    suite();
    return;
  }
  // Shared with the handler, because the bytes must outlive this call until the write is over.
  auto octets = std::make_shared<std::vector<uint8_t>>(std::move(sortie));
  asio::async_write(FSocket, asio::buffer(*octets), TToutParGrandsEnvois{},
                    [soi = shared_from_this(), octets, suite](const boost::system::error_code& AErreur, size_t) {
                      if (AErreur) {
                        soi->Fermer();
                        return;
                      }
                      suite();
                    });
}

void TConnexionHttp::LireSocketNegociation() {
  // Does not go through LireSocket, which would decipher the bytes as application data; here they
  // belong to the handshake.
  FBrut.resize(kMorceauLectureHttp);
  FSocket.async_read_some(asio::buffer(FBrut), [soi = shared_from_this()](const boost::system::error_code& AErreur,
                                                                          size_t ALus) {
    if (soi->FFermee) return;
    if (AErreur) {
      soi->Fermer();
      return;
    }
    soi->FTLS->AjouterRecu(soi->FBrut.data(), ALus);
    soi->Negocier();
  });
  // Armed at the first read alone. Later rounds leave the deadline in place, so sending the
  // handshake in small pieces does not extend it.
  if (!FOctetsVus) {
    FOctetsVus = true;
    Armer(FParametres.DelaiEntetesMs);
  }
}

void TConnexionHttp::Ecrire(std::shared_ptr<const std::string> AEntetes, const uint8_t* ACorps, size_t ATailleCorps,
                            std::function<void(const boost::system::error_code&, size_t)> AFin,
                            std::shared_ptr<const std::string> ASuite) {
  // With headers alone the simpler overload does the work.
  if (ATailleCorps == 0 && !ASuite) {
    Ecrire(std::move(AEntetes), std::move(AFin));
    return;
  }
  // Static, so that the empty buffer made from it still refers to something while the write is
  // pending.
  static const std::string kRien;
  const std::string& suite = ASuite ? *ASuite : kRien;
  if (!FTLS) {
    // One gathered write: the body goes from the caller's memory.
    const std::array<asio::const_buffer, 3> tampons = {asio::buffer(*AEntetes), asio::buffer(ACorps, ATailleCorps),
                                                       asio::buffer(suite)};
    // The handler captures the headers and the suffix just to keep them alive. The body is not
    // held: ACorps must stay valid until AFin is called.
    asio::async_write(FSocket, tampons, TToutParGrandsEnvois{},
                      [AEntetes, ASuite, fin = std::move(AFin)](const boost::system::error_code& AErreur,
                                                                size_t AEcrits) { fin(AErreur, AEcrits); });
    return;
  }
  auto chiffre = std::make_shared<std::vector<uint8_t>>();
  // Ciphered in the order they must arrive, since each call follows the previous one in the TLS
  // stream. The clear body is not needed once this is done.
  if (FTLS->Chiffrer(reinterpret_cast<const uint8_t*>(AEntetes->data()), AEntetes->size()) != SEC_E_OK ||
      (ATailleCorps > 0 && FTLS->Chiffrer(ACorps, ATailleCorps) != SEC_E_OK) ||
      (!suite.empty() && FTLS->Chiffrer(reinterpret_cast<const uint8_t*>(suite.data()), suite.size()) != SEC_E_OK)) {
    // Called directly, before Ecrire returns: a caller must be ready for its completion to run
    // inside the call.
    AFin(asio::error::connection_aborted, 0);
    return;
  }
  FTLS->ExtraireAEnvoyer(*chiffre);
  // Reports the clear size and not the ciphered one: 200 bytes of headers, 1000 of body and 2 of
  // suffix give 1202. That size is passed even with an error, so AErreur must be looked at first.
  asio::async_write(FSocket, asio::buffer(*chiffre), TToutParGrandsEnvois{},
                    [chiffre, taille = AEntetes->size() + ATailleCorps + suite.size(), fin = std::move(AFin)](
                        const boost::system::error_code& AErreur, size_t) { fin(AErreur, taille); });
}

void TConnexionHttp::Ecrire(std::shared_ptr<const std::string> AOctets,
                            std::function<void(const boost::system::error_code&, size_t)> AFin) {
  if (!FTLS) {
    asio::async_write(FSocket, asio::buffer(*AOctets), TToutParGrandsEnvois{},
                      [AOctets, fin = std::move(AFin)](const boost::system::error_code& AErreur, size_t AEcrits) {
                        fin(AErreur, AEcrits);
                      });
    return;
  }
  // As in the other overload, the ciphered copy belongs to the handler and the clear size is what
  // gets reported.
  auto chiffre = std::make_shared<std::vector<uint8_t>>();
  if (FTLS->Chiffrer(reinterpret_cast<const uint8_t*>(AOctets->data()), AOctets->size()) != SEC_E_OK) {
    AFin(asio::error::connection_aborted, 0);
    return;
  }
  FTLS->ExtraireAEnvoyer(*chiffre);
  asio::async_write(FSocket, asio::buffer(*chiffre), TToutParGrandsEnvois{},
                    [chiffre, taille = AOctets->size(), fin = std::move(AFin)](const boost::system::error_code& AErreur,
                                                                              size_t) { fin(AErreur, taille); });
}

void TConnexionHttp::NouvelleRequete() {
  // A parser serves a single message, so each request gets a new one. FTampon is not emptied: it
  // may hold the start of the next request already.
  FAnalyseur.emplace();
  PreparerAnalyseurHttp(*FAnalyseur, FParametres.TailleMaxEntetes);
  // The headers' delay is armed at their first byte, pipelined ones too.
  FOctetsVus = false;
  // Stays 0 until EntetesRecues has accepted the request.
  FIdRequete = 0;
  FEnregistrement.clear();
  FContinuerAttendu = false;
  AnalyserEntetes();
}

void TConnexionHttp::AnalyserEntetes() {
  if (FTampon.size() > 0) {
    if (!FOctetsVus) {
      // The headers' delay runs from their first byte.
      FOctetsVus = true;
      Armer(FParametres.DelaiEntetesMs);
    }
    // Each refusal is answered and ends the connection. Attendre leaves the switch to read more,
    // and LireSocket calls this method again with the larger buffer.
    switch (AnalyserEntetesHttp(*FAnalyseur, FTampon, FParametres.TailleMaxEntetes)) {
      case IssueEntetesHttp::Lues: EntetesRecues(); return;
      case IssueEntetesHttp::Refus400: RepondreEtFermer(400, "Bad Request"); return;
      case IssueEntetesHttp::Refus431: RepondreEtFermer(431, "Request Header Fields Too Large"); return;
      case IssueEntetesHttp::Attendre: break;
    }
  }
  // Between requests the idle delay runs; once the headers started, their
  // deadline set at their first byte stays.
  LireSocket(FOctetsVus ? 0 : FParametres.DelaiInactiviteMs, &TConnexionHttp::AnalyserEntetes);
}

void TConnexionHttp::EntetesRecues() {
  // The headers have arrived in time; their deadline must not close the connection while the
  // request waits to be taken.
  FMinuterie.cancel();
  const TGroupeHttp* groupe = FService.Groupe(FGroupe);
  TFileHttp* file = FService.FileDuGroupe(FGroupe);
  // Looked up for each request, since the group or its queue may be gone while the connection
  // stays open.
  if (groupe == nullptr || file == nullptr) {
    RepondreEtFermer(503, "Service Unavailable");
    return;
  }
  if (!FAdressesLues) {
    // The addresses of a connection do not change: asked once.
    boost::system::error_code ignore;
    const tcp::endpoint locale = FSocket.local_endpoint(ignore);
    const tcp::endpoint distante = FSocket.remote_endpoint(ignore);
    // Copies no more than the fixed size of TAdresseSocket, whatever length the system's address
    // has.
    std::memcpy(FAdresseLocale.Octets.data(), locale.data(), std::min<size_t>(locale.size(), sizeof(TAdresseSocket)));
    std::memcpy(FAdresseDistante.Octets.data(), distante.data(),
                std::min<size_t>(distante.size(), sizeof(TAdresseSocket)));
    FAdressesLues = true;
  }
  TOrigineRequeteHttp origine;
  origine.Securisee = FTLS != nullptr;
  origine.AdresseLocale = FAdresseLocale;
  origine.AdresseDistante = FAdresseDistante;
  origine.IdRequete = NouvelIdRequeteHttp();
  TRequeteAnalyseeHttp analysee = AnalyserRequeteRecueHttp(*FAnalyseur, origine);
  if (analysee.Refus != 0) {
    RepondreEtFermer(analysee.Refus, analysee.Refus == 400 ? "Bad Request" : "Request Header Fields Too Large");
    return;
  }
  const std::string_view chemin = analysee.Chemin;
  // The comparison ignores case. For the prefix "/a/", the path "/a/b" matches by its first three
  // characters and "/a" by the form without the bar, while "/ab" matches neither. The stored path
  // must end with "/", since its last character is dropped unchecked.
  const bool trouve = std::any_of(groupe->Prefixes.begin(), groupe->Prefixes.end(), [&](const TPrefixeHttp& APrefixe) {
    // "/a/" serves "/a/..." and "/a" itself.
    const std::string_view sansBarre = std::string_view(APrefixe.Chemin).substr(0, APrefixe.Chemin.size() - 1);
    return EgalSansCasseHttp(chemin.substr(0, APrefixe.Chemin.size()), APrefixe.Chemin) ||
           EgalSansCasseHttp(chemin, sansBarre);
  });
  if (!trouve) {
    RepondreEtFermer(404, "Not Found");
    return;
  }
  // Set before the connection is queued: whoever receives it from Distribuer needs the identifier
  // and the record.
  FIdRequete = origine.IdRequete;
  FContinuerAttendu = analysee.ContinuerAttendu;
  FEnregistrement = std::move(analysee.Enregistrement);
  // The queue holds a shared pointer, which keeps the connection alive while no read or timer
  // does.
  file->Pretes.push_back(shared_from_this());
  FService.Distribuer(*file);
}

// Answers through AFin in every case, by way of FService.Terminer. ATampon must stay valid until
// then.
void TConnexionHttp::LireCorps(uint8_t* ATampon, uint32_t ATaille, TTerminaisonCanal AFin) {
  if (FFermee) {
    FService.Terminer(std::move(AFin), ERROR_CONNECTION_INVALID, 0);
    return;
  }
  // FFinCorps also marks a read in progress. A second one is refused through its own AFin, without
  // disturbing the first.
  if (FFinCorps || ATaille == 0) {
    FService.Terminer(std::move(AFin), ERROR_INVALID_PARAMETER, 0);
    return;
  }
  FTamponCorps = ATampon;
  FTailleCorps = ATaille;
  FLusCorps = 0;
  FFinCorps = std::move(AFin);
  // A request without a body, or one read to its end, answers end of file with 0 bytes.
  if (FAnalyseur->is_done()) {
    TerminerCorps(ERROR_HANDLE_EOF);
    return;
  }
  if (FContinuerAttendu) {
    // Cleared before the write, so the interim answer is sent once. It goes out when the body is
    // first asked for: a request refused earlier does not invite its body.
    FContinuerAttendu = false;
    Ecrire(std::make_shared<const std::string>("HTTP/1.1 100 Continue\r\n\r\n"),
           [soi = shared_from_this()](const boost::system::error_code& AErreur, size_t) {
             if (soi->FFermee) return;
             if (AErreur) {
               soi->Fermer();
               return;
             }
             soi->PoursuivreCorps();
           });
    return;
  }
  PoursuivreCorps();
}

// Takes the whole remaining body in one call, without waiting. ERROR_HANDLE_EOF means success with
// ALus bytes; ERROR_IO_INCOMPLETE means that LireCorps must be used, and nothing has been handed
// over.
int32_t TConnexionHttp::LireCorpsArrive(uint8_t* ATampon, uint32_t ATaille, uint32_t& ALus) {
  ALus = 0;
  if (FFermee) return ERROR_CONNECTION_INVALID;
  if (FFinCorps) return ERROR_INVALID_PARAMETER;
  if (FAnalyseur->is_done()) return ERROR_HANDLE_EOF;
  // A chunked body's length shows only as it is read; an interim answer is
  // owed before a body that waits for it.
  const boost::optional<uint64_t> restant = FAnalyseur->content_length_remaining();
  if (!restant || FContinuerAttendu || *restant > UINT32_MAX) return ERROR_IO_INCOMPLETE;
  if (FTampon.size() < *restant && !PrendreCorpsDuSocket(*restant)) return ERROR_IO_INCOMPLETE;
  // ALus then gives the size needed: with 500 bytes left and room for 200 it answers 500. The body
  // stays in FTampon, so the call can be repeated with a larger buffer.
  if (ATaille < *restant) {
    ALus = static_cast<uint32_t>(*restant);
    return ERROR_MORE_DATA;
  }
  uint32_t lus = 0;
  if (AnalyserCorpsHttp(*FAnalyseur, FTampon, ATampon, ATaille, lus) != IssueCorpsHttp::Fin) {
    // A body of a known length whose bytes are all there always ends.
    Fermer();
    return ERROR_CONNECTION_INVALID;
  }
  ALus = lus;
  return ERROR_HANDLE_EOF;
}

bool TConnexionHttp::PrendreCorpsDuSocket(uint64_t ARestant) {
  // A TLS connection's socket holds records, deciphered whole as they come:
  // only what was deciphered already counts.
  if (FTLS || FLectureEnCours || ARestant > FTampon.max_size()) return false;
  // Cannot wrap, because the caller comes here only when FTampon holds less than ARestant.
  const size_t manquants = static_cast<size_t>(ARestant) - FTampon.size();
  boost::system::error_code erreur;
  const size_t disponibles = FSocket.available(erreur);
  // With 1000 bytes left and 300 in the buffer, 700 are missing; if the socket holds 650, nothing
  // is taken and the ordinary read does the work.
  if (erreur || disponibles < manquants) return false;
  while (FTampon.size() < ARestant) {
    // Asks for no more than the missing bytes, so the start of a following request stays in the
    // socket.
    const asio::mutable_buffer destination = FTampon.prepare(static_cast<size_t>(ARestant) - FTampon.size());
    // Never waits: the bytes are there. What was taken before a failure
    // stays in FTampon for the chunked reads.
    const ssize_t lus = ::recv(FSocket.native_handle(), destination.data(), destination.size(), MSG_DONTWAIT);
    if (lus <= 0) return false;
    FTampon.commit(static_cast<size_t>(lus));
  }
  return true;
}

void TConnexionHttp::PoursuivreCorps() {
  // Runs again after a socket read or the interim answer; the body read may have ended in between.
  if (FFermee || !FFinCorps) return;
  if (FTampon.size() > 0) {
    // FLusCorps is still 0 each time this runs, because a read that delivers even one byte ends
    // below.
    switch (AnalyserCorpsHttp(*FAnalyseur, FTampon, FTamponCorps + FLusCorps, FTailleCorps - FLusCorps, FLusCorps)) {
      case IssueCorpsHttp::Erreur: Fermer(); return;
      case IssueCorpsHttp::Fin: TerminerCorps(ERROR_HANDLE_EOF); return;
      case IssueCorpsHttp::Attendre: break;
    }
    // A read ends with what has arrived rather than waiting for a full buffer. With nothing
    // delivered, as when only part of a chunk's header is there, it reads on.
    if (FLusCorps > 0) {
      TerminerCorps(ERROR_SUCCESS);
      return;
    }
  }
  // The delay starts again with each socket read: it bounds the silence between two arrivals, not
  // the whole body.
  LireSocket(FParametres.DelaiCorpsMs, &TConnexionHttp::PoursuivreCorps);
}

void TConnexionHttp::TerminerCorps(int32_t ACode) {
  FMinuterie.cancel();
  if (!FFinCorps) return;
  FService.Terminer(std::move(FFinCorps), ACode, FLusCorps);
  // A moved-from object promises no particular value; null is what tells LireCorps that no read is
  // pending.
  FFinCorps = nullptr;
  FTamponCorps = nullptr;
}

void TConnexionHttp::AbandonnerCorps(int32_t ACode) {
  if (!FFinCorps) return;
  // A read that is given up reports 0 bytes, whatever it had counted.
  FLusCorps = 0;
  TerminerCorps(ACode);
}

}  // namespace ql::platform
