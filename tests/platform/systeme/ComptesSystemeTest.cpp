// Whether a service's account can reach and run a file, checked on real
// folders and modes in a temporary folder for explicit identities (the test
// may run as root, which passes every mode check): the owner's, a member of
// the file's group, another user, an account not made yet, root. As root the
// files are given to an owner and group of their own; else they stay the
// test's.
#include "platform/systeme/ComptesSysteme.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/commun/CompteDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_ComptesSysteme {
namespace {

namespace fs = std::filesystem;

// As root, the owner and group given to the test's files.
constexpr uint32_t kUidProprietaireRoot = 4190001;
constexpr uint32_t kGidFichiersRoot = 4190002;
// Users and groups that own nothing here.
constexpr uint32_t kUidAutre = 4190003;
constexpr uint32_t kGidAutre = 4190004;

enum class TQui { Proprietaire, Groupe, Autre, Nouveau, Root };

// A folder D holding a/b/prog, each path's mode set by the case; D lies
// where an account that owns nothing can reach it, so that only the case's
// modes decide.
class ComptesSysteme : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FBase) GTEST_SKIP() << test::kSansTemporaireDesComptes;
    fs::create_directories(FDossier.Chemin() / "a" / "b");
    std::ofstream(Programme()) << "#!/bin/sh\n";
    Donner(FDossier.Chemin(), 0755);
    Donner(FDossier.Chemin() / "a", 0755);
    Donner(FDossier.Chemin() / "a" / "b", 0755);
    Donner(Programme(), 0755);
  }

  static bool EstRoot() { return ::geteuid() == 0; }
  static uint32_t UidProprietaire() { return EstRoot() ? kUidProprietaireRoot : ::geteuid(); }
  static uint32_t GidFichiers() { return EstRoot() ? kGidFichiersRoot : ::getegid(); }

  // Gives AChemin the mode AMode, and as root the test's owner and group.
  static void Donner(const fs::path& AChemin, mode_t AMode) {
    if (EstRoot()) {
      ASSERT_EQ(::lchown(AChemin.c_str(), kUidProprietaireRoot, kGidFichiersRoot), 0) << AChemin;
    }
    ASSERT_EQ(::chmod(AChemin.c_str(), AMode), 0) << AChemin;
  }

  static TIdentiteCompte Identite(TQui AQui) {
    switch (AQui) {
      case TQui::Proprietaire: return {UidProprietaire(), {GidFichiers()}};
      case TQui::Groupe: return {kUidAutre, {kGidAutre, GidFichiers()}};
      case TQui::Autre: return {kUidAutre, {kGidAutre}};
      case TQui::Nouveau: return {std::nullopt, {}};
      case TQui::Root: return {0u, {0u}};
    }
    return {};
  }

  fs::path A() const { return FDossier.Chemin() / "a"; }
  fs::path B() const { return A() / "b"; }
  fs::path Programme() const { return B() / "prog"; }

  const std::optional<fs::path> FBase = test::TemporaireDesComptes({{kUidAutre, {kGidAutre}}});
  TDossierTemporaireTest FDossier{FBase.value_or(fs::temp_directory_path())};
};

