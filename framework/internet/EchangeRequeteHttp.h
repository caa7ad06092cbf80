// The exchange of one HTTP request over the platform's asynchronous client
// (platform/reseau/RequeteHttp.h): the notifications, which may arrive on the
// client's thread, are queued under a lock and handled on the thread that
// executes the request, which waits through an IAttente meanwhile (on the
// main thread, the main loop keeps running) and drives the exchange step by
// step: send, write the body, receive, read.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/I_Attente.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "platform/reseau/RequeteHttp.h"

namespace ql {

QL_RESOURCESTRING(EchangeRequeteHttp_RS_RequeteInterrompue, u"La requête HTTP a été interrompue.")

// A notification as the request received it: its kind and a copy of what
// came with it.
struct TypeNotificationCallbackWinHttp {
  uint32_t Genre = 0;
  std::vector<uint8_t> Parametre;
};

// Given the count of body bytes already written, the next bytes to write.
using TGetDonneesAEnvoyer = std::function<std::vector<uint8_t>(uint64_t AOctetsEcrits)>;

// Reached when a notification is pending; when it refers to the
// interruption flag, also when the request was interrupted or the
// application is stopping.
class TConditionFinDAttenteRequeteHttp : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
  QL_CLASSE(TConditionFinDAttenteRequeteHttp, TObjetInterfacable)

 public:
  TConditionFinDAttenteRequeteHttp(const std::atomic<int32_t>* ANotificationEnAttente,
                                   const std::atomic<int32_t>* AInterrompue);

  bool EstAtteinte(bool AForcer, bool AApresTraitement) override;

 private:
  const std::atomic<int32_t>* FNotificationEnAttente;
  const std::atomic<int32_t>* FInterrompue;
};

class TEchangeRequeteHttp {
 public:
  // Opens the request (ErreurPlateforme raised through AppelerPlateforme for
  // an address that is not http or https).
  TEchangeRequeteHttp(platform::TMoteurRequetesHttp& AMoteur, IPtr<IAttente> AAttente, StringView AMethode,
                      StringView AUrl, StringView AVersion);
  // Closes the request and waits until its closing notification has been
  // taken, so that no notification reaches a freed object.
  ~TEchangeRequeteHttp();
  TEchangeRequeteHttp(const TEchangeRequeteHttp&) = delete;
  TEchangeRequeteHttp& operator=(const TEchangeRequeteHttp&) = delete;

  platform::TRequeteHttpAsynchrone& Requete() { return *FRequete; }

  // Runs the exchange until the whole response is read: ADonnees are the
  // first body bytes of ATotal (0: the size of ADonnees), the rest given by
  // ADonneesAEnvoyer. At the end of each response AFinReponse (may be empty)
  // says whether to send again (it has set new credentials); at most
  // kNombreMaxRenvoisRequeteWinhttp sends follow the first. A server asking
  // for a client certificate gets the request again without one. Failures
  // raise EExceptionWinhttp with the code and the failed step's name,
  // interruption and application stop EAbort.
  void Executer(const std::vector<uint8_t>& ADonnees, StringView AEntetes, uint64_t ATotal,
                const TGetDonneesAEnvoyer& ADonneesAEnvoyer, const std::function<bool()>& AFinReponse);

  // From any thread: the executing thread notices it at its next wait pass.
  void Interrompre();
  bool Interrompue() const { return FInterrompue.load() != 0; }

  // The body of the final response.
  const std::vector<uint8_t>& Reponse() const { return FReponse; }

 private:
  std::vector<TypeNotificationCallbackWinHttp> PrendreNotifications();

  const IPtr<IAttente> FAttente;
  platform::TMutex FSectionCritique;
  std::vector<TypeNotificationCallbackWinHttp> FNotifications QL_GARDE_PAR(FSectionCritique);
  std::atomic<int32_t> FNotificationEnAttente{0};
  std::atomic<int32_t> FInterrompue{0};
  bool FFermetureRecue = false;
  std::vector<uint8_t> FReponse;
  std::unique_ptr<platform::TRequeteHttpAsynchrone> FRequete;
};

}  // namespace ql
