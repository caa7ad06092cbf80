// The registry's stand-in: a file-backed key store. A store is one JSON
// document (Registre.json) in a folder: the machine store in the maker's
// folder under the data root, the user store in the maker's folder under
// $XDG_CONFIG_HOME. Keys are "\"-separated paths, values are named; both
// are found whatever their case and keep the case they were created with.
// Each value keeps its registry type and its bytes.
//
// Every change is a read-modify-write under an exclusive lock on a lock file
// beside the store, and the new document replaces the old one atomically
// (RemplacerFichier): readers, which take no lock, and a writer killed at any
// point see the old store or the new one, never a mixture.
//
// The store file is hostile input: its size and depth are bounded, and a
// document that is not a well-formed store raises ERROR_BADDB (never
// overwritten by a change, so nothing is lost silently).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ql::platform {

// Registry value types, numbered as the registry numbers them.
enum TypeValeurRegistre : uint32_t {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
  REG_MULTI_SZ = 7,
  REG_QWORD = 11,
};

struct TValeurRegistre {
  uint32_t Type = REG_NONE;
  std::vector<uint8_t> Donnees;
};

inline constexpr char kNomFichierMagasinRegistre[] = "Registre.json";
// A store file larger than this is refused as damaged.
inline constexpr int64_t kTailleMaxMagasinRegistre = 16 * 1024 * 1024;
// The most bytes one value holds (as the registry's own advice for values).
inline constexpr size_t kTailleMaxDonneesRegistre = 1024 * 1024;

// The user's configuration folder: $XDG_CONFIG_HOME when set and absolute,
// else $HOME/.config.
std::string DossierConfigurationUtilisateur();

// One store. Key paths may start with one "\" (ignored); an empty path is
// the root key, which always exists. A path with an empty name inside it
// raises ERROR_INVALID_PARAMETER. Failures raise ErreurPlateforme:
// ERROR_FILE_NOT_FOUND for a missing key or value, ERROR_ACCESS_DENIED when
// the store cannot be read or written, ERROR_BADDB for a damaged store.
class TMagasinRegistre {
 public:
  // The store in ADossier (created, mode 0700, at the first change).
  explicit TMagasinRegistre(const std::string& ADossier);

  const std::string& CheminFichier() const { return FChemin; }

  bool ClefExiste(const std::string& AClef) const;
  // Raises ERROR_FILE_NOT_FOUND when the key is missing.
  void VerifierClef(const std::string& AClef) const;
  TValeurRegistre LireValeur(const std::string& AClef, const std::string& ANom) const;
  // The names of the key's values, with their case, in creation order.
  std::vector<std::string> NomsValeurs(const std::string& AClef) const;
  // The names of the key's direct subkeys, with their case, in creation
  // order.
  std::vector<std::string> NomsSousClefs(const std::string& AClef) const;

  // Creates the key and its missing parents; an existing one is kept.
  void CreerClef(const std::string& AClef);
  // Sets the value of an existing key (ERROR_FILE_NOT_FOUND when missing);
  // a value that exists under another case keeps its name.
  void EcrireValeur(const std::string& AClef, const std::string& ANom, const TValeurRegistre& AValeur);
  // Removes a value (ERROR_FILE_NOT_FOUND when missing).
  void SupprimerValeur(const std::string& AClef, const std::string& ANom);
  // Removes the key with its subkeys and their values (ERROR_FILE_NOT_FOUND
  // when missing); the root key stays (ERROR_ACCESS_DENIED).
  void SupprimerClef(const std::string& AClef);

 private:
  std::string FDossier;
  std::string FChemin;
};

}  // namespace ql::platform
