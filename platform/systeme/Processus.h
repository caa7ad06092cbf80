// What the running process knows about itself and its surroundings: where its
// executable lies, its environment, its current and temporary folders, and
// whether a name exists on disk. Paths are the system's native UTF-8 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ql::platform {

// The full path of the running executable, links resolved by the kernel.
// Raises ErreurPlateforme when the kernel cannot tell it.
std::string CheminExecutable();

// The process's current folder, without trailing separator (except "/").
// Raises ErreurPlateforme when it cannot be read (removed folder...).
std::string DossierCourant();

// The value of an environment variable; nothing when it is not defined (a
// name holding '=' or a null character is never defined).
std::optional<std::string> VariableEnvironnement(const std::string& ANom);

// True when the path names an existing file or folder, links followed (a
// dangling link does not exist).
bool CheminExiste(const std::string& AChemin);

// The folder for temporary files: $TMPDIR when set and not empty, else
// "/tmp"; returned as written, with no check that it exists.
std::string DossierTemporaire();

// The login session of the process, as the kernel numbers it
// (/proc/self/sessionid; 4294967295 for a process outside any login
// session). Raises ErreurPlateforme ("ProcessIdToSessionId") when it cannot
// be read.
uint32_t NumeroSessionProcessus();
// The session number read from AFichier, a file in the kernel's form (a
// decimal number, with or without a line end); NumeroSessionProcessus reads
// the kernel's own. Raises as NumeroSessionProcessus, with
// ERROR_INVALID_PARAMETER for a content of another form.
uint32_t LireNumeroSession(const std::string& AFichier);

// The identifier of the running process.
uint32_t IdentifiantProcessusCourant();

// True when the process runs with the effective user 0, which holds the
// machine's administrative rights.
bool ProcessusSuperUtilisateur();

// Whether process APid can be signalled (kill with signal 0): true when it
// can, false when no such process exists, else raises ErreurPlateforme
// ("kill"; ERROR_ACCESS_DENIED for a process of another user). An
// identifier of 0 or above the largest process number, which kill would
// read as a process group, raises ERROR_INVALID_PARAMETER without signalling.
bool ProcessusSignalable(uint32_t APid);

// True when a debugger traces the process (a non-zero TracerPid in
// /proc/self/status); false when that cannot be read.
bool ProcessusSousDebogueur();
// Stops in the debugger: raises SIGTRAP in the calling thread (without a
// debugger, the process ends by that signal).
void PointArretDebogueur();

// The identifiers of the running processes (the numbered entries of /proc;
// threads are not listed). Raises ErreurPlateforme when /proc cannot be read.
std::vector<uint32_t> IdentifiantsProcessus();

// The executable file of process APid (the target of /proc/<pid>/exe);
// nothing when it cannot be read (a process of another user, a process that
// ended, a kernel thread).
std::optional<std::string> CheminExecutableProcessus(uint32_t APid);

// Waits at most ADelaiMs for process APid to end (to be gone or a zombie);
// true when it has ended.
bool AttendreFinProcessus(uint32_t APid, uint32_t ADelaiMs);

// Ends process APid at once (SIGKILL). Raises ErreurPlateforme ("kill") as
// ProcessusSignalable; a process already gone is not an error.
void TuerProcessus(uint32_t APid);

// The login name of the process's effective user; raises ErreurPlateforme
// ("getpwuid_r") when the user database does not know it.
std::string NomConnexion();
// The machine's host name; raises ErreurPlateforme ("gethostname").
std::string NomHote();

// The running kernel: its name ("Linux"), release ("6.1.0-18-amd64") and
// machine ("x86_64"). Raises ErreurPlateforme ("uname").
struct TInfosNoyau {
  std::string Systeme;
  std::string Version;
  std::string Machine;
};
TInfosNoyau InfosNoyau();

// The value of field AChamp of an os-release file (AFichier, by default
// /etc/os-release), its quotes removed; nothing when the file or the field
// is missing, or when the file is not a regular one (a FIFO is never waited
// on). Only the file's first 64 KiB are read.
std::optional<std::string> ChampOsRelease(const std::string& AChamp, const std::string& AFichier = "/etc/os-release");

}  // namespace ql::platform
