/*
 * Checks that zip archives can be written, searched by name, reopened, copied entry by entry and
 * read back without losing bytes, dates or names. Most cases write into a memory stream or a
 * temporary folder, let the archive close so that its directory is written, then open the same
 * bytes again for reading. They drive TQLZipFile directly, or TQLZipper through the IZipper
 * interface. Transfer blocks, which carry one compressed entry with its header from one archive to
 * another, are also built by hand to get malformed ones. The unzip and python3 commands serve as
 * independent readers.
 */
#include "framework/archives/QLZipFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/archives/OctetsZip.h"
#include "framework/archives/QLZipper.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/systeme/QLFile.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/valeurs/Mathematique.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/framework/archives/OutilsZipTest.h"

namespace ql::test_QLZipFile {
namespace {

std::vector<uint8_t> OctetsDe(std::string_view ATexte) { return {ATexte.begin(), ATexte.end()}; }

// A file that cannot be opened gives an empty vector, just as an empty file does, so a comparison
// needs a side known to hold bytes.
std::vector<uint8_t> ContenuFichier(const std::filesystem::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), {}};
}

String NomDe(const std::filesystem::path& AChemin) { return Utf8VersString(AChemin.string()); }

TEST(QLZipFile, IndexOfFoldsSeparatorsAndAsciiCaseOnly) {
  TMemoryStream flux;
  {
    // No Close is called here: leaving the scope has to finish the archive, since the second half
    // of the test reads its directory back from the stream.
    TQLZipFile zip;
    zip.Open(flux, zmWrite);
    zip.Add(OctetsDe("1"), u"Dossier/Fichier.TXT");
    zip.Add(OctetsDe("2"), u"\u00E9.txt");
    zip.Add(OctetsDe("3"), u"\u00C9.txt");
    // The lookup has to work while the archive is still being written, before any directory exists
    // in the stream.
    EXPECT_EQ(zip.IndexOf(u"dossier\\fichier.txt"), 0);
    EXPECT_TRUE(zip.IsDirty());
  }
  TQLZipFile zip;
  flux.SetPosition(0);
  zip.Open(flux, zmRead);
  EXPECT_FALSE(zip.IsDirty());
  EXPECT_EQ(zip.IndexOf(u"dossier\\fichier.txt"), 0);
  EXPECT_EQ(zip.IndexOf(u"DOSSIER/FICHIER.txt"), 0);
  EXPECT_EQ(zip.IndexOf(u"\u00E9.txt"), 1);
  // The extension folds and the accented capital does not: a lookup that folded beyond ASCII could
  // answer 1 here, the entry whose name starts with the small letter.
  EXPECT_EQ(zip.IndexOf(u"\u00C9.TXT"), 2);
  EXPECT_EQ(zip.IndexOf(u"absent"), -1);
  // "é" and "É" share a bucket (linguistic upper case), so both are chained.
  EXPECT_EQ(zip.FileInfo(2).NextItemIndex, 1);
}

