/*
 * Answers questions about the running process, other processes and the system, from system calls
 * and the text files of /proc, and can kill a process or wait for its end. Most functions stand
 * alone and keep no state between calls. Failures take two forms: an ErreurPlateforme naming the
 * operation, or an empty or false result where absence is an ordinary answer. Process ids are
 * checked before they reach kill, and text from the kernel is checked or searched before it is
 * used.
 */
#include "platform/systeme/Processus.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/Descripteur.h"
#include "platform/fichiers/Fichier.h"

namespace ql::platform {

std::string CheminExecutable() {
  // readlink does not tell the length it needed: grow until the name fits.
  std::vector<char> tampon(256);
  for (;;) {
    const ssize_t lu = readlink("/proc/self/exe", tampon.data(), tampon.size());
    if (lu < 0) LeverDerniereErreur("readlink");
    // A full buffer may hold a cut name, so 256 bytes read into 256 lead to another round with
    // 512. readlink adds no final null, hence the explicit length.
    if (static_cast<size_t>(lu) < tampon.size()) return std::string(tampon.data(), static_cast<size_t>(lu));
    tampon.resize(tampon.size() * 2);
  }
}

std::string DossierCourant() {
  std::vector<char> tampon(256);
  for (;;) {
    if (getcwd(tampon.data(), tampon.size()) != nullptr) return std::string(tampon.data());
    // ERANGE alone means that the buffer is too small; any other error would come back at every
    // round.
    if (errno != ERANGE) LeverDerniereErreur("getcwd");
    tampon.resize(tampon.size() * 2);
  }
}

std::optional<std::string> VariableEnvironnement(const std::string& ANom) {
  // The length 2 is needed for the null to be part of the searched set; without it the string
  // would stop after '='.
  if (ANom.empty() || ANom.find_first_of(std::string("=\0", 2)) != std::string::npos) return std::nullopt;
  const char* valeur = std::getenv(ANom.c_str());
  // An unset variable gives nothing, a variable set to nothing gives an empty string.
  if (valeur == nullptr) return std::nullopt;
  return std::string(valeur);
}

bool CheminExiste(const std::string& AChemin) {
  // A null character would cut the name short and test another one.
  if (AChemin.empty() || AChemin.find('\0') != std::string::npos) return false;
  struct stat etat;
  // Follows links, so a link to a missing target does not exist here; neither does a path that
  // stat may not reach.
  return stat(AChemin.c_str(), &etat) == 0;
}

std::string DossierTemporaire() {
  const std::optional<std::string> tmpdir = VariableEnvironnement("TMPDIR");
  if (tmpdir && !tmpdir->empty()) return *tmpdir;
  return "/tmp";
}

// Accepts one unsigned 32-bit decimal number with at most one line end, and nothing else: "3\n"
// gives 3, while an empty file, "3 " or "-1" is refused.
uint32_t LireNumeroSession(const std::string& AFichier) {
  static constexpr char kOperation[] = "ProcessIdToSessionId";
  const int descripteur = ::open(AFichier.c_str(), O_RDONLY | O_CLOEXEC);
  if (descripteur < 0) LeverDerniereErreur(kOperation);
  // Ten digits and a line end at most; one byte more tells a longer content.
  char tampon[12];
  ssize_t lu;
  do {
    lu = ::read(descripteur, tampon, sizeof tampon);
  } while (lu < 0 && errno == EINTR);
  // Kept for the error below, since close may change errno.
  const int erreurLecture = errno;
  ::close(descripteur);
  if (lu < 0) throw ErreurPlateforme(kOperation, CodeDepuisErrno(erreurLecture));
  size_t taille = static_cast<size_t>(lu);
  if (taille > 0 && tampon[taille - 1] == '\n') --taille;
  // Eleven digits without a line end fill 11 bytes and are refused here, so the sum below has ten
  // digits at most and cannot overflow 64 bits.
  if (taille == 0 || taille > 10) throw ErreurPlateforme(kOperation, ERROR_INVALID_PARAMETER);
  uint64_t numero = 0;
  for (size_t i = 0; i < taille; ++i) {
    if (tampon[i] < '0' || tampon[i] > '9') throw ErreurPlateforme(kOperation, ERROR_INVALID_PARAMETER);
    numero = numero * 10 + static_cast<uint64_t>(tampon[i] - '0');
  }
  // Ten digits can still exceed 32 bits: 4294967295 passes, 4294967296 does not.
  if (numero > UINT32_MAX) throw ErreurPlateforme(kOperation, ERROR_INVALID_PARAMETER);
  return static_cast<uint32_t>(numero);
}

uint32_t NumeroSessionProcessus() { return LireNumeroSession("/proc/self/sessionid"); }

uint32_t IdentifiantProcessusCourant() { return static_cast<uint32_t>(::getpid()); }

bool ProcessusSuperUtilisateur() { return ::geteuid() == 0; }

bool ProcessusSignalable(uint32_t APid) {
  // kill reads 0 and negative numbers as process groups: never pass them.
  if (APid == 0 || APid > static_cast<uint32_t>(INT_MAX)) throw ErreurPlateforme("kill", ERROR_INVALID_PARAMETER);
  // Signal 0 sends nothing and only makes the checks. A zombie still counts as present, whereas
  // AttendreFinProcessus takes it as ended. A refusal for lack of rights raises an error.
  if (::kill(static_cast<pid_t>(APid), 0) == 0) return true;
  if (errno == ESRCH) return false;
  LeverDerniereErreur("kill");
}

// A picture of one moment: a listed process may be gone before the caller uses its id.
std::vector<uint32_t> IdentifiantsProcessus() {
  const std::unique_ptr<DIR, int (*)(DIR*)> dossier(::opendir("/proc"), &::closedir);
  if (!dossier) LeverDerniereErreur("opendir");
  std::vector<uint32_t> identifiants;
  while (const dirent* entree = ::readdir(dossier.get())) {
    const std::string nom = entree->d_name;
    // Keeps the entries made of digits alone, which are the processes. The limit of ten characters
    // also keeps stoull from overflowing.
    if (nom.empty() || nom.size() > 10 || nom.find_first_not_of("0123456789") != std::string::npos) continue;
    const uint64_t numero = std::stoull(nom);
    if (numero <= UINT32_MAX) identifiants.push_back(static_cast<uint32_t>(numero));
  }
  return identifiants;
}

std::optional<std::string> CheminExecutableProcessus(uint32_t APid) {
  const std::string lien = "/proc/" + std::to_string(APid) + "/exe";
  std::vector<char> tampon(PATH_MAX + 1);
  const ssize_t lu = ::readlink(lien.c_str(), tampon.data(), tampon.size());
  // Every failure gives nothing, whether the process is gone, has no executable or may not be
  // inspected. A completely filled buffer is refused because the path may be cut.
  if (lu <= 0 || static_cast<size_t>(lu) >= tampon.size()) return std::nullopt;
  return std::string(tampon.data(), static_cast<size_t>(lu));
}

namespace {

// Whether process APid has ended: gone, or a zombie its parent has not
// reaped yet (the state after the command's closing parenthesis).
bool ProcessusFini(uint32_t APid) {
  std::ifstream stat("/proc/" + std::to_string(APid) + "/stat");
  std::string contenu;
  if (!stat || !std::getline(stat, contenu)) return true;
  // The command may itself contain parentheses, so the last one counts: in "42 (a) b) S 1" it is
  // at index 8 and the state S at 10.
  const size_t fin = contenu.rfind(')');
  return fin == std::string::npos || fin + 2 >= contenu.size() || contenu[fin + 2] == 'Z' || contenu[fin + 2] == 'X';
}

}  // namespace

// Polls /proc every 10 ms, which also works for processes that are not children of this one, and
// reaps nothing. The state is read before the clock, so a delay of 0 still recognises a process
// that has ended.
bool AttendreFinProcessus(uint32_t APid, uint32_t ADelaiMs) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ADelaiMs);
  while (!ProcessusFini(APid)) {
    if (std::chrono::steady_clock::now() >= limite) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void TuerProcessus(uint32_t APid) {
  if (APid == 0 || APid > static_cast<uint32_t>(INT_MAX)) throw ErreurPlateforme("kill", ERROR_INVALID_PARAMETER);
  // A process already gone counts as success. The call does not wait for the end;
  // AttendreFinProcessus does.
  if (::kill(static_cast<pid_t>(APid), SIGKILL) != 0 && errno != ESRCH) LeverDerniereErreur("kill");
}

std::string NomConnexion() {
  long taille = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may return -1 when it has no figure to suggest, hence the 4096.
  std::vector<char> tampon(taille > 0 ? static_cast<size_t>(taille) : 4096);
  for (;;) {
    passwd entree;
    passwd* resultat = nullptr;
    const int erreur = ::getpwuid_r(::geteuid(), &entree, tampon.data(), tampon.size(), &resultat);
    // Doubles while the buffer is below 1 MiB; beyond that ERANGE is raised like any other error.
    if (erreur == ERANGE && tampon.size() < 1024 * 1024) {
      tampon.resize(tampon.size() * 2);
      continue;
    }
    if (erreur != 0) throw ErreurPlateforme("getpwuid_r", CodeDepuisErrno(erreur));
    // getpwuid_r reports an unknown user by a null result with error 0, so this needs a test of
    // its own.
    if (resultat == nullptr) throw ErreurPlateforme("getpwuid_r", ERROR_FILE_NOT_FOUND);
    // pw_name points into tampon; the returned string is a copy made before the buffer goes.
    return entree.pw_name;
  }
}

std::string NomHote() {
  // Zero-filled, with the last byte kept out of the call, because gethostname need not add a null
  // when it cuts a name.
  char nom[HOST_NAME_MAX + 1] = {};
  if (::gethostname(nom, sizeof nom - 1) != 0) LeverDerniereErreur("gethostname");
  return nom;
}

bool ProcessusSousDebogueur() {
  std::ifstream statut("/proc/self/status");
  std::string ligne;
  constexpr std::string_view kChampTraceur = "TracerPid:";
  while (std::getline(statut, ligne)) {
    // The field holds the tracer's process id, 0 when there is none; strtoul skips the tab before
    // it. An unreadable file counts as no debugger.
    if (ligne.rfind(kChampTraceur, 0) == 0) return std::strtoul(ligne.c_str() + kChampTraceur.size(), nullptr, 10) != 0;
  }
  return false;
}

// Without a debugger or a handler for it, SIGTRAP ends the process.
void PointArretDebogueur() { (void)::raise(SIGTRAP); }

TInfosNoyau InfosNoyau() {
  utsname noyau;
  if (::uname(&noyau) != 0) LeverDerniereErreur("uname");
  return {noyau.sysname, noyau.release, noyau.machine};
}

// Returns the value of the first line "AChamp=value" within the first 64 KiB. A file that cannot
// be read gives the same empty result as a missing field.
std::optional<std::string> ChampOsRelease(const std::string& AChamp, const std::string& AFichier) {
  constexpr int64_t kTailleMaxOsRelease = 64 * 1024;
  std::string contenu(static_cast<size_t>(kTailleMaxOsRelease), '\0');
  try {
    TFichier fichier(OuvrirFichierOrdinaireLecture(AFichier));
    contenu.resize(static_cast<size_t>(fichier.Lire(contenu.data(), kTailleMaxOsRelease)));
  } catch (const ErreurPlateforme&) {
    return std::nullopt;
  }
  size_t debut = 0;
  while (debut < contenu.size()) {
    size_t fin = contenu.find('\n', debut);
    if (fin == std::string::npos) fin = contenu.size();
    const std::string_view ligne(contenu.data() + debut, fin - debut);
    debut = fin + 1;
    // The '=' must follow the name directly: a search for "ID" passes over "ID_LIKE=abc" and
    // accepts "ID=abc".
    if (!ligne.starts_with(AChamp) || ligne.size() <= AChamp.size() || ligne[AChamp.size()] != '=') continue;
    std::string_view valeur = ligne.substr(AChamp.size() + 1);
    // Removes one pair of equal quotes; the size test keeps a lone quote from being taken as both
    // ends. Backslashes inside the value stay as written.
    if (valeur.size() >= 2 && (valeur.front() == '"' || valeur.front() == '\'') && valeur.back() == valeur.front())
      valeur = valeur.substr(1, valeur.size() - 2);
    return std::string(valeur);
  }
  return std::nullopt;
}

}  // namespace ql::platform
