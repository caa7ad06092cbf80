/*
 * Checks how byte streams keyed by base name, kind, identifier and product are stored as files in
 * a UTILISATEURS folder derived from the base name. The naming test works on text alone. The
 * others go through the fixture, which supplies a base path in a temporary folder, and compare
 * what saving, reading and deleting return with the files found on disk. Two extensions share each
 * key: .util holds the current stream and .imp an older one, which reading can append and which
 * saving or deleting removes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/sessions/GestionnaireFluxPersonnalisationsUtilisateur.h"
#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_GestionnaireFluxPersonnalisationsUtilisateur {
namespace {

namespace fs = std::filesystem;

void EcrireFichier(const fs::path& AChemin, const std::string& AContenu) {
  fs::create_directories(AChemin.parent_path());
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the caller reads or resizes it. Opening this way also truncates, so writing an empty
  // string empties an existing file.
  std::ofstream(AChemin, std::ios::binary) << AContenu;
}

std::string EnTexte(const std::vector<uint8_t>& AOctets) { return std::string(AOctets.begin(), AOctets.end()); }
std::vector<uint8_t> EnOctets(const std::string& ATexte) { return std::vector<uint8_t>(ATexte.begin(), ATexte.end()); }

// GoogleTest builds a new fixture for each test, so files written by one test are not seen through
// another's FDossier. FGestionnaire is const, so the tests can call only const methods on it.
class GestionnaireFluxPersonnalisationsUtilisateur : public ::testing::Test {
 protected:
  String NomBase() const { return Utf8VersString((FDossier.Chemin() / "Lycee 2025.ext").string()); }
  // Must stay in step with NomBase: the same folder name without the extension, then UTILISATEURS.
  fs::path Utilisateurs() const { return FDossier.Chemin() / "Lycee 2025" / "UTILISATEURS"; }

  TDossierTemporaireTest FDossier;
  const TGestionnaireFluxPersonnalisationsUtilisateur FGestionnaire;
};

// The key's fields in upper-case hexadecimal at fixed widths, in the trimmed
// folder named after the base without its extension.
TEST_F(GestionnaireFluxPersonnalisationsUtilisateur, NommeLeFichierDeLaCle) {
  struct TCas {
    const char* Base;
    uint8_t Genre;
    uint32_t Ident;
    TypeProduitQuorlane Produit;
    const char16_t* Extension;
    const char* Attendu;
  };
  // The rows cover padding (0x2A becomes 0000002A), the widest identifier (FFFFFFFF), zeros, and
  // spaces around the base name, which are dropped before the folder is formed.
  const TCas cas[] = {
      {"/b/Lycee 2025.ext", 1, 0x2A, PQL_KX, u"util", "/b/Lycee 2025/UTILISATEURS/01_0000002A_04.util"},
      {"/b/Lycee 2025.ext", 0xAB, 0xFFFFFFFF, PQL_NONASSIGNE, u"imp", "/b/Lycee 2025/UTILISATEURS/AB_FFFFFFFF_00.imp"},
      {"/b/  Lycee 2025 .ext", 0, 0, PQL_Reserve1, u"util", "/b/Lycee 2025/UTILISATEURS/00_00000000_01.util"},
      {"/b/base", 2, 0xC0FFEE, PQL_Reserve2, u"util", "/b/base/UTILISATEURS/02_00C0FFEE_02.util"},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(StringVersUtf8(TGestionnaireFluxPersonnalisationsUtilisateur::NomFichierFlux(
                  Utf8VersString(c.Base), c.Genre, c.Ident, c.Produit, c.Extension)),
              c.Attendu)
        << c.Base;
  }
  EXPECT_EQ(StringVersUtf8(JokerFichiersUtilisateursBase(u"/b/ x .ext")), "/b/x/UTILISATEURS/*.*");
}

// Saving creates the folders; the stream reads back as saved; a missing
// stream is empty.
TEST_F(GestionnaireFluxPersonnalisationsUtilisateur, SauveEtRelitLeFlux) {
  EXPECT_TRUE(FGestionnaire.RecupererFlux(NomBase(), 1, 0x2A, PQL_KX).empty());
  // The explicit length of 6 keeps the bytes after the embedded NUL, so the round trip shows that
  // content is not cut at a zero byte.
  const std::string contenu("pr\0fil", 6);
  FGestionnaire.SauverFlux(EnOctets(contenu), NomBase(), 1, 0x2A, PQL_KX);
  EXPECT_EQ(test::ContenuFichier(Utilisateurs() / "01_0000002A_04.util"), contenu);
  EXPECT_EQ(EnTexte(FGestionnaire.RecupererFlux(NomBase(), 1, 0x2A, PQL_KX)), contenu);
  // Saving an empty stream replaces the earlier content but keeps the file, which the directory
  // check below still finds. An empty result therefore does not tell a missing stream from an
  // empty one.
  FGestionnaire.SauverFlux({}, NomBase(), 1, 0x2A, PQL_KX);
  EXPECT_TRUE(FGestionnaire.RecupererFlux(NomBase(), 1, 0x2A, PQL_KX).empty());
  EXPECT_EQ(fs::directory_iterator(Utilisateurs())->path().filename(), "01_0000002A_04.util")
      << "no temporary file is left beside the stream";
}

// An older file alone gives nothing and stays; with the current one it is
// merged after the marker and its length; a save removes it.
TEST_F(GestionnaireFluxPersonnalisationsUtilisateur, FusionneLAncienFichier) {
  EcrireFichier(Utilisateurs() / "01_0000002A_04.imp", "ancien");
  EXPECT_TRUE(FGestionnaire.RecupererFlux(NomBase(), 1, 0x2A, PQL_KX).empty());
  EXPECT_TRUE(fs::exists(Utilisateurs() / "01_0000002A_04.imp"));

  EcrireFichier(Utilisateurs() / "01_0000002A_04.util", "actuel");
  // The 20 bytes are 6 for "actuel", 4 for the marker FimP, 4 for the length of the older part,
  // low byte first (06 00 00 00), and 6 for "ancien".
  EXPECT_EQ(EnTexte(FGestionnaire.RecupererFlux(NomBase(), 1, 0x2A, PQL_KX)),
            std::string("actuelFimP\x06\0\0\0ancien", 20));
  EXPECT_TRUE(fs::exists(Utilisateurs() / "01_0000002A_04.imp"));

  // Once the older file is gone, the next read returns "neuf" alone instead of appending "ancien"
  // again.
  FGestionnaire.SauverFlux(EnOctets("neuf"), NomBase(), 1, 0x2A, PQL_KX);
  EXPECT_FALSE(fs::exists(Utilisateurs() / "01_0000002A_04.imp"));
  EXPECT_EQ(EnTexte(FGestionnaire.RecupererFlux(NomBase(), 1, 0x2A, PQL_KX)), "neuf");
}

// A file past the cap is refused before it is loaded, current or older.
TEST_F(GestionnaireFluxPersonnalisationsUtilisateur, RefuseUnFichierTropVolumineux) {
  for (const char* nom : {"01_0000002A_04.util", "01_0000002A_04.imp"}) {
    EcrireFichier(Utilisateurs() / "01_0000002A_04.util", "actuel");
    // On the first pass this empties the .util file just written; on the second it creates the
    // .imp beside a small .util, so the older file alone exceeds the cap.
    EcrireFichier(Utilisateurs() / nom, "");
    fs::resize_file(Utilisateurs() / nom, kTailleMaxFluxPersonnalisation + 1);
    EXPECT_THROW(static_cast<void>(FGestionnaire.RecupererFlux(NomBase(), 1, 0x2A, PQL_KX)), Exception) << nom;
    // A file of exactly the cap is accepted. On the second pass the merged result is longer than
    // the cap, so the limit applies to each file and not to their sum.
    fs::resize_file(Utilisateurs() / nom, kTailleMaxFluxPersonnalisation);
    EXPECT_NO_THROW(static_cast<void>(FGestionnaire.RecupererFlux(NomBase(), 1, 0x2A, PQL_KX))) << nom;
    fs::remove(Utilisateurs() / nom);
  }
}

// Deleting removes both files of the key and no other, and tells whether
// there was none.
TEST_F(GestionnaireFluxPersonnalisationsUtilisateur, EffaceLesDeuxFichiersDeLaCle) {
  EcrireFichier(Utilisateurs() / "01_0000002A_04.util", "actuel");
  EcrireFichier(Utilisateurs() / "01_0000002A_04.imp", "ancien");
  EcrireFichier(Utilisateurs() / "01_0000002A_03.util", "autre produit");
  // Starts at the opposite of the expected value, so the check proves that EffacerFlux wrote it;
  // the second call likewise has to turn false back to true.
  bool inexistant = true;
  FGestionnaire.EffacerFlux(NomBase(), 1, 0x2A, PQL_KX, inexistant);
  EXPECT_FALSE(inexistant);
  EXPECT_FALSE(fs::exists(Utilisateurs() / "01_0000002A_04.util"));
  EXPECT_FALSE(fs::exists(Utilisateurs() / "01_0000002A_04.imp"));
  EXPECT_TRUE(fs::exists(Utilisateurs() / "01_0000002A_03.util"));
  FGestionnaire.EffacerFlux(NomBase(), 1, 0x2A, PQL_KX, inexistant);
  EXPECT_TRUE(inexistant);
}

}  // namespace
}  // namespace ql::test_GestionnaireFluxPersonnalisationsUtilisateur
