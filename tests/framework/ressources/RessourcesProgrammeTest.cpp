/*
 * Checks the lookup of byte resources by name, then the CMake script that generates their tables.
 * The first tests register small constant tables through a TInscriptionRessourcesProgramme object,
 * whose lifetime bounds the time its names can be found, and query them with
 * TryGetRessourceProgramme, which answers false for an unknown name, and RessourceProgramme, which
 * raises. The later tests go through TGenerateur: it writes a manifest and its files into a
 * temporary folder, runs the script in a child process, and hands back the exit status and
 * messages, after which the generated C++ text is searched for expected pieces.
 */
#include "framework/ressources/RessourcesProgramme.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_RessourcesProgramme {
namespace {

constexpr uint8_t kOctetsA[] = {1, 2, 3};
constexpr uint8_t kOctetsB[] = {0xFF};
// One name mixes cases around an underscore and a dot, the other holds a slash and a hyphen, so
// lookups have both letters to fold and signs that must match exactly.
constexpr TypeRessourceProgramme kTableEssai[] = {
    {"Essai_Ressource.A", kOctetsA},
    {"web/Essai-b.html", kOctetsB},
};

// Copies the view into a vector, because std::span has no operator== for EXPECT_EQ to use.
std::vector<uint8_t> Octets(std::span<const uint8_t> AOctets) { return {AOctets.begin(), AOctets.end()}; }

TEST(RessourcesProgramme, AResourceIsFoundByItsNameInAnyCase) {
  // Local to the test: if the table were still registered when the next test registers it again,
  // its names would be refused as duplicates.
  const TInscriptionRessourcesProgramme inscription(kTableEssai);
  struct TCas {
    const char16_t* Nom;
    // No value means that the name must not be found.
    std::optional<std::vector<uint8_t>> Octets;
  };
  const TCas cas[] = {
      {u"Essai_Ressource.A", std::vector<uint8_t>{1, 2, 3}},
      {u"ESSAI_RESSOURCE.A", std::vector<uint8_t>{1, 2, 3}},
      {u"essai_ressource.a", std::vector<uint8_t>{1, 2, 3}},
      {u"WEB/essai-B.HTML", std::vector<uint8_t>{0xFF}},
      {u"Essai_Ressource", std::nullopt},
      {u"Essai_Ressource.A ", std::nullopt},
      {u"", std::nullopt},
      // Case folding is ASCII's only: no other letter matches.
      {u"ÉSSAI_RESSOURCE.A", std::nullopt},
      {u"Essai_Ressource.\u0130", std::nullopt},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Nom));
    std::span<const uint8_t> octets;
    // The two lookups must agree: a name refused here must also make RessourceProgramme raise
    // below.
    ASSERT_EQ(TryGetRessourceProgramme(c.Nom, octets), c.Octets.has_value());
    if (c.Octets) {
      EXPECT_EQ(Octets(octets), *c.Octets);
      EXPECT_EQ(Octets(RessourceProgramme(c.Nom)), *c.Octets);
    } else {
      // The message quotes the name as it was asked for, with its case and its trailing blank.
      EXPECT_EQ(MessageLeve<EResNotFound>([&] { static_cast<void>(RessourceProgramme(c.Nom)); }),
                u"Ressource " + String(c.Nom) + u" introuvable");
    }
  }
}

TEST(RessourcesProgramme, ATableLeavesWithItsRegistration) {
  std::span<const uint8_t> octets;
  {
    // The inner block ends the registration before the last two lookups, which must then fail for
    // both names of the table.
    const TInscriptionRessourcesProgramme inscription(kTableEssai);
    ASSERT_TRUE(TryGetRessourceProgramme(u"essai_ressource.a", octets));
  }
  EXPECT_FALSE(TryGetRessourceProgramme(u"essai_ressource.a", octets));
  EXPECT_FALSE(TryGetRessourceProgramme(u"web/essai-b.html", octets));
}

