// What the running process knows about itself and its surroundings: where its
// executable lies, its environment, its current and temporary folders, and
// whether a name exists on disk. Paths are the system's native UTF-8 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

}  // namespace ql::platform
