// Folders and file entries: creating a folder with its parents, listing a
// folder, deleting a file, and telling whether a path still names the same
// file. Paths are the system's native UTF-8 bytes. Failures raise
// ErreurPlateforme with the operation's name and the mapped error code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ql::platform {

// Creates the folder and every missing parent. Folders created here get mode
// 0700 (the service user's own); existing ones are left as they are. An
// existing folder is success; a name that exists as something else, or a
// parent that cannot be made, raises ErreurPlateforme("CreateDirectory").
void CreerDossierEtParents(const std::string& AChemin);

// True when the path names an existing folder (links followed).
bool EstDossier(const std::string& AChemin);

// 0 when this process may create and delete entries in the folder (write
// and search rights, a file system mounted for writing); else the code of
// the refusal (ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT, ERROR_PATH_NOT_FOUND...).
[[nodiscard]] int32_t CodeEcritureDossier(const std::string& ADossier);

// True when the path names an existing regular file (links followed): not a
// folder, a FIFO, a socket or a device.
bool EstFichierOrdinaire(const std::string& AChemin);

// True when the path names an existing file whose owner may not write it (no
// owner's write bit, links followed), as a read-only attribute; false when
// it names nothing.
bool EstEnLectureSeule(const std::string& AChemin);

// One entry of a folder, as a listing gives it.
struct TEntreeDossier {
  std::string Nom;                // the name alone, without the folder
  bool EstDossier = false;        // links followed
  bool EstLien = false;           // the entry itself is a symbolic link
  bool EstSpecial = false;        // neither a regular file nor a folder (a FIFO, a socket, a device), links followed
  int64_t Taille = 0;             // bytes (0 for a folder)
  uint64_t DerniereEcriture = 0;  // file time: 100 ns intervals since 1601-01-01 UTC
};

// The entries of a folder, "." and ".." left out, in the system's order. An
// entry that vanishes while being read is skipped. A folder that cannot be
// read raises ErreurPlateforme("FindFirstFile").
std::vector<TEntreeDossier> ListerDossier(const std::string& ADossier);

// Deletes a file (not a folder); raises ErreurPlateforme("DeleteFile").
void SupprimerFichier(const std::string& AChemin);

// Gives a file another name, replacing a file that has it; raises
// ErreurPlateforme("MoveFile").
void RenommerFichier(const std::string& AAncien, const std::string& ANouveau);

// Gives a file a second name (a hard link), replacing a file that has it;
// raises ErreurPlateforme("CreateHardLink").
void LierFichier(const std::string& AExistant, const std::string& ANouveau);

// Removes an empty folder; raises ErreurPlateforme("RemoveDirectory").
void SupprimerDossierVide(const std::string& AChemin);

// Gives the owner back the right to read and write the file (and to list a
// folder), as clearing a read-only attribute does; a link is left as it is.
// Raises ErreurPlateforme("SetFileAttributes").
void RendreModifiable(const std::string& AChemin);

// What makes a file itself, whatever its name: its device and inode.
struct TIdentiteFichier {
  uint64_t Peripherique = 0;
  uint64_t Inode = 0;

  friend bool operator==(const TIdentiteFichier&, const TIdentiteFichier&) = default;
};

// The identity of the file a path names now (links followed); nothing when
// the path names nothing. Lets a writer that keeps a file open see that it was
// removed or replaced under it.
std::optional<TIdentiteFichier> IdentiteFichier(const std::string& AChemin);

// The real path of an absolute path whose "." and ".." are already removed:
// the real path (every link resolved) of its longest existing prefix, then
// the rest of its names as they stand, which name nothing yet (nor can,
// when the prefix is a file). Nothing when the path is not absolute or a
// prefix exists but cannot be resolved (a dangling link, a loop of links, no
// access): a name whose target is unknown never passes as a plain name.
std::optional<std::string> CheminReelPrefixeExistant(const std::string& AChemin);

}  // namespace ql::platform