TEST(QLZipFile, OpeningForWritingAndClosingLeavesTheFileAsItWas) {
  const TDossierTemporaireTest dossier;
  const auto chemin = dossier.Chemin() / "a.zip";
  {
    IPtr<IZipper> zipper = Creer<TQLZipper>();
    zipper->Ouvrir(NomDe(chemin));
    zipper->AjouterDonnees(OctetsDe("contenu"), u"a.txt");
    zipper->Fermer();
  }
  // Bytes after the end record, which a rewritten directory would drop.
  std::ofstream(chemin, std::ios::binary | std::ios::app) << "fin";
  // The snapshot is taken after the three trailing bytes are appended, so an equal comparison
  // later also proves that those bytes survived.
  const std::vector<uint8_t> avant = ContenuFichier(chemin);
  IPtr<IZipper> zipper = Creer<TQLZipper>();
  // Opening a path that already holds an archive keeps its entries, hence the count of 1 before
  // anything is added.
  zipper->Ouvrir(NomDe(chemin));
  EXPECT_EQ(zipper->NombreFichiers(), 1);
  zipper->Fermer();
  EXPECT_EQ(ContenuFichier(chemin), avant);
  // Nor does freeing it open.
  {
    IPtr<IZipper> libere = Creer<TQLZipper>();
    libere->Ouvrir(NomDe(chemin));
  }
  EXPECT_EQ(ContenuFichier(chemin), avant);

  // A changed date is written back, and read by python3.
  zipper->Ouvrir(NomDe(chemin));
  // A DOS date packs the year since 1980 from bit 25, the month from bit 21, the day from bit 16,
  // the hour from bit 11, the minutes from bit 5, and half the seconds in the low bits. The final
  // 3 therefore reads back as second 6 in the line python prints.
  zipper->ChangerDateDerniereModification(0, (static_cast<uint32_t>(2001 - 1980) << 25) | (2u << 21) | (3u << 16) |
                                                 (4u << 11) | (5u << 5) | 3u);
  zipper->Fermer();
  const TSortieCommandeZip python = ExecuterPythonZip(
      "import sys, zipfile\nprint(zipfile.ZipFile(sys.argv[1]).infolist()[0].date_time)", {chemin.string()});
  EXPECT_EQ(python.Lignes, std::vector<std::string>{"(2001, 2, 3, 4, 5, 6)"});

  TQLZipFile lecture;
  lecture.Open(NomDe(chemin), zmRead);
  EXPECT_EQ(MessageLeve<EZipException>([&] { lecture.ChangerExternalAttributes(0, 0x20); }),
            u"Le fichier doit être ouvert en écriture");
}

// Entries go from one archive to the other as compressed blocks, without being inflated, so the
// data bytes, sizes and CRC must match exactly. The first entry is renamed on the way and the
// second, which is empty, keeps its name.
TEST(QLZipFile, TransferKeepsCompressedBytesIdentical) {
  const TDossierTemporaireTest dossier;
  const auto source = dossier.Chemin() / "source.zip";
  const auto cible = dossier.Chemin() / "cible.zip";
  std::vector<uint8_t> donnees;
  // The sequence repeats every 251 values, so deflate has something to shrink, and each value
  // stays below 251 and fits a byte. The largest square, 19999 * 19999, still fits an int.
  for (int i = 0; i < 20000; ++i) donnees.push_back(static_cast<uint8_t>(i * i % 251));
  TQLZipFile a;
  a.Open(NomDe(source), zmWrite);
  a.Add(donnees, u"donnees.bin");
  a.Add(std::vector<uint8_t>{}, u"vide.txt");
  a.Close();
  a.Open(NomDe(source), zmRead);
  IPtr<IZipper> b = Creer<TQLZipper>();
  b->Ouvrir(NomDe(cible));
  for (int i = 0; i < a.FileCount(); ++i) {
    std::unique_ptr<TMemoryStream> bloc = a.RecupererFluxCompresse(i);
    // An empty name means that the entry keeps the one stored in its block.
    b->AjouterFluxCompresse(i == 0 ? u"renomme/donnees.bin" : u"", *bloc);
  }
  // The new name is 8 bytes longer than the stored one.
  EXPECT_EQ(b->Taille(), a.Size() + 8);
  for (int i = 0; i < a.FileCount(); ++i) {
    const std::vector<uint8_t> blocA = a.RecupererFluxCompresse(i)->Bytes();
    const std::vector<uint8_t> blocB = b->RecupererFluxCompresse(i)->Bytes();
    // The same block but for the name.
    const size_t debutDonneesA = blocA.size() - a.FileInfo(i).CompressedSize;
    // The data is the last part of a block, so its start is found from the end. Counting from the
    // front would need the name lengths, which differ for the renamed entry.
    const size_t debutDonneesB = blocB.size() - a.FileInfo(i).CompressedSize;
    EXPECT_TRUE(std::equal(blocA.begin() + static_cast<ptrdiff_t>(debutDonneesA), blocA.end(),
                           blocB.begin() + static_cast<ptrdiff_t>(debutDonneesB), blocB.end()));
    // The first 28 bytes run from the signature to the uncompressed size. The name length comes
    // right after them, at offset 28, and is the first field that renaming changes.
    EXPECT_TRUE(std::equal(blocA.begin(), blocA.begin() + 28, blocB.begin()));
    EXPECT_EQ(b->Crc32(i), a.FileInfo(i).CRC32);
  }
  EXPECT_EQ(b->IndexOf(u"RENOMME\\DONNEES.BIN"), 0);
  b->Fermer();
  EXPECT_EQ(ExecuterCommandeZip({"unzip", "-tqq", cible.string()}).Statut, 0);
  TQLZipFile relu;
  relu.Open(NomDe(cible), zmRead);
  EXPECT_EQ(relu.Read(0), donnees);
}

