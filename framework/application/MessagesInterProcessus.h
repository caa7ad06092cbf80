// Window messages between the processes of the product: the registered
// message of an operation (a stop request), its broadcast to the running
// processes, and the window that receives such messages on the main loop.
// The messages themselves travel through platform/systeme/MessagesFenetre.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"

namespace ql::platform {
class TRecepteurMessagesFenetre;
}

namespace ql {

// The operations one process asks of another.
QL_ENUMERATION(TypeOperationInterProcessus, OIP_ArretDemande)

// The number registered under "<ANom in lower case>#<value name of
// AOperation>" ("c:/app/admin#OIP_ArretDemande"): every process that passes
// the same name, in any letter case, gets the same number. 0 when the name is
// too long to register (over 255 characters in all).
uint32_t MessageInterProcessus(StringView ANom, TypeOperationInterProcessus AOperation);

// Posts AMessage to the windows of the other processes of the product, with
// this process's session number as wParam when AAvecSession (so that a
// receiver in another session may ignore it), else 0; lParam 0. Failing to
// read the session number raises the system failure "ProcessIdToSessionId".
void DiffuserMessageInterProcessus(uint32_t AMessage, bool AAvecSession);

// A window of the process for the inter-process messages: it receives the
// broadcast messages whose names this process registered, and hands them to
// its handler on the main loop. Main thread only.
class TFenetreMessagesInterProcessus {
 public:
  // The window procedure: message number, wParam, lParam.
  using TGestion = std::function<void(uint32_t AMessage, uint64_t AWParam, int64_t ALParam)>;

  // Raises the system failure "CreateWindowEx" when the window's socket
  // cannot be made.
  explicit TFenetreMessagesInterProcessus(TGestion AGestion);
  ~TFenetreMessagesInterProcessus();
  TFenetreMessagesInterProcessus(const TFenetreMessagesInterProcessus&) = delete;
  TFenetreMessagesInterProcessus& operator=(const TFenetreMessagesInterProcessus&) = delete;

  // The window's message filter: lets AMessage through from the processes
  // of other users.
  void Autoriser(uint32_t AMessage);

  // The platform's receiver under the window (tests hand it datagrams of
  // senders they cannot be).
  platform::TRecepteurMessagesFenetre& Recepteur() { return *FRecepteur; }

 private:
  std::unique_ptr<platform::TRecepteurMessagesFenetre> FRecepteur;
};

// Lets each non-zero number of AMessages through AFenetre's message filter,
// so that the window receives it from the processes of other users too.
void AutoriserMessagesInterProcessus(TFenetreMessagesInterProcessus& AFenetre, std::span<const uint32_t> AMessages);

}  // namespace ql
