#include "platform/fichiers/SystemeFichiers.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ql::platform::test_SystemeFichiers {
namespace {

TEST(SystemeFichiers, LeTypeDuSystemeDeFichiersDonneLeGenreDeLecteur) {
  struct Cas {
    uint64_t Type;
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
  EXPECT_EQ(GenreLecteurDuChemin("/proc/self"), GenreLecteur::Fixe);
  EXPECT_EQ(GenreLecteurDuChemin(std::filesystem::temp_directory_path().string()), GenreLecteur::Fixe);
  EXPECT_EQ(GenreLecteurDuChemin("/nexiste/pas/du/tout"), GenreLecteur::Inconnu);
  EXPECT_EQ(GenreLecteurDuChemin(""), GenreLecteur::Inconnu);
  EXPECT_EQ(GenreLecteurDuChemin(std::string("/tmp\0/x", 7)), GenreLecteur::Inconnu);
}

}  // namespace
}  // namespace ql::platform::test_SystemeFichiers