// A transfer block of a stored entry with the given name and extra field.
std::vector<uint8_t> BlocTransfert(const std::string& ANom, const std::string& AExtra, const std::string& ADonnees) {
  // The fixed head takes 42 bytes, with the CRC at offset 16, the compressed size at 20, the
  // uncompressed size at 24, the name length at 28 and the extra field length at 30. The malformed
  // blocks of a later test patch these offsets directly, so a change of layout here must be
  // carried over there.
  std::string bloc;
  AjouterZip32(bloc, kZipSignatureEnTeteLocale);
  AjouterZip16(bloc, 20);
  AjouterZip16(bloc, 10);
  AjouterZip16(bloc, 0);
  AjouterZip16(bloc, 0);
  AjouterZip32(bloc, 0x5A210000);
  AjouterZip32(bloc, TMethodesMathematique::Crc32(ADonnees.data(), ADonnees.size(), 0));
  AjouterZip32(bloc, static_cast<uint32_t>(ADonnees.size()));
  AjouterZip32(bloc, static_cast<uint32_t>(ADonnees.size()));
  AjouterZip16(bloc, static_cast<uint16_t>(ANom.size()));
  AjouterZip16(bloc, static_cast<uint16_t>(AExtra.size()));
  AjouterZip16(bloc, 0);
  AjouterZip16(bloc, 0);
  AjouterZip16(bloc, 0);
  AjouterZip32(bloc, 0);
  bloc += ANom + AExtra + ADonnees;
  return {bloc.begin(), bloc.end()};
}

// The block holds a version byte, the CRC of the stored name and the UTF-8 path, so its length
// field is 5 plus the path: 11 for a path of 6 bytes. The CRC ties the path to one stored name,
// which is how a block left over from before a renaming can be recognized.
std::string BlocCheminUnicode(const std::string& ANomStocke, const std::string& AChemin) {
  std::string bloc;
  AjouterZip16(bloc, kZipIdCheminUnicode);
  AjouterZip16(bloc, static_cast<uint16_t>(5 + AChemin.size()));
  bloc += '\1';
  AjouterZip32(bloc, TMethodesMathematique::Crc32(ANomStocke.data(), ANomStocke.size(), 0));
  return bloc + AChemin;
}

