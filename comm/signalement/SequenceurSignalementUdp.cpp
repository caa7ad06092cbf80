/*
 * Answers discovery questions by completions: Initialiser opens the sockets and posts receives,
 * and each finished receive comes back through Terminer to TraiterFinReception. That method posts
 * a replacement, filters the datagram by content and then by rate, and has EnvoyerReponse send the
 * shared reply. Each receive and send keeps its buffers in a parameter object handed to the base
 * class, so the memory outlives the call that started it. The handles and reply counters have no
 * lock: they belong to the thread that runs the loop, which is why a stop also arrives as a
 * completion.
 */
#include "comm/signalement/SequenceurSignalementUdp.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/reseau/SignatureTrame.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql {

namespace {

// Where an IPv6 socket address holds its scope identifier (in host order).
constexpr size_t kPositionScopeIPv6 = 24;

// The resource text picks its arguments by position: %0 is the code, %1 the system's message and
// %2 the operation, so the operation is shown first although it is passed last.
[[noreturn]] void LeverEchecSignalementUdp(int32_t ACode, StringView AOperation) {
  throw Exception(
      Format(SequenceurSignalementUdp_RS_EchecSignalementUdp, ACode, MessageSystemeErreur(ACode), String(AOperation)));
}

void VerifierOperationSignalementUdp(int32_t ACode, StringView AOperation) {
  if (ACode != platform::ERROR_SUCCESS) LeverEchecSignalementUdp(ACode, AOperation);
}

}  // namespace

// The length is tested first, so the reads at fixed offsets below stay inside the datagram: 8 + 33
// + 1 = 42 bytes at least. The name is decoded only once the signature and the text have matched.
bool EstQuestionSignalementUdp(std::span<const uint8_t> ADatagramme) {
  if (ADatagramme.size() < kTailleMinQuestionSignalementUdp) return false;
  const uint64_t signature = SignatureTrame(kDrapeauTrameAvecCrc);
  // Compares the lowest byte first, whatever the machine's byte order: i = 0 takes bits 0 to 7 of
  // the signature, i = 7 bits 56 to 63.
  for (size_t i = 0; i < 8; ++i)
    if (ADatagramme[i] != static_cast<uint8_t>(signature >> (8 * i))) return false;
  if (std::memcmp(ADatagramme.data() + 8, kTexteQuestionSignalementUdp, kTailleTexteQuestionSignalementUdp) != 0)
    return false;
  const std::span<const uint8_t> nom = ADatagramme.subspan(8 + kTailleTexteQuestionSignalementUdp);
  // An ill-formed sequence reads as U+FFFD.
  const String texte = Utf8VersString(std::string_view(reinterpret_cast<const char*>(nom.data()), nom.size()));
  // Refuses the characters below U+0020 and those from U+007F to U+009F. A name that really
  // contains U+FFFD is refused too, as it cannot be told from a decoding failure.
  for (const char16_t c : texte)
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFD) return false;
  return true;
}

void TParamWSARecvFrom::Terminer(int32_t ACode, uint32_t ANbOctets) {
  FSequenceur.TraiterFinReception(*this, ACode, ANbOctets);
}

void TParamCommandeDemanderArret::Terminer(int32_t ACode, uint32_t) {
  // A wait that timed out is only a tick; the announcement waits without
  // limit, but a tick must not stop it.
  if (ACode != platform::WAIT_TIMEOUT) FSequenceur.DemanderArret();
}

// The reply is moved into one shared constant vector, so that each send in flight can hold it
// without copying its bytes.
TSequenceurSignalementUdp::TSequenceurSignalementUdp(const TParamSignalementUdp& AParam, std::vector<uint8_t> AMessage,
                                                     TLimitesSignalementUdp ALimites, IPtr<IHorlogeTicks> AHorloge,
                                                     std::function<void(TDateTime)> ASurSaturation)
    : FParam(AParam),
      FMessage(std::make_shared<const std::vector<uint8_t>>(std::move(AMessage))),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))),
      FSurSaturation(std::move(ASurSaturation)),
      FCompteurGlobal(ALimites.NombreParSecondeMaximum, ALimites.DelaiLimitationEnSecondes) {
  SetParamCommandes(std::make_unique<TParamCommandeDemanderArret>(*this));
}

TSequenceurSignalementUdp::~TSequenceurSignalementUdp() { Finaliser(); }

