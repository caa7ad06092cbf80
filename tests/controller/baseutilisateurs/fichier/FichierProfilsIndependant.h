// Test helpers around the independent writer and reader of user-base files
// (tests/fixtures/base_utilisateurs.py), run in a child process: a small
// file of any data version written without our code, any file read back as
// JSON (enciphered values and obfuscated logins in clear), what a base must
// hold once it has loaded a version's file and written itself back, and the
// comparison of the two.
//
// The files' secret block wraps the fixed keys kClesFichierProfils for the
// test certificate rsa-chiffrement (DossierPkiTLS()), which a base opens
// with the secret-wrapping service of tests (Creer<test::TEnveloppeDeTest>(),
// tests/security/secretsbase/EnveloppeSecretDeTest.h) given to its formatter
// registry:
//
//   ASSERT_TRUE(test::EcrireFichierProfilsIndependant("8.0.5", dossier / "Planning.profils"));
//   ... our base loads it, then writes itself ...
//   const nlohmann::json lu = test::LireFichierProfilsIndependant(dossier / "Planning.profils");
//   EXPECT_TRUE(test::ContientAttendu(lu, test::AttenduFichierProfilsIndependant("8.0.5")));
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/PythonDuProcessus.h"

namespace ql::test {

// The keys the files' secret block holds, in hexadecimal: key and IV of slot
// 0 (normal, AES-128), then of slot 1 (sensitive, AES-256).
inline const std::vector<std::string>& ClesFichierProfils() {
  static const std::vector<std::string> cles = {
      "00112233445566778899aabbccddeeff", "0f0e0d0c0b0a09080706050403020100",
      "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf"};
  return cles;
}

// The data versions the writer makes, oldest first.
inline const std::vector<std::string>& VersionsFichierProfils() {
  static const std::vector<std::string> versions = {"5.0",    "6.0.0",  "6.0.1",  "7.0.1", "8.0.0",   "8.0.2",
                                                    "8.0.3",  "8.0.4",  "8.0.5",  "8.0.6", "8.0.8",   "8.0.10",
                                                    "8.0.11", "8.0.12", "9.0.0",  "10.0.0.1"};
  return versions;
}

// What varies a version's file: the product its header names, and the login
// of user 1 (the exact "SPR" gains the historical supervisor's function when
// a 7.0.1 file is read; "spr" does not: the two collide in the logins'
// index, hence two files).
struct TOptionsFichierProfils {
  int32_t Produit = 4;
  std::string LoginSpr = "SPR";
};

// A SAML identifier the written base records for one of its users (ident 2
// Jean Dupont, 4 Marie Martin, disabled).
struct TIdentifiantSamlFichierProfils {
  uint32_t Ident = 2;
  std::string Identifiant;
};

// What the script printed, and how it ended.
using TSortieFichierProfils = TSortiePython;

// The script run with AArguments: what it printed and its exit status. One
// python (base_utilisateurs.py --lignes) serves every command of the test
// process, so that it imports its modules once (0.1 CPU-s a run); one that
// ended is started again. It ends with the process (only the process that
// started it ends it: a forked child leaves it alone).
inline TSortieFichierProfils LancerFichierProfilsIndependant(const std::vector<std::string>& AArguments) {
  static test::TPythonDuProcessus serveur({"python3", (DossierFixtures() / "base_utilisateurs.py").string(), "--lignes"});
  return serveur.Executer(AArguments);
}

inline std::vector<std::string> ArgumentsOptions(const TOptionsFichierProfils& AOptions) {
  return {"--produit", std::to_string(AOptions.Produit), "--login-spr", AOptions.LoginSpr};
}

// Writes AFichier: a small user base of data version AVersion (one of
// VersionsFichierProfils()) with a few records in every table of that
// version, in its layouts and enciphered blocks; with AIdentifiantSaml, that
// SAML identifier too; with AMotDePasseSpr (data version 6.0.1 on), user 1
// logs in with that password and may open the hosting console.
[[nodiscard]] inline testing::AssertionResult EcrireFichierProfilsIndependant(
    const std::string& AVersion, const std::filesystem::path& AFichier, const TOptionsFichierProfils& AOptions = {},
    const std::optional<TIdentifiantSamlFichierProfils>& AIdentifiantSaml = std::nullopt,
    const std::string& AMotDePasseSpr = {}) {
  std::vector<std::string> arguments = {"ecrire", AVersion, AFichier.string(), "--cert",
                                        (DossierPkiTLS() / "rsa-chiffrement.crt").string(), "--cles"};
  for (const std::string& cle : ClesFichierProfils()) arguments.push_back(cle);
  for (const std::string& option : ArgumentsOptions(AOptions)) arguments.push_back(option);
  if (!AMotDePasseSpr.empty()) arguments.insert(arguments.end(), {"--mot-de-passe-spr", AMotDePasseSpr});
  if (AIdentifiantSaml)
    arguments.insert(arguments.end(),
                     {"--identifiant-saml", std::to_string(AIdentifiantSaml->Ident), AIdentifiantSaml->Identifiant});
  const TSortieFichierProfils sortie = LancerFichierProfilsIndependant(arguments);
  if (sortie.Statut != 0) return testing::AssertionFailure() << "base_utilisateurs.py ecrire: " << sortie.Sortie;
  return testing::AssertionSuccess();
}

// AFichier read by the independent reader: {"entete", "ordre",
// "parametres", "tables": {name: {"chiffree", "cle" (the key's slot, when
// enciphered), "compteur", "articles"}}} (a table stored in another form
// than its version's is read in the form that fits it, so that
// ContientAttendu names the difference); a null value, and a test failure,
// when the reader refuses the file.
[[nodiscard]] inline nlohmann::json LireFichierProfilsIndependant(const std::filesystem::path& AFichier) {
  const TSortieFichierProfils sortie = LancerFichierProfilsIndependant(
      {"lire", AFichier.string(), "--cle", (DossierPkiTLS() / "rsa-chiffrement.key").string()});
  if (sortie.Statut != 0) {
    ADD_FAILURE() << "base_utilisateurs.py lire " << AFichier << ": " << sortie.Sortie;
    return nullptr;
  }
  return test::LireJson(sortie.Sortie);
}

// Why the independent reader refuses AFichier (its text after "ERREUR "),
// or empty when it reads it.
[[nodiscard]] inline std::string RefusFichierProfilsIndependant(const std::filesystem::path& AFichier) {
  const TSortieFichierProfils sortie = LancerFichierProfilsIndependant(
      {"lire", AFichier.string(), "--cle", (DossierPkiTLS() / "rsa-chiffrement.key").string()});
  if (sortie.Statut == 0) return {};
  const size_t debut = sortie.Sortie.rfind("ERREUR ");
  if (debut == std::string::npos) return sortie.Sortie;
  return sortie.Sortie.substr(debut + 7, sortie.Sortie.find('\n', debut) - debut - 7);
}

// What a base holds once it has loaded AVersion's file (written with the
// same options) and written itself back as 10.0.0.1, in the shape of
// LireFichierProfilsIndependant; for 5.0 {"erreur": the refusal}. Keys it
// leaves out are free (the base draws them: a converted secret's alea and
// date, the header's identifier...). It assumes no initial-record manager
// and interventions that change nothing.
[[nodiscard]] inline nlohmann::json AttenduFichierProfilsIndependant(const std::string& AVersion,
                                                                    const TOptionsFichierProfils& AOptions = {}) {
  std::vector<std::string> arguments = {"attendu", AVersion};
  for (const std::string& option : ArgumentsOptions(AOptions)) arguments.push_back(option);
  const TSortieFichierProfils sortie = LancerFichierProfilsIndependant(arguments);
  if (sortie.Statut != 0) {
    ADD_FAILURE() << "base_utilisateurs.py attendu " << AVersion << ": " << sortie.Sortie;
    return nullptr;
  }
  return test::LireJson(sortie.Sortie);
}

// Whether ALu holds AAttendu: objects key by key (keys of ALu that AAttendu
// leaves out are free), arrays element by element and of the same length,
// other values equal (numbers whatever their JSON type). The failure names
// the first difference's path ("tables/Utilisateur/articles/1/Email").
[[nodiscard]] inline testing::AssertionResult ContientAttendu(const nlohmann::json& ALu, const nlohmann::json& AAttendu,
                                                             const std::string& AChemin = "") {
  const auto difference = [&](const std::string& APourquoi) {
    return testing::AssertionFailure() << (AChemin.empty() ? "/" : AChemin) << ": " << APourquoi << " (read "
                                       << ALu.dump() << ", expected " << AAttendu.dump() << ")";
  };
  if (AAttendu.is_object()) {
    if (!ALu.is_object()) return difference("not an object");
    for (const auto& [cle, valeur] : AAttendu.items()) {
      if (!ALu.contains(cle)) return difference("no " + cle);
      testing::AssertionResult resultat = ContientAttendu(ALu.at(cle), valeur, AChemin + "/" + cle);
      if (!resultat) return resultat;
    }
    return testing::AssertionSuccess();
  }
  if (AAttendu.is_array()) {
    if (!ALu.is_array() || ALu.size() != AAttendu.size()) return difference("not an array of the same length");
    for (size_t i = 0; i < AAttendu.size(); ++i) {
      testing::AssertionResult resultat = ContientAttendu(ALu[i], AAttendu[i], AChemin + "/" + std::to_string(i));
      if (!resultat) return resultat;
    }
    return testing::AssertionSuccess();
  }
  if (AAttendu.is_number() && ALu.is_number()) {
    if (ALu.get<double>() == AAttendu.get<double>()) return testing::AssertionSuccess();
    return difference("another number");
  }
  if (ALu != AAttendu) return difference("another value");
  return testing::AssertionSuccess();
}

}  // namespace ql::test
