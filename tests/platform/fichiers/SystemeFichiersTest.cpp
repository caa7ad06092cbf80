/*
 * Checks how file systems are classed as fixed, remote, removable or unknown, how a mount table is
 * reduced to the mount points of local disks, and how a folder listing marks special entries.
 * Classing and table reading are first tested on given numbers and text, which makes the cases
 * independent of the machine, then on the machine's own paths and mounts. The listing test creates
 * a real pipe and a real socket.
 */
#include "platform/fichiers/SystemeFichiers.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fichiers/OperationsDossiers.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_SystemeFichiers {
namespace {

TEST(SystemeFichiers, LeTypeDuSystemeDeFichiersDonneLeGenreDeLecteur) {
  struct Cas {
    uint64_t Type;
    // Matters for the FUSE rows: one type number covers both remote and local file systems, so the
    // subtype decides. sshfs is remote, ntfs-3g is fixed, and an empty subtype falls back to
    // fixed.
    const char* SousTypeFuse;
    GenreLecteur Attendu;
  };
  const Cas cas[] = {
      {0xEF53, "", GenreLecteur::Fixe},                         // ext4
      {0x58465342, "", GenreLecteur::Fixe},                     // XFS
      {0x01021994, "", GenreLecteur::Fixe},                     // tmpfs
      {0x794C7630, "", GenreLecteur::Fixe},                     // overlay
      {0x6969, "", GenreLecteur::Distant},                      // NFS
      {0xFF534D42, "", GenreLecteur::Distant},                  // CIFS
      {0xFE534D42, "", GenreLecteur::Distant},                  // SMB2
      {0x517B, "", GenreLecteur::Distant},                      // smbfs
      {0x01021997, "", GenreLecteur::Distant},                  // 9p
      {0x5346414F, "", GenreLecteur::Distant},                  // AFS
      {0x00C36400, "", GenreLecteur::Distant},                  // Ceph
      {kTypeSystemeFichiersFuse, "sshfs", GenreLecteur::Distant},
      {kTypeSystemeFichiersFuse, "glusterfs", GenreLecteur::Distant},
      {kTypeSystemeFichiersFuse, "ntfs-3g", GenreLecteur::Fixe},
      {kTypeSystemeFichiersFuse, "", GenreLecteur::Fixe},
      {0x9660, "", GenreLecteur::Amovible},                     // ISO 9660
      {0x15013346, "", GenreLecteur::Amovible},                 // UDF
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(GenreLecteurDuType(c.Type, c.SousTypeFuse), c.Attendu) << std::hex << c.Type << " " << c.SousTypeFuse;
  }
}

TEST(SystemeFichiers, UnCheminLocalEstFixeEtUnCheminAbsentInconnu) {
  // /proc counts as fixed here although the mount list leaves it out: the two functions answer
  // different questions.
  EXPECT_EQ(GenreLecteurDuChemin("/proc/self"), GenreLecteur::Fixe);
  EXPECT_EQ(GenreLecteurDuChemin(std::filesystem::temp_directory_path().string()), GenreLecteur::Fixe);
  EXPECT_EQ(GenreLecteurDuChemin("/nexiste/pas/du/tout"), GenreLecteur::Inconnu);
  EXPECT_EQ(GenreLecteurDuChemin(""), GenreLecteur::Inconnu);
  // The length 7 is "/tmp", a NUL and "/x". A C call would stop at the NUL and class /tmp; the
  // path must be unknown instead.
  EXPECT_EQ(GenreLecteurDuChemin(std::string("/tmp\0/x", 7)), GenreLecteur::Inconnu);
}

TEST(SystemeFichiers, TheMountTableGivesTheLocalDiskMountPointsOnlyOnce) {
  // The doubled backslashes leave octal escapes in the table: \040 is a blank, \303\251 the two
  // UTF-8 bytes of é.
  const std::string table =
      "proc /proc proc rw,nosuid 0 0\n"
      "sysfs /sys sysfs rw 0 0\n"
      "/dev/vda1 / ext4 rw,relatime 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "devpts /dev/pts devpts rw 0 0\n"
      "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
      "/dev/vdb1 /srv/Mes\\040donn\\303\\251es xfs rw 0 0\n"
      "overlay /var/lib/conteneur overlay rw 0 0\n"
      "serveur:/export /mnt/nfs nfs4 rw 0 0\n"
      "//serveur/partage /mnt/smb cifs rw 0 0\n"
      "utilisateur@hote:/ /mnt/ssh fuse.sshfs rw 0 0\n"
      "/dev/sdc1 /media/ntfs fuseblk rw 0 0\n"
      "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
      "/dev/loop3 /snap/paquet/12 squashfs ro 0 0\n"
      "/dev/vda1 / ext4 rw 0 0\n"                // mounted over again
      "malformee\n"                              // too few fields
      "/dev/vdc1 relatif ext4 rw 0 0\n"          // not an absolute point
      "\t/dev/vdd1\t/data\tbtrfs rw 0 0";       // tabs, no final line end
  // Points come in the order of their first line. tmpfs, NFS, CIFS, sshfs, iso9660 and squashfs
  // are left out, while overlay and fuseblk stay; the second "/" is dropped, as are the short line
  // and the relative point.
  EXPECT_EQ(PointsDeMontageLocauxDeTable(table),
            (std::vector<std::string>{"/", "/srv/Mes données", "/var/lib/conteneur", "/media/ntfs", "/data"}));
  EXPECT_TRUE(PointsDeMontageLocauxDeTable("").empty());

  // A hostile table names at most the bound's number of points.
  std::string longue;
  // Ten valid, distinct points beyond the bound, so the bound alone can shorten the list.
  for (size_t i = 0; i < kNombreMaxPointsDeMontage + 10; ++i)
    longue += "/dev/x /p" + std::to_string(i) + " ext4 rw 0 0\n";
  EXPECT_EQ(PointsDeMontageLocauxDeTable(longue).size(), kNombreMaxPointsDeMontage);
}

TEST(SystemeFichiers, TheProcessMountTableGivesFoldersOfLocalFileSystems) {
  const std::vector<std::string> points = PointsDeMontageDisquesLocaux();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(points.empty());
  for (const std::string& point : points) {
    EXPECT_TRUE(std::filesystem::is_directory(point)) << point;
    EXPECT_NE(point, "/proc");
    // rfind from position 0 can match at the start alone, so this tests for the prefix "/sys".
    EXPECT_NE(point.rfind("/sys", 0), 0u) << point;
    EXPECT_NE(GenreLecteurDuChemin(point), GenreLecteur::Distant) << point;
  }
}

TEST(SystemeFichiers, AListingMarksFifosAndSocketsAsSpecialEntries) {
  TDossierTemporaireTest dossier;
  const std::filesystem::path racine = dossier.Chemin();
  std::filesystem::create_directory(racine / "dossier");
  std::ofstream(racine / "fichier") << "x";
  ASSERT_EQ(::mkfifo((racine / "tube").c_str(), 0600), 0);
  const int prise = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(prise, 0);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  const std::string cheminPrise = (racine / "prise").string();
  // sun_path is a small fixed array; strictly less leaves room for the final NUL that the copy
  // below includes.
  ASSERT_LT(cheminPrise.size(), sizeof adresse.sun_path);
  std::memcpy(adresse.sun_path, cheminPrise.c_str(), cheminPrise.size() + 1);
  // bind creates the entry in the folder, and it stays there after the descriptor is closed.
  ASSERT_EQ(::bind(prise, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse), 0);
  ::close(prise);
  // A link to the pipe must be marked like the pipe itself.
  std::filesystem::create_symlink(racine / "tube", racine / "lien-tube");

  std::vector<std::string> speciaux;
  for (const TEntreeDossier& entree : ListerDossier(racine.string())) {
    if (entree.EstSpecial) speciaux.push_back(entree.Nom);
  }
  std::sort(speciaux.begin(), speciaux.end());
  EXPECT_EQ(speciaux, (std::vector<std::string>{"lien-tube", "prise", "tube"}));
}

}  // namespace
}  // namespace ql::platform::test_SystemeFichiers
