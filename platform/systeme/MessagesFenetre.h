// Window messages shared by the processes of the product. It stands where the
// system's registered window messages, their broadcast to every application
// and the window message filter would be.
//
// - Registering a name gives a number in the range of registered messages
//   (0xC000 to 0xFFFF): a digest of the name lower-cased in the invariant
//   locale, the same in every process, without any shared table. Two names
//   may share a number, so a message travels with its (lower-cased) name and
//   a receiver delivers only a name its own process registered: the
//   receivers of a name never see the messages of another name.
// - Each receiver owns a datagram socket in the product's runtime folder; a
//   broadcast posts one datagram to every socket there but those of the
//   sending process, without waiting for any.
// - The runtime folder and the sockets are never open to all local users:
//   the folder is 03770 (its files take its group: the product's group,
//   "castellan", when it exists; sticky, so that a member of the group may
//   neither remove nor rename what another user made there, such as the
//   service's pipe folder), the sockets 0660. A receiver learns the
//   sender's user from the kernel; the messages of another user pass only
//   when their number was allowed.
//
// Tests that open receivers set QL_EXECUTION to a temporary folder, so that
// they meet no other program's receivers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/boucle/BoucleEvenements.h"
#include "platform/fichiers/DroitsFichiers.h"

namespace ql::platform {

// The numbers of registered messages.
inline constexpr uint32_t kPremierMessageEnregistre = 0xC000;
inline constexpr uint32_t kDernierMessageEnregistre = 0xFFFF;
// The longest name that can be registered, in UTF-16 code units.
inline constexpr size_t kLongueurMaxNomMessage = 255;

// The product's group (kGroupeProduit, platform/fichiers/DroitsFichiers.h)
// is given to the runtime folder this layer creates.
// The environment variable that names the product's runtime folder.
inline constexpr char kVariableDossierExecutionProduit[] = "QL_EXECUTION";

// The number of a name, the same in every process (RegisterWindowMessage),
// and the name noted as registered by this process. 0 for a name that cannot
// be registered: empty, or longer than kLongueurMaxNomMessage before or after
// lower-casing. Any thread.
uint32_t EnregistrerMessageFenetre(std::u16string_view ANom);
// The number EnregistrerMessageFenetre gives ANom, without registering it.
uint32_t NumeroMessageFenetre(std::u16string_view ANom);

// The product's runtime folder: $QL_EXECUTION when set to an absolute path,
// else /run/castellan when it exists (the service's runtime folder), else
// "castellan" in the user's runtime folder. ACreer makes it when missing;
// without ACreer a missing folder gives nothing. Raises ErreurPlateforme
// ("CreateDirectory") when it cannot be made, or when it is not a folder of
// this user, of root or of the product's group, or is open to other users,
// or its group may write in it without the sticky bit (which this user
// adds to a folder of its own).
std::optional<std::string> DossierExecutionProduit(bool ACreer);

// The runtime folder with the account that owns it: the service's, which
// alone serves pipes there.
struct TDossierExecutionProduit {
  std::string Chemin;
  uint32_t Proprietaire = 0;
};
// DossierExecutionProduit with its owner; raises the same.
std::optional<TDossierExecutionProduit> DossierEtProprietaireExecutionProduit(bool ACreer);

// Posts (AMessage, AWParam, ALParam) to every receiver of the runtime folder
// but those of this process (BroadcastSystemMessage to the applications,
// posted, skipping the current task), once under each name this process
// registered with that number; a receiver whose queue is full, or whose
// process is gone, is skipped. Answers the number of datagrams posted:
// nothing is posted for a number this process did not register, nor when the
// runtime folder does not exist. Raises ErreurPlateforme
// ("BroadcastSystemMessage") when the folder is not safe to use or no socket
// can be made. Any thread.
size_t DiffuserMessageFenetre(uint32_t AMessage, uint64_t AWParam, int64_t ALParam);

// One message on the wire.
struct TMessageFenetre {
  std::u16string Nom;  // lower-cased, as registered
  uint32_t Message = 0;
  uint64_t WParam = 0;
  int64_t LParam = 0;
};

// The datagram of a message: "QLMF", the number (32 bits), wParam and lParam
// (64 bits each), the name's length in code units (16 bits), then the name
// in UTF-16; little-endian. Nothing for a name that is empty or too long.
std::optional<std::string> EncoderMessageFenetre(const TMessageFenetre& AMessage);
// The message of a datagram; nothing unless the datagram has that form
// exactly (length, mark, name's length, no byte after the name).
std::optional<TMessageFenetre> DecoderMessageFenetre(const void* AOctets, size_t ATaille);

// Who sent a datagram, as the kernel tells it.
struct TEmetteurMessageFenetre {
  uint32_t Utilisateur = 0;
  int32_t Processus = 0;

  // This process as a sender.
  static TEmetteurMessageFenetre CeProcessus();
};

// A receiver of the broadcast messages (a window of the process): it delivers
// each message whose name this process registered, on the thread of the loop
// it was created with. Created, used and destroyed on that thread.
class TRecepteurMessagesFenetre {
 public:
  // Receives the message number, wParam and lParam (the window procedure).
  using TGestion = std::function<void(uint32_t AMessage, uint64_t AWParam, int64_t ALParam)>;

  // Opens this receiver's socket in the runtime folder (made when missing)
  // and waits for datagrams on ABoucle, which must outlive the receiver.
  // Each message delivered is posted to the loop as work of its own (an
  // exception of AGestion leaves the loop's turn that ran it). Raises
  // ErreurPlateforme ("CreateWindowEx") when the socket cannot be made.
  TRecepteurMessagesFenetre(TBoucleEvenements& ABoucle, TGestion AGestion);
  // Closes and removes the socket; nothing is delivered afterwards.
  ~TRecepteurMessagesFenetre();
  TRecepteurMessagesFenetre(const TRecepteurMessagesFenetre&) = delete;
  TRecepteurMessagesFenetre& operator=(const TRecepteurMessagesFenetre&) = delete;

  // Lets the messages of number AMessage through from the processes of other
  // users (the message filter's allow); 0 is ignored.
  void Autoriser(uint32_t AMessage);

  // What the receiver does with each datagram read from its socket, sent by
  // AEmetteur: tests call it to stand for a sender they cannot be.
  void TraiterDatagramme(const void* AOctets, size_t ATaille, const TEmetteurMessageFenetre& AEmetteur);

  const std::string& Chemin() const;

 private:
  struct TEtat;
  std::shared_ptr<TEtat> FEtat;
};

}  // namespace ql::platform
