// Fixtures that scripts generate (keys, certificates, signed tokens), made
// once for all the test processes of a build rather than once per process:
// the first process generates them into its own folder and keeps a copy in
// the build's folder "fixtures-generees" (beside the test programs'
// folders); the next ones copy that into their own folder. A process of a
// shard paid seconds of key generation before its first test; a copy costs
// milliseconds.
//
//   static const TDossierTemporaireTest dossier;
//   test::RemplirDossierParScript(dossier.Chemin(), "pki-tls", DossierFixtures() / "pki-tls.sh");
//   test::RemplirDossierGenere(dossier.Chemin(), "jetons", texteDesScripts,
//                              [](const std::filesystem::path& AVide) { /* write into AVide */ return true; });
//
// A copy serves on the day (UTC) it was made (the certificates made live 30
// days) and for the text that made it only (AIdentite: the generating
// scripts' text, so that changing a script generates again). Each process
// still owns its folder: what a test writes beside the fixtures stays its
// own. Without a writable build folder every process generates its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <system_error>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"

namespace ql::test {

// The build's folder of kept generations: "fixtures-generees" beside the
// folder of the running test program (build/<configuration>/tests/).
inline std::filesystem::path DossierFixturesGenerees() {
  std::error_code erreur;
  const std::filesystem::path programme = std::filesystem::read_symlink("/proc/self/exe", erreur);
  if (erreur || programme.parent_path().empty()) return {};
  return programme.parent_path().parent_path() / "fixtures-generees";
}

// Fills the empty folder ADossier with what AGenerer writes into it, from
// the build's copy named ANom when one was kept today for AIdentite; a
// generation is kept only when AGenerer says it succeeded.
inline void RemplirDossierGenere(const std::filesystem::path& ADossier, const std::string& ANom,
                                 const std::string& AIdentite,
                                 const std::function<bool(const std::filesystem::path&)>& AGenerer) {
  namespace fs = std::filesystem;
  // FNV-1a of the generating text, and the day: a kept copy is for both.
  uint64_t empreinte = 0xcbf29ce484222325ull;
  for (const unsigned char octet : AIdentite) empreinte = (empreinte ^ octet) * 0x100000001b3ull;
  const auto jour = std::chrono::duration_cast<std::chrono::hours>(std::chrono::system_clock::now().time_since_epoch())
                        .count() / 24;
  char cle[64];
  std::snprintf(cle, sizeof cle, "-%016llx-%lld", static_cast<unsigned long long>(empreinte),
                static_cast<long long>(jour));
  const fs::path base = DossierFixturesGenerees();
  const fs::path gardee = base.empty() ? fs::path() : base / (ANom + cle);
  std::error_code erreur;
  if (!gardee.empty() && fs::is_directory(gardee, erreur)) {
    fs::copy(gardee, ADossier, fs::copy_options::recursive | fs::copy_options::overwrite_existing, erreur);
    if (!erreur) return;
    // A copy removed meanwhile: generate.
    for (const auto& entree : fs::directory_iterator(ADossier, erreur)) fs::remove_all(entree.path(), erreur);
  }
  if (!AGenerer(ADossier) || gardee.empty()) return;
  // Kept under a name of its own first, then renamed: a process never meets
  // a copy half written, and of two processes generating at once the first
  // rename wins.
  fs::create_directories(base, erreur);
  const fs::path provisoire =
      base / (ANom + cle + ".provisoire-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device()()));
  fs::copy(ADossier, provisoire, fs::copy_options::recursive, erreur);
  if (erreur || (fs::rename(provisoire, gardee, erreur), erreur)) fs::remove_all(provisoire, erreur);
  // Earlier days' and earlier scripts' copies of ANom go.
  for (const auto& entree : fs::directory_iterator(base, erreur)) {
    const std::string nom = entree.path().filename().string();
    if (nom.starts_with(ANom + "-") && entree.path() != gardee && nom.find(".provisoire-") == std::string::npos)
      fs::remove_all(entree.path(), erreur);
  }
}

// The same for what the shell script AScript (of tests/fixtures/) writes
// into the folder it is given, its text naming the copy: its exit status
// must be 0.
inline void RemplirDossierParScript(const std::filesystem::path& ADossier, const std::string& ANom,
                                    const std::filesystem::path& AScript) {
  RemplirDossierGenere(ADossier, ANom, ContenuFichier(AScript), [&](const std::filesystem::path& AVide) {
    platform::TProcessusEnfant script("/bin/sh", {"sh", AScript.string(), AVide.string()});
    while (script.LireLigne()) {
    }
    const int statut = script.Attendre();
    EXPECT_EQ(statut, 0) << AScript.string();
    return statut == 0;
  });
}

}  // namespace ql::test