TEST_F(ComptesSysteme, ModesOfTheFoldersAndTheFileDecideWhoRunsIt) {
  struct TCas {
    const char* Nom;
    mode_t ModeA;
    mode_t ModeB;
    mode_t ModeProgramme;
    TQui Qui;
    // Nothing: runs; else the cause and the path named.
    std::optional<TCauseRefusExecution> Cause;
    int Chemin;  // 0 the file, 1 folder a, 2 folder b
  };
  using C = TCauseRefusExecution;
  const TCas cas[] = {
      {"all-open", 0755, 0755, 0755, TQui::Autre, std::nullopt, 0},
      {"all-open-new-account", 0755, 0755, 0755, TQui::Nouveau, std::nullopt, 0},
      {"search-only-folders", 0711, 0711, 0711, TQui::Autre, std::nullopt, 0},
      {"folder-closed-to-others", 0750, 0755, 0755, TQui::Autre, C::DossierInaccessible, 1},
      {"folder-closed-to-a-new-account", 0750, 0755, 0755, TQui::Nouveau, C::DossierInaccessible, 1},
      {"folder-open-to-the-group", 0750, 0755, 0755, TQui::Groupe, std::nullopt, 0},
      {"folder-owners-only", 0700, 0755, 0755, TQui::Proprietaire, std::nullopt, 0},
      {"folder-owners-only-refuses-the-group", 0700, 0755, 0755, TQui::Groupe, C::DossierInaccessible, 1},
      // The group's bits count for its members even when others may pass.
      {"group-refused-others-allowed", 0705, 0755, 0755, TQui::Groupe, C::DossierInaccessible, 1},
      {"group-refused-others-allowed-other", 0705, 0755, 0755, TQui::Autre, std::nullopt, 0},
      // The owner's bits count for the owner even when others may pass.
      {"owner-without-search", 0655, 0755, 0755, TQui::Proprietaire, C::DossierInaccessible, 1},
      {"the-first-closed-folder-is-named", 0700, 0700, 0755, TQui::Autre, C::DossierInaccessible, 1},
      {"inner-folder-closed", 0755, 0750, 0755, TQui::Autre, C::DossierInaccessible, 2},
      {"readable-not-executable", 0755, 0755, 0644, TQui::Autre, C::NonExecutable, 0},
      {"executable-by-the-group-only", 0755, 0755, 0754, TQui::Autre, C::NonExecutable, 0},
      {"executable-by-the-group-only-member", 0755, 0755, 0754, TQui::Groupe, std::nullopt, 0},
      {"executable-by-its-owner-only", 0755, 0755, 0700, TQui::Proprietaire, std::nullopt, 0},
      {"root-passes-every-folder", 0700, 0700, 0100, TQui::Root, std::nullopt, 0},
      {"root-needs-an-execute-bit", 0755, 0755, 0644, TQui::Root, C::NonExecutable, 0},
  };
  for (const TCas& c : cas) {
    // Opened first, then set from the inside out: the test itself may need
    // to pass the folders.
    Donner(A(), 0755);
    Donner(B(), 0755);
    Donner(Programme(), c.ModeProgramme);
    Donner(B(), c.ModeB);
    Donner(A(), c.ModeA);
    const std::optional<TRefusExecution> refus = RefusExecution(Programme().string(), Identite(c.Qui));
    if (!c.Cause) {
      EXPECT_EQ(refus, std::nullopt) << c.Nom << ": " << (refus ? refus->Chemin : "");
      continue;
    }
    const fs::path chemins[] = {Programme(), A(), B()};
    EXPECT_EQ(refus, (TRefusExecution{*c.Cause, chemins[c.Chemin].string()})) << c.Nom;
  }
}

TEST_F(ComptesSysteme, WhatIsNoRegularFileIsNotFound) {
  const TIdentiteCompte autre = Identite(TQui::Autre);
  for (const fs::path& chemin : {Programme().parent_path() / "absent", B(), fs::path("a/b/prog"), fs::path()}) {
    EXPECT_EQ(RefusExecution(chemin.string(), autre),
              (TRefusExecution{TCauseRefusExecution::Introuvable, chemin.string()}))
        << chemin;
  }
  // A missing folder on the way: the file is named.
  const std::string sousAbsent = (FDossier.Chemin() / "absent" / "prog").string();
  EXPECT_EQ(RefusExecution(sousAbsent, autre), (TRefusExecution{TCauseRefusExecution::Introuvable, sousAbsent}));
}

