#include "platform/systeme/MessagesFenetre.h"

#include <dirent.h>
#include <errno.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/asio/posix/stream_descriptor.hpp>

#include "platform/base/ErreurPlateforme.h"
#include "platform/boucle/BoucleEvenementsAsio.h"
#include "platform/boucle/VerificateurSequence.h"
#include "platform/fichiers/Descripteur.h"
#include "platform/fichiers/VerrouFichier.h"
#include "platform/systeme/Processus.h"
#include "platform/texte/MappageTexte.h"

namespace ql::platform {

namespace asio = boost::asio;

namespace {

constexpr char kOperationCreerDossier[] = "CreateDirectory";
constexpr char kOperationDiffuser[] = "BroadcastSystemMessage";
constexpr char kOperationRecepteur[] = "CreateWindowEx";

// The receivers' sockets: "fenetre-<pid>-<number>".
constexpr char kPrefixeSocketRecepteur[] = "fenetre-";
// The receivers a broadcast serves at most: the folder is the product's own,
// but a leftover crowd of sockets must not make a broadcast endless.
constexpr size_t kNombreMaxRecepteurs = 1024;
// Datagrams read in one turn of the loop before it serves other work.
constexpr int kDatagrammesParTour = 64;

constexpr char kMarqueDatagramme[4] = {'Q', 'L', 'M', 'F'};
constexpr size_t kTailleEnTeteDatagramme = 4 + 4 + 8 + 8 + 2;
constexpr size_t kTailleMaxDatagramme = kTailleEnTeteDatagramme + 2 * kLongueurMaxNomMessage;

// ---- Names and numbers

// The registered form of a name: lower-cased in the invariant locale, within
// the length a name may have.
std::optional<std::u16string> NomMessageCanonique(std::u16string_view ANom) {
  if (ANom.empty() || ANom.size() > kLongueurMaxNomMessage) return std::nullopt;
  std::u16string nom;
  if (MinusculesInvariantes(ANom, nom) != 0 || nom.empty() || nom.size() > kLongueurMaxNomMessage)
    return std::nullopt;
  return nom;
}

// FNV-1a over the UTF-16 code units, folded into the registered range.
uint32_t NumeroNomCanonique(std::u16string_view ANom) {
  uint32_t empreinte = 2166136261u;
  for (char16_t c : ANom) {
    empreinte ^= c;
    empreinte *= 16777619u;
  }
  return kPremierMessageEnregistre + empreinte % (kDernierMessageEnregistre - kPremierMessageEnregistre + 1);
}

// The names this process registered, by number. Any thread; never destroyed,
// as receivers may look names up until the process ends.
struct TMessagesEnregistres {
  std::mutex Verrou;
  std::map<uint32_t, std::vector<std::u16string>> NomsParNumero;
};

TMessagesEnregistres& MessagesEnregistres() {
  static TMessagesEnregistres* const table = new TMessagesEnregistres;
  return *table;
}

std::vector<std::u16string> NomsEnregistres(uint32_t ANumero) {
  TMessagesEnregistres& table = MessagesEnregistres();
  std::lock_guard verrou(table.Verrou);
  const auto trouve = table.NomsParNumero.find(ANumero);
  return trouve == table.NomsParNumero.end() ? std::vector<std::u16string>() : trouve->second;
}

bool EstNomEnregistre(const std::u16string& ANom, uint32_t ANumero) {
  TMessagesEnregistres& table = MessagesEnregistres();
  std::lock_guard verrou(table.Verrou);
  const auto trouve = table.NomsParNumero.find(ANumero);
  if (trouve == table.NomsParNumero.end()) return false;
  for (const std::u16string& nom : trouve->second) {
    if (nom == ANom) return true;
  }
  return false;
}

// ---- The runtime folder

std::string CheminDossierExecutionProduit() {
  const std::optional<std::string> variable = VariableEnvironnement(kVariableDossierExecutionProduit);
  if (variable && !variable->empty() && (*variable)[0] == '/') return *variable;
  static constexpr char kDossierService[] = "/run/castellan";
  struct stat etat {};
  if (::lstat(kDossierService, &etat) == 0) return kDossierService;
  return DossierExecutionUtilisateur() + "/castellan";
}

// A runtime folder is used only when it is a real folder of this user, of
// root or of the product's group, closed to the other users, and sticky when
// its group may write in it: without the sticky bit, a member of the group
// could rename the pipe folder, or another's socket, and put its own in its
// place. A folder of this user's that lacks the bit (made by an older
// service unit) gets it. Answers the folder's owner.
uid_t VerifierDossierExecutionProduit(const std::string& ADossier, const char* AOperation) {
  struct stat etat {};
  if (::lstat(ADossier.c_str(), &etat) != 0) LeverDerniereErreur(AOperation);
  const std::optional<gid_t> groupe = GroupeProduit();
  const bool proprietaireAdmis =
      etat.st_uid == ::geteuid() || etat.st_uid == 0 || (groupe && etat.st_gid == *groupe);
  if (!S_ISDIR(etat.st_mode) || (etat.st_mode & S_IRWXO) != 0 || !proprietaireAdmis)
    throw ErreurPlateforme(AOperation, ERROR_ACCESS_DENIED);
  if ((etat.st_mode & S_IWGRP) != 0 && (etat.st_mode & S_ISVTX) == 0) {
    if (etat.st_uid != ::geteuid() || ::chmod(ADossier.c_str(), (etat.st_mode & 07777) | S_ISVTX) != 0)
      throw ErreurPlateforme(AOperation, ERROR_ACCESS_DENIED);
  }
  return etat.st_uid;
}

std::optional<TDossierExecutionProduit> OuvrirDossierExecutionProduit(bool ACreer, const char* AOperation) {
  const std::string dossier = CheminDossierExecutionProduit();
  if (ACreer) {
    if (::mkdir(dossier.c_str(), 0770) == 0) {
      // The product's group first (a change of group may clear the set-group
      // bit), then the mode the creation mask may have narrowed. Without that
      // group the folder keeps this user's: its own processes still meet.
      if (const std::optional<gid_t> groupe = GroupeProduit()) (void)::chown(dossier.c_str(), -1, *groupe);
      if (::chmod(dossier.c_str(), 03770) != 0) LeverDerniereErreur(AOperation);
    } else if (errno != EEXIST) {
      LeverDerniereErreur(AOperation);
    }
  } else {
    struct stat etat {};
    if (::lstat(dossier.c_str(), &etat) != 0) {
      if (errno == ENOENT) return std::nullopt;
      LeverDerniereErreur(AOperation);
    }
  }
  const uid_t proprietaire = VerifierDossierExecutionProduit(dossier, AOperation);
  return TDossierExecutionProduit{dossier, proprietaire};
}

bool AdresseSocket(const std::string& AChemin, sockaddr_un& AAdresse) {
  if (AChemin.size() >= sizeof(AAdresse.sun_path)) return false;
  std::memset(&AAdresse, 0, sizeof AAdresse);
  AAdresse.sun_family = AF_UNIX;
  std::memcpy(AAdresse.sun_path, AChemin.data(), AChemin.size());
  return true;
}

// The sockets of the receivers of the other processes in the folder.
std::vector<std::string> SocketsAutresRecepteurs(const std::string& ADossier) {
  std::vector<std::string> sockets;
  DIR* const flux = ::opendir(ADossier.c_str());
  if (flux == nullptr) {
    if (errno == ENOENT) return sockets;
    LeverDerniereErreur(kOperationDiffuser);
  }
  const std::string prefixeCeProcessus = kPrefixeSocketRecepteur + std::to_string(::getpid()) + "-";
  while (sockets.size() < kNombreMaxRecepteurs) {
    const dirent* entree = ::readdir(flux);
    if (entree == nullptr) break;
    if (entree->d_type != DT_SOCK && entree->d_type != DT_UNKNOWN) continue;
    const std::string_view nom(entree->d_name);
    if (!nom.starts_with(kPrefixeSocketRecepteur) || nom.starts_with(prefixeCeProcessus)) continue;
    sockets.push_back(ADossier + "/" + std::string(nom));
  }
  ::closedir(flux);
  return sockets;
}

// ---- The wire form

void EcrireLE(std::string& ADestination, uint64_t AValeur, int ATaille) {
  for (int i = 0; i < ATaille; ++i) ADestination += static_cast<char>((AValeur >> (8 * i)) & 0xFF);
}

uint64_t LireLE(const uint8_t* AOctets, int ATaille) {
  uint64_t valeur = 0;
  for (int i = ATaille - 1; i >= 0; --i) valeur = (valeur << 8) | AOctets[i];
  return valeur;
}

// A descriptor closed with its holder.
class TSocketMessagesFenetre {
 public:
  explicit TSocketMessagesFenetre(int ADescripteur) : FDescripteur(ADescripteur) {}
  ~TSocketMessagesFenetre() { FermerDescripteur(FDescripteur); }
  TSocketMessagesFenetre(const TSocketMessagesFenetre&) = delete;
  TSocketMessagesFenetre& operator=(const TSocketMessagesFenetre&) = delete;
  int Descripteur() const { return FDescripteur; }
  int Liberer() { return std::exchange(FDescripteur, -1); }

