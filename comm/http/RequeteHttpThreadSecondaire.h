// One outbound HTTP request run on a worker thread, its end handled on the
// main thread at idle time.
//
// TThreadRequeteHttp runs the exchange on a session of the HTTP client with
// the four time-outs (name resolution, connection, sending, receiving) and a
// bound on the answer's size; a status other than 2xx ends the thread with an
// EStatutRequeteHttp carrying the status and its text.
//
// TServiceRequeteHttpThreadSecondaire starts such a thread (Lancer) and joins
// the application's idle services until it has ended; SurFinRequete then
// receives, on the main thread, either the answer bytes or the exception
// that ended the request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "comm/http/ClientHttp.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/boucle/QLThread.h"
#include "framework/invocation/services/ServiceQuorlaneGestionThreadSecondaire.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

QL_RESOURCESTRING(RequeteHttpThreadSecondaire_RS_StatutHttp_SS, u"Statut HTTP %0:s : %1:s")
QL_RESOURCESTRING(RequeteHttpThreadSecondaire_RS_UrlIncorrecte_S, u"Adresse de requête HTTP incorrecte : %s")

// A non-2xx answer: the status code and its text.
class EStatutRequeteHttp : public Exception {
  QL_CLASSE(EStatutRequeteHttp, Exception)

 public:
  EStatutRequeteHttp(StringView AStatut, StringView ATexteStatut);
  const String& Statut() const { return FStatut; }

 private:
  String FStatut;
};

inline constexpr int32_t kTimeOutRequeteHttpThreadSecondaireMs = 10000;
// The content type of the XML documents these requests post.
inline constexpr char16_t kTypeContenuXmlUtf8[] = u"application/xml; charset=\"utf-8\"";
// The answer kept at most, in bytes (body and headers each).
inline constexpr std::size_t kTailleMaxReponseRequeteHttpThreadSecondaire = 1024 * 1024;

// One answer header the caller wants, with its value once the answer came
// (empty when the answer lacks it).
struct TypeEnteteReponse {
  String Nom;
  String Valeur;
};
using TypeEntetesReponse = std::vector<TypeEnteteReponse>;

// The value of the first entry named ANom, ignoring case: true; false and an
// empty value when none is.
[[nodiscard]] bool TryGetEnteteReponse(const TypeEntetesReponse& AEntetes, StringView ANom, String& AValeur);

struct TypeRequeteHttpThreadSecondaire {
  String Verbe = u"GET";
  String Url;  // complete, http or https
  std::vector<uint8_t> Corps;
  // Extra header lines separated by CR LF; a user and password in Url add
  // their Basic authorization after them.
  String Entetes;
  std::vector<String> EntetesReponseSouhaitees;  // names
  int32_t TimeOutResolutionMs = kTimeOutRequeteHttpThreadSecondaireMs;
  int32_t TimeOutConnexionMs = kTimeOutRequeteHttpThreadSecondaireMs;
  int32_t TimeOutEnvoiMs = kTimeOutRequeteHttpThreadSecondaireMs;
  int32_t TimeOutReceptionMs = kTimeOutRequeteHttpThreadSecondaireMs;
  std::size_t TailleMaxReponse = kTailleMaxReponseRequeteHttpThreadSecondaire;
};

class TThreadRequeteHttp : public TQLThread {
 public:
  // ASession outlives the thread.
  TThreadRequeteHttp(TSessionClientsHttp& ASession, TypeRequeteHttpThreadSecondaire ARequete);
  ~TThreadRequeteHttp() override;

  // Once the thread has ended: the answer's body (also with a non-2xx
  // status), its status code and its content type; empty when no answer
  // came.
  const std::vector<uint8_t>& Reponse() const { return FReponse; }
  const String& StatutReponse() const { return FStatutReponse; }
  const String& TypeMimeReponse() const { return FTypeMimeReponse; }
  // One entry per wanted name, in order.
  const TypeEntetesReponse& EntetesReponse() const { return FEntetesReponse; }

 protected:
  void Execute() override;
  // Interrupts the exchange in progress.
  void TerminatedSet() override;

 private:
  TSessionClientsHttp& FSession;
  const TypeRequeteHttpThreadSecondaire FRequete;
  std::vector<uint8_t> FReponse;
  String FStatutReponse;
  String FTypeMimeReponse;
  TypeEntetesReponse FEntetesReponse;
  platform::TMutex FVerrou;
  TRequeteHttp* FEnCours QL_GARDE_PAR(FVerrou) = nullptr;
};

class TServiceRequeteHttpThreadSecondaire : public TServiceTraitementLongBloquantThreadSecondaire {
  QL_CLASSE(TServiceRequeteHttpThreadSecondaire, TServiceTraitementLongBloquantThreadSecondaire)

 protected:
  // On the main thread: starts the request and registers the service for
  // the idle processing. The object keeps itself alive until the end has
  // been handled.
  void Lancer(TSessionClientsHttp& ASession, TypeRequeteHttpThreadSecondaire ARequete);

  // On the main thread once the request has ended: AErreur is the exception
  // that ended it (EStatutRequeteHttp for a non-2xx status) or nil; AReponse
  // holds the answer's body as received (empty when none came).
  virtual void SurFinRequete(const std::exception_ptr& AErreur, const std::vector<uint8_t>& AReponse) = 0;
  // The ended thread, during SurFinRequete only.
  const TThreadRequeteHttp& ThreadRequete() const { return static_cast<const TThreadRequeteHttp&>(*Thread); }

 private:
  void TraitementTermine() final;
};

}  // namespace ql
