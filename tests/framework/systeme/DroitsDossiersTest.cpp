/*
 * Runs AccorderControleTotalUtilisateurs on real files in a temporary directory and reads the
 * result back through lstat: owner-only modes, no rewrite when they are already right unless
 * forced, and error codes for an absent path or a symbolic link. A second test converts SDDL text
 * to a descriptor and back.
 */
#include "framework/systeme/DroitsDossiers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/base/ErreurPlateforme.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_DroitsDossiers {
namespace {

struct stat EtatChemin(const std::filesystem::path& AChemin) {
  struct stat etat {};
  // lstat describes a link itself instead of its target. A failed call is reported with the path,
  // and the zeroed structure is returned.
  EXPECT_EQ(lstat(AChemin.c_str(), &etat), 0) << AChemin;
  return etat;
}

String CheminString(const std::filesystem::path& AChemin) { return Utf8VersString(AChemin.string()); }

TEST(DroitsDossiers, DossiersEtFichiersReservesAuProprietaire) {
  TDossierTemporaireTest temporaire;
  const std::filesystem::path dossier = temporaire.Chemin() / "Donnees";
  const std::filesystem::path fichier = dossier / "journal.txt";
  std::filesystem::create_directory(dossier);
  std::ofstream(fichier) << "x";
  // The modes are set by chmod because those given at creation are reduced by the umask; both
  // start wide open, so the narrowing to 0700 and 0600 is visible.
  chmod(dossier.c_str(), 0777);
  chmod(fichier.c_str(), 0666);

  EXPECT_EQ(AccorderControleTotalUtilisateurs(CheminString(dossier), false), 0);
  EXPECT_EQ(AccorderControleTotalUtilisateurs(CheminString(fichier), false), 0);
  EXPECT_EQ(EtatChemin(dossier).st_mode & 07777, 0700u);
  EXPECT_EQ(EtatChemin(fichier).st_mode & 07777, 0600u);
  EXPECT_EQ(EtatChemin(dossier).st_uid, geteuid());

  // Already so: left untouched without AForcer, written again with it.
  const struct stat avant = EtatChemin(dossier);
  // chmod moves the change time even when the mode stays the same, so st_ctim reveals a rewrite.
  // The pause lets the clock advance far enough for two writes to get different times.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(AccorderControleTotalUtilisateurs(CheminString(dossier), false), 0);
  const struct stat inchange = EtatChemin(dossier);
  EXPECT_EQ(inchange.st_ctim.tv_sec, avant.st_ctim.tv_sec);
  EXPECT_EQ(inchange.st_ctim.tv_nsec, avant.st_ctim.tv_nsec);
  EXPECT_EQ(AccorderControleTotalUtilisateurs(CheminString(dossier), true), 0);
  const struct stat reecrit = EtatChemin(dossier);
  EXPECT_TRUE(reecrit.st_ctim.tv_sec != avant.st_ctim.tv_sec || reecrit.st_ctim.tv_nsec != avant.st_ctim.tv_nsec);
  EXPECT_EQ(reecrit.st_mode & 07777, 0700u);

  EXPECT_EQ(AccorderControleTotalUtilisateurs(CheminString(temporaire.Chemin() / "absent"), false),
            platform::ERROR_FILE_NOT_FOUND);
  const std::filesystem::path lien = temporaire.Chemin() / "lien";
  std::filesystem::create_symlink(dossier, lien);
  // The link is refused even with the forcing argument, although its target is a valid directory.
  EXPECT_EQ(AccorderControleTotalUtilisateurs(CheminString(lien), true), platform::ERROR_INVALID_PARAMETER);
}

TEST(DroitsDossiers, ConversionsDeLEditeurDePermissions) {
  platform::TDescripteurSddl descripteur;
  EXPECT_EQ(SddlEnDescripteur(u"D:P(A;OICI;GA;;;S-1-5-32-545)", descripteur), 0);
  EXPECT_TRUE(descripteur.Protegee);
  ASSERT_EQ(descripteur.Entrees.size(), 1u);
  descripteur.Entrees[0].Refus = true;
  // Setting Refus turns the A entry into D, and the SID S-1-5-32-545 comes back as its alias BU.
  EXPECT_EQ(DescripteurEnSddl(descripteur), u"D:P(D;OICI;GA;;;BU)");
  const platform::TDescripteurSddl avant = descripteur;
  // The entry is cut short. The failed conversion must leave the output descriptor as it was,
  // hence the comparison with the copy.
  EXPECT_EQ(SddlEnDescripteur(u"D:P(A;OICI;GA", descripteur), platform::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(descripteur, avant);
}

}  // namespace
}  // namespace ql::test_DroitsDossiers