// Links are followed: the folders they lead through must be searched too,
// whatever the folders of the path as written allow.
TEST_F(ComptesSysteme, TheFoldersALinkLeadsThroughCount) {
  const fs::path lienFichier = FDossier.Chemin() / "lien-programme";
  const fs::path lienDossier = FDossier.Chemin() / "lien-dossier";
  fs::create_symlink(Programme(), lienFichier);
  fs::create_directory_symlink(B(), lienDossier);
  Donner(A(), 0700);
  for (const fs::path& chemin : {lienFichier, lienDossier / "prog"}) {
    EXPECT_EQ(RefusExecution(chemin.string(), Identite(TQui::Autre)),
              (TRefusExecution{TCauseRefusExecution::DossierInaccessible, A().string()}))
        << chemin;
  }
  Donner(A(), 0711);
  EXPECT_EQ(RefusExecution(lienFichier.string(), Identite(TQui::Autre)), std::nullopt);
}

// A POSIX access ACL, written as the kernel stores it: a user or group entry
// grants within the mask; the mode alone would refuse.
TEST_F(ComptesSysteme, AccessAclsGrantWithinTheirMask) {
  struct TEntree {
    uint16_t Etiquette;
    uint16_t Droits;
    uint32_t Id;
  };
  const auto ecrireAcl = [](const fs::path& AChemin, const std::vector<TEntree>& AEntrees) {
    std::vector<unsigned char> octets = {2, 0, 0, 0};
    for (const TEntree& e : AEntrees) {
      for (int i = 0; i < 2; ++i) octets.push_back(static_cast<unsigned char>(e.Etiquette >> (8 * i)));
      for (int i = 0; i < 2; ++i) octets.push_back(static_cast<unsigned char>(e.Droits >> (8 * i)));
      for (int i = 0; i < 4; ++i) octets.push_back(static_cast<unsigned char>(e.Id >> (8 * i)));
    }
    return ::setxattr(AChemin.c_str(), "system.posix_acl_access", octets.data(), octets.size(), 0) == 0;
  };
  constexpr uint16_t kProprietaire = 0x01, kUtilisateur = 0x02, kGroupeProprietaire = 0x04, kGroupe = 0x08,
                     kMasque = 0x10, kAutres = 0x20;
  struct TCas {
    const char* Nom;
    std::vector<TEntree> Acl;
    TQui Qui;
    bool Execute;
  };
  const TCas cas[] = {
      {"named-user", {{kProprietaire, 7, 0}, {kUtilisateur, 1, kUidAutre}, {kGroupeProprietaire, 0, 0},
                      {kMasque, 1, 0}, {kAutres, 0, 0}}, TQui::Autre, true},
      {"named-user-masked", {{kProprietaire, 7, 0}, {kUtilisateur, 1, kUidAutre}, {kGroupeProprietaire, 0, 0},
                             {kMasque, 4, 0}, {kAutres, 0, 0}}, TQui::Autre, false},
      {"named-group", {{kProprietaire, 7, 0}, {kGroupeProprietaire, 0, 0}, {kGroupe, 1, kGidAutre},
                       {kMasque, 1, 0}, {kAutres, 0, 0}}, TQui::Autre, true},
      {"named-group-for-a-new-account", {{kProprietaire, 7, 0}, {kGroupeProprietaire, 0, 0}, {kGroupe, 1, kGidAutre},
                                         {kMasque, 1, 0}, {kAutres, 0, 0}}, TQui::Nouveau, false},
      // Others may pass, but a matching group entry that grants nothing refuses.
      {"matching-group-refuses", {{kProprietaire, 7, 0}, {kGroupeProprietaire, 0, 0}, {kGroupe, 4, kGidAutre},
                                  {kMasque, 5, 0}, {kAutres, 1, 0}}, TQui::Autre, false},
  };
  for (const TCas& c : cas) {
    if (!ecrireAcl(A(), c.Acl)) GTEST_SKIP() << "this file system keeps no POSIX ACL";
    const std::optional<TRefusExecution> refus = RefusExecution(Programme().string(), Identite(c.Qui));
    if (c.Execute) {
      EXPECT_EQ(refus, std::nullopt) << c.Nom;
    } else {
      EXPECT_EQ(refus, (TRefusExecution{TCauseRefusExecution::DossierInaccessible, A().string()})) << c.Nom;
    }
  }
}

