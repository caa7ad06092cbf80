// The socket operations of the network announcement over UDP: on the loop of
// the announcement thread, an IPv4 and an IPv6 socket on the UDP port, each
// with two receives pending, answer every discovery question with the same
// reply datagram. Only a whole question, as a console's server search sends
// it, is answered: a reply of some 700 bytes is then at most about 17 times
// the question (42 bytes at least), where answering any datagram would
// return some 700 bytes for an empty one.
//
// Replies are rate-limited, so that the announcement cannot be used to send
// many replies, larger than the requests, to a forged sender: at most a few
// a second to one sender, and at most the limiter's number a second in all,
// after which the announcement stays silent for the limiter's period.
// Senders' addresses are not proven: questions from enough forged senders
// spend the budget of a second in all and bring that silence on.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "comm/signalement/LimitationDemandeDePresence.h"
#include "comm/signalement/ParamSignalementUdp.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/SequenceurOperationsOverlapped.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/reseau/SocketUdp.h"

namespace ql {

QL_RESOURCESTRING(SequenceurSignalementUdp_RS_EchecSignalementUdp,
                  u"Échec du signalement sur le réseau en UDP (%2:s, %0:d) : %1:s")
QL_RESOURCESTRING(SequenceurSignalementUdp_RS_PortUdpUtiliseParApplication,
                  u"Échec du signalement sur le réseau en UDP sur le port %0:d car l'application %1:s utilise ce "
                  u"port.")

// The most replies a second to one sender.
inline constexpr uint32_t kReponsesSignalementUdpParSource = 2;

// The size of the receive buffer: a longer datagram is cut (and not
// answered, being no whole question).
inline constexpr uint32_t kTailleTamponWSARecvFrom = 2048;
using TypeTamponWSARecvFrom = std::array<uint8_t, kTailleTamponWSARecvFrom>;

// A console's question: the 8-byte signature of the checked frames
// (SignatureTrame(kDrapeauTrameAvecCrc), "PQuorlan" on the wire), this
// UTF-8 text, then the console's name and version, with no terminator.
inline constexpr char kTexteQuestionSignalementUdp[] = "Demande présence serveur depuis ";
inline constexpr size_t kTailleTexteQuestionSignalementUdp = sizeof(kTexteQuestionSignalementUdp) - 1;
static_assert(kTailleTexteQuestionSignalementUdp == 33, "the text is UTF-8: \"é\" takes two bytes");
// The shortest whole question: a name of one byte.
inline constexpr size_t kTailleMinQuestionSignalementUdp = 8 + kTailleTexteQuestionSignalementUdp + 1;

// Whether ADatagramme is a whole question: the signature, the text, then a
// name of at least one byte, well-formed UTF-8 without control characters.
[[nodiscard]] bool EstQuestionSignalementUdp(std::span<const uint8_t> ADatagramme);

// The limits of the replies, read from the presence limiter when the
// announcement is created.
struct TLimitesSignalementUdp {
  uint32_t NombreParSecondeMaximum = 5;
  uint32_t DelaiLimitationEnSecondes = 10;
};

class TSequenceurSignalementUdp;

// A receive in progress on one socket.
class TParamWSARecvFrom : public TParamOperationOverlapped {
  QL_CLASSE(TParamWSARecvFrom, TParamOperationOverlapped)

 public:
  TParamWSARecvFrom(TSequenceurSignalementUdp& ASequenceur, platform::THandleSocketUdp ASocket)
      : FSequenceur(ASequenceur), FSocket(ASocket) {}

  void Terminer(int32_t ACode, uint32_t ANbOctets) override;

  TSequenceurSignalementUdp& FSequenceur;
  const platform::THandleSocketUdp FSocket;
  TypeTamponWSARecvFrom FTampon{};
  platform::TAdresseSocket FAdresseExpediteur{};
};

// A reply in progress: its destination (copied) and the reply's bytes
// (shared, never changed).
class TParamWSASendTo : public TParamOperationOverlapped {
  QL_CLASSE(TParamWSASendTo, TParamOperationOverlapped)

 public:
  TParamWSASendTo(const platform::TAdresseSocket& ADestination, std::shared_ptr<const std::vector<uint8_t>> AMessage)
      : FAdresseDestination(ADestination), FMessage(std::move(AMessage)) {}

  // Nothing to do once sent.
  void Terminer(int32_t, uint32_t) override {}

  const platform::TAdresseSocket FAdresseDestination;
  const std::shared_ptr<const std::vector<uint8_t>> FMessage;
};

// The stop command: its completion runs DemanderArret.
class TParamCommandeDemanderArret : public TParamOperationOverlapped {
  QL_CLASSE(TParamCommandeDemanderArret, TParamOperationOverlapped)

 public:
  explicit TParamCommandeDemanderArret(TSequenceurSignalementUdp& ASequenceur) : FSequenceur(ASequenceur) {}

  void Terminer(int32_t ACode, uint32_t ANbOctets) override;

 private:
  TSequenceurSignalementUdp& FSequenceur;
};

class TSequenceurSignalementUdp : public TSequenceurOperationsOverlapped {
  QL_CLASSE(TSequenceurSignalementUdp, TSequenceurOperationsOverlapped)

 public:
  // AMessage: the reply datagram. ASurSaturation (may be empty) runs on the
  // announcement thread, with the time, when a limitation period begins.
  TSequenceurSignalementUdp(const TParamSignalementUdp& AParam, std::vector<uint8_t> AMessage,
                            TLimitesSignalementUdp ALimites, IPtr<IHorlogeTicks> AHorloge,
                            std::function<void(TDateTime)> ASurSaturation);
  ~TSequenceurSignalementUdp() override;

  // Opens, binds and joins the sockets the settings ask for, and starts two
  // receives on each. Raises SequenceurSignalementUdp_RS_... on failure (the
  // sockets opened so far stay open until Finaliser).
  void Initialiser();
  // Cancels every operation; the loop ends once their completions are in.
  void DemanderArret();
  // Closes the sockets.
  void Finaliser();

  // On the announcement thread: the end of a receive of ANbOctets.
  void TraiterFinReception(TParamWSARecvFrom& AParam, int32_t ACode, uint32_t ANbOctets);

  platform::THandleSocketUdp SocketV4() const { return FSocketV4; }
  platform::THandleSocketUdp SocketV6() const { return FSocketV6; }

 private:
  platform::THandleSocketUdp OuvrirSocket(uint16_t AFamille);
  void PosterReception(platform::THandleSocketUdp ASocket);
  void EnvoyerReponse(platform::THandleSocketUdp ASocket, const platform::TAdresseSocket& ADestination);
  // Counts one reply to ASource against both budgets.
  bool AutoriserReponse(const platform::TAdresseSocket& ASource);

  const TParamSignalementUdp FParam;
  const std::shared_ptr<const std::vector<uint8_t>> FMessage;
  platform::THandleSocketUdp FSocketV4 = platform::kAucunSocketUdp;
  platform::THandleSocketUdp FSocketV6 = platform::kAucunSocketUdp;

  IPtr<IHorlogeTicks> FHorloge;
  std::function<void(TDateTime)> FSurSaturation;
  TCompteurSignalerPresence FCompteurGlobal;
  // Replies of the current second by sender (its address bytes); only
  // senders that got one are kept, so it holds at most the global budget of
  // a second.
  std::map<std::string, uint32_t> FReponsesParSource;
  int64_t FSecondeReponsesParSource = -1;
};

}  // namespace ql
