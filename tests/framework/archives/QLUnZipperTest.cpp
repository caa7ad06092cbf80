/*
 * Checks the extraction of zip archives written by the project's own zipper: matching names
 * against masks, extracting to disk or to a stream, selecting entries and reporting progress. The
 * fixture builds one small archive, opens it and sets the destination folder, so its tests start
 * ready to extract. The entry positions used in those tests follow the order in which SetUp adds
 * the entries.
 */
#include "framework/archives/QLUnZipper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/archives/QLZipper.h"
#include "framework/systeme/QLFile.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_QLUnZipper {
namespace {

std::vector<uint8_t> OctetsTexte(std::string_view ATexte) { return {ATexte.begin(), ATexte.end()}; }

// A missing file also reads as an empty text, so an empty entry has to be checked with exists
// instead.
std::string LireTexte(const std::filesystem::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), {}};
}

String Natif(const std::filesystem::path& AChemin) { return Utf8VersString(AChemin.string()); }

TEST(QLUnZipper, MasksMatchAsTheArchiveSeesNames) {
  struct TCas {
    const char16_t* Masque;
    const char16_t* Nom;
    bool Attendu;
  };
  // Case and the kind of slash are ignored, and a drive or share prefix in the mask is dropped. A
  // mask without a folder is compared with the last part of the name, so *.txt finds
  // dossier/Lettre.TXT. With a folder, the folders must match too, and the star does not reach
  // into a subfolder. The star alone needs a name that is not empty, while *.* also accepts a name
  // without a dot.
  const TCas cas[] = {
      {u"*a*b", u"ab", true},
      {u"*a*b", u"aXb", true},
      {u"*a*b", u"XaYb", true},
      {u"*a*b", u"abX", false},
      {u"a?", u"a", false},
      {u"a?", u"ab", true},
      {u"*.txt", u"dossier/Lettre.TXT", true},
      {u"dossier\\*.txt", u"dossier/x.txt", true},
      {u"dossier/*.txt", u"DOSSIER\\x.txt", true},
      {u"dossier\\*.txt", u"autre/x.txt", false},
      {u"dossier\\*.txt", u"x.txt", false},
      {u"dossier\\*.txt", u"dossier/sous/x.txt", false},
      {u"C:\\dossier\\*.txt", u"dossier/x.txt", true},
      {u"\\\\serveur\\partage\\dossier\\x.txt", u"dossier/x.txt", true},
      {u"*.*", u"sans-point", true},
      {u"*", u"", false},
      {u"", u"", true},
      {u"sous", u"sous/", true},
      {u"\u00E9t\u00E9.txt", u"\u00C9T\u00C9.TXT", true},
  };
  for (const TCas& c : cas)
    EXPECT_EQ(CorrespondMasqueZip(c.Masque, c.Nom), c.Attendu)
        << StringVersUtf8(c.Masque) << " / " << StringVersUtf8(c.Nom);
  // Masks are separated by semicolons and the spaces around them are ignored. With true, the whole
  // text is a single mask, so a;b matches a file of that name.
  EXPECT_TRUE(CorrespondMasquesZip(u"*.doc ; *.txt", false, u"a.txt"));
  EXPECT_FALSE(CorrespondMasquesZip(u"*.doc ; *.txt", true, u"a.txt"));
  EXPECT_TRUE(CorrespondMasquesZip(u"a;b", true, u"a;b"));
}

