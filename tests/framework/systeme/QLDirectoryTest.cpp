/*
 * Checks folder creation, deletion, filtered listing and disk readiness against real temporary
 * folders. The standard library prepares the files, permissions and links, then either it or the
 * functions under test inspect the result. Names from listings are sorted before comparison, so
 * the tests do not depend on the order in which the system returns entries.
 */
#include "framework/systeme/QLDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "framework/systeme/DisqueVolumeInformations.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_QLDirectory {
namespace {

namespace fs = std::filesystem;

String EnString(const fs::path& AChemin) { return Utf8VersString(AChemin.string()); }

// Copies the list so it can be sorted by character code; the callers pass a temporary list that
// lives until this call has returned.
std::vector<String> Trie(const TQLStringList& AListe) {
  std::vector<String> noms;
  for (int i = 0; i < AListe.Count(); ++i) noms.push_back(AListe[i]);
  std::sort(noms.begin(), noms.end());
  return noms;
}

TEST(QLDirectory, CreateExistsAndDeleteRecursively) {
  TDossierTemporaireTest dossier;
  EXPECT_FALSE(TDirectory::CreateDirectory(u""));
  const fs::path profond = dossier.Chemin() / "a" / "b" / "c";
  EXPECT_TRUE(TDirectory::CreateDirectory(EnString(profond)));
  // Creating a folder that already exists counts as success.
  EXPECT_TRUE(TDirectory::CreateDirectory(EnString(profond)));
  EXPECT_TRUE(TDirectory::Exists(EnString(profond)));
  std::ofstream(dossier.Chemin() / "fichier") << "x";
  // A regular file stands where a parent folder is needed, so creation has to fail.
  EXPECT_FALSE(TDirectory::CreateDirectory(EnString(dossier.Chemin() / "fichier" / "sous")));

  // A read-only file in a read-only folder, and a link to a folder outside.
  const fs::path lecture = dossier.Chemin() / "a" / "b" / "lecture.txt";
  std::ofstream(lecture) << "garde";
  fs::permissions(lecture, fs::perms::owner_read);
  fs::permissions(profond, fs::perms::owner_read | fs::perms::owner_exec);
  TDossierTemporaireTest dehors;
  std::ofstream(dehors.Chemin() / "precieux") << "y";
  // Recursive deletion must remove the link itself without going through it: the file "precieux"
  // behind it is checked below.
  fs::create_directory_symlink(dehors.Chemin(), dossier.Chemin() / "a" / "lien");

  EXPECT_FALSE(TDirectory::Delete(EnString(dossier.Chemin() / "a"), false));  // not empty
  EXPECT_TRUE(TDirectory::Delete(EnString(dossier.Chemin() / "a"), true));
  EXPECT_FALSE(fs::exists(dossier.Chemin() / "a"));
  EXPECT_TRUE(fs::exists(dehors.Chemin() / "precieux"));
  // Deleting a missing folder is reported as a failure, even recursively.
  EXPECT_FALSE(TDirectory::Delete(EnString(dossier.Chemin() / "absent"), true));
}

TEST(QLDirectory, ListingsAndFilters) {
  TDossierTemporaireTest dossier;
  for (const char* sous : {".git", "src", "doc"}) fs::create_directory(dossier.Chemin() / sous);
  for (const char* fichier : {"a.txt", "b.TXT", "c.bin"}) std::ofstream(dossier.Chemin() / fichier) << "x";
  const String racine = EnString(dossier.Chemin());
  // The folder .git is left out of this listing.
  EXPECT_EQ(Trie(*TDirectory::GetDirectories(racine)), (std::vector<String>{u"doc", u"src"}));
  // The pattern ignores case, since "*.txt" also finds b.TXT.
  EXPECT_EQ(Trie(*TDirectory::GetFiles(racine, u"*.txt", true)), (std::vector<String>{u"a.txt", u"b.TXT"}));
  EXPECT_EQ(Trie(*TDirectory::GetFiles(racine, u"*.*", true)), (std::vector<String>{u"a.txt", u"b.TXT", u"c.bin"}));
  // With false, folders are listed beside files, .git included: 3 folders + 3 files = 6.
  EXPECT_EQ(TDirectory::GetFiles(racine, u"*", false)->Count(), 6);
  // A missing folder gives an empty list, not an error.
  EXPECT_EQ(TDirectory::GetFiles(racine + u"/absent", u"*", false)->Count(), 0);

  // The filter ignores case here too, so a.txt and b.TXT go and c.bin stays.
  EXPECT_TRUE(TDirectory::DeleteContent(racine, u"*.txt"));
  EXPECT_EQ(Trie(*TDirectory::GetFiles(racine, u"*", true)), (std::vector<String>{u"c.bin"}));
  EXPECT_TRUE(TDirectory::DeleteContent(racine, u"*.zip"));  // nothing matches
}

TEST(QLDirectory, DiskReadiness) {
  TDossierTemporaireTest dossier;
  const String vide = EnString(dossier.Chemin());
  // An empty folder has a status of its own but still counts as ready.
  EXPECT_EQ(TDisqueInfos::GetStatutDisque(vide, nullptr, true), DS_DiskIsEmpty);
  EXPECT_TRUE(TDisqueInfos::LeDisqueEstPret(vide, nullptr, true));
  std::ofstream(dossier.Chemin() / "f") << "x";
  EXPECT_EQ(TDisqueInfos::GetStatutDisque(vide, nullptr, true), DS_DiskHasFiles);
  // Without the drive flag, the mount point holding the folder is searched.
  EXPECT_EQ(TDisqueInfos::GetStatutDisque(vide), DS_DiskHasFiles);

  String message;
  const String absent = EnString(dossier.Chemin() / "absent");
  EXPECT_EQ(TDisqueInfos::GetStatutDisque(absent, &message, true), DS_PathNotFound);
  EXPECT_FALSE(TDisqueInfos::LeDisqueEstPret(absent, nullptr, true));
  // The message ends with the path in parentheses, with a final separator added to it.
  EXPECT_TRUE(message.ends_with(u" (" + absent + u"/)")) << StringVersUtf8(message);
  // A regular file exists but is not a place to write into, so it is not ready.
  EXPECT_FALSE(TDisqueInfos::LeDisqueEstPret(EnString(dossier.Chemin() / "f"), nullptr, true));

  EXPECT_EQ(TDisqueInfos::StatutDeCodeErreur(21), DS_NoDiskInDrive);
  EXPECT_EQ(TDisqueInfos::StatutDeCodeErreur(1231), DS_NetworkUnReachable);
  // A code without a status of its own falls back to DS_UnKnown.
  EXPECT_EQ(TDisqueInfos::StatutDeCodeErreur(5), DS_UnKnown);
}

}  // namespace
}  // namespace ql::test_QLDirectory