TEST(RessourcesProgramme, ANameRegisteredTwiceInAnyCaseIsRefusedAndTheTableLeftOut) {
  const TInscriptionRessourcesProgramme inscription(kTableEssai);
  // The clash is on the second entry, after a name that is new. A refusal that kept the entries
  // already taken would leave Essai_Nouvelle behind, which the lookup below would show.
  constexpr TypeRessourceProgramme kAutreTable[] = {{"Essai_Nouvelle", kOctetsB}, {"ESSAI_RESSOURCE.A", kOctetsB}};
  // Here the clash is inside one table, with no help from the table already registered.
  constexpr TypeRessourceProgramme kTableEnDouble[] = {{"Essai_X", kOctetsA}, {"essai_x", kOctetsB}};
  std::span<const uint8_t> octets;
  // The constructor raises, so no object exists and no destructor will run: whatever was entered
  // must be withdrawn by the constructor itself. The message carries the spelling of the later
  // entry.
  EXPECT_EQ(MessageLeve<EListError>([&] { TInscriptionRessourcesProgramme refusee(kAutreTable); }),
            u"Ressource ESSAI_RESSOURCE.A déclarée deux fois");
  EXPECT_FALSE(TryGetRessourceProgramme(u"Essai_Nouvelle", octets));
  // The first table keeps its own resource.
  ASSERT_TRUE(TryGetRessourceProgramme(u"Essai_Ressource.A", octets));
  EXPECT_EQ(Octets(octets), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(MessageLeve<EListError>([&] { TInscriptionRessourcesProgramme refusee(kTableEnDouble); }),
            u"Ressource essai_x déclarée deux fois");
  EXPECT_FALSE(TryGetRessourceProgramme(u"Essai_X", octets));
}

// ---- The generator of the tables, run as the build runs it

struct TGenerateur {
  TDossierTemporaireTest Dossier;

  // Binary mode keeps tabs, newlines and bytes above 0x7F as given. The temporary stream closes at
  // the end of the statement, so the content is complete before the script starts.
  void EcrireFichier(const std::string& ANom, const std::string& AContenu) const {
    std::ofstream(Dossier.Chemin() / ANom, std::ios::binary) << AContenu;
  }
  // The exit status of the script over the manifest; its messages in
  // ASortie.
  int Generer(const std::string& AManifeste, std::string& ASortie) const {
    EcrireFichier("Ressources.tsv", AManifeste);
    const std::filesystem::path script = DossierFixtures().parent_path().parent_path() / "cmake" /
                                         "QlRessourcesProgramme.cmake";
    // The first "cmake" in the list is the program's own argv[0]. The -D definitions come before
    // -P, as CMake requires for a script to see them.
    platform::TProcessusEnfant cmake(
        "/usr/bin/cmake",
        {"cmake", "-D", "MANIFESTE=" + (Dossier.Chemin() / "Ressources.tsv").string(), "-D",
         "SORTIE=" + Sortie().string(), "-D", "TABLE=essai", "-P", script.string()},
        true);
    // CMake wraps its messages: their blanks are read as single spaces.
    ASortie.clear();
    // The output is read to its end before waiting for the exit status. The space added after each
    // line keeps the words around a wrap apart.
    while (const auto ligne = cmake.LireLigne()) {
      for (const char c : *ligne + " ") {
        const bool blanc = c == ' ' || c == '\t';
        // A blank is kept only after a non-blank, so "no\n  file" becomes "no file " and leading
        // blanks vanish.
        if (!blanc || (!ASortie.empty() && ASortie.back() != ' ')) ASortie += blanc ? ' ' : c;
      }
    }
    return cmake.Attendre();
  }
  std::filesystem::path Sortie() const { return Dossier.Chemin() / "RessourcesProgramme.cpp"; }
};

TEST(GenerateurRessourcesProgramme, WritesEachFileAsBytesAndItsTableOnlyWhenItChanges) {
  TGenerateur generateur;
  std::string trente_trois;
  // Bytes 0xE0 to 0xFF, then 0xE0 again for i = 32, so the byte that starts the second line can be
  // recognised.
  for (int i = 0; i < 33; ++i) trente_trois += static_cast<char>(0xE0 + i % 32);
  generateur.EcrireFichier("vide.bin", "");
  generateur.EcrireFichier("long.bin", trente_trois);
  std::string messages;
  // The comment and the empty line take no index: Vide is kRessource0 and the long file
  // kRessource1.
  ASSERT_EQ(generateur.Generer("# comment\n\nVide\tvide.bin\nweb/Long-1.bin\tlong.bin\n", messages), 0) << messages;
  const std::string genere = test::ContenuFichier(generateur.Sortie());
  EXPECT_NE(genere.find("{\"Vide\", std::span<const uint8_t>(kRessource0, 0)}"), std::string::npos) << genere;
  EXPECT_NE(genere.find("{\"web/Long-1.bin\", std::span<const uint8_t>(kRessource1, 33)}"), std::string::npos);
  // 32 bytes a line, the 33rd on the next one.
  EXPECT_NE(genere.find("0xe0,0xe1,0xe2,"), std::string::npos);
  EXPECT_NE(genere.find("0xff,\n0xe0,\n};"), std::string::npos);
  EXPECT_NE(genere.find("TInscriptionRessourcesProgramme InscriptionRessourcesessai(kRessourcesessai);"),
            std::string::npos);

  // Made again from the same files: left as it was.
  const auto avant = std::filesystem::last_write_time(generateur.Sortie());
  // Put back by an hour, so that a rewrite shows even when both runs fall within one tick of the
  // file clock.
  std::filesystem::last_write_time(generateur.Sortie(), avant - std::chrono::hours(1));
  ASSERT_EQ(generateur.Generer("# comment\n\nVide\tvide.bin\nweb/Long-1.bin\tlong.bin\n", messages), 0);
  EXPECT_EQ(std::filesystem::last_write_time(generateur.Sortie()), avant - std::chrono::hours(1));
}

TEST(GenerateurRessourcesProgramme, RefusesABadManifestNamingTheLine) {
  struct TCas {
    const char* Manifeste;
    const char* Message;
  };
  // The expected texts use single spaces where the manifest has tabs, since Generer folds blanks.
  // The first case also shows that duplicates are found without regard to case.
  const TCas cas[] = {
      {"A\tun.bin\na\tun.bin\n", "Ressources.tsv:2: the name a is listed twice"},
      {"A un.bin\n", "Ressources.tsv:1: expected <name> TAB <file>"},
      {"Nom accentué\tun.bin\n", "Ressources.tsv:1: expected <name> TAB <file>: Nom accentué un.bin"},
      {"A\tabsent.bin\n", "Ressources.tsv:1: no file"},
      {"# nothing\n", "no resource listed"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Manifeste);
    // A new folder per case: an output left by another case would spoil the check that a refused
    // manifest writes no file.
    TGenerateur generateur;
    generateur.EcrireFichier("un.bin", "1");
    std::string messages;
    EXPECT_NE(generateur.Generer(c.Manifeste, messages), 0);
    EXPECT_NE(messages.find(c.Message), std::string::npos) << messages;
    EXPECT_FALSE(std::filesystem::exists(generateur.Sortie()));
  }
}

}  // namespace
}  // namespace ql::test_RessourcesProgramme