// The handle is stored in its member before the bind, so that Finaliser still finds the socket to
// close when a later step raises.
platform::THandleSocketUdp TSequenceurSignalementUdp::OuvrirSocket(uint16_t AFamille) {
  platform::THandleSocketUdp socket = platform::kAucunSocketUdp;
  VerifierOperationSignalementUdp(platform::CreerSocketUdp(PortTerminaison(), AFamille, socket), u"socket");
  (AFamille == platform::kFamilleIPv4 ? FSocketV4 : FSocketV6) = socket;

  // The wildcard address on the UDP port.
  platform::TAdresseSocket adresse =
      platform::AdresseDepuisOctets(std::vector<uint8_t>(AFamille == platform::kFamilleIPv4 ? 4 : 16, 0), 0);
  if (AFamille == platform::kFamilleIPv4)
    SetPortIPv4(adresse, FParam.FPortUdp);
  else
    SetPortIPv6(adresse, FParam.FPortUdp);
  const int32_t code = platform::LierSocketUdp(PortTerminaison(), socket, adresse);
  // A port already in use gets a message naming the application that holds it. When no name is
  // found, the general check below raises the failure with the system's text instead.
  if (code == platform::WSAEADDRINUSE) {
    const String application = AFamille == platform::kFamilleIPv4 ? GetNomApplicationPortUdp(FParam.FPortUdp)
                                                                  : GetNomApplicationPortUdp6(FParam.FPortUdp);
    if (!application.empty())
      throw Exception(Format(SequenceurSignalementUdp_RS_PortUdpUtiliseParApplication, FParam.FPortUdp, application));
  }
  VerifierOperationSignalementUdp(code, u"bind");
  return socket;
}

void TSequenceurSignalementUdp::Initialiser() {
  FSocketV4 = platform::kAucunSocketUdp;
  FSocketV6 = platform::kAucunSocketUdp;
  if (FParam.FEcouterIpV4) {
    const platform::THandleSocketUdp socket = OuvrirSocket(platform::kFamilleIPv4);
    // Joining the IPv4 group is optional, whereas the IPv6 branch below joins its group whenever
    // IPv6 listens.
    if (FParam.FJoindreGroupeMulticastV4) {
      platform::TAdresseSocket locale;
      VerifierOperationSignalementUdp(platform::AdresseLocaleSocketUdp(PortTerminaison(), socket, locale),
                                      u"getsockname");
      VerifierOperationSignalementUdp(
          platform::JoindreGroupeUdpIPv4(PortTerminaison(), socket, FParam.FAdresseGroupeMulticastV4, locale),
          u"setsockopt");
    }
    // With two receives pending, one can still take a datagram while the completion of the other
    // is being handled.
    PosterReception(socket);
    PosterReception(socket);
  }
  if (FParam.FEcouterIpV6) {
    const platform::THandleSocketUdp socket = OuvrirSocket(platform::kFamilleIPv6);
    platform::TAdresseSocket locale;
    VerifierOperationSignalementUdp(platform::AdresseLocaleSocketUdp(PortTerminaison(), socket, locale),
                                    u"getsockname");
    // The scope of the bound address: 0 for the wildcard, the system
    // chooses the interface.
    uint32_t interface = 0;
    // The address is held as raw bytes, so the four bytes at offset 24 are copied out rather than
    // read through a cast pointer.
    std::memcpy(&interface, locale.Octets.data() + kPositionScopeIPv6, sizeof(interface));
    VerifierOperationSignalementUdp(
        platform::JoindreGroupeUdpIPv6(PortTerminaison(), socket, FParam.FAdresseGroupeMulticastV6, interface),
        u"setsockopt");
    PosterReception(socket);
    PosterReception(socket);
  }
}

// The parameter object goes to the operations list before the receive starts, because the buffer
// and the sender's address are written until the completion. The reference stays valid after the
// move: only the owning pointer moves, not the object.
void TSequenceurSignalementUdp::PosterReception(platform::THandleSocketUdp ASocket) {
  auto param = std::make_unique<TParamWSARecvFrom>(*this, ASocket);
  TParamWSARecvFrom& reception = *param;
  AjouterParamOperation(std::move(param));
  const int32_t code =
      platform::RecevoirDepuisUdp(PortTerminaison(), ASocket, reception.FTampon.data(), kTailleTamponWSARecvFrom,
                                  reception.FAdresseExpediteur, TerminaisonDe(reception.PtrOverlapped()));
  reception.SetResultatDebut(code, 0);
}