// Positions in the archive: 0 is a.txt, 1 is d/b.txt, 2 is the folder d/ and 3 is the empty
// vide.txt.
class QLUnZipperArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    IPtr<IZipper> zipper = Creer<TQLZipper>();
    zipper->Ouvrir(Natif(Archive()));
    zipper->AjouterDonnees(OctetsTexte("racine"), u"a.txt");
    zipper->AjouterDonnees(OctetsTexte("dans d"), u"d/b.txt");
    zipper->AjouterDonnees({}, u"d/");
    zipper->AjouterDonnees({}, u"vide.txt");
    // A DOS date packs the year since 1980 from bit 25, the month from bit 21, the day from bit 16
    // and the hour from bit 11: this is 15 June 2010 at 12:00.
    zipper->ChangerDateDerniereModification(0, (static_cast<uint32_t>(2010 - 1980) << 25) | (6u << 21) |
                                                   (15u << 16) | (12u << 11));
    // A zip file ends with its directory of entries, so writing must be finished before the reader
    // opens it.
    zipper->Fermer();
    Unzipper->Ouvrir(Natif(Archive()));
    Unzipper->SetDossierDestination(Natif(Destination()));
  }

  std::filesystem::path Archive() const { return Dossier.Chemin() / "archive.zip"; }
  std::filesystem::path Destination() const { return Dossier.Chemin() / "destination"; }

  TDossierTemporaireTest Dossier;
  // Members are destroyed in reverse order, so the unzipper goes before the temporary folder.
  IPtr<IUnZipper> Unzipper = Creer<TQLUnZipper>();
};

TEST_F(QLUnZipperArchive, ExtractsWithOrWithoutTheStoredFolders) {
  Unzipper->SetOptions(kZipOptionRecreerDossiers);
  Unzipper->ExtraireTout();
  EXPECT_EQ(LireTexte(Destination() / "a.txt"), "racine");
  EXPECT_EQ(LireTexte(Destination() / "d" / "b.txt"), "dans d");
  EXPECT_TRUE(std::filesystem::exists(Destination() / "vide.txt"));

  std::filesystem::remove_all(Destination());
  // Without the option the stored folder is dropped, and d/b.txt lands directly in the
  // destination, which the extraction has to create again.
  Unzipper->SetOptions(0);
  Unzipper->ExtraireSelonMasques(u"d\\*");
  EXPECT_EQ(LireTexte(Destination() / "b.txt"), "dans d");
  EXPECT_FALSE(std::filesystem::exists(Destination() / "a.txt"));

  // An existing file is replaced, and no temporary file stays beside it.
  std::ofstream(Destination() / "a.txt") << "ancien contenu plus long";
  // The entry is found whatever the case, but the file takes the name stored in the archive.
  Unzipper->ExtraireFichier(u"A.TXT");
  EXPECT_EQ(LireTexte(Destination() / "a.txt"), "racine");
  // The two files are b.txt from the previous extraction and a.txt.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Destination()), {}), 2);
  // ExtraireFichier dates the file as the entry.
  const TDateTime date = TFile::LastWriteTime(Natif(Destination() / "a.txt"));
  EXPECT_NEAR(date, DateHeureDosEnDateTime((static_cast<uint32_t>(2010 - 1980) << 25) | (6u << 21) | (15u << 16) |
                                           (12u << 11)),
              1e-6);

  // The given path replaces the stored name and is taken under the destination, with its missing
  // folder created.
  Unzipper->ExtrairePositionSous(1, u"ailleurs/c.txt");
  EXPECT_EQ(LireTexte(Destination() / "ailleurs" / "c.txt"), "dans d");
  // Paths that could leave the destination are refused: a step to the parent, an absolute path, a
  // drive and a network share.
  for (const char16_t* hostile : {u"../c.txt", u"/tmp/c.txt", u"C:\\c.txt", u"\\\\s\\p\\c.txt"})
    EXPECT_THROW(Unzipper->ExtrairePositionSous(1, hostile), EZipException) << StringVersUtf8(hostile);
  EXPECT_FALSE(std::filesystem::exists(Dossier.Chemin() / "c.txt"));

  TMemoryStream flux;
  Unzipper->ExtraireFichierDansFlux(u"d\\B.txt", flux);
  EXPECT_EQ(flux.Bytes(), OctetsTexte("dans d"));
  EXPECT_THROW(Unzipper->ExtraireFichier(u"absent"), EZipException);
}