TEST(QLZipFile, RenamedTransferDropsAStaleUnicodePathBlock) {
  // An unrelated block of 5 bytes stands in front of the Unicode-path one, to show that renaming
  // removes the stale block and not the whole extra field.
  std::string autreBloc;
  AjouterZip16(autreBloc, 0x5455);
  AjouterZip16(autreBloc, 1);
  autreBloc += '\0';
  const std::string extra = autreBloc + BlocCheminUnicode("a.txt", "\xC3\xA0.txt");
  const std::vector<uint8_t> bloc = BlocTransfert("a.txt", extra, "bonjour");
  TMemoryStream flux;
  TQLZipFile zip;
  zip.Open(flux, zmWrite);
  TFluxLectureOctets lecture(bloc);
  // Both calls take the same stream with no rewind between them, so the second transfer must still
  // find the whole block.
  zip.AjouterFluxCompresse(u"", lecture);
  zip.AjouterFluxCompresse(u"b.txt", lecture);
  EXPECT_EQ(zip.FileInfo(0).ExtraField, extra);
  EXPECT_TRUE(TQLZipFile::TesterExtraFields(zip.FileInfo(0)));
  EXPECT_EQ(zip.FileInfo(1).ExtraField, autreBloc);
  EXPECT_EQ(zip.FileName(1), u"b.txt");

  // Each way a Unicode-path block is invalid.
  TZipHeader entete;
  entete.FileName = "a.txt";
  // The first block carries the CRC of another name, the second a lone UTF-8 lead byte as its
  // path, and the third a payload of 2 bytes where the version and CRC alone need 5. The explicit
  // length of 6 keeps the zero bytes of the literal in the string.
  for (const std::string& mauvais :
       {BlocCheminUnicode("b.txt", "a.txt"), BlocCheminUnicode("a.txt", "\xC3"),
        std::string("\x75\x70\x02\x00\x01\x00", 6)}) {
    entete.ExtraField = mauvais;
    EXPECT_FALSE(TQLZipFile::TesterExtraFields(entete));
  }
  zip.Close();
  const std::vector<uint8_t> archive = flux.Bytes();
  const TDossierTemporaireTest dossier;
  const auto chemin = dossier.Chemin() / "t.zip";
  std::ofstream(chemin, std::ios::binary).write(reinterpret_cast<const char*>(archive.data()),
                                                static_cast<std::streamsize>(archive.size()));
  EXPECT_EQ(ExecuterCommandeZip({"unzip", "-tqq", chemin.string()}).Statut, 0);
}

TEST(QLZipFile, ShortOrLyingTransferBlocksAreReadErrors) {
  const std::vector<uint8_t> bon = BlocTransfert("a.txt", "", "bonjour");
  // These are an empty block, one cut a byte short of the 42-byte head, and one whose last data
  // byte is gone.
  std::vector<std::vector<uint8_t>> mauvais = {
      {},
      std::vector<uint8_t>(bon.begin(), bon.begin() + 41),
      std::vector<uint8_t>(bon.begin(), bon.end() - 1),
  };
  std::vector<uint8_t> longueurs = bon;
  longueurs[28] = longueurs[29] = 0xFF;  // a name of 65535 bytes
  mauvais.push_back(longueurs);
  std::vector<uint8_t> taille = bon;
  // Offset 23 is the high byte of the compressed size, which becomes 0x7F000007 while 7 bytes of
  // data follow.
  taille[23] = 0x7F;  // 2 GiB of data announced
  mauvais.push_back(taille);
  TMemoryStream flux;
  TQLZipFile zip;
  zip.Open(flux, zmWrite);
  for (const std::vector<uint8_t>& bloc : mauvais) {
    TFluxLectureOctets lecture(bloc);
    EXPECT_EQ(MessageLeve<EZipException>([&] { zip.AjouterFluxCompresse(u"", lecture); }),
              u"Erreur de lecture du fichier zip");
  }
  // ZIP64's mark as a size is refused: the archive would not read back.
  std::vector<uint8_t> marque = bon;
  for (int k = 24; k < 28; ++k) marque[k] = 0xFF;
  TFluxLectureOctets lecture(marque);
  EXPECT_EQ(MessageLeve<EZipException>([&] { zip.AjouterFluxCompresse(u"", lecture); }),
            ChargerChaineRessource(Zip_RS_Zip64));
  // No refused block may leave an entry behind, or the directory written at closing would describe
  // data that never arrived.
  EXPECT_EQ(zip.FileCount(), 0);
}

// A transfer block found by fuzzing (method 0x0808, unknown): its extra
// field holds "PK\6\7" 12 bytes in, so once it is the last directory entry
// those bytes lie 20 bytes before the end record, where a ZIP64 locator
// would.
constexpr char kBlocLocalisateurFactice[] =
    "504b030414001427000008080000005b0000000000000000000000000000200000000000000000f2000000000000000000733b000e0050"
    "4b0607000010000000000000000000044aa300";