// A file on a file system mounted noexec runs for nobody (root mounts one).
TEST_F(ComptesSysteme, AFileOnANoexecMountIsRefused) {
  const fs::path montage = FDossier.Chemin() / "montage";
  fs::create_directory(montage);
  if (::mount("tmpfs", montage.c_str(), "tmpfs", MS_NOEXEC, "size=64k,mode=0755") != 0) {
    GTEST_SKIP() << "cannot mount a file system here";
  }
  struct TDemontage {
    const fs::path& Montage;
    ~TDemontage() { EXPECT_EQ(::umount2(Montage.c_str(), MNT_DETACH), 0); }
  } demontage{montage};
  const fs::path programme = montage / "prog";
  std::ofstream(programme) << "#!/bin/sh\n";
  fs::permissions(programme, fs::perms(0755));
  EXPECT_EQ(RefusExecution(programme.string(), Identite(TQui::Autre)),
            (TRefusExecution{TCauseRefusExecution::MontageNoexec, programme.string()}));
  EXPECT_EQ(RefusExecution(programme.string(), Identite(TQui::Root)),
            (TRefusExecution{TCauseRefusExecution::MontageNoexec, programme.string()}));
}

// The service's identity: an account that exists brings its user and the
// unit's group (its own when that one does not exist); one not made yet
// brings only the unit's group, when it exists.
TEST(ComptesSystemeIdentite, TheIdentityOfAServiceAccount) {
  const TIdentiteCompte root = IdentiteCompteService("root", "ql-groupe-absent-4190");
  EXPECT_EQ(root.Uid, 0u);
  EXPECT_NE(std::find(root.Groupes.begin(), root.Groupes.end(), 0u), root.Groupes.end());
  const TIdentiteCompte nouveau = IdentiteCompteService("ql-compte-absent-4190", "root");
  EXPECT_EQ(nouveau.Uid, std::nullopt);
  EXPECT_EQ(nouveau.Groupes, std::vector<uint32_t>{0u});
  const TIdentiteCompte sansRien = IdentiteCompteService("ql-compte-absent-4190", "ql-groupe-absent-4190");
  EXPECT_EQ(sansRien.Uid, std::nullopt);
  EXPECT_TRUE(sansRien.Groupes.empty());
}

// On the machine, its user database; under a root, that root's files only.
TEST(ComptesSystemeIdentite, AccountsAndGroupsOfTheMachineOrOfARoot) {
  EXPECT_TRUE(CompteSystemeExiste("root"));
  EXPECT_TRUE(GroupeSystemeExiste("root"));
  EXPECT_FALSE(CompteSystemeExiste("ql-compte-absent-4190"));
  EXPECT_FALSE(GroupeSystemeExiste("ql-groupe-absent-4190"));

  const TDossierTemporaireTest racine;
  fs::create_directory(racine.Chemin() / "etc");
  std::ofstream(racine.Chemin() / "etc" / "passwd") << "castellan:x:990:990::/var/lib/castellan:/usr/sbin/nologin\n";
  std::ofstream(racine.Chemin() / "etc" / "group") << "castellan:x:990:\n";
  const std::string chemin = racine.Chemin().string();
  EXPECT_TRUE(CompteSystemeExiste("castellan", chemin));
  EXPECT_TRUE(GroupeSystemeExiste("castellan", chemin));
  for (const char* nom : {"castel", "root", "990"}) {
    EXPECT_FALSE(CompteSystemeExiste(nom, chemin)) << nom;
    EXPECT_FALSE(GroupeSystemeExiste(nom, chemin)) << nom;
  }
  const TDossierTemporaireTest vide;
  EXPECT_FALSE(CompteSystemeExiste("castellan", vide.Chemin().string()));
}

}  // namespace
}  // namespace ql::platform::test_ComptesSysteme
