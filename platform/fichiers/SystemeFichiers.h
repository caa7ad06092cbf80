// What kind of drive holds a path: a fixed local disk, a network share, a
// removable medium. Told from the file system's type (statfs), refined for
// FUSE mounts by their sub-type in the mount table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ql::platform {

enum class GenreLecteur : uint8_t {
  Fixe,      // a local file system (disk, memory, overlay...)
  Distant,   // a network file system (NFS, SMB/CIFS, sshfs, 9p, AFS, Ceph...)
  Amovible,  // a removable medium's file system (CD, DVD)
  Inconnu,   // the path cannot be examined (missing, no access)
};

// The kind of drive of the file system that holds AChemin (links followed).
GenreLecteur GenreLecteurDuChemin(const std::string& AChemin);

// The kind of drive of a file system type (statfs's f_type); for a FUSE
// mount, ASousTypeFuse is the part after "fuse." of its type in the mount
// table ("sshfs"), empty when unknown.
GenreLecteur GenreLecteurDuType(uint64_t ATypeSystemeFichiers, std::string_view ASousTypeFuse);

// The serial number of the file system that holds AChemin (the low 32 bits
// of its statfs identifier); nothing when the path cannot be examined.
std::optional<uint32_t> NumeroSerieVolume(const std::string& AChemin);

// The mount point of the file system that holds AChemin (links followed):
// the highest folder above it on the same device. The path itself when it
// cannot be examined.
std::string PointDeMontage(const std::string& AChemin);

// The mount points of the local disk file systems named by a mount table in
// the form of /proc/self/mounts ("device point type options 0 0" a line), in
// its order, each once: pseudo file systems (proc, sysfs, tmpfs, cgroup...),
// network ones and those of removable media are left out. The octal escapes
// of the table ("\040" for a space) are decoded. At most
// kNombreMaxPointsDeMontage points; lines past that, and malformed lines, are
// skipped.
std::vector<std::string> PointsDeMontageLocauxDeTable(std::string_view ATable);

// The same from the process's own mount table, keeping only the points that
// are folders (a file bind-mounted over another is no drive). Empty when the
// table cannot be read.
std::vector<std::string> PointsDeMontageDisquesLocaux();

inline constexpr size_t kNombreMaxPointsDeMontage = 4096;

// statfs's f_type of FUSE mounts, whose kind depends on their sub-type.
inline constexpr uint64_t kTypeSystemeFichiersFuse = 0x65735546;

}  // namespace ql::platform