TEST(QLZipFile, AnArchiveWrittenHereReadsBackWhateverItsLastExtraFieldHolds) {
  const std::vector<uint8_t> bloc = HexaEnTableauOctets(Utf8VersString(kBlocLocalisateurFactice));
  // Stops the test if the hexadecimal text was not decoded whole, since the position of the false
  // locator depends on every byte.
  ASSERT_EQ(bloc.size(), 74u);
  TMemoryStream archive;
  {
    TQLZipFile zip;
    zip.Open(archive, zmWrite);
    // The same block is added under its own empty name and then under a new one. The renamed copy
    // comes last, so its extra field ends the directory.
    for (const char16_t* nom : {u"", u"nouveau/nom.txt"}) {
      TFluxLectureOctets lecture(bloc);
      zip.AjouterFluxCompresse(nom, lecture);
    }
  }
  archive.SetPosition(0);
  TQLZipFile relu;
  relu.Open(archive, zmRead);
  ASSERT_EQ(relu.FileCount(), 2);
  EXPECT_EQ(relu.IndexOf(u"NOUVEAU\\NOM.TXT"), 1);
  // Its data is refused cleanly, as the fuzz target reads it.
  for (int i = 0; i < relu.FileCount(); ++i)
    EXPECT_EQ(MessageLeve<EZipException>([&] {
                TMemoryStream sortie;
                relu.Read(i, sortie);
              }),
              Format(Zip_RS_MethodeInconnue, 0x0808));
  // The block itself is no archive: a clean refusal.
  TFluxLectureOctets brut(bloc);
  TQLZipFile zip;
  EXPECT_EQ(MessageLeve<EZipException>([&] { zip.Open(brut, zmRead); }),
            ChargerChaineRessource(Zip_RS_FinRepertoireIntrouvable));
}

TEST(QLZipFile, AnAddedFileKeepsItsDate) {
  const TDossierTemporaireTest dossier;
  const auto fichier = dossier.Chemin() / "date.txt";
  // The temporary stream closes at the end of this statement. A later flush would set the
  // modification time again and undo the date given below.
  std::ofstream(fichier) << "date";
  const uint32_t dateDos = (static_cast<uint32_t>(2015 - 1980) << 25) | (7u << 21) | (14u << 16) | (9u << 11) |
                           (30u << 5) | 10u;
  // DOS dates count seconds in twos, so the chosen 10, which is 20 seconds, comes back without
  // rounding.
  TFile::SetLastWriteTime(NomDe(fichier), DateHeureDosEnDateTime(dateDos));
  TMemoryStream flux;
  IPtr<IZipper> zipper = Creer<TQLZipper>();
  zipper->OuvrirFlux(flux);
  zipper->AjouterFichier(NomDe(fichier), u"d/date.txt");
  zipper->Fermer();
  flux.SetPosition(0);
  TQLZipFile zip;
  zip.Open(flux, zmRead);
  EXPECT_EQ(zip.FileInfo(0).ModifiedDateTime, dateDos);
  EXPECT_EQ(zip.Read(0), OctetsDe("date"));
}

TEST(QLZipFile, ANewArchiveWithoutEntriesIsStillAnArchive) {
  TMemoryStream flux;
  {
    TQLZipFile zip;
    zip.Open(flux, zmWrite);
  }
  // With no entry there is no local header and no directory, so the stream holds the end record
  // alone.
  EXPECT_EQ(flux.GetSize(), kZipTailleFinRepertoire);
  flux.SetPosition(0);
  TQLZipFile zip;
  zip.Open(flux, zmRead);
  EXPECT_EQ(zip.FileCount(), 0);
}

TEST(QLZipFile, PreAllocationGrowsAMemoryStream) {
  TMemoryStream flux;
  IPtr<IZipper> zipper = Creer<TQLZipper>();
  zipper->OuvrirFlux(flux);
  zipper->PreAllouer(1 << 20);
  EXPECT_GE(flux.Capacite(), 1 << 20);
  zipper->AjouterDonnees(OctetsDe("x"), u"x");
  // Reserving room must not move the start of the archive: the first local header still lies at
  // offset 0.
  EXPECT_EQ(zipper->PositionEnTeteLocale(0), 0);
  EXPECT_TRUE(zipper->EstOuvert());
  zipper->Fermer();
  EXPECT_FALSE(zipper->EstOuvert());
}

}  // namespace
}  // namespace ql::test_QLZipFile