TEST_F(QLUnZipperArchive, SelectionAndFolderOption) {
  Unzipper->SelectionnerSelonMasques(u"*.txt", false);
  EXPECT_EQ(Unzipper->PositionsSelectionnees(), (std::vector<int>{0, 1, 3}));
  Unzipper->SelectionnerSelonMasques(u"d", true);
  // True adds to the selection instead of replacing it. Entry 2 comes after 0, 1 and 3, at place
  // 3, because the selection keeps the order of adding and is not sorted by position.
  EXPECT_EQ(Unzipper->PlaceDansSelection(2), 3);
  // An entry that is not selected gives -1.
  EXPECT_EQ(Unzipper->PlaceDansSelection(7), -1);
  Unzipper->ViderSelection();
  EXPECT_TRUE(Unzipper->PositionsSelectionnees().empty());

  // Folder entries come out by masks only with option bit 0.
  Unzipper->SetOptions(kZipOptionRecreerDossiers);
  Unzipper->ExtraireSelonMasques(u"d");
  EXPECT_FALSE(std::filesystem::exists(Destination() / "d"));
  Unzipper->SetOptions(kZipOptionRecreerDossiers | kZipOptionExtraireDossiers);
  Unzipper->ExtraireSelonMasques(u"d");
  EXPECT_TRUE(std::filesystem::is_directory(Destination() / "d"));

  Unzipper->Fermer();
  EXPECT_FALSE(Unzipper->EstOuvert());
  EXPECT_EQ(MessageLeve<EZipException>([&] { Unzipper->ExtraireTout(); }), u"Le fichier doit être ouvert en lecture");
}

TEST_F(QLUnZipperArchive, ProgressPercentages) {
  std::vector<std::pair<String, int>> recus;
  Unzipper->SetSurProgression([&](const String& ANom, int APourcentage) { recus.emplace_back(ANom, APourcentage); });
  TMemoryStream flux;
  // The empty entry has no size to divide by, so its progress stays at 0 and does not reach 100.
  Unzipper->ExtrairePositionDansFlux(3, flux);
  ASSERT_FALSE(recus.empty());
  for (const auto& [nom, pourcentage] : recus) {
    EXPECT_EQ(nom, u"vide.txt");
    EXPECT_EQ(pourcentage, 0);
  }
  recus.clear();
  Unzipper->ExtrairePositionDansFlux(0, flux);
  ASSERT_FALSE(recus.empty());
  EXPECT_EQ(recus.front().second, 0);
  EXPECT_EQ(recus.back().second, 100);

  recus.clear();
  // A null callback turns the reports off.
  Unzipper->SetSurProgression(nullptr);
  Unzipper->ExtrairePositionDansFlux(0, flux);
  EXPECT_TRUE(recus.empty());
}

TEST(QLUnZipper, AnArchiveOnAStreamStaysOpenUntilTheObjectGoes) {
  // The stream is declared first and so outlives both the zipper and the unzipper, which work on
  // it directly.
  TMemoryStream flux;
  {
    IPtr<IZipper> zipper = Creer<TQLZipper>();
    zipper->OuvrirFlux(flux);
    TBytesStream donnees(OctetsTexte("flux"));
    // The position is moved to show that the stream is added from its beginning: all four bytes
    // are stored, not just the last two.
    donnees.SetPosition(2);
    zipper->AjouterFlux(donnees, u"f.txt");
    zipper->Fermer();
  }
  IPtr<IUnZipper> unzipper = Creer<TQLUnZipper>();
  // The archive too is found wherever the stream stands, here at its end.
  flux.SetPosition(flux.GetSize());
  unzipper->OuvrirFlux(flux);
  // Fermer leaves an archive opened on a stream usable, so its entry can still be listed and
  // extracted below.
  unzipper->Fermer();
  EXPECT_TRUE(unzipper->EstOuvert());
  EXPECT_EQ(unzipper->NomFichier(0), u"f.txt");
  TMemoryStream sortie;
  unzipper->ExtrairePositionDansFlux(0, sortie);
  EXPECT_EQ(sortie.Bytes(), OctetsTexte("flux"));
}

}  // namespace
}  // namespace ql::test_QLUnZipper
