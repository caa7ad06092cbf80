#include "platform/fichiers/SystemeFichiers.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ql::platform {

namespace {

// statfs's f_type of the network file systems (values of linux/magic.h and
// of the file systems' own sources).
constexpr std::array<uint64_t, 16> kTypesReseau = {
    0x6969,      // NFS
    0x517B,      // SMB (smbfs)
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2/SMB3 (cifs.ko)
    0x564C,      // NCP (NetWare)
    0x73757245,  // Coda
    0x5346414F,  // OpenAFS
    0x6B414653,  // kAFS
    0x00C36400,  // Ceph
    0x01021997,  // 9p (v9fs)
    0x0BD00BD0,  // Lustre
    0x47504653,  // GPFS
    0x20030528,  // OrangeFS
    0x786F4256,  // VirtualBox shared folder (vboxsf)
    0x19830326,  // FhGFS/BeeGFS
    0x013111A8,  // IBRIX
};

// statfs's f_type of the file systems of removable media.
constexpr std::array<uint64_t, 2> kTypesAmovibles = {
    0x9660,      // ISO 9660 (CD)
    0x15013346,  // UDF (DVD)
};

// FUSE sub-types that reach their files over the network.
constexpr std::array<std::string_view, 13> kSousTypesFuseReseau = {
    "sshfs",   "rclone",    "s3fs",      "gcsfuse", "glusterfs", "ceph-fuse", "curlftpfs",
    "smbnetfs", "davfs",    "davfs2",    "afpfs",   "goofys",    "webdavfs",
};

template <class TTableau, class TValeur>
bool Contient(const TTableau& ATableau, const TValeur& AValeur) {
  for (const auto& element : ATableau) {
    if (element == AValeur) return true;
  }
  return false;
}

// The sub-type of the FUSE mount of device ADevice, from the process's mount
// table ("fuse.sshfs" gives "sshfs"); empty when not found.
std::string SousTypeFuse(dev_t ADevice) {
  std::ifstream table("/proc/self/mountinfo");
  const std::string peripherique = std::to_string(major(ADevice)) + ":" + std::to_string(minor(ADevice));
  std::string ligne;
  std::string sousType;
  // "36 35 0:52 / /mnt rw,nosuid shared:1 - fuse.sshfs user@host:/ rw,..."
  while (std::getline(table, ligne)) {
    std::istringstream champs(ligne);
    std::string identifiant, parent, majeurMineur;
    if (!(champs >> identifiant >> parent >> majeurMineur) || majeurMineur != peripherique) continue;
    const size_t separateur = ligne.find(" - ");
    if (separateur == std::string::npos) continue;
    std::istringstream suite(ligne.substr(separateur + 3));
    std::string type;
    suite >> type;
    // A later line mounted over an earlier one: the last one wins.
    constexpr std::string_view kPrefixeFuse = "fuse.";
    sousType = type.rfind(kPrefixeFuse, 0) == 0 ? type.substr(kPrefixeFuse.size()) : std::string();
  }
  return sousType;
}

}  // namespace

GenreLecteur GenreLecteurDuType(uint64_t ATypeSystemeFichiers, std::string_view ASousTypeFuse) {
  if (ATypeSystemeFichiers == kTypeSystemeFichiersFuse) {
    return Contient(kSousTypesFuseReseau, ASousTypeFuse) ? GenreLecteur::Distant : GenreLecteur::Fixe;
  }
  if (Contient(kTypesReseau, ATypeSystemeFichiers)) return GenreLecteur::Distant;
  if (Contient(kTypesAmovibles, ATypeSystemeFichiers)) return GenreLecteur::Amovible;
  return GenreLecteur::Fixe;
}

GenreLecteur GenreLecteurDuChemin(const std::string& AChemin) {
  if (AChemin.empty() || AChemin.find('\0') != std::string::npos) return GenreLecteur::Inconnu;
  struct statfs systeme {};
  if (::statfs(AChemin.c_str(), &systeme) != 0) return GenreLecteur::Inconnu;
  // f_type is signed on some architectures: keep its 32 bits as written.
  const uint64_t type = static_cast<uint32_t>(systeme.f_type);
  std::string sousType;
  if (type == kTypeSystemeFichiersFuse) {
    struct stat etat {};
    if (::stat(AChemin.c_str(), &etat) == 0) sousType = SousTypeFuse(etat.st_dev);
  }
  return GenreLecteurDuType(type, sousType);
}

}  // namespace ql::platform

namespace ql::platform {

std::optional<uint32_t> NumeroSerieVolume(const std::string& AChemin) {
  struct statfs etat;
  if (AChemin.empty() || ::statfs(AChemin.c_str(), &etat) != 0) return std::nullopt;
  int identifiant[2];
  static_assert(sizeof identifiant == sizeof etat.f_fsid);
  std::memcpy(identifiant, &etat.f_fsid, sizeof identifiant);
  return static_cast<uint32_t>(identifiant[0]) ^ static_cast<uint32_t>(identifiant[1]);
}

std::string PointDeMontage(const std::string& AChemin) {
  struct stat etat;
  if (AChemin.empty() || ::stat(AChemin.c_str(), &etat) != 0) return AChemin;
  std::string actuel = AChemin;
  while (actuel.size() > 1 && actuel.back() == '/') actuel.pop_back();
  for (;;) {
    const size_t separateur = actuel.rfind('/');
    if (separateur == std::string::npos) return actuel;  // a relative name with no folder part left
    const std::string parent = separateur == 0 ? "/" : actuel.substr(0, separateur);
    struct stat etatParent;
    if (parent == actuel || ::stat(parent.c_str(), &etatParent) != 0 || etatParent.st_dev != etat.st_dev)
      return actuel;
    actuel = parent;
  }
}

}  // namespace ql::platform

