/*
 * Checks which path is proposed for a new base. ProposerCheminNouvelleBase replaces the string it
 * is given with a recent path kept whole, with a pattern such as "*.VEL", with or without a folder
 * before it, or with an empty string. The fixture builds real folders, points the documents folder
 * at one of them through an environment variable, and registers a fake recent list in the global
 * extension dictionary. That dictionary outlives a test, so TearDown removes the list.
 */
#include "data/bases/I_GestionDernieresBasesOuvertes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/ObjetInterfacable.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_I_GestionDernieresBasesOuvertes {
namespace {

namespace fs = std::filesystem;

class TDernieresBases : public TImplemente<TObjetInterfacable, IGestionDernieresBasesOuvertes> {
 public:
  explicit TDernieresBases(std::vector<String> AChemins) : TImplemente(true), FChemins(std::move(AChemins)) {}
  int32_t GetNombre() override { return static_cast<int32_t>(FChemins.size()); }
  // An index outside the list throws std::out_of_range instead of reading past the end.
  String GetChemin(int32_t AIndice) override { return FChemins.at(static_cast<size_t>(AIndice)); }

 private:
  std::vector<String> FChemins;
};

// A temporary folder holding "Bases/existante.vel" and "Bases/autre.txt",
// the documents folder "Documents/" and the recent list registered for the
// test's length.
class ProposerCheminNouvelleBase_ : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps runs at the same time from sharing a folder.
    FRacine = fs::temp_directory_path() / ("bases-recentes-" + std::to_string(std::random_device{}()));
    fs::create_directories(FRacine / "Bases");
    fs::create_directories(FRacine / "Documents");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // test starts.
    std::ofstream(FRacine / "Bases" / "existante.vel") << "x";
    std::ofstream(FRacine / "Bases" / "autre.txt") << "x";
    FDocuments.emplace("XDG_DOCUMENTS_DIR", (FRacine / "Documents").c_str());
  }
  void TearDown() override {
    Desenregistrer();
    fs::remove_all(FRacine);
  }
  String Chemin(const std::string& ARelatif) const { return Utf8VersString((FRacine / ARelatif).string()); }
  void Enregistrer(std::vector<String> AChemins) {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
        IGestionDernieresBasesOuvertes::IID, Creer<TDernieresBases>(std::move(AChemins)));
  }
  void Desenregistrer() {
    TDictionnaireExtensions& dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    // The check lets this be called with nothing registered, as in the first pass of the loop and
    // after a test without list.
    if (dictionnaire.Connait(IGestionDernieresBasesOuvertes::IID))
      dictionnaire.SupprimerExtension(IGestionDernieresBasesOuvertes::IID);
  }
  static String Proposer(bool AVider) {
    // Starts with a text no case expects, so a path left untouched would fail. The extension is
    // passed in capitals while the recent entry "nouvelle.vel" is in small letters and still
    // matches: case does not count.
    String chemin = u"avant";
    ProposerCheminNouvelleBase(chemin, u".VEL", u"MesBases", AVider);
    return chemin;
  }

  fs::path FRacine;
  std::optional<TVariableEnvironnementTemporaire> FDocuments;
};

TEST_F(ProposerCheminNouvelleBase_, FromTheRecentListOrTheDocumentsFolder) {
  struct TCas {
    const char* Nom;
    std::string Recent;  // empty: no entry
    std::string Attendu;
    // True when the result is a pattern instead of the recent entry itself; only then does AVider
    // empty it.
    bool Propose;
  };
  // An entry is kept if its extension matches or its file exists. "Bases/absente.txt" meets
  // neither condition, so only its folder remains, followed by the pattern. "Disparu/base.vel" has
  // the right extension, but without its folder just "*.VEL" is left.
  const std::vector<TCas> cas = {
      {"extension matching, file absent: kept", "Bases/nouvelle.vel", "Bases/nouvelle.vel", false},
      {"file present, other extension: kept", "Bases/autre.txt", "Bases/autre.txt", false},
      {"other extension, file absent: its folder", "Bases/absente.txt", "Bases/*.VEL", true},
      {"vanished folder", "Disparu/base.vel", "*.VEL", true},
      {"no entry: the documents folder", "", "Documents/MesBases*.VEL", true},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Drops the list of the previous case, so that each case sees its own entry alone.
    Desenregistrer();
    Enregistrer(c.Recent.empty() ? std::vector<String>{} : std::vector<String>{Chemin(c.Recent)});
    // An expected value starting with a star has no folder, so the temporary root must not be put
    // before it.
    const String attendu = c.Attendu.starts_with('*') ? Utf8VersString(c.Attendu) : Chemin(c.Attendu);
    EXPECT_EQ(Proposer(false), attendu);
    EXPECT_EQ(Proposer(true), c.Propose ? String() : attendu);
  }
}

TEST_F(ProposerCheminNouvelleBase_, WithoutListTheDocumentsFolderIsProposedAndEmptiedOnRequest) {
  EXPECT_FALSE(GetGestionDernieresBasesOuvertes());
  EXPECT_EQ(Proposer(false), Chemin("Documents/MesBases*.VEL"));
  EXPECT_EQ(Proposer(true), u"");
  FDocuments.reset();
  // This folder is never created, so the proposal loses both the folder and the "MesBases" name
  // and keeps only the pattern.
  FDocuments.emplace("XDG_DOCUMENTS_DIR", (FRacine / "Absent").c_str());
  EXPECT_EQ(Proposer(false), u"*.VEL");
}

}  // namespace
}  // namespace ql::test_I_GestionDernieresBasesOuvertes
