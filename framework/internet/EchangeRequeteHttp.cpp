/*
 * Runs one HTTP request as a chain of asynchronous steps, each started when the notification of
 * the one before is handled. The callback given to the platform request copies each notification
 * into a queue under a lock, raises a flag and wakes the wait. Executer sends, then loops: it
 * waits on that flag, takes the queue and starts the next write, receive or read, until an empty
 * read ends the response. The destructor closes the request and goes on draining the queue until
 * the closing notification has come.
 */
#include "framework/internet/EchangeRequeteHttp.h"

#include <cstring>
#include <utility>

#include "framework/base/ExceptionSysteme.h"
#include "framework/boucle/Attente.h"
#include "framework/internet/ExceptionWinhttp.h"

namespace ql {

namespace {

// The name of the step a request error names.
StringView NomEtapeRequeteHttp(uint32_t AApi) {
  // A code without a case of its own is reported as the send step.
  switch (AApi) {
    case platform::API_RECEIVE_RESPONSE:
      return u"API_RECEIVE_RESPONSE";
    case platform::API_QUERY_DATA_AVAILABLE:
      return u"API_QUERY_DATA_AVAILABLE";
    case platform::API_READ_DATA:
      return u"API_READ_DATA";
    case platform::API_WRITE_DATA:
      return u"API_WRITE_DATA";
    default:
      return u"API_SEND_REQUEST";
  }
}

// Copied with memcpy because the byte buffer promises no alignment for a uint32_t. Fewer than four
// bytes give 0.
uint32_t Uint32DeNotificationHttp(const TypeNotificationCallbackWinHttp& ANotification) {
  uint32_t valeur = 0;
  if (ANotification.Parametre.size() >= sizeof valeur) std::memcpy(&valeur, ANotification.Parametre.data(), sizeof valeur);
  return valeur;
}

// The size of the read buffer.
constexpr std::size_t kTailleTamponLectureHttp = 8192;

}  // namespace

// The condition keeps the two pointers without owning what they point to, so both flags must
// outlive it. A null AInterrompue makes it wait for a notification and nothing else.
TConditionFinDAttenteRequeteHttp::TConditionFinDAttenteRequeteHttp(const std::atomic<int32_t>* ANotificationEnAttente,
                                                                   const std::atomic<int32_t>* AInterrompue)
    : TImplemente(true), FNotificationEnAttente(ANotificationEnAttente), FInterrompue(AInterrompue) {}

bool TConditionFinDAttenteRequeteHttp::EstAtteinte(bool AForcer, bool) {
  if (FNotificationEnAttente->load() != 0) return true;
  // Without an interruption flag AForcer is ignored too; the destructor relies on this to keep
  // waiting for the closing while the application stops.
  if (!FInterrompue) return false;
  return AForcer || FInterrompue->load() != 0;
}

TEchangeRequeteHttp::TEchangeRequeteHttp(platform::TMoteurRequetesHttp& AMoteur, IPtr<IAttente> AAttente,
                                         StringView AMethode, StringView AUrl, StringView AVersion)
    : FAttente(std::move(AAttente)) {
  // Everything the notification does happens under the lock, so that once
  // the executing thread has taken the closing notification, nothing of the
  // exchange is touched any more.
  auto notifier = [this, attente = FAttente](uint32_t AGenre, const uint8_t* AInfo, std::size_t ATaille) {
    // The bytes are copied because they are handled later, on the executing thread. The lambda
    // holds its own reference to the wait, but the exchange only by its address, which is why the
    // destructor must wait for the closing.
    platform::TPriseMutex prise(FSectionCritique);
    FNotifications.push_back({AGenre, std::vector<uint8_t>(AInfo, AInfo + ATaille)});
    FNotificationEnAttente.store(1);
    attente->Reveiller(nullptr);
  };
  // When this throws, the destructor does not run, so there FRequete is always set.
  FRequete = AppelerPlateforme([&] {
    return std::make_unique<platform::TRequeteHttpAsynchrone>(AMoteur, StringVersUtf8(AMethode), StringVersUtf8(AUrl),
                                                              StringVersUtf8(AVersion), std::move(notifier));
  });
}

TEchangeRequeteHttp::~TEchangeRequeteHttp() {
  FRequete->Fermer();
  const IPtr<IConditionFinDAttente> condition = Creer<TConditionFinDAttenteRequeteHttp>(&FNotificationEnAttente, nullptr);
  // The loop is skipped when Executer has already taken the closing notification. Other
  // notifications taken here are dropped.
  while (!FFermetureRecue) {
    try {
      FAttente->Attendre(condition, 0);
    } catch (...) {
      // Work the wait ran failed: the closing is still to come.
    }
    for (const TypeNotificationCallbackWinHttp& notification : PrendreNotifications()) {
      if (notification.Genre == platform::WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) FFermetureRecue = true;
    }
  }
  platform::TPriseMutex prise(FSectionCritique);  // the last notification has left its lock
}

std::vector<TypeNotificationCallbackWinHttp> TEchangeRequeteHttp::PrendreNotifications() {
  FNotificationEnAttente.store(0);
  platform::TPriseMutex prise(FSectionCritique);
  // The queue is moved out whole, so that the handling, which starts new platform operations, runs
  // without the lock.
  return std::exchange(FNotifications, {});
}

void TEchangeRequeteHttp::Interrompre() {
  // Set before the wake-up, so that the woken wait finds it. The flag is not lowered again: a
  // later Executer on the same object also ends in EAbort.
  FInterrompue.store(1);
  FAttente->Reveiller(nullptr);
}

void TEchangeRequeteHttp::Executer(const std::vector<uint8_t>& ADonnees, StringView AEntetes, uint64_t ATotal,
                                   const TGetDonneesAEnvoyer& ADonneesAEnvoyer,
                                   const std::function<bool()>& AFinReponse) {
  const uint64_t total = ATotal != 0 ? ATotal : ADonnees.size();
  const std::string entetes = StringVersUtf8(AEntetes);
  // Counts the bytes written after ADonnees, not ADonnees itself. With 100 bytes in ADonnees and a
  // total of 300, ADonneesAEnvoyer is first called with 0.
  uint64_t ecrits = 0;
  int renvois = 0;
  // Also used to send again: the partial response is dropped and the count returns to 0, so
  // ADonneesAEnvoyer must be able to give the body again from its start. The count of resends is
  // kept, or the limit would not hold.
  const auto envoyer = [&] {
    FReponse.clear();
    ecrits = 0;
    FRequete->Envoyer(entetes, ADonnees, total);
  };
  // The next chunk of the body, or the response when it is all written.
  const auto ecrireOuRecevoir = [&] {
    if (ADonneesAEnvoyer && ADonnees.size() + ecrits < total) {
      std::vector<uint8_t> morceau = ADonneesAEnvoyer(ecrits);
      // A function that gives nothing before the total would never end.
      if (morceau.empty()) throw EExceptionWinhttp(platform::ERROR_INVALID_PARAMETER, u"API_WRITE_DATA");
      FRequete->EcrireDonnees(std::move(morceau));
    } else {
      FRequete->RecevoirReponse();
    }
  };
  const IPtr<IConditionFinDAttente> condition =
      Creer<TConditionFinDAttenteRequeteHttp>(&FNotificationEnAttente, &FInterrompue);
  envoyer();
  for (;;) {
    FAttente->Attendre(condition, 0);
    const std::vector<TypeNotificationCallbackWinHttp> notifications = PrendreNotifications();
    // Interruption goes before any notification taken in the same pass. An empty list is treated
    // as the application stopping.
    if (notifications.empty() || FInterrompue.load() != 0) {
      if (FInterrompue.load() != 0) throw EAbort(ChargerChaineRessource(EchangeRequeteHttp_RS_RequeteInterrompue));
      throw CreerExceptionArretApplication();
    }
    for (const TypeNotificationCallbackWinHttp& notification : notifications) {
      switch (notification.Genre) {
        case platform::WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
          ecrireOuRecevoir();
          break;
        case platform::WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE:
          // Advances by the count the platform reports, not by the size of the chunk handed over,
          // so the next chunk is asked for from there.
          ecrits += Uint32DeNotificationHttp(notification);
          ecrireOuRecevoir();
          break;
        case platform::WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
          FRequete->InterrogerDonneesDisponibles();
          break;
        case platform::WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
          // The size announced is not used: the reads simply follow one another until one comes
          // back empty. If each fills the buffer, 20000 bytes arrive as 8192, 8192 and 3616, then
          // the empty read.
          FRequete->LireDonnees(kTailleTamponLectureHttp);
          break;
        case platform::WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
          if (!notification.Parametre.empty()) {
            FReponse.insert(FReponse.end(), notification.Parametre.begin(), notification.Parametre.end());
            FRequete->LireDonnees(kTailleTamponLectureHttp);
            break;
          }
          // AFinReponse is not called once the limit is reached, and that response is then final.
          // When it is called, FReponse still holds the body just read. The three causes of a
          // resend share one counter.
          if (renvois < kNombreMaxRenvoisRequeteWinhttp && AFinReponse && AFinReponse()) {
            ++renvois;
            envoyer();
            break;
          }
          return;
        case platform::WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
          platform::TResultatAsynchroneHttp resultat;
          // The bytes are copied out only when their size is exactly that of the structure.
          if (notification.Parametre.size() == sizeof resultat)
            std::memcpy(&resultat, notification.Parametre.data(), sizeof resultat);
          if (resultat.Erreur == platform::ERROR_WINHTTP_RESEND_REQUEST && renvois < kNombreMaxRenvoisRequeteWinhttp) {
            ++renvois;
            envoyer();
          } else if (resultat.Erreur == platform::ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED &&
                     renvois < kNombreMaxRenvoisRequeteWinhttp) {
            ++renvois;
            // Must come before the send, so that the repeated request already goes without a
            // certificate.
            FRequete->SansCertificatClient();
            envoyer();
          } else {
            throw EExceptionWinhttp(resultat.Erreur, NomEtapeRequeteHttp(resultat.Api));
          }
          break;
        }
        case platform::WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
          // Noted so that the destructor does not wait for a second closing notification.
          FFermetureRecue = true;
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace ql