// The replacement is posted before the datagram is examined, so the early returns below do not
// reduce the number of receives pending. It has a buffer of its own and leaves the bytes in AParam
// untouched.
void TSequenceurSignalementUdp::TraiterFinReception(TParamWSARecvFrom& AParam, int32_t ACode,
                                                    uint32_t ANbOctets) {
  // A socket that is gone gets no new receive (it would fail at once, for
  // ever).
  if (ACode != platform::ERROR_INVALID_HANDLE) PosterReception(AParam.FSocket);
  // Only a whole question is answered, and counted against the budgets: a
  // datagram cut to the buffer (WSAEMSGSIZE) is none.
  if (ACode != platform::ERROR_SUCCESS || ANbOctets > AParam.FTampon.size()) return;
  if (!EstQuestionSignalementUdp(std::span<const uint8_t>(AParam.FTampon.data(), ANbOctets))) return;
  if (!AutoriserReponse(AParam.FAdresseExpediteur)) return;
  EnvoyerReponse(AParam.FSocket, AParam.FAdresseExpediteur);
}

// The sender's own quota is tested before the global limiter, so a sender over its quota does not
// use up the budget of the others: with 2 replies allowed, its third question in a second returns
// before FCompteurGlobal is touched. The sender's count rises only once the limiter has agreed.
bool TSequenceurSignalementUdp::AutoriserReponse(const platform::TAdresseSocket& ASource) {
  const int64_t tick = FHorloge->GetTickCountMs();
  // Seconds are fixed slices of the tick count, not a sliding window: ticks 1999 and 2000 fall in
  // seconds 1 and 2, so one sender can get two replies on each side of that boundary.
  const int64_t seconde = tick / 1000;
  if (seconde != FSecondeReponsesParSource) {
    FSecondeReponsesParSource = seconde;
    FReponsesParSource.clear();
  }
  const std::vector<uint8_t> adresse = AdresseIpDePair(ASource);
  // The string is only a map key holding the binary bytes of the address; it is not text.
  std::string source(adresse.begin(), adresse.end());
  auto trouve = FReponsesParSource.find(source);
  if (trouve != FReponsesParSource.end() && trouve->second >= kReponsesSignalementUdpParSource) return false;
  const DecisionSignalerPresence decision = FCompteurGlobal.Autoriser(tick);
  // Only the decision that opens a limitation period is reported, not each refusal that follows.
  // The question that triggers it gets no reply either.
  if (decision == DecisionSignalerPresence::DebutLimitation && FSurSaturation)
    FSurSaturation(TickCountEnDateTime(tick, false));
  if (decision != DecisionSignalerPresence::Autorise) return false;
  // The iterator found above is still valid, since nothing has been inserted in the map in
  // between.
  if (trouve != FReponsesParSource.end())
    ++trouve->second;
  else
    FReponsesParSource.emplace(std::move(source), 1);
  return true;
}

// The reply leaves by the socket that received the question, hence with the same family and port.
// The destination is copied into the send's own parameter, so the send does not depend on the
// receive's object.
void TSequenceurSignalementUdp::EnvoyerReponse(platform::THandleSocketUdp ASocket,
                                               const platform::TAdresseSocket& ADestination) {
  auto param = std::make_unique<TParamWSASendTo>(ADestination, FMessage);
  TParamWSASendTo& envoi = *param;
  AjouterParamOperation(std::move(param));
  const int32_t code = platform::EnvoyerVersUdp(PortTerminaison(), ASocket, envoi.FMessage->data(),
                                                static_cast<uint32_t>(envoi.FMessage->size()),
                                                envoi.FAdresseDestination, TerminaisonDe(envoi.PtrOverlapped()));
  envoi.SetResultatDebut(code, 0);
}

// Cancelling frees nothing: the buffers stay with their operations until the completions arrive,
// and the sockets are closed later, by Finaliser.
void TSequenceurSignalementUdp::DemanderArret() {
  for (const platform::THandleSocketUdp socket : {FSocketV4, FSocketV6})
    if (socket != platform::kAucunSocketUdp) platform::AnnulerESSocketUdp(PortTerminaison(), socket);
  for (TParamOperationOverlapped* operation : ListerParamOperations()) operation->SetOperationAnnulee(true);
}

// Works through pointers to the members so that each closed handle is reset. A second call, as
// from the destructor after the thread's own, then finds nothing to close.
void TSequenceurSignalementUdp::Finaliser() {
  for (platform::THandleSocketUdp* socket : {&FSocketV4, &FSocketV6}) {
    if (*socket == platform::kAucunSocketUdp) continue;
    platform::FermerSocketUdp(PortTerminaison(), *socket);
    *socket = platform::kAucunSocketUdp;
  }
}

}  // namespace ql