namespace ql::platform {

namespace {

// File system types of the mount table that hold no local disk: the
// kernel's pseudo file systems, memory, network file systems and removable
// media.
constexpr std::array<std::string_view, 46> kTypesMontageNonLocaux = {
    "proc",       "sysfs",   "devtmpfs",    "devpts",     "tmpfs",     "ramfs",    "cgroup",    "cgroup2",
    "securityfs", "debugfs", "tracefs",     "mqueue",     "hugetlbfs", "pstore",   "bpf",       "configfs",
    "fusectl",    "autofs",  "binfmt_misc", "rpc_pipefs", "nsfs",      "efivarfs", "selinuxfs", "squashfs",
    "nfsd",       "rootfs",  "sockfs",      "pipefs",     "devfs",     "usbfs",    "nfs",       "nfs4",
    "cifs",       "smb3",    "smbfs",       "ncpfs",      "coda",      "afs",      "ceph",      "9p",
    "lustre",     "gpfs",    "glusterfs",   "vboxsf",     "iso9660",   "udf",
};

// A field of the mount table with its octal escapes ("\040") decoded.
std::string ChampTableMontageDecode(std::string_view AChamp) {
  std::string resultat;
  resultat.reserve(AChamp.size());
  for (size_t i = 0; i < AChamp.size(); ++i) {
    if (AChamp[i] == '\\' && i + 3 < AChamp.size()) {
      const std::string_view chiffres = AChamp.substr(i + 1, 3);
      if (chiffres[0] >= '0' && chiffres[0] <= '3' && chiffres[1] >= '0' && chiffres[1] <= '7' && chiffres[2] >= '0' &&
          chiffres[2] <= '7') {
        resultat += static_cast<char>((chiffres[0] - '0') * 64 + (chiffres[1] - '0') * 8 + (chiffres[2] - '0'));
        i += 3;
        continue;
      }
    }
    resultat += AChamp[i];
  }
  return resultat;
}

bool TypeMontageLocal(std::string_view AType) {
  if (AType.empty() || Contient(kTypesMontageNonLocaux, AType)) return false;
  constexpr std::string_view kPrefixeFuse = "fuse.";
  if (AType.substr(0, kPrefixeFuse.size()) == kPrefixeFuse)
    return !Contient(kSousTypesFuseReseau, AType.substr(kPrefixeFuse.size()));
  return true;
}

}  // namespace

std::vector<std::string> PointsDeMontageLocauxDeTable(std::string_view ATable) {
  std::vector<std::string> points;
  size_t debut = 0;
  while (debut < ATable.size() && points.size() < kNombreMaxPointsDeMontage) {
    size_t fin = ATable.find('\n', debut);
    if (fin == std::string_view::npos) fin = ATable.size();
    const std::string_view ligne = ATable.substr(debut, fin - debut);
    debut = fin + 1;
    // The first three fields, separated by spaces or tabs.
    std::string_view champs[3];
    size_t position = 0;
    int nombre = 0;
    while (nombre < 3) {
      position = ligne.find_first_not_of(" \t", position);
      if (position == std::string_view::npos) break;
      const size_t finChamp = std::min(ligne.find_first_of(" \t", position), ligne.size());
      champs[nombre++] = ligne.substr(position, finChamp - position);
      position = finChamp;
    }
    if (nombre < 3 || !TypeMontageLocal(champs[2])) continue;
    std::string point = ChampTableMontageDecode(champs[1]);
    if (point.empty() || point.front() != '/' || point.find('\0') != std::string::npos) continue;
    // A point mounted over again is listed once, where it first appears.
    if (std::find(points.begin(), points.end(), point) == points.end()) points.push_back(std::move(point));
  }
  return points;
}

std::vector<std::string> PointsDeMontageDisquesLocaux() {
  std::ifstream table("/proc/self/mounts");
  if (!table) return {};
  // The kernel's table is small; read at most a few MiB of it all the same.
  constexpr size_t kTailleMaxTableMontage = 4u << 20;
  std::string texte;
  char tampon[65536];
  while (texte.size() < kTailleMaxTableMontage && table.read(tampon, sizeof tampon).gcount() > 0)
    texte.append(tampon, static_cast<size_t>(table.gcount()));
  std::vector<std::string> points;
  for (std::string& point : PointsDeMontageLocauxDeTable(texte)) {
    struct stat etat {};
    if (::stat(point.c_str(), &etat) == 0 && S_ISDIR(etat.st_mode)) points.push_back(std::move(point));
  }
  return points;
}

}  // namespace ql::platform