 private:
  int FDescripteur;
};

}  // namespace

uint32_t EnregistrerMessageFenetre(std::u16string_view ANom) {
  std::optional<std::u16string> nom = NomMessageCanonique(ANom);
  if (!nom) return 0;
  const uint32_t numero = NumeroNomCanonique(*nom);
  TMessagesEnregistres& table = MessagesEnregistres();
  std::lock_guard verrou(table.Verrou);
  std::vector<std::u16string>& noms = table.NomsParNumero[numero];
  bool connu = false;
  for (const std::u16string& n : noms) connu = connu || n == *nom;
  if (!connu) noms.push_back(std::move(*nom));
  return numero;
}

uint32_t NumeroMessageFenetre(std::u16string_view ANom) {
  const std::optional<std::u16string> nom = NomMessageCanonique(ANom);
  return nom ? NumeroNomCanonique(*nom) : 0;
}

std::optional<std::string> DossierExecutionProduit(bool ACreer) {
  std::optional<TDossierExecutionProduit> dossier = OuvrirDossierExecutionProduit(ACreer, kOperationCreerDossier);
  if (!dossier) return std::nullopt;
  return std::move(dossier->Chemin);
}

std::optional<TDossierExecutionProduit> DossierEtProprietaireExecutionProduit(bool ACreer) {
  return OuvrirDossierExecutionProduit(ACreer, kOperationCreerDossier);
}

std::optional<std::string> EncoderMessageFenetre(const TMessageFenetre& AMessage) {
  if (AMessage.Nom.empty() || AMessage.Nom.size() > kLongueurMaxNomMessage) return std::nullopt;
  std::string octets(kMarqueDatagramme, sizeof kMarqueDatagramme);
  octets.reserve(kTailleEnTeteDatagramme + 2 * AMessage.Nom.size());
  EcrireLE(octets, AMessage.Message, 4);
  EcrireLE(octets, AMessage.WParam, 8);
  EcrireLE(octets, static_cast<uint64_t>(AMessage.LParam), 8);
  EcrireLE(octets, AMessage.Nom.size(), 2);
  for (char16_t c : AMessage.Nom) EcrireLE(octets, c, 2);
  return octets;
}

std::optional<TMessageFenetre> DecoderMessageFenetre(const void* AOctets, size_t ATaille) {
  const auto* octets = static_cast<const uint8_t*>(AOctets);
  if (ATaille < kTailleEnTeteDatagramme || std::memcmp(octets, kMarqueDatagramme, sizeof kMarqueDatagramme) != 0)
    return std::nullopt;
  const size_t longueur = static_cast<size_t>(LireLE(octets + 24, 2));
  // The name's length is checked against the bytes there are before any
  // of them is read.
  if (longueur == 0 || longueur > kLongueurMaxNomMessage || ATaille != kTailleEnTeteDatagramme + 2 * longueur)
    return std::nullopt;
  TMessageFenetre message;
  message.Message = static_cast<uint32_t>(LireLE(octets + 4, 4));
  message.WParam = LireLE(octets + 8, 8);
  message.LParam = static_cast<int64_t>(LireLE(octets + 16, 8));
  message.Nom.resize(longueur);
  for (size_t i = 0; i < longueur; ++i)
    message.Nom[i] = static_cast<char16_t>(LireLE(octets + kTailleEnTeteDatagramme + 2 * i, 2));
  return message;
}

size_t DiffuserMessageFenetre(uint32_t AMessage, uint64_t AWParam, int64_t ALParam) {
  const std::vector<std::u16string> noms = NomsEnregistres(AMessage);
  if (noms.empty()) return 0;
  const std::optional<TDossierExecutionProduit> dossier = OuvrirDossierExecutionProduit(false, kOperationDiffuser);
  if (!dossier) return 0;
  const std::vector<std::string> sockets = SocketsAutresRecepteurs(dossier->Chemin);
  if (sockets.empty()) return 0;
  const TSocketMessagesFenetre emission(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (emission.Descripteur() < 0) LeverDerniereErreur(kOperationDiffuser);
  size_t postes = 0;
  for (const std::u16string& nom : noms) {
    const std::optional<std::string> datagramme = EncoderMessageFenetre({nom, AMessage, AWParam, ALParam});
    if (!datagramme) continue;
    for (const std::string& chemin : sockets) {
      sockaddr_un adresse;
      if (!AdresseSocket(chemin, adresse)) continue;
      // Never waits: a receiver whose queue is full, or whose process has
      // gone without removing its socket, misses the message.
      const ssize_t envoye =
          ::sendto(emission.Descripteur(), datagramme->data(), datagramme->size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                   reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse);
      if (envoye == static_cast<ssize_t>(datagramme->size())) ++postes;
    }
  }
  return postes;
}

TEmetteurMessageFenetre TEmetteurMessageFenetre::CeProcessus() {
  return {static_cast<uint32_t>(::geteuid()), static_cast<int32_t>(::getpid())};
}

// ---- The receiver

struct TRecepteurMessagesFenetre::TEtat : std::enable_shared_from_this<TEtat> {
  TEtat(TBoucleEvenements& ABoucle, TGestion AGestion)
      : Boucle(ABoucle), Socket(ContexteAsio(ABoucle)), Gestion(std::move(AGestion)) {}

  TBoucleEvenements& Boucle;
  asio::posix::stream_descriptor Socket;
  // Kept until the last delivery posted has run, even once the receiver
  // has gone: a handler may destroy its own receiver.
  const TGestion Gestion;
  std::string Chemin;
  std::unordered_set<uint32_t> Autorises;
  const uint32_t Utilisateur = ::geteuid();
  bool Ouvert = true;
  QL_VERIFICATEUR_SEQUENCE(Sequence);

  void Attendre() {
    Socket.async_wait(asio::posix::stream_descriptor::wait_read,
                      [etat = shared_from_this()](const boost::system::error_code& AErreur) {
                        if (AErreur || !etat->Ouvert) return;
                        etat->LireDatagrammes();
                        etat->Attendre();
                      });
  }

  void LireDatagrammes() {
    // One byte more than the longest datagram tells a longer one apart.
    uint8_t tampon[kTailleMaxDatagramme + 1];
    alignas(cmsghdr) char controle[CMSG_SPACE(sizeof(ucred))];
    for (int i = 0; i < kDatagrammesParTour; ++i) {
      iovec morceau{tampon, sizeof tampon};
      msghdr entete{};
      entete.msg_iov = &morceau;
      entete.msg_iovlen = 1;
      entete.msg_control = controle;
      entete.msg_controllen = sizeof controle;
      const ssize_t lu = ::recvmsg(Socket.native_handle(), &entete, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
      if (lu < 0) {
        if (errno == EINTR) continue;
        return;  // nothing more for now (EAGAIN), or a fault the next wait sees again
      }
      if ((entete.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) continue;
      // Without the kernel's word on the sender, nothing is delivered.
      const cmsghdr* donnees = CMSG_FIRSTHDR(&entete);
      if (donnees == nullptr || donnees->cmsg_level != SOL_SOCKET || donnees->cmsg_type != SCM_CREDENTIALS ||
          donnees->cmsg_len != CMSG_LEN(sizeof(ucred)))
        continue;
      ucred identite;
      std::memcpy(&identite, CMSG_DATA(donnees), sizeof identite);
      Traiter(tampon, static_cast<size_t>(lu), {identite.uid, identite.pid});
    }
  }

  void Traiter(const void* AOctets, size_t ATaille, const TEmetteurMessageFenetre& AEmetteur) {
    QL_VERIFIER_SEQUENCE(Sequence);
    if (!Ouvert) return;
    std::optional<TMessageFenetre> message = DecoderMessageFenetre(AOctets, ATaille);
    if (!message || !EstNomEnregistre(message->Nom, message->Message)) return;
    if (AEmetteur.Utilisateur != Utilisateur && !Autorises.contains(message->Message)) return;
    Boucle.Poster([etat = shared_from_this(), numero = message->Message, w = message->WParam, l = message->LParam] {
      if (etat->Ouvert) etat->Gestion(numero, w, l);
    });
  }
};

TRecepteurMessagesFenetre::TRecepteurMessagesFenetre(TBoucleEvenements& ABoucle, TGestion AGestion)
    : FEtat(std::make_shared<TEtat>(ABoucle, std::move(AGestion))) {
  QL_VERIFIER_SEQUENCE(FEtat->Sequence);
  static std::atomic<uint64_t> GNumeroRecepteur{0};
  const std::string dossier = OuvrirDossierExecutionProduit(true, kOperationRecepteur)->Chemin;
  const std::string chemin = dossier + "/" + kPrefixeSocketRecepteur + std::to_string(::getpid()) + "-" +
                             std::to_string(++GNumeroRecepteur);
  sockaddr_un adresse;
  if (!AdresseSocket(chemin, adresse)) throw ErreurPlateforme(kOperationRecepteur, ERROR_FILENAME_EXCED_RANGE);
  TSocketMessagesFenetre socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.Descripteur() < 0) LeverDerniereErreur(kOperationRecepteur);
  const int avecIdentite = 1;
  if (::setsockopt(socket.Descripteur(), SOL_SOCKET, SO_PASSCRED, &avecIdentite, sizeof avecIdentite) != 0)
    LeverDerniereErreur(kOperationRecepteur);
  // A socket of this name was left by an ended process that had this
  // process's number.
  ::unlink(chemin.c_str());
  if (::bind(socket.Descripteur(), reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) != 0)
    LeverDerniereErreur(kOperationRecepteur);
  FEtat->Chemin = chemin;
  // Inside a folder closed to others, the socket is open to the folder's
  // group only: the set-group bit gave it that group, unless the folder was
  // made without it.
  struct stat etatDossier {};
  if (::stat(dossier.c_str(), &etatDossier) == 0) (void)::chown(chemin.c_str(), -1, etatDossier.st_gid);
  if (::chmod(chemin.c_str(), 0660) != 0) {
    const int erreur = errno;
    ::unlink(chemin.c_str());
    throw ErreurPlateforme(kOperationRecepteur, CodeDepuisErrno(erreur));
  }
  FEtat->Socket.assign(socket.Liberer());
  FEtat->Attendre();
}

TRecepteurMessagesFenetre::~TRecepteurMessagesFenetre() {
  QL_VERIFIER_SEQUENCE(FEtat->Sequence);
  FEtat->Ouvert = false;
  boost::system::error_code ignoree;
  FEtat->Socket.close(ignoree);  // the pending wait ends as aborted
  ::unlink(FEtat->Chemin.c_str());
}

void TRecepteurMessagesFenetre::Autoriser(uint32_t AMessage) {
  QL_VERIFIER_SEQUENCE(FEtat->Sequence);
  if (AMessage != 0) FEtat->Autorises.insert(AMessage);
}

void TRecepteurMessagesFenetre::TraiterDatagramme(const void* AOctets, size_t ATaille,
                                                  const TEmetteurMessageFenetre& AEmetteur) {
  FEtat->Traiter(AOctets, ATaille, AEmetteur);
}

const std::string& TRecepteurMessagesFenetre::Chemin() const { return FEtat->Chemin; }

}  // namespace ql::platform
