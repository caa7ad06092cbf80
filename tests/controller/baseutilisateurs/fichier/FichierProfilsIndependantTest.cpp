/*
 * Runs the writer and the reader against each other, then ties what they produce to our own code.
 * The first test writes and rereads a file for a sample of versions, and the second cuts the
 * secret block out of a written file and opens it with our secret manager. The third shortens a
 * file to see it refused, the fourth pins a few values of the computed expectations, and the last
 * checks the JSON comparison on literals. Files live in a temporary directory made by the test
 * that needs them, so the tests share nothing but the script's process.
 */
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierProfilsIndependant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/format/NetDatabaseFormatter.h"
#include "security/secretsbase/BlocClesChiffrees.h"
#include "security/secretsbase/GestionSecretChiffrementSymetrique.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/security/secretsbase/EnveloppeSecretDeTest.h"

namespace ql::test_FichierProfilsIndependant {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<uint8_t> OctetsDuFichier(const fs::path& AFichier) {
  std::ifstream entree(AFichier, std::ios::binary);
  // Stream buffer iterators copy the bytes as they are, whitespace included. A file that cannot be
  // opened gives an empty vector, not an error.
  return {std::istreambuf_iterator<char>(entree), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> OctetsHexa(const std::string& AHexa) {
  std::vector<uint8_t> octets;
  // Takes the digits two by two, so "0f0e" gives 15 then 14. An odd last digit is dropped, and an
  // empty text gives no bytes.
  for (size_t i = 0; i + 1 < AHexa.size(); i += 2) {
    octets.push_back(static_cast<uint8_t>(std::stoi(AHexa.substr(i, 2), nullptr, 16)));
  }
  return octets;
}

// Per version: whether the users' records are enciphered, whether the
// policy, notification and place tables exist, the values of the obsolete
// parameters item.
struct TCasVersion {
  std::string Version;
  bool UtilisateursChiffres;
  bool Politique;
  bool Notifications;
  bool Lieux;
  // Size of the array the reader returns under "parametres"; it is 0 for 10.0.0.1.
  size_t ValeursParametres;
};

TEST(FichierProfilsIndependant, EveryVersionReadsBackWithTheTablesLayoutsAndCiphersOfThatVersion) {
  // The versions sit where a layout changes: the parameters go from 6 to 7 values between 8.0.6
  // and 8.0.8, and the users are enciphered at 8.0.10 but not at 8.0.8. 5.0 belongs here too: the
  // script writes and reads it, although our base refuses it.
  const std::vector<TCasVersion> cas = {
      {"5.0", false, false, false, false, 2},   {"6.0.0", false, false, false, true, 2},
      {"6.0.1", false, false, false, true, 4},  {"7.0.1", false, false, false, true, 4},
      {"8.0.0", false, false, true, true, 6},   {"8.0.6", false, false, true, true, 6},
      {"8.0.8", false, false, true, true, 7},   {"8.0.10", true, false, true, true, 7},
      {"9.0.0", true, false, true, true, 7},    {"10.0.0.1", true, true, true, true, 0}};
  TDossierTemporaireTest dossier;
  for (const TCasVersion& c : cas) {
    SCOPED_TRACE(c.Version);
    const fs::path fichier = dossier.Chemin() / (c.Version + ".profils");
    ASSERT_TRUE(test::EcrireFichierProfilsIndependant(c.Version, fichier));
    const json lu = test::LireFichierProfilsIndependant(fichier);
    // The reader helper returns null when the file is refused, and indexing a null constant value
    // throws, so the test must stop here.
    ASSERT_TRUE(lu.is_object());
    EXPECT_EQ(lu["entete"]["signature"], 341);
    EXPECT_EQ(lu["entete"]["produit"], 4);
    // The data version is stored as four numbers, as the program writes it.
    std::string quatreNombres = c.Version;
    while (std::count(quatreNombres.begin(), quatreNombres.end(), '.') < 3) quatreNombres += ".0";
    EXPECT_EQ(lu["entete"]["version"], quatreNombres);
    EXPECT_EQ(lu["tables"]["Utilisateur"]["chiffree"], c.UtilisateursChiffres);
    EXPECT_EQ(lu["tables"]["GroupeUtilisateurs"]["chiffree"], c.UtilisateursChiffres);
    EXPECT_EQ(lu["tables"]["UTILISATEURSERVEURDONNEES"]["chiffree"], c.UtilisateursChiffres);
    // The accounts table stays in clear even in the versions that encipher the users, so
    // encipherment is settled table by table.
    EXPECT_FALSE(lu["tables"]["CompteExpediteur"]["chiffree"]);
    EXPECT_EQ(lu["tables"].contains("POLITIQUESECURITE"), c.Politique);
    EXPECT_EQ(lu["tables"].contains("CONTEXTENOTIFICATIONAPPLICATIVE"), c.Notifications);
    EXPECT_EQ(lu["tables"].contains("VILLEBU"), c.Lieux);
    // The notifications item closes the file in each version, including those without the
    // notification tables.
    EXPECT_EQ(lu["ordre"].back(), "NOTIFICATIONS");
    EXPECT_EQ(lu["parametres"].size(), c.ValeursParametres);
    // In clear in the oldest layouts, enciphered later, inside an enciphered record last.
    EXPECT_EQ(lu["tables"]["Utilisateur"]["articles"][1]["Email"], "jean.dupont@lycee.fr");
  }
}

// The block the script writes is the one our secret manager opens with the
// wrapping service of tests: its ciphers are those of the fixed keys.
TEST(FichierProfilsIndependant, TheSecretBlockOpensWithTheTestWrappingServiceOnTheFixedKeys) {
  TDossierTemporaireTest dossier;
  const fs::path fichier = dossier.Chemin() / "Planning.profils";
  ASSERT_TRUE(test::EcrireFichierProfilsIndependant("10.0.0.1", fichier));
  const std::vector<uint8_t> octets = OctetsDuFichier(fichier);
  const auto& canary = TNetDatabaseFormatter::Canary();
  const auto marqueur = std::search(octets.begin(), octets.end(), canary.begin(), canary.end());
  ASSERT_NE(marqueur, octets.end());
  // The block begins four bytes after the end of the marker, so its offset is the marker's
  // position plus the marker's length plus 4.
  const size_t debut = static_cast<size_t>(marqueur - octets.begin()) + canary.size() + 4;
  // Checked before the copy below, since iterators past the end of the file's bytes would be
  // undefined behaviour.
  ASSERT_LE(debut + 1024, octets.size());
  const std::vector<uint8_t> bloc(octets.begin() + static_cast<std::ptrdiff_t>(debut),
                                  octets.begin() + static_cast<std::ptrdiff_t>(debut + 1024));

  const IPtr<IGestionSecretChiffrementSymetrique> secret = TGestionSecretChiffrementSymetrique::CreateDepuisBloc(
      Creer<test::TEnveloppeDeTest>(), bloc, kRotationJamais, nullptr, canary);
  TypeClesAES cles;
  const std::vector<std::string>& hexa = test::ClesFichierProfils();
  // The list is flat, key then IV for each slot: slot 0 takes entries 0 and 1, slot 1 takes
  // entries 2 and 3.
  for (size_t slot = 0; slot < 2; ++slot) cles[slot] = {OctetsHexa(hexa[2 * slot]), OctetsHexa(hexa[2 * slot + 1])};
  const TypeTableauChiffreurs attendus = ChiffreursDesCles(cles);
  const std::vector<uint8_t> clair{'R', 'e', 'n', 'n', 'e', 's'};
  for (int32_t slot = 0; slot < 2; ++slot) {
    // Comparing enciphered bytes tests the key and the IV of the slot together, without asking the
    // secret manager to reveal them.
    EXPECT_EQ(secret->GetChiffreurCourant(slot)->Chiffrer(clair), attendus[slot]->Chiffrer(clair)) << slot;
  }
}

TEST(FichierProfilsIndependant, ADamagedFileIsRefusedWithItsReasonAndAnIntactOneRead) {
  TDossierTemporaireTest dossier;
  const fs::path fichier = dossier.Chemin() / "Planning.profils";
  ASSERT_TRUE(test::EcrireFichierProfilsIndependant("8.0.10", fichier));
  // The intact file must be accepted first, otherwise the refusal below would prove nothing about
  // the damage.
  EXPECT_EQ(test::RefusFichierProfilsIndependant(fichier), "");
  const std::vector<uint8_t> octets = OctetsDuFichier(fichier);
  // The bytes were read before this truncates the file. The temporary stream closes at the end of
  // the statement, so the child process sees the whole shortened file.
  std::ofstream(fichier, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size() - 3));
  EXPECT_NE(test::RefusFichierProfilsIndependant(fichier), "");
}

TEST(FichierProfilsIndependant, ExpectedContentAppliesTheLoadingConversionsOfOldFiles) {
  // No file is written here: the script computes what the base should hold from the version and
  // the options alone.
  const json ancien = test::AttenduFichierProfilsIndependant("6.0.0");
  ASSERT_TRUE(ancien.is_object());
  std::vector<int64_t> fonctions;
  for (const json& u : ancien["tables"]["Utilisateur"]["articles"]) fonctions.push_back(u["FonctionsUtilisateur"]);
  EXPECT_EQ(fonctions, (std::vector<int64_t>{199, 5, 195}));
  // For 5.0 the refusal is itself the expected content: the script still ends with status 0, and
  // the helper returns an object instead of null.
  EXPECT_EQ(test::AttenduFichierProfilsIndependant("5.0"),
            json({{"erreur", "La version de la base utilisateurs est trop ancienne."}}));
  const json minuscules = test::AttenduFichierProfilsIndependant("7.0.1", {4, "spr"});
  EXPECT_EQ(minuscules["tables"]["Utilisateur"]["articles"][0]["FonctionsUtilisateur"], 0x43);
}

struct TCasComparaison {
  json Lu;
  json Attendu;
  std::string Difference;  // empty when ALu holds AAttendu
};

TEST(FichierProfilsIndependant, ContientAttenduMatchesKeysItNamesAndNamesTheFirstDifference) {
  // The first pair leaves out "a" and "b/libre" and still matches; the second holds 1.0 against 1,
  // which are equal as numbers.
  const std::vector<TCasComparaison> cas = {
      {test::LireJson(R"({"a": 1, "b": {"c": [1, 2], "libre": 3}})"), test::LireJson(R"({"b": {"c": [1, 2]}})"), ""},
      {test::LireJson(R"({"a": 1.0})"), test::LireJson(R"({"a": 1})"), ""},
      {test::LireJson(R"({"b": {"c": [1, 2]}})"), test::LireJson(R"({"b": {"c": [1, 3]}})"), "/b/c/1: another number"},
      {test::LireJson(R"({"b": {"c": [1, 2]}})"), test::LireJson(R"({"b": {"c": [1]}})"), "/b/c: not an array"},
      {test::LireJson(R"({"b": {}})"), test::LireJson(R"({"b": {"d": "x"}})"), "/b: no d"},
      {test::LireJson(R"({"b": "y"})"), test::LireJson(R"({"b": "x"})"), "/b: another value"},
  };
  for (const TCasComparaison& c : cas) {
    const testing::AssertionResult resultat = test::ContientAttendu(c.Lu, c.Attendu);
    EXPECT_EQ(static_cast<bool>(resultat), c.Difference.empty()) << c.Attendu.dump();
    if (!c.Difference.empty()) {
      // A search limited to position 0 returns 0 only if the message starts with the expected
      // text; the dumps of both values that follow it are left free.
      EXPECT_EQ(std::string(resultat.message()).rfind(c.Difference, 0), 0u) << resultat.message();
    }
  }
}

}  // namespace
}  // namespace ql::test_FichierProfilsIndependant
