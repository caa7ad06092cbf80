/*
 * Offers pipe and TCP channels with overlapped-style completions on top of non-blocking sockets; a
 * pipe is a Unix socket, SOCK_SEQPACKET in message mode and SOCK_STREAM otherwise. The free
 * functions at the end find a handle's record in the loop's service, store the pending operation
 * in it and arm a wait for the descriptor to be ready; the wait's handler then makes the system
 * call and runs the completion. Handlers carry the handle number rather than a pointer and look it
 * up again, because a handle may be closed between two turns of the loop. An accepted connection
 * goes to a channel made beforehand by AccepterCanal, oldest first. Everything but the handle
 * counter belongs to one loop and takes no lock.
 */
#include "platform/reseau/CanauxOverlapped.h"

#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>

#include "platform/boucle/BoucleEvenementsAsio.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/MessagesFenetre.h"
#include "platform/chiffrement/Md5.h"
#include "platform/fichiers/VerrouFichier.h"

namespace ql::platform {

namespace asio = boost::asio;

namespace {

// Handles are never given twice in the process, whatever the loop.
std::atomic<THandleCanal> GDernierHandleCanal{0};

// Nine characters once the escapes are read, in lower case, because PrefixeTubeSansCasse lowers
// only the name it compares with them.
constexpr std::string_view kPrefixeTube = "\\\\.\\pipe\\";

// Only the prefix ignores case, and only for A to Z; the rest of the name keeps its case, so two
// names that differ there by case lead to two socket files.
bool PrefixeTubeSansCasse(const std::string& ANom) {
  if (ANom.size() < kPrefixeTube.size()) return false;
  for (size_t i = 0; i < kPrefixeTube.size(); ++i) {
    const char c = ANom[i];
    const char minuscule = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (minuscule != kPrefixeTube[i]) return false;
  }
  return true;
}

// A part of a pipe name as a file-name piece: letters, digits, '-' and '_'
// stay, every other byte (the dot included, so that no part reads "." or
// "..") is %XX. Parts are joined by '+', which is always escaped inside.
void AjouterPartieTubeEchappee(std::string& AResultat, std::string_view APartie) {
  static constexpr char kHexa[] = "0123456789ABCDEF";
  for (const char c : APartie) {
    // Unsigned, so that a byte above 0x7F gives indexes from 8 to 15 in kHexa below and not a
    // negative one.
    const auto octet = static_cast<unsigned char>(c);
    if ((octet >= 'a' && octet <= 'z') || (octet >= 'A' && octet <= 'Z') || (octet >= '0' && octet <= '9') ||
        octet == '-' || octet == '_') {
      AResultat += c;
    } else {
      // Two digits for every escaped byte: '.' is 0x2E, so 0x2E >> 4 = 2 and 0x2E & 0xF = 14 write
      // "%2E".
      AResultat += '%';
      AResultat += kHexa[octet >> 4];
      AResultat += kHexa[octet & 0xF];
    }
  }
}

// Reads errno as it stands: call it right after the failed call, before a close or an unlink can
// change it.
int32_t CodeErrnoCanal() { return CodeDepuisErrno(errno); }

// Zero keeps the kernel's own size. A larger size is cut to the greatest int, the type setsockopt
// reads; its result is ignored, since the socket works with another size too.
void ReglerTamponSocket(int ADescripteur, int AOption, uint32_t ATaille) {
  if (ATaille == 0) return;
  const int taille = static_cast<int>(std::min<uint32_t>(ATaille, 0x7FFFFFFF));
  ::setsockopt(ADescripteur, SOL_SOCKET, AOption, &taille, sizeof(taille));
}

// False when the path and its final NUL do not fit in sun_path; the copy below takes size() + 1
// bytes and relies on that test.
bool AdresseUnix(const std::string& AChemin, sockaddr_un& AAdresse) {
  AAdresse = sockaddr_un{};
  AAdresse.sun_family = AF_UNIX;
  if (AChemin.size() >= sizeof(AAdresse.sun_path)) return false;
  std::memcpy(AAdresse.sun_path, AChemin.c_str(), AChemin.size() + 1);
  return true;
}

// The exact length of the address structure inside the larger byte buffer; any family but IPv6
// gets the IPv4 length.
socklen_t LongueurAdresseSocket(const TAdresseSocket& AAdresse) {
  return FamilleAdresse(AAdresse) == kFamilleIPv6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

// The pipe folder, created when missing; the server side refuses one that is
// not ours or is open to others, and serves only in a runtime folder of its
// own account: there, the sticky bit keeps the pipe folder from being
// renamed by the group's members, and the clients know whom to expect.
std::string DossierTubesServeur() {
  const std::optional<TDossierExecutionProduit> execution = DossierEtProprietaireExecutionProduit(true);
  // Checked before the folder is touched: a process of another account stops here without creating
  // anything.
  if (execution->Proprietaire != ::geteuid()) throw ErreurPlateforme("CreateNamedPipe", ERROR_ACCESS_DENIED);
  const std::string dossier = execution->Chemin + "/tubes";
  // The umask cuts the mode given to mkdir, so chmod sets it in full, setgid bit included. The
  // group may pass through the folder but not list it. A folder that exists already keeps its mode
  // and goes to the checks below.
  if (::mkdir(dossier.c_str(), 0710) == 0) {
    // Sockets made in it take its group: the one the service shares.
    ::chmod(dossier.c_str(), 02710);
  } else if (errno != EEXIST) {
    LeverDerniereErreur("CreateNamedPipe");
  }
  struct stat etat {};
  // lstat, not stat: a symbolic link is then seen as a link and fails the S_ISDIR test, instead of
  // leading to a folder elsewhere.
  if (::lstat(dossier.c_str(), &etat) != 0) LeverDerniereErreur("CreateNamedPipe");
  // The last octal digit holds the rights of others: 02710 & 0007 is 0 and passes, 0711 & 0007 is
  // 1 and is refused.
  if (!S_ISDIR(etat.st_mode) || etat.st_uid != ::geteuid() || (etat.st_mode & 0007) != 0)
    throw ErreurPlateforme("CreateNamedPipe", ERROR_ACCESS_DENIED);
  return dossier;
}

// The most supplementary groups a process has (the kernel's NGROUPS_MAX).
constexpr size_t kNombreMaxGroupesPairTube = 65536;

// The process at the other end of a connected local socket.
TPairTube PairTubeDuSocket(int ADescripteur) {
  // The kernel notes these identities when the connection is set up: for the server side, the
  // client's at connect; for the client side, the server's at listen. They do not follow a later
  // change of account by the peer.
  ucred identite{};
  socklen_t longueur = sizeof identite;
  if (::getsockopt(ADescripteur, SOL_SOCKET, SO_PEERCRED, &identite, &longueur) != 0 || longueur != sizeof identite)
    return {};
  return {identite.pid, identite.uid, identite.gid};
}

// Whether the peer of a local socket was a member of AGroupe when it
// connected: its group, or one of its supplementary groups as the kernel
// noted them.
bool PairTubeMembreDuGroupe(int ADescripteur, const TPairTube& APair, gid_t AGroupe) {
  if (APair.Groupe == AGroupe) return true;
  // A first guess, grown on demand: for a peer with 40 groups, the 128 bytes given are too few,
  // the kernel answers ERANGE with 160, and the second turn asks with room for 40.
  std::vector<gid_t> groupes(32);
  for (;;) {
    auto longueur = static_cast<socklen_t>(groupes.size() * sizeof(gid_t));
    if (::getsockopt(ADescripteur, SOL_SOCKET, SO_PEERGROUPS, groupes.data(), &longueur) == 0) {
      // Cut to the groups really written: the rest of the vector is zeros, and searching it would
      // find group 0 for a peer that is not in it.
      groupes.resize(std::min<size_t>(groupes.size(), longueur / sizeof(gid_t)));
      return std::find(groupes.begin(), groupes.end(), AGroupe) != groupes.end();
    }
    // ERANGE gives the length the groups need.
    const size_t nombre = longueur / sizeof(gid_t);
    // Going on only when the size grows, and up to a cap, makes the loop end; any other error
    // counts as not being a member.
    if (errno != ERANGE || nombre <= groupes.size() || nombre > kNombreMaxGroupesPairTube) return false;
    groupes.resize(nombre);
  }
}

// AccepterCanal takes both kinds of listeners, reads and writes only a Canal. What sets pipes
// apart from TCP afterwards is the Tube flag, not this value.
enum class GenreHandleCanal : uint8_t { EcouteTube, EcouteTcp, Canal };

// A pending read. Tampon is the caller's memory, written when data arrives, so it must live until
// Fin is called.
struct TLectureCanal {
  uint8_t* Tampon;
  uint32_t Taille;
  TTerminaisonCanal Fin;
};

// A queued write. Donnees is not copied and must stay unchanged until Fin is called; Envoye counts
// the bytes the socket has taken so far and never passes Taille.
struct TEcritureCanal {
  const uint8_t* Donnees;
  uint32_t Taille;
  uint32_t Envoye;
  TTerminaisonCanal Fin;
};

// One record serves listeners and channels, each using its part of the fields. It holds at most
// one pending read but a queue of writes. A channel made by AccepterCanal sits in the table with a
// closed descriptor until a client is assigned to it.
struct THandleCanalES {
  THandleCanalES(asio::io_context& AContexte, GenreHandleCanal AGenre) : Descripteur(AContexte), Genre(AGenre) {}
  // The form with an error code is used so that a failed close cannot throw from the destructor.
  ~THandleCanalES() {
    boost::system::error_code erreur;
    Descripteur.close(erreur);
  }

  asio::posix::stream_descriptor Descripteur;
  GenreHandleCanal Genre;
  bool Messages = false;
  bool Tube = false;  // a pipe's channel (or listener), over a local socket
  // Set on a pipe listener and given to the sockets it accepts; 0 leaves the kernel's default.
  uint32_t TailleTamponSortie = 0;
  uint32_t TailleTamponEntree = 0;
  // A pipe listener: its lock (held while it serves) and its socket file,
  // the socket's group when its members are served, and whom to tell of a
  // refused client.
  std::unique_ptr<TVerrouFichier> Verrou;
  // Filled only once bind has created the file, so a non-empty path means that closing this handle
  // must remove it.
  std::string CheminSocket;
  std::optional<gid_t> GroupeAdmis;
  TRefusPairTube Refus;
  // A listener: the channels waiting for a connection, oldest first.
  std::deque<THandleCanal> Instances;
  // This flag, AttenteLecture and AttenteEcriture each tell that a wait is under way on the
  // descriptor, so that the arming methods never start a second one. The handler clears its flag,
  // and so does Annuler.
  bool AttenteAcceptation = false;
  // A channel waiting for its connection (accepted or connecting).
  THandleCanal Ecoute = kAucunCanal;
  // Present as long as the opening has not ended; TerminerOuverture takes it out, which makes a
  // second ending do nothing.
  std::optional<TTerminaisonCanal> FinOuverture;
  // True only for an outgoing TCP connection under way; EcrireCanal then queues its data instead
  // of sending at once.
  bool Connexion = false;
  // Reading and writing.
  std::optional<TLectureCanal> Lecture;
  bool AttenteLecture = false;
  std::vector<uint8_t> MessageEnCours;  // the rest of a message-mode message
  size_t PositionMessage = 0;
  // In the order of the calls; only the front one can be partly sent.
  std::deque<TEcritureCanal> Ecritures;
  bool AttenteEcriture = false;
};

// The code of a failed read on ACanal (errno). A pipe whose other end
// closed reads as a broken pipe, what a pipe reports, also when the local
// socket under it says reset (the other end closed with bytes unread).
int32_t CodeErreurLectureCanal(const THandleCanalES& ACanal) {
  if (ACanal.Tube && errno == ECONNRESET) return ERROR_BROKEN_PIPE;
  return CodeErrnoCanal();
}

// The handles of one loop: a service of its asio context, gone with it.
class TServiceCanauxES : public asio::execution_context::service {
 public:
  using key_type = TServiceCanauxES;
  // The key by which asio finds the one service of this type in a context.
  static inline asio::execution_context::id id;

  explicit TServiceCanauxES(asio::execution_context& AContexte) : service(AContexte) {}

  // The cast holds because ServiceCanaux, the only place that creates the service, does it on the
  // loop's asio context.
  asio::io_context& Contexte() { return static_cast<asio::io_context&>(context()); }

  THandleCanal Ajouter(std::unique_ptr<THandleCanalES> AHandle) {
    // fetch_add gives the value before the addition, so the first handle is 1 and 0 is never
    // given. Relaxed order is enough: the numbers only have to differ between threads.
    const THandleCanal handle = GDernierHandleCanal.fetch_add(1, std::memory_order_relaxed) + 1;
    FHandles.emplace(handle, std::move(AHandle));
    return handle;
  }

  // The pointer stays good while the handle is in the table, even when others are added, since the
  // table holds unique_ptr. A completion run in between may close the handle: look it up again
  // after one.
  THandleCanalES* Trouver(THandleCanal AHandle) {
    auto trouve = FHandles.find(AHandle);
    return trouve == FHandles.end() ? nullptr : trouve->second.get();
  }

  // Takes the handle out and gives its ownership to the caller; waits that still name it will then
  // find nothing.
  std::unique_ptr<THandleCanalES> Enlever(THandleCanal AHandle) {
    auto trouve = FHandles.find(AHandle);
    if (trouve == FHandles.end()) return nullptr;
    std::unique_ptr<THandleCanalES> handle = std::move(trouve->second);
    FHandles.erase(trouve);
    return handle;
  }

  size_t Nombre() const { return FHandles.size(); }

  // Completions always come from a handler, never from the call that
  // started the operation.
  void Terminer(TTerminaisonCanal AFin, int32_t ACode, uint32_t ANbOctets) {
    // The posted function owns the completion and does not refer to the handle, so it still runs
    // when the handle is closed before its turn.
    asio::post(Contexte(), [fin = std::move(AFin), ACode, ANbOctets]() mutable { fin(ACode, ANbOctets); });
  }

  void ArmerAcceptation(THandleCanal AEcoute) {
    THandleCanalES* ecoute = Trouver(AEcoute);
    // Without a waiting channel nothing is armed: clients stay in the socket's backlog until
    // AccepterCanal adds a channel and arms again.
    if (ecoute == nullptr || ecoute->AttenteAcceptation || ecoute->Instances.empty()) return;
    ecoute->AttenteAcceptation = true;
    ecoute->Descripteur.async_wait(asio::posix::descriptor_base::wait_read,
                                   [this, AEcoute](const boost::system::error_code& AErreur) {
                                     // A cancelled wait must not touch the record: Annuler has
                                     // already cleared the flag and may have armed a new wait,
                                     // which Accepter would wrongly mark as ended.
                                     if (AErreur != asio::error::operation_aborted) Accepter(AEcoute);
                                   });
  }

  void Accepter(THandleCanal AEcoute) {
    THandleCanalES* ecoute = Trouver(AEcoute);
    if (ecoute == nullptr) return;
    ecoute->AttenteAcceptation = false;
    while (!ecoute->Instances.empty()) {
      const int descripteur =
          ::accept4(ecoute->Descripteur.native_handle(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (descripteur < 0) {
        // No client left, or an interrupted call: leave the loop and wait for readiness again,
        // with the channels still queued.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) break;
        const int32_t code = CodeErrnoCanal();
        TerminerOuverture(ecoute->Instances.front(), code);
        ecoute->Instances.pop_front();
        continue;
      }
      if (ecoute->Tube) {
        const TPairTube pair = PairTubeDuSocket(descripteur);
        // The check comes before a channel is taken from the queue, so a refused client uses up
        // none of them.
        if (!PairTubeAdmis(*ecoute, descripteur, pair)) {
          ::close(descripteur);
          // Told with a copy: the listener may be closed meanwhile.
          if (const TRefusPairTube refus = ecoute->Refus) refus(pair);
          ecoute = Trouver(AEcoute);
          if (ecoute == nullptr) return;
          continue;
        }
      }
      const THandleCanal handleInstance = ecoute->Instances.front();
      ecoute->Instances.pop_front();
      THandleCanalES* instance = Trouver(handleInstance);
      if (instance == nullptr) {
        ::close(descripteur);
        continue;
      }
      ReglerTamponSocket(descripteur, SO_SNDBUF, ecoute->TailleTamponSortie);
      ReglerTamponSocket(descripteur, SO_RCVBUF, ecoute->TailleTamponEntree);
      instance->Descripteur.assign(descripteur);
      instance->Ecoute = kAucunCanal;
      TerminerOuverture(handleInstance, ERROR_SUCCESS);
    }
    ArmerAcceptation(AEcoute);
  }

  // The clients a pipe serves: this account's processes, root's (which
  // passes any file permission and may act as any account: refusing it
  // would protect nothing), and the members of the socket's group when the
  // socket is open to it.
  static bool PairTubeAdmis(const THandleCanalES& AEcoute, int ADescripteur, const TPairTube& APair) {
    // Own account and root pass without a look at the groups, which spares the
    // PairTubeMembreDuGroupe call in the common case.
    if (APair.Utilisateur == ::geteuid() || APair.Utilisateur == 0) return true;
    // The greatest 32-bit value is (uid_t)-1, which stands for no account; a peer bearing it is
    // refused whatever its group.
    return AEcoute.GroupeAdmis && APair.Utilisateur != ~uint32_t{0} &&
           PairTubeMembreDuGroupe(ADescripteur, APair, *AEcoute.GroupeAdmis);
  }

  void TerminerOuverture(THandleCanal ACanal, int32_t ACode) {
    THandleCanalES* canal = Trouver(ACanal);
    if (canal == nullptr || !canal->FinOuverture) return;
    // Moved out and cleared before the call: the completion may close the channel, so nothing
    // reads the record after it.
    TTerminaisonCanal fin = std::move(*canal->FinOuverture);
    canal->FinOuverture.reset();
    canal->Connexion = false;
    fin(ACode, 0);
  }

  void ArmerConnexion(THandleCanal ACanal) {
    // The handle must exist, as it does right after ConnecterTcp adds it; there is no test for a
    // missing one here.
    THandleCanalES* canal = Trouver(ACanal);
    canal->Descripteur.async_wait(asio::posix::descriptor_base::wait_write,
                                  [this, ACanal](const boost::system::error_code& AErreur) {
                                    if (AErreur == asio::error::operation_aborted) return;
                                    THandleCanalES* trouve = Trouver(ACanal);
                                    if (trouve == nullptr || !trouve->Connexion) return;
                                    // A socket becomes writable when its connection ends, well or
                                    // badly. SO_ERROR tells which: 0 when connected, else the
                                    // errno of the failure.
                                    int erreur = 0;
                                    socklen_t longueur = sizeof(erreur);
                                    if (::getsockopt(trouve->Descripteur.native_handle(), SOL_SOCKET, SO_ERROR,
                                                     &erreur, &longueur) != 0)
                                      erreur = errno;
                                    TerminerOuverture(ACanal, CodeDepuisErrno(erreur));
                                  });
  }

  void ArmerLecture(THandleCanal ACanal) {
    THandleCanalES* canal = Trouver(ACanal);
    // Nothing to do without a pending read, or when a wait is already under way and will serve it.
    if (canal == nullptr || canal->AttenteLecture || !canal->Lecture) return;
    canal->AttenteLecture = true;
    canal->Descripteur.async_wait(asio::posix::descriptor_base::wait_read,
                                  [this, ACanal](const boost::system::error_code& AErreur) {
                                    if (AErreur != asio::error::operation_aborted) Lire(ACanal);
                                  });
  }

  // Takes the next piece of the message being handed over.
  void LivrerMorceauMessage(THandleCanalES& ACanal) {
    // Needs a pending read, taken out first so that the completion may start the next one. A
    // message of 10 bytes read with a buffer of 4 ends three reads: ERROR_MORE_DATA with 4,
    // ERROR_MORE_DATA with 4, then ERROR_SUCCESS with 2.
    TLectureCanal lecture = std::move(*ACanal.Lecture);
    ACanal.Lecture.reset();
    const size_t reste = ACanal.MessageEnCours.size() - ACanal.PositionMessage;
    const size_t taille = std::min<size_t>(reste, lecture.Taille);
    if (taille != 0) std::memcpy(lecture.Tampon, ACanal.MessageEnCours.data() + ACanal.PositionMessage, taille);
    ACanal.PositionMessage += taille;
    const bool encore = ACanal.PositionMessage < ACanal.MessageEnCours.size();
    // Emptied before the completion runs: LireCanal takes a position below the size as a rest to
    // hand over, and must now go to the socket.
    if (!encore) {
      ACanal.MessageEnCours.clear();
      ACanal.MessageEnCours.shrink_to_fit();
      ACanal.PositionMessage = 0;
    }
    // Last on purpose: the completion may close the channel and destroy ACanal.
    lecture.Fin(encore ? ERROR_MORE_DATA : ERROR_SUCCESS, static_cast<uint32_t>(taille));
  }

  void Lire(THandleCanal ACanal) {
    THandleCanalES* canal = Trouver(ACanal);
    if (canal == nullptr) return;
    canal->AttenteLecture = false;
    // The read was cancelled after the wait had ended; the data stays in the socket for the next
    // one.
    if (!canal->Lecture) return;
    const int descripteur = canal->Descripteur.native_handle();
    if (canal->Messages) {
      // The whole next message, whatever its size (the system bounds it by
      // the socket buffer), so that nothing of it is lost.
      const ssize_t longueur = ::recv(descripteur, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
      if (longueur < 0) {
        // Readiness was a false alarm or the call was interrupted: the read stays pending and
        // waits again.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return ArmerLecture(ACanal);
        return TerminerLecture(*canal, CodeErreurLectureCanal(*canal), 0);
      }
      // Sized from the length just peeked, since a SOCK_SEQPACKET read into a shorter buffer would
      // drop the end of the message.
      canal->MessageEnCours.resize(static_cast<size_t>(longueur));
      const ssize_t lus = ::recv(descripteur, canal->MessageEnCours.data(), canal->MessageEnCours.size(), MSG_DONTWAIT);
      if (lus < 0) {
        canal->MessageEnCours.clear();
        return TerminerLecture(*canal, CodeErreurLectureCanal(*canal), 0);
      }
      canal->MessageEnCours.resize(static_cast<size_t>(lus));
      canal->PositionMessage = 0;
      return LivrerMorceauMessage(*canal);
    }
    // Byte mode writes straight into the caller's buffer and ends with whatever is there, which
    // may be less than Taille.
    const ssize_t lus = ::recv(descripteur, canal->Lecture->Tampon, canal->Lecture->Taille, MSG_DONTWAIT);
    if (lus < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return ArmerLecture(ACanal);
      return TerminerLecture(*canal, CodeErreurLectureCanal(*canal), 0);
    }
    // When the peer has closed its side, recv gives 0 and the read ends with success and 0 bytes.
    TerminerLecture(*canal, ERROR_SUCCESS, static_cast<uint32_t>(lus));
  }

  void TerminerLecture(THandleCanalES& ACanal, int32_t ACode, uint32_t ANbOctets) {
    // As in LivrerMorceauMessage, the read leaves the record before its completion runs, so that a
    // new read can be started from it.
    TLectureCanal lecture = std::move(*ACanal.Lecture);
    ACanal.Lecture.reset();
    lecture.Fin(ACode, ANbOctets);
  }

  void ArmerEcriture(THandleCanal ACanal) {
    THandleCanalES* canal = Trouver(ACanal);
    if (canal == nullptr || canal->AttenteEcriture || canal->Ecritures.empty()) return;
    canal->AttenteEcriture = true;
    canal->Descripteur.async_wait(asio::posix::descriptor_base::wait_write,
                                  [this, ACanal](const boost::system::error_code& AErreur) {
                                    if (AErreur != asio::error::operation_aborted) Ecrire(ACanal);
                                  });
  }

  // ADifferer: called by the operation's start, whose completions must come
  // from a handler (they are posted).
  void Ecrire(THandleCanal ACanal, bool ADifferer = false) {
    // Ends one write with the bytes really sent, either posted or called directly. Called
    // directly, it may close the channel.
    auto finir = [this, ADifferer](TEcritureCanal& AEcriture, int32_t ACode) {
      if (ADifferer)
        Terminer(std::move(AEcriture.Fin), ACode, AEcriture.Envoye);
      else
        AEcriture.Fin(ACode, AEcriture.Envoye);
    };
    THandleCanalES* canal = Trouver(ACanal);
    if (canal == nullptr) return;
    canal->AttenteEcriture = false;
    const int descripteur = canal->Descripteur.native_handle();
    while (!canal->Ecritures.empty()) {
      // Refers to the front of the queue, so it is moved out below before pop_front destroys it.
      TEcritureCanal& ecriture = canal->Ecritures.front();
      const ssize_t envoyes = ::send(descripteur, ecriture.Donnees + ecriture.Envoye,
                                     ecriture.Taille - ecriture.Envoye, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (envoyes < 0) {
        // The socket is full: the front write keeps its Envoye, and the wait armed after the loop
        // resumes from there.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) break;
        // The stream is broken: every queued write fails with it.
        const int32_t code = CodeErrnoCanal();
        // The queue is moved aside first, since a completion may close the channel or queue new
        // writes while the failures are being told.
        std::deque<TEcritureCanal> echouees = std::move(canal->Ecritures);
        canal->Ecritures.clear();
        for (TEcritureCanal& echouee : echouees) finir(echouee, code);
        return;
      }
      ecriture.Envoye += static_cast<uint32_t>(envoyes);
      // A message goes whole or not at all, so one send ends it. In byte mode a write of 100 of
      // which 60 are taken stays in front with Envoye at 60, and ends with 100 once the other 40
      // have gone.
      if (canal->Messages || ecriture.Envoye == ecriture.Taille) {
        TEcritureCanal faite = std::move(ecriture);
        canal->Ecritures.pop_front();
        finir(faite, ERROR_SUCCESS);
        canal = Trouver(ACanal);  // the completion may have closed it
        if (canal == nullptr) return;
      }
    }
    ArmerEcriture(ACanal);
  }

  // Ends the pending operations of a handle with ERROR_OPERATION_ABORTED.
  void Annuler(THandleCanal AHandle, THandleCanalES& ACanal) {
    // Cancelling comes before clearing the flags: the old waits then end with operation_aborted
    // and do nothing, and new operations can be armed at once. The error is ignored, as a channel
    // still waiting for a client has no open descriptor.
    boost::system::error_code erreur;
    ACanal.Descripteur.cancel(erreur);
    ACanal.AttenteLecture = false;
    ACanal.AttenteEcriture = false;
    ACanal.AttenteAcceptation = false;
    if (ACanal.Lecture) {
      // Posted, not called: no completion can run inside this method and destroy ACanal under it.
      Terminer(std::move(ACanal.Lecture->Fin), ERROR_OPERATION_ABORTED, 0);
      ACanal.Lecture.reset();
    }
    // These report 0 bytes even for a front write that was partly sent.
    for (TEcritureCanal& ecriture : ACanal.Ecritures) Terminer(std::move(ecriture.Fin), ERROR_OPERATION_ABORTED, 0);
    ACanal.Ecritures.clear();
    if (ACanal.FinOuverture) {
      Terminer(std::move(*ACanal.FinOuverture), ERROR_OPERATION_ABORTED, 0);
      ACanal.FinOuverture.reset();
      ACanal.Connexion = false;
    }
    if (ACanal.Ecoute != kAucunCanal) {
      // Leaves the listener's queue, so that the next client is not matched with a channel that no
      // longer waits.
      if (THandleCanalES* ecoute = Trouver(ACanal.Ecoute)) std::erase(ecoute->Instances, AHandle);
      ACanal.Ecoute = kAucunCanal;
    }
    // A listener's waiting channels keep waiting: it is armed again.
    if (!ACanal.Instances.empty()) ArmerAcceptation(AHandle);
  }

 private:
  // Runs when the context is being destroyed: the descriptors close, and the completions still
  // held in the records are destroyed without being called.
  void shutdown() override { FHandles.clear(); }

  std::unordered_map<THandleCanal, std::unique_ptr<THandleCanalES>> FHandles;
};

// use_service creates the service at the first call for a context and gives the same one
// afterwards.
TServiceCanauxES& ServiceCanaux(TBoucleEvenements& ABoucle) {
  return asio::use_service<TServiceCanauxES>(ContexteAsio(ABoucle));
}

}  // namespace

// Only builds the path; creating and checking the folder is left to DossierTubesServeur, on the
// listening side.
std::string DossierTubes() { return *DossierExecutionProduit(true) + "/tubes"; }

// Listener and client both come here, so a name gives them the same file. The name
// "\\.\pipe\ql\a.b" becomes "tube+ql+a%2Eb.sock": each backslash turns into '+', and a '+' inside
// a part is escaped, so different parts cannot be confused.
std::string CheminSocketTube(const std::string& ANomTube) {
  if (!PrefixeTubeSansCasse(ANomTube) || ANomTube.find('\0') != std::string::npos)
    throw ErreurPlateforme("CreateNamedPipe", ERROR_INVALID_NAME);
  std::string fichier = "tube+";
  std::string_view reste = std::string_view(ANomTube).substr(kPrefixeTube.size());
  for (size_t debut = 0;;) {
    const size_t fin = reste.find('\\', debut);
    // debut is 0 only for the first part; later ones start at fin + 1, at least 1, even after an
    // empty part.
    if (debut != 0) fichier += '+';
    AjouterPartieTubeEchappee(fichier, reste.substr(debut, fin == std::string_view::npos ? fin : fin - debut));
    if (fin == std::string_view::npos) break;
    debut = fin + 1;
  }
  const std::string dossier = DossierTubes();
  // The lock file adds the five characters of ".lock" to this path. With the 108 bytes of sun_path
  // on Linux, 102 characters are kept and 103 switch to the hashed form, whose "tube-" start
  // cannot meet the "tube+" of the plain one.
  std::string chemin = dossier + "/" + fichier + ".sock";
  // The socket address and the lock file beside it must hold the path.
  if (chemin.size() + 5 >= sizeof(sockaddr_un::sun_path) || fichier.size() > 200)
    chemin = dossier + "/tube-" + EmpreinteSha256Hexa(ANomTube).substr(0, 40) + ".sock";
  return chemin;
}

int32_t EcouterTube(TBoucleEvenements& ABoucle, const std::string& ANomTube, ModeTube AMode,
                    uint32_t ATailleTamponSortie, uint32_t ATailleTamponEntree, bool AAccesGroupe,
                    THandleCanal& AEcoute, TRefusPairTube ARefus) {
  AEcoute = kAucunCanal;
  TServiceCanauxES& service = ServiceCanaux(ABoucle);
  try {
    DossierTubesServeur();
    const std::string chemin = CheminSocketTube(ANomTube);
    auto handle = std::make_unique<THandleCanalES>(service.Contexte(), GenreHandleCanal::EcouteTube);
    // The lock comes before anything is done to the socket file: holding it shows that no live
    // listener has the name, which is what allows the unlink below.
    handle->Verrou = std::make_unique<TVerrouFichier>(chemin + ".lock");
    if (!handle->Verrou->EssayerAcquerir()) return ERROR_ACCESS_DENIED;
    sockaddr_un adresse{};
    if (!AdresseUnix(chemin, adresse)) return ERROR_FILENAME_EXCED_RANGE;
    // Ours now: a socket left there was a dead server's.
    if (::unlink(chemin.c_str()) != 0 && errno != ENOENT) return CodeErrnoCanal();
    // SOCK_SEQPACKET is connected like a stream but keeps the bounds of each message.
    const int type = AMode == ModeTube::Messages ? SOCK_SEQPACKET : SOCK_STREAM;
    const int descripteur = ::socket(AF_UNIX, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descripteur < 0) return CodeErrnoCanal();
    handle->Descripteur.assign(descripteur);
    if (::bind(descripteur, reinterpret_cast<const sockaddr*>(&adresse), sizeof(adresse)) != 0) return CodeErrnoCanal();
    // From here the path is known to the handle, but only FermerHandleCanal uses it: a failure
    // below must remove the file itself.
    handle->CheminSocket = chemin;
    struct stat etatSocket {};
    // The permissions are set before listen, since no client can connect until then.
    if (::chmod(chemin.c_str(), AAccesGroupe ? 0660 : 0600) != 0 || ::lstat(chemin.c_str(), &etatSocket) != 0 ||
        ::listen(descripteur, SOMAXCONN) != 0) {
      // Saved before unlink, which may change errno.
      const int32_t code = CodeErrnoCanal();
      ::unlink(chemin.c_str());
      return code;
    }
    // The group the socket's permissions open it to: the folder's.
    if (AAccesGroupe) handle->GroupeAdmis = etatSocket.st_gid;
    handle->Refus = std::move(ARefus);
    handle->Messages = AMode == ModeTube::Messages;
    handle->Tube = true;
    handle->TailleTamponSortie = ATailleTamponSortie;
    handle->TailleTamponEntree = ATailleTamponEntree;
    AEcoute = service.Ajouter(std::move(handle));
    return ERROR_SUCCESS;
  } catch (const ErreurPlateforme& e) {
    return e.Code();
  }
}

// On failure AEcoute stays kAucunCanal and nothing is added to the table.
int32_t EcouterTcp(TBoucleEvenements& ABoucle, const TAdresseSocket& AAdresse, int32_t ABacklog,
                   THandleCanal& AEcoute) {
  AEcoute = kAucunCanal;
  TServiceCanauxES& service = ServiceCanaux(ABoucle);
  const uint16_t famille = FamilleAdresse(AAdresse);
  if (famille != kFamilleIPv4 && famille != kFamilleIPv6) return WSAEAFNOSUPPORT;
  const int descripteur = ::socket(famille, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (descripteur < 0) return CodeErrnoCanal();
  // The record owns the descriptor from here, so each return below closes it; the error code is
  // computed before that close.
  auto handle = std::make_unique<THandleCanalES>(service.Contexte(), GenreHandleCanal::EcouteTcp);
  handle->Descripteur.assign(descripteur);
  // Lets a restarted server bind its port while old connections of it are still in TIME_WAIT.
  const int oui = 1;
  ::setsockopt(descripteur, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof(oui));
  // The backlog is brought between 1 and SOMAXCONN: 0 or a negative value gives 1.
  if (::bind(descripteur, reinterpret_cast<const sockaddr*>(AAdresse.Octets.data()), LongueurAdresseSocket(AAdresse)) !=
          0 ||
      ::listen(descripteur, std::clamp<int32_t>(ABacklog, 1, SOMAXCONN)) != 0)
    return CodeErrnoCanal();
  AEcoute = service.Ajouter(std::move(handle));
  return ERROR_SUCCESS;
}

// Gives the channel's handle at once, before a client exists. Until the completion, reads and
// writes on it answer ERROR_INVALID_HANDLE, as its descriptor is not open; closing or cancelling
// it is possible.
int32_t AccepterCanal(TBoucleEvenements& ABoucle, THandleCanal AEcoute, THandleCanal& ACanal,
                      TTerminaisonCanal ATerminaison) {
  ACanal = kAucunCanal;
  TServiceCanauxES& service = ServiceCanaux(ABoucle);
  THandleCanalES* ecoute = service.Trouver(AEcoute);
  if (ecoute == nullptr || ecoute->Genre == GenreHandleCanal::Canal) return ERROR_INVALID_HANDLE;
  auto instance = std::make_unique<THandleCanalES>(service.Contexte(), GenreHandleCanal::Canal);
  instance->Messages = ecoute->Messages;
  instance->Tube = ecoute->Tube;
  instance->Ecoute = AEcoute;
  instance->FinOuverture.emplace(std::move(ATerminaison));
  ACanal = service.Ajouter(std::move(instance));
  // ecoute is still good although Ajouter changed the table, since the records themselves do not
  // move.
  ecoute->Instances.push_back(ACanal);
  service.ArmerAcceptation(AEcoute);
  return ERROR_IO_PENDING;
}

// Ends at once, without a completion: a local socket connects or fails immediately, even when
// non-blocking.
int32_t ConnecterTube(TBoucleEvenements& ABoucle, const std::string& ANomTube, ModeTube AMode, THandleCanal& ACanal) {
  ACanal = kAucunCanal;
  TServiceCanauxES& service = ServiceCanaux(ABoucle);
  std::string chemin;
  uid_t serveurAttendu = 0;
  try {
    chemin = CheminSocketTube(ANomTube);
    // The service's account owns the runtime folder; it alone serves there.
    serveurAttendu = DossierEtProprietaireExecutionProduit(true)->Proprietaire;
  } catch (const ErreurPlateforme& e) {
    return e.Code();
  }
  sockaddr_un adresse{};
  if (!AdresseUnix(chemin, adresse)) return ERROR_FILENAME_EXCED_RANGE;
  // Must be the type the listener chose; otherwise connect fails and the code comes from errno.
  const int type = AMode == ModeTube::Messages ? SOCK_SEQPACKET : SOCK_STREAM;
  const int descripteur = ::socket(AF_UNIX, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (descripteur < 0) return CodeErrnoCanal();
  auto canal = std::make_unique<THandleCanalES>(service.Contexte(), GenreHandleCanal::Canal);
  canal->Descripteur.assign(descripteur);
  canal->Messages = AMode == ModeTube::Messages;
  canal->Tube = true;
  if (::connect(descripteur, reinterpret_cast<const sockaddr*>(&adresse), sizeof(adresse)) != 0) {
    // No one serves the name: the socket is missing, or a dead server's.
    if (errno == ENOENT || errno == ECONNREFUSED) return ERROR_FILE_NOT_FOUND;
    // On a non-blocking local socket, EAGAIN means that the listener's backlog is full: the name
    // is served and the caller may try again.
    if (errno == EAGAIN) return ERROR_PIPE_BUSY;
    return CodeErrnoCanal();
  }
  // A server of another account took the name: the connection closes with
  // the channel, before anything is written to it.
  if (PairTubeDuSocket(descripteur).Utilisateur != serveurAttendu) return ERROR_ACCESS_DENIED;
  ACanal = service.Ajouter(std::move(canal));
  return ERROR_SUCCESS;
}

int32_t ConnecterTcp(TBoucleEvenements& ABoucle, const TAdresseSocket& ALocale, const TAdresseSocket& ADistante,
                     THandleCanal& ACanal, TTerminaisonCanal ATerminaison) {
  ACanal = kAucunCanal;
  TServiceCanauxES& service = ServiceCanaux(ABoucle);
  const uint16_t famille = FamilleAdresse(ADistante);
  if (famille != kFamilleIPv4 && famille != kFamilleIPv6) return WSAEAFNOSUPPORT;
  const int descripteur = ::socket(famille, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (descripteur < 0) return CodeErrnoCanal();
  auto canal = std::make_unique<THandleCanalES>(service.Contexte(), GenreHandleCanal::Canal);
  canal->Descripteur.assign(descripteur);
  // The local address is always bound; its port may be 0, and the kernel then picks one.
  if (::bind(descripteur, reinterpret_cast<const sockaddr*>(ALocale.Octets.data()), LongueurAdresseSocket(ALocale)) !=
      0)
    return CodeErrnoCanal();
  // Connected at once: the answer is ERROR_SUCCESS and the completion is never called.
  if (::connect(descripteur, reinterpret_cast<const sockaddr*>(ADistante.Octets.data()),
                LongueurAdresseSocket(ADistante)) == 0) {
    ACanal = service.Ajouter(std::move(canal));
    return ERROR_SUCCESS;
  }
  if (errno != EINPROGRESS) return CodeErrnoCanal();
  canal->FinOuverture.emplace(std::move(ATerminaison));
  // Set before the wait is armed, as its handler drops a channel that is no longer connecting.
  canal->Connexion = true;
  ACanal = service.Ajouter(std::move(canal));
  service.ArmerConnexion(ACanal);
  return ERROR_IO_PENDING;
}

int32_t LireCanal(TBoucleEvenements& ABoucle, THandleCanal ACanal, uint8_t* ATampon, uint32_t ATaille,
                  TTerminaisonCanal ATerminaison) {
  TServiceCanauxES& service = ServiceCanaux(ABoucle);
  THandleCanalES* canal = service.Trouver(ACanal);
  if (canal == nullptr || canal->Genre != GenreHandleCanal::Canal || !canal->Descripteur.is_open())
    return ERROR_INVALID_HANDLE;
  // One read at a time: a second would overwrite the buffer and completion of the first.
  if (canal->Lecture) return ERROR_INVALID_PARAMETER;
  canal->Lecture.emplace(TLectureCanal{ATampon, ATaille, std::move(ATerminaison)});
  // The rest of a message goes before the socket, or the pieces would be out of order. Annuler
  // leaves this rest in place, so it also survives a cancelled read.
  if (canal->PositionMessage < canal->MessageEnCours.size()) {
    // The rest of a message already received.
    asio::post(service.Contexte(), [&service, ACanal] {
      THandleCanalES* trouve = service.Trouver(ACanal);
      // Tested again because the channel may have been closed, or the read cancelled, before this
      // turn of the loop.
      if (trouve != nullptr && trouve->Lecture && !trouve->AttenteLecture) service.LivrerMorceauMessage(*trouve);
    });
    return ERROR_IO_PENDING;
  }
  service.ArmerLecture(ACanal);
  return ERROR_IO_PENDING;
}

int32_t EcrireCanal(TBoucleEvenements& ABoucle, THandleCanal ACanal, const uint8_t* ADonnees, uint32_t ATaille,
                    TTerminaisonCanal ATerminaison) {
  TServiceCanauxES& service = ServiceCanaux(ABoucle);
  THandleCanalES* canal = service.Trouver(ACanal);
  if (canal == nullptr || canal->Genre != GenreHandleCanal::Canal || !canal->Descripteur.is_open())
    return ERROR_INVALID_HANDLE;
  // Nothing queued before it: what the socket takes now goes at once, on the
  // thread that asks (the loop's), without a turn of the loop first.
  const bool aussitot = canal->Ecritures.empty() && !canal->AttenteEcriture && !canal->Connexion;
  // Queued even when it is sent at once: Ecrire works on the front of the queue, and what the
  // socket does not take is already in its place.
  canal->Ecritures.push_back(TEcritureCanal{ADonnees, ATaille, 0, std::move(ATerminaison)});
  if (aussitot)
    service.Ecrire(ACanal, true);
  else
    service.ArmerEcriture(ACanal);
  return ERROR_IO_PENDING;
}

// The handle stays open and new operations may be started on it. The completions are posted, so
// they run after this call has returned.
int32_t AnnulerESCanal(TBoucleEvenements& ABoucle, THandleCanal ACanal) {
  TServiceCanauxES& service = ServiceCanaux(ABoucle);
  THandleCanalES* canal = service.Trouver(ACanal);
  if (canal == nullptr) return ERROR_INVALID_HANDLE;
  service.Annuler(ACanal, *canal);
  return ERROR_SUCCESS;
}

int32_t FermerHandleCanal(TBoucleEvenements& ABoucle, THandleCanal ACanal) {
  TServiceCanauxES& service = ServiceCanaux(ABoucle);
  THandleCanalES* canal = service.Trouver(ACanal);
  if (canal == nullptr) return ERROR_INVALID_HANDLE;
  // The listener's waiting channels end with it.
  const std::deque<THandleCanal> instances = std::move(canal->Instances);
  // Emptied before Annuler, which would otherwise arm the listener again for the channels still in
  // its queue.
  canal->Instances.clear();
  service.Annuler(ACanal, *canal);
  for (const THandleCanal instance : instances) {
    if (THandleCanalES* attente = service.Trouver(instance)) {
      // Cleared first, so that Annuler does not look for the listener. The channel itself stays in
      // the table, and its owner still has to close it.
      attente->Ecoute = kAucunCanal;
      service.Annuler(instance, *attente);
    }
  }
  std::unique_ptr<THandleCanalES> ferme = service.Enlever(ACanal);
  // The lock is still held by ferme until the end of the function, so the file removed here cannot
  // be that of a new listener of the same name.
  if (!ferme->CheminSocket.empty()) ::unlink(ferme->CheminSocket.c_str());
  int32_t code = ERROR_SUCCESS;
  // Closed here rather than in the destructor so that a failure reaches the caller; a channel that
  // never got its client has nothing to close.
  if (ferme->Descripteur.is_open()) {
    boost::system::error_code erreur;
    ferme->Descripteur.close(erreur);
    if (erreur) code = CodeDepuisErrno(erreur.value());
  }
  return code;
}

int32_t AdressesCanal(TBoucleEvenements& ABoucle, THandleCanal ACanal, TAdresseSocket& ALocale,
                      TAdresseSocket& ADistante) {
  THandleCanalES* canal = ServiceCanaux(ABoucle).Trouver(ACanal);
  if (canal == nullptr || !canal->Descripteur.is_open()) return ERROR_INVALID_HANDLE;
  ALocale = TAdresseSocket{};
  ADistante = TAdresseSocket{};
  socklen_t longueur = sizeof(ALocale.Octets);
  if (::getsockname(canal->Descripteur.native_handle(), reinterpret_cast<sockaddr*>(ALocale.Octets.data()),
                    &longueur) != 0)
    return CodeErrnoCanal();
  // getsockname changed the length to what it wrote, so it is set again to the whole buffer.
  longueur = sizeof(ADistante.Octets);
  // Fails on a listener or a socket not yet connected; ALocale is filled by then although the call
  // answers an error.
  if (::getpeername(canal->Descripteur.native_handle(), reinterpret_cast<sockaddr*>(ADistante.Octets.data()),
                    &longueur) != 0)
    return CodeErrnoCanal();
  return ERROR_SUCCESS;
}

// Works for listeners too, which have no peer: after listening on port 0, this gives the port the
// kernel chose.
int32_t AdresseLocaleCanal(TBoucleEvenements& ABoucle, THandleCanal ACanal, TAdresseSocket& ALocale) {
  THandleCanalES* canal = ServiceCanaux(ABoucle).Trouver(ACanal);
  if (canal == nullptr || !canal->Descripteur.is_open()) return ERROR_INVALID_HANDLE;
  // Filled aside, so that ALocale keeps its value when the call fails.
  TAdresseSocket locale;
  socklen_t longueur = sizeof(locale.Octets);
  if (::getsockname(canal->Descripteur.native_handle(), reinterpret_cast<sockaddr*>(locale.Octets.data()),
                    &longueur) != 0)
    return CodeErrnoCanal();
  ALocale = locale;
  return ERROR_SUCCESS;
}

// Counts listeners, channels waiting for a client and connected ones alike, until
// FermerHandleCanal takes them out.
size_t NombreHandlesCanaux(TBoucleEvenements& ABoucle) { return ServiceCanaux(ABoucle).Nombre(); }

}  // namespace ql::platform
