/*
 * Checks zip writing, reading and extraction against independent tools and against archives with
 * false headers. Well-formed archives go both ways between this code and unzip, zip and python3.
 * Malformed ones are assembled byte by byte, or made by patching fields of a good one, and each
 * must be refused with its own message. Extraction cases then compare the disk with its state
 * before the attempt. The memory test runs its work in a child process, started by the name of a
 * disabled test, which reports its figures as one line of text.
 */
#include "framework/archives/Zip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "framework/archives/OctetsZip.h"
#include "framework/archives/QLUnZipper.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/valeurs/Mathematique.h"
#include "platform/compression/CompressionZlib.h"
#include "tests/commun/FluxCompteur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/PicMemoire.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/framework/archives/OutilsZipTest.h"

namespace ql::test_Zip {
namespace {

std::vector<uint8_t> Octets(std::string_view ATexte) { return {ATexte.begin(), ATexte.end()}; }

// The seed is fixed, so each run sees the same bytes. Random data also gives deflate almost
// nothing to shrink, which keeps the compressed side as large as the input.
std::vector<uint8_t> Aleatoires(size_t ATaille, unsigned AGraine) {
  std::mt19937 alea(AGraine);
  std::vector<uint8_t> octets(ATaille);
  for (uint8_t& o : octets) o = static_cast<uint8_t>(alea());
  return octets;
}

// A missing file reads as empty, so comparing with non-empty expected bytes also proves that the
// file exists.
std::vector<uint8_t> LireFichier(const std::filesystem::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), {}};
}

// An existing file is truncated first, and the temporary stream is closed before the function
// returns, so another process can read the result at once.
void EcrireFichier(const std::filesystem::path& AChemin, const std::vector<uint8_t>& AOctets) {
  std::ofstream(AChemin, std::ios::binary).write(reinterpret_cast<const char*>(AOctets.data()),
                                                 static_cast<std::streamsize>(AOctets.size()));
}

String Nom(const std::filesystem::path& AChemin) { return Utf8VersString(AChemin.string()); }

struct TEntreeTest {
  String Nom;
  std::vector<uint8_t> Donnees;
  TZipCompression Compression;
};

// The list is built on the first call and kept for the whole run. Tests may hold references into
// it and rely on its order, which is the order of the entries in the archives they write.
const std::vector<TEntreeTest>& EntreesTest() {
  static const std::vector<TEntreeTest> entrees = [] {
    std::vector<uint8_t> texte;
    for (int i = 0; i < 5000; ++i) {
      const std::string ligne = "ligne " + std::to_string(i) + " de texte\n";
      texte.insert(texte.end(), ligne.begin(), ligne.end());
    }
    // The entries cover text that shrinks well, an entry stored as is, a name outside ASCII, an
    // entry without data, and 1,500,000 random bytes that deflate cannot reduce.
    return std::vector<TEntreeTest>{
        {u"texte.txt", texte, zcDeflate},
        {u"stocke.bin", Aleatoires(3000, 1), zcStored},
        {u"dossier/\u00E9t\u00E9 \u00C0 \u4E2D.txt", Octets("accents"), zcDeflate},
        {u"vide.txt", {}, zcDeflate},
        {u"aleatoire.bin", Aleatoires(1500000, 2), zcDeflate},
    };
  }();
  return entrees;
}

// python3's view of each entry: name (hex of UTF-8), CRC, size, date, the
// UTF-8 flag and the CRC of the content it reads (zipfile checks it too).
constexpr char kScriptLectureZip[] =
    "import sys, zipfile, zlib\n"
    "with zipfile.ZipFile(sys.argv[1]) as z:\n"
    "    for i in z.infolist():\n"
    "        d = z.read(i)\n"
    "        print('%s|%08X|%d|%d-%d-%d %d:%d:%d|%d|%08X' % ((i.filename.encode('utf-8').hex(), i.CRC, i.file_size)"
    " + i.date_time + (i.flag_bits & 0x800, zlib.crc32(d))))\n";

// One archive is read by three readers: unzip checks its structure and CRCs, python3 prints a line
// for each entry, and TZipFile itself must give back the names and contents.
TEST(Zip, ArchivesWrittenHerePassUnzipAndReadBackInPython) {
  const TDossierTemporaireTest dossier;
  const auto chemin = dossier.Chemin() / "ecrit.zip";
  std::vector<std::string> attendus;
  {
    TZipFile zip;
    zip.Open(Nom(chemin), zmWrite);
    for (const TEntreeTest& entree : EntreesTest()) {
      zip.Add(entree.Donnees, entree.Nom, entree.Compression);
      // The header is fetched after the Add that created it, at the last index, and used before
      // the next one.
      const TZipHeader& entete = zip.FileInfo(zip.FileCount() - 1);
      const uint32_t crc = TMethodesMathematique::Crc32(entree.Donnees.data(), entree.Donnees.size(), 0);
      EXPECT_EQ(entete.CRC32, crc);
      const uint32_t d = entete.ModifiedDateTime;
      const std::string nomUtf8 = StringVersUtf8(entree.Nom);
      // This builds the line the python script should print, so the fields and their order must
      // follow the script. 2048 is the flag bit 0x800 that marks a UTF-8 name. The CRC appears
      // twice because python prints both the declared one and the one it computes from the
      // content, and the low five bits of the date count seconds in twos.
      attendus.push_back(StringVersUtf8(Format(u"%s|%.8x|%d|%d-%d-%d %d:%d:%d|2048|%.8x",
                                               OctetsEnHexa(nomUtf8.data(), nomUtf8.size(), false), crc, static_cast<int>(entree.Donnees.size()),
                                               static_cast<int>(1980 + (d >> 25)), static_cast<int>((d >> 21) & 15),
                                               static_cast<int>((d >> 16) & 31), static_cast<int>((d >> 11) & 31),
                                               static_cast<int>((d >> 5) & 63), static_cast<int>((d & 31) * 2), crc)));
    }
    zip.Close();
  }
  EXPECT_EQ(ExecuterCommandeZip({"unzip", "-tqq", chemin.string()}).Statut, 0);
  const TSortieCommandeZip python = ExecuterPythonZip(kScriptLectureZip, {chemin.string()});
  EXPECT_EQ(python.Statut, 0);
  EXPECT_EQ(python.Lignes, attendus);

  // And back through this reader.
  TZipFile zip;
  zip.Open(Nom(chemin), zmRead);
  ASSERT_EQ(zip.FileCount(), static_cast<int>(EntreesTest().size()));
  for (int i = 0; i < zip.FileCount(); ++i) {
    EXPECT_EQ(zip.FileName(i), EntreesTest()[i].Nom);
    EXPECT_EQ(zip.Read(i), EntreesTest()[i].Donnees);
  }
}

// Archives made by python3's zipfile and by zip, stored and deflated.
TEST(Zip, ReadsAndExtractsArchivesOfPythonAndZip) {
  const TDossierTemporaireTest dossier;
  const auto source = dossier.Chemin() / "source";
  std::filesystem::create_directories(source / "sous");
  const std::vector<uint8_t> grand = Aleatoires(200000, 3);
  EcrireFichier(source / "grand.bin", grand);
  EcrireFichier(source / "sous" / "petit.txt", Octets("petit petit petit petit"));
  const auto parPython = dossier.Chemin() / "python.zip";
  // The directory entry is written after the files it contains, so extracting it must accept a
  // folder that already exists.
  ASSERT_EQ(ExecuterPythonZip("import sys, zipfile\n"
                              "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                              "    z.write(sys.argv[2] + '/grand.bin', 'grand.bin', zipfile.ZIP_STORED)\n"
                              "    z.write(sys.argv[2] + '/sous/petit.txt', 'sous/petit.txt', zipfile.ZIP_DEFLATED)\n"
                              "    z.writestr('sous/\\u00e9t\\u00e9.txt', 'accents', zipfile.ZIP_DEFLATED)\n"
                              "    z.writestr('sous/', '')\n",
                              {parPython.string(), source.string()})
                .Statut,
            0);
  // The digit of the option decides the method expected below: 0 stores and 6 deflates.
  for (const char* option : {"-0", "-6"}) {
    const auto parZip = dossier.Chemin() / (std::string("zip") + option + ".zip");
    // zip runs in the source folder so that the stored names are relative.
    ASSERT_EQ(ExecuterCommandeZip({"sh", "-c", "cd \"$1\" && zip -qr " + std::string(option) + " \"$2\" .", "sh",
                                   source.string(), parZip.string()})
                  .Statut,
              0);
    TZipFile zip;
    zip.Open(Nom(parZip), zmRead);
    // The entry is looked up by name because its place depends on the order in which zip walks the
    // folder.
    const int index = zip.IndexOf(u"grand.bin");
    ASSERT_GE(index, 0);
    EXPECT_EQ(zip.FileInfo(index).CompressionMethod, option[1] == '0' ? zcStored : zcDeflate);
    EXPECT_EQ(zip.Read(index), grand);
    const auto destination = dossier.Chemin() / (std::string("extrait") + option);
    // Nothing creates the destination beforehand: extraction must make it along with its
    // subfolders.
    for (int i = 0; i < zip.FileCount(); ++i) zip.Extract(i, Nom(destination));
    EXPECT_EQ(LireFichier(destination / "sous" / "petit.txt"), Octets("petit petit petit petit"));
  }
  TZipFile zip;
  zip.Open(Nom(parPython), zmRead);
  ASSERT_EQ(zip.FileCount(), 4);
  const auto destination = dossier.Chemin() / "extrait-python";
  for (int i = 0; i < zip.FileCount(); ++i) zip.Extract(i, Nom(destination));
  EXPECT_EQ(LireFichier(destination / "grand.bin"), grand);
  EXPECT_EQ(LireFichier(destination / "sous" / "petit.txt"), Octets("petit petit petit petit"));
  EXPECT_EQ(LireFichier(destination / "sous" / "\u00e9t\u00e9.txt"), Octets("accents"));
  EXPECT_TRUE(std::filesystem::is_directory(destination / "sous"));
}

TEST(Zip, NamesLeavingTheDestinationAreRefused) {
  const TDossierTemporaireTest dossier;
  const auto chemin = dossier.Chemin() / "hostile.zip";
  // The names climb with "..", start at a root, carry a drive letter, name a network share, or
  // climb after stepping down. The last one would resolve inside the destination, since a\..
  // cancels out, yet it is refused too: a ".." component is enough.
  const std::vector<String> noms = {u"../evil", u"/etc/x", u"C:\\x", u"\\\\server\\share\\x", u"a/../../evil",
                                    u"a\\..\\evil"};
  {
    TZipFile zip;
    zip.Open(Nom(chemin), zmWrite);
    // Writing accepts these names as they are; the refusal belongs to extraction, which is where a
    // name becomes a path.
    for (const String& nom : noms) zip.Add(Octets("mal"), nom);
  }
  const auto destination = dossier.Chemin() / "destination";
  std::filesystem::create_directory(destination);
  TZipFile zip;
  zip.Open(Nom(chemin), zmRead);
  for (int i = 0; i < zip.FileCount(); ++i) {
    EXPECT_EQ(MessageLeve<EZipException>([&] { zip.Extract(i, Nom(destination)); }),
              Format(Zip_RS_NomHorsDossier, noms[static_cast<size_t>(i)]));
    // Passing false as the third argument must not let the name through either.
    EXPECT_THROW(zip.Extract(i, Nom(destination), false), EZipException);
  }
  // Nothing was written anywhere: the folder holds the archive and the empty
  // destination only.
  EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(dossier.Chemin()), {}), 2);
  EXPECT_EQ(CheminRelatifSur(u"a\\b/c.txt"), u"a/b/c.txt");
  // Two dots inside a longer component are ordinary characters and pass unchanged.
  EXPECT_EQ(CheminRelatifSur(u"a..b/..c"), u"a..b/..c");
}

// An end record with the given entry count, directory size and offset.
std::vector<uint8_t> FinRepertoire(uint16_t AEntrees, uint32_t ATaille, uint32_t ADebut) {
  std::string octets;
  AjouterZip32(octets, kZipSignatureFinRepertoire);
  AjouterZip32(octets, 0);
  AjouterZip16(octets, AEntrees);
  AjouterZip16(octets, AEntrees);
  AjouterZip32(octets, ATaille);
  AjouterZip32(octets, ADebut);
  AjouterZip16(octets, 0);
  return {octets.begin(), octets.end()};
}

// Each archive here lies about its directory or has none. Opening must fail before it trusts the
// announced counts and sizes, and leave the object closed.
TEST(Zip, HostileDirectoriesFailCleanly) {
  // A ZIP64 end record announcing 10^9 entries, with its locator.
  std::string zip64;
  AjouterZip32(zip64, 0x06064B50);
  // The record's size field leaves out the signature and itself, 12 bytes together, so a record of
  // 56 bytes announces 44. The 64-bit fields are written as a low half followed by a high half.
  AjouterZip32(zip64, 44);
  AjouterZip32(zip64, 0);
  // These ten zeros cover the two versions, the two disk numbers and the 64-bit count of entries
  // on this disk.
  for (int i = 0; i < 10; ++i) AjouterZip16(zip64, 0);
  AjouterZip32(zip64, 1000000000);
  AjouterZip32(zip64, 0);
  AjouterZip32(zip64, 1000000000);
  AjouterZip32(zip64, 0);
  AjouterZip32(zip64, 0);
  AjouterZip32(zip64, 0);
  // The locator takes 20 bytes: its signature, the disk of the record, the record's 64-bit offset,
  // here 0, and the number of disks, which must be 1.
  AjouterZip32(zip64, kZipSignatureLocalisateurZip64);
  AjouterZip32(zip64, 0);
  AjouterZip32(zip64, 0);
  AjouterZip32(zip64, 0);
  AjouterZip32(zip64, 1);
  std::vector<uint8_t> annonce64(zip64.begin(), zip64.end());
  // Each field holds its highest value, the mark that sends a reader to the ZIP64 record for the
  // real one.
  const std::vector<uint8_t> fin64 = FinRepertoire(0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
  annonce64.insert(annonce64.end(), fin64.begin(), fin64.end());

  // The same with one field of the locator or of its record wrong: no ZIP64
  // archive, so the end record is read as classic, and its marks do not hold.
  const auto faux64 = [&](size_t APosition, uint8_t AOctet) {
    std::vector<uint8_t> octets = annonce64;
    octets[APosition] = AOctet;
    return octets;
  };
  // The locator starts right after the 56 bytes of the record, and the offsets in the cases below
  // are counted from there.
  const size_t localisateur = 56;

  struct TCas {
    const char* Nom;
    std::vector<uint8_t> Octets;
    TResourceString Message;
  };
  // An offset of 1 in the locator pushes the record's end over the locator, and 0x80 in the
  // offset's top byte puts the record far outside the file. A record size of 43 instead of 44 ends
  // one byte before the locator. 0xFFFE is one below the mark, so it is a plain count of 65534
  // entries for which the directory has no bytes.
  const std::vector<TCas> cas = {
      {"zip64", annonce64, Zip_RS_Zip64},
      {"locator on disk 1", faux64(localisateur + 4, 1), Zip_RS_RepertoireEndommage},
      {"locator of 2 disks", faux64(localisateur + 16, 2), Zip_RS_RepertoireEndommage},
      {"record overlapping the locator", faux64(localisateur + 8, 1), Zip_RS_RepertoireEndommage},
      {"record beyond the file", faux64(localisateur + 15, 0x80), Zip_RS_RepertoireEndommage},
      {"no record signature", faux64(0, 0), Zip_RS_RepertoireEndommage},
      {"record short of the locator", faux64(4, 43), Zip_RS_RepertoireEndommage},
      {"record on disk 1", faux64(16, 1), Zip_RS_RepertoireEndommage},
      {"many entries, no directory", FinRepertoire(0xFFFE, 0, 0), Zip_RS_RepertoireEndommage},
      {"directory past the end", FinRepertoire(1, 0x7FFFFFFF, 0), Zip_RS_RepertoireEndommage},
      {"not a zip", Octets("bonjour, ceci n'est pas une archive"), Zip_RS_FinRepertoireIntrouvable},
      {"empty", {}, Zip_RS_FinRepertoireIntrouvable},
  };
  for (const TCas& c : cas) {
    TFluxLectureOctets flux(c.Octets);
    TZipFile zip;
    EXPECT_EQ(MessageLeve<EZipException>([&] { zip.Open(flux, zmRead); }), ChargerChaineRessource(c.Message))
        << c.Nom;
    // A failed Open must not leave the object half open on a stream that goes away at the end of
    // the iteration.
    EXPECT_EQ(zip.Mode(), zmClosed);
  }
  // An empty archive is valid, and so is one whose end record stands on its
  // own after a real ZIP64 locator: the locator counts only for the marks.
  const std::vector<uint8_t> finVide = FinRepertoire(0, 0, 0);
  // This keeps the first 76 bytes, the record and its locator, and drops the marked end record for
  // one whose fields hold plain values.
  std::vector<uint8_t> apres64(annonce64.begin(), annonce64.begin() + localisateur + 20);
  apres64.insert(apres64.end(), finVide.begin(), finVide.end());
  for (const std::vector<uint8_t>& octets : {finVide, apres64}) {
    TFluxLectureOctets vide(octets);
    TZipFile zip;
    zip.Open(vide, zmRead);
    EXPECT_EQ(zip.FileCount(), 0);
  }
}

// The archive in memory with one deflated entry, then the entry's declared
// uncompressed size (or CRC) changed in both headers.
std::vector<uint8_t> ArchiveFalsifiee(size_t ADecalageChamp, uint32_t AValeur) {
  TMemoryStream flux;
  {
    TZipFile zip;
    zip.Open(flux, zmWrite);
    zip.Add(std::vector<uint8_t>(100000, 'a'), u"bombe.txt");
  }
  std::vector<uint8_t> octets = flux.Bytes();
  // The scan tries every byte position, since the place of the directory depends on the compressed
  // length.
  for (size_t i = 0; i + 4 <= octets.size(); ++i) {
    const uint32_t signature = LireZip32(octets.data() + i);
    // The same field lies 2 bytes further in a directory entry, which has one more 16-bit version
    // than the local header. The uncompressed size is at 22 in one and 24 in the other, the CRC at
    // 14 and 16. Zero can stand for no match because every field offset used is above it.
    size_t position = signature == kZipSignatureEnTeteLocale ? i + ADecalageChamp
                      : signature == kZipSignatureRepertoire  ? i + ADecalageChamp + 2
                                                              : 0;
    if (position == 0) continue;
    for (int k = 0; k < 4; ++k) octets[position + k] = static_cast<uint8_t>(AValeur >> (8 * k));
  }
  return octets;
}

// The entry inflates to 100000 bytes. Declaring 10 makes the data overrun its size, declaring
// 200000 leaves it short, and a CRC of 1 fails after everything has come out. The first has a
// message of its own, and the other two share the one for a damaged entry.
TEST(Zip, InflationStopsAtTheDeclaredSizeAndChecksTheCrc) {
  const String nom = u"bombe.txt";
  const std::vector<std::tuple<size_t, uint32_t, String>> cas = {
      {22, 10, Format(Zip_RS_TailleDeclareeDepassee, nom)},
      {22, 200000, Format(Zip_RS_EntreeEndommagee, nom)},
      {14, 1, Format(Zip_RS_EntreeEndommagee, nom)},
  };
  for (const auto& [decalage, valeur, message] : cas) {
    const std::vector<uint8_t> octets = ArchiveFalsifiee(decalage, valeur);
    TFluxLectureOctets flux(octets);
    TZipFile zip;
    zip.Open(flux, zmRead);
    TMemoryStream sortie;
    EXPECT_EQ(MessageLeve<EZipException>([&] { zip.Read(0, sortie); }), message) << decalage << " " << valeur;
    // Never past the declared size (offset 22), nor past the true one.
    EXPECT_LE(sortie.GetSize(), decalage == 22 ? std::min<int64_t>(valeur, 100000) : 100000);
  }

  // A failed extraction leaves the file it would replace as it was, and no
  // temporary file beside it.
  const TDossierTemporaireTest dossier;
  EcrireFichier(dossier.Chemin() / "bombe.txt", Octets("ancien"));
  // The wrong CRC shows up after the last byte, so the failure comes as late as possible, when the
  // new content has already been produced.
  const std::vector<uint8_t> octets = ArchiveFalsifiee(14, 1);
  TFluxLectureOctets flux(octets);
  TZipFile zip;
  zip.Open(flux, zmRead);
  EXPECT_THROW(zip.Extract(0, Nom(dossier.Chemin())), EZipException);
  EXPECT_EQ(LireFichier(dossier.Chemin() / "bombe.txt"), Octets("ancien"));
  // The stream is in memory, so the old file is the only thing the folder may contain.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier.Chemin()), {}), 1);
}

// One entry of an archive built by hand: its bytes as stored and what its
// headers declare, which a hostile case changes.
struct TEntreeBrute {
  std::string Nom;
  std::string Stocke;
  // The fields after the content are written as they stand: nothing recomputes them, so a test can
  // change one without touching the rest.
  uint16_t Methode = zcDeflate;
  uint32_t Crc = 0;
  uint32_t TailleCompressee = 0;
  uint32_t Taille = 0;
  // The place of an earlier entry whose local header and data this one's
  // directory entry points at, or -1.
  int DonneesDe = -1;
};

// ATaille zeros, deflated through small buffers (never held whole).
TEntreeBrute EntreeZeros(std::string ANom, int64_t ATaille) {
  platform::TDeflationBrute deflation(9);
  const std::vector<uint8_t> zeros(1 << 20, 0);
  TEntreeBrute entree;
  entree.Nom = std::move(ANom);
  std::vector<uint8_t> tampon(1 << 16);
  bool termine = false;
  // Input goes in by slices of at most 1 MiB, with the CRC carried from one to the next. Finishing
  // is a round of its own, after the last slice, so a size of 0 goes straight to it.
  for (int64_t fait = 0; !termine;) {
    const bool finir = fait == ATaille;
    if (!finir) {
      const auto tranche = static_cast<size_t>(std::min<int64_t>(ATaille - fait, static_cast<int64_t>(zeros.size())));
      deflation.Fournir(zeros.data(), tranche);
      entree.Crc = TMethodesMathematique::Crc32(zeros.data(), tranche, entree.Crc);
      fait += static_cast<int64_t>(tranche);
    }
    size_t n = 0;
    // While input is still coming, a full output buffer may hide more output, so the loop goes on
    // until the input is used up and the buffer is no longer filled. In the finishing round, the
    // end of the deflate stream alone stops it.
    do {
      n = deflation.Produire(tampon.data(), tampon.size(), finir, termine);
      entree.Stocke.append(reinterpret_cast<const char*>(tampon.data()), n);
    } while (finir ? !termine : (deflation.EntreeRestante() > 0 || n == tampon.size()));
  }
  entree.TailleCompressee = static_cast<uint32_t>(entree.Stocke.size());
  entree.Taille = static_cast<uint32_t>(ATaille);
  return entree;
}

// A stored entry declares the same size twice. Its data place keeps the default of -1, so it gets
// a local header of its own.
TEntreeBrute EntreeStockee(std::string ANom, std::string_view ADonnees) {
  return {std::move(ANom),
          std::string(ADonnees),
          zcStored,
          TMethodesMathematique::Crc32(ADonnees.data(), ADonnees.size(), 0),
          static_cast<uint32_t>(ADonnees.size()),
          static_cast<uint32_t>(ADonnees.size())};
}

// Local headers and data are written first, then the directory and the end record. Declared values
// are copied without a check, which lets a case contradict its own content.
std::vector<uint8_t> ArchiveBrute(const std::vector<TEntreeBrute>& AEntrees) {
  std::string octets;
  std::vector<TZipHeader> entetes;
  for (const TEntreeBrute& entree : AEntrees) {
    TZipHeader entete;
    entete.RequiredVersion = 20;
    entete.CompressionMethod = entree.Methode;
    entete.CRC32 = entree.Crc;
    entete.CompressedSize = entree.TailleCompressee;
    entete.UncompressedSize = entree.Taille;
    entete.FileName = entree.Nom;
    if (entree.DonneesDe >= 0) {
      // The index must be that of an earlier entry, since the headers are gathered in order. No
      // bytes are added: two directory entries then lead to the same data.
      entete.LocalHeaderOffset = entetes[static_cast<size_t>(entree.DonneesDe)].LocalHeaderOffset;
    } else {
      entete.LocalHeaderOffset = static_cast<uint32_t>(octets.size());
      AjouterZip32(octets, kZipSignatureEnTeteLocale);
      AjouterZip16(octets, entete.RequiredVersion);
      AjouterZip16(octets, 0);
      AjouterZip16(octets, entete.CompressionMethod);
      AjouterZip32(octets, 0);
      AjouterZip32(octets, entete.CRC32);
      AjouterZip32(octets, entete.CompressedSize);
      AjouterZip32(octets, entete.UncompressedSize);
      AjouterZip16(octets, static_cast<uint16_t>(entree.Nom.size()));
      AjouterZip16(octets, 0);
      octets += entree.Nom + entree.Stocke;
    }
    entetes.push_back(entete);
  }
  // The offset is noted before the directory is written. It goes into the end record, and it also
  // gives the directory's size by subtraction.
  const auto debutRepertoire = static_cast<uint32_t>(octets.size());
  for (const TZipHeader& entete : entetes) {
    AjouterZip32(octets, kZipSignatureRepertoire);
    AjouterChampsRepertoireZip(octets, entete);
    AjouterZip32(octets, entete.LocalHeaderOffset);
    octets += entete.FileName;
  }
  const std::vector<uint8_t> fin = FinRepertoire(static_cast<uint16_t>(entetes.size()),
                                                 static_cast<uint32_t>(octets.size()) - debutRepertoire, debutRepertoire);
  octets.append(fin.begin(), fin.end());
  return {octets.begin(), octets.end()};
}

// The names of everything under a folder, with the content of its small
// files and the size of the others.
std::map<std::string, std::string> ContenuArborescence(const std::filesystem::path& ADossier) {
  std::map<std::string, std::string> contenu;
  for (const auto& entree : std::filesystem::recursive_directory_iterator(ADossier)) {
    const std::vector<uint8_t> octets = entree.is_regular_file() ? LireFichier(entree.path()) : std::vector<uint8_t>{};
    contenu[std::filesystem::relative(entree.path(), ADossier).string()] =
        octets.size() <= 64 ? std::string(octets.begin(), octets.end()) : std::to_string(octets.size()) + " octets";
  }
  return contenu;
}

// Each hostile archive holds two good entries, then the hostile one. Its
// extraction is refused with its own message, and leaves nothing: the good
// entries are not put in place, the file they would replace keeps its
// content, and the folders made for it go.
TEST(Zip, HostileArchivesAreRefusedAndLeaveNothingOnDisk) {
  // Both entries hold 1000 real bytes: declaring 999 makes the data overrun by one, and declaring
  // 1001 leaves it one short.
  TEntreeBrute menteuse = EntreeZeros("menteuse", 1000);
  menteuse.Taille = 999;
  TEntreeBrute enPlus = EntreeZeros("en-plus", 1000);
  enPlus.Taille = 1001;
  TEntreeBrute mauvaisCrc = EntreeZeros("crc", 1000);
  mauvaisCrc.Crc ^= 1;
  TEntreeBrute tronquee = EntreeZeros("tronquee", 100000);
  // The compressed size is lowered with the data, so the headers agree with the bytes present and
  // the deflate stream itself is what ends too early.
  tronquee.Stocke.resize(tronquee.Stocke.size() / 2);
  tronquee.TailleCompressee = static_cast<uint32_t>(tronquee.Stocke.size());
  TEntreeBrute annonce = EntreeZeros("annonce", 1 << 20);
  annonce.Taille = 2000u << 20;  // what 126 KB once wrote to disk
  // Seven bytes of data are announced as 1 MiB, which would run through the directory and past the
  // end of the archive.
  TEntreeBrute depasseArchive = EntreeStockee("depasse", "donnees");
  depasseArchive.TailleCompressee = depasseArchive.Taille = 1 << 20;
  // The ratio is lifted to the highest value so that the total of 1 MiB is the limit that refuses
  // the entry.
  TLimitesExtractionZip petitTotal = LimitesExtractionZip();
  petitTotal.TotalMax = 1 << 20;
  petitTotal.RapportMax = std::numeric_limits<uint64_t>::max();

  struct TCas {
    const char* Nom;
    std::vector<TEntreeBrute> Hostiles;
    String Message;
    TLimitesExtractionZip Limites = LimitesExtractionZip();
  };
  const uint64_t rapport = LimitesExtractionZip().RapportMax;
  std::vector<TCas> cas;
  cas.push_back({"bomb by ratio", {EntreeZeros("bombe", 20 << 20)}, Format(Zip_RS_RapportExtraitDepasse, rapport, String(u"bombe"))});
  // Just 1 MiB would really come out, well within what the ratio allows, so this refusal rests on
  // the announced size of 2000 MiB.
  cas.push_back({"gigabytes announced", {annonce}, Format(Zip_RS_RapportExtraitDepasse, rapport, String(u"annonce"))});
  {
    // Entries that all point at the same 1 MiB (the archive's third entry):
    // each alone is small, the 16th passes the 16 MiB the ratio lets a small
    // archive deliver.
    std::vector<TEntreeBrute> partagees = {EntreeZeros("partage0", 1 << 20)};
    // The copies keep partage0's sizes and CRC and point at index 2, behind a.txt and sous/b.txt.
    // Sixteen entries of 1 MiB make exactly 16 MiB, and the 8 bytes of the two good entries carry
    // the sum over, so the refusal names partage15.
    for (int i = 1; i < 16; ++i) {
      partagees.push_back(partagees[0]);
      partagees.back().Nom = "partage" + std::to_string(i);
      partagees.back().DonneesDe = 2;
    }
    cas.push_back({"entries sharing their data", partagees,
                   Format(Zip_RS_RapportExtraitDepasse, rapport, String(u"partage15"))});
  }
  cas.push_back({"bomb by total", {EntreeZeros("total", 2 << 20)},
                 Format(Zip_RS_TotalExtraitDepasse, petitTotal.TotalMax, String(u"total")), petitTotal});
  cas.push_back({"data beyond the declared size", {menteuse}, Format(Zip_RS_TailleDeclareeDepassee, String(u"menteuse"))});
  cas.push_back({"data short of the declared size", {enPlus}, Format(Zip_RS_EntreeEndommagee, String(u"en-plus"))});
  cas.push_back({"wrong CRC", {mauvaisCrc}, Format(Zip_RS_EntreeEndommagee, String(u"crc"))});
  cas.push_back({"truncated deflate stream", {tronquee}, Format(Zip_RS_EntreeEndommagee, String(u"tronquee"))});
  cas.push_back({"data running into the directory", {depasseArchive}, Format(Zip_RS_EntreeEndommagee, String(u"depasse"))});
  cas.push_back({"name leaving the folder", {EntreeStockee("../dehors", "x")},
                 Format(Zip_RS_NomHorsDossier, String(u"../dehors"))});

  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const TDossierTemporaireTest dossier;
    // The good entries come first, so extraction has already dealt with them when it reaches the
    // one that fails. Moving the refused entry to the front would prove much less.
    std::vector<TEntreeBrute> entrees = {EntreeStockee("a.txt", "nouveau"), EntreeStockee("sous/b.txt", "b")};
    entrees.insert(entrees.end(), c.Hostiles.begin(), c.Hostiles.end());
    const auto archive = dossier.Chemin() / "hostile.zip";
    EcrireFichier(archive, ArchiveBrute(entrees));
    const auto existante = dossier.Chemin() / "existante";
    std::filesystem::create_directory(existante);
    // The archive's own a.txt holds other text, so a replacement that was not undone would show in
    // the snapshot.
    EcrireFichier(existante / "a.txt", Octets("ancien"));
    const std::map<std::string, std::string> avant = ContenuArborescence(dossier.Chemin());

    // The first destination tests that an existing file is kept. The second does not exist at
    // either level, so both folders made for it must be gone afterwards.
    for (const auto& destination : {existante, dossier.Chemin() / "neuve" / "profonde"}) {
      IPtr<TQLUnZipper> unzipper = Creer<TQLUnZipper>();
      // The limits are set on the object before extraction, which leaves those of the process
      // alone for the other cases.
      unzipper->LimitesExtraction() = c.Limites;
      unzipper->Ouvrir(Nom(archive));
      unzipper->SetDossierDestination(Nom(destination));
      unzipper->SetOptions(kZipOptionRecreerDossiers);
      EXPECT_EQ(MessageLeve<EZipException>([&] { unzipper->ExtraireTout(); }), c.Message);
      unzipper->Fermer();
      // The snapshot covers the whole temporary folder, so a file written beside the destination
      // or a leftover temporary file would break the equality too.
      EXPECT_EQ(ContenuArborescence(dossier.Chemin()), avant);
    }
  }
}

// The text must match the suite and test name of the disabled test below, or the child would have
// no role to run.
constexpr char kRoleGrandeEntree[] = "ZipEnfant.DISABLED_LitUneGrandeEntree";
constexpr int64_t kTailleGrandeEntree = 200 << 20;

// The role reads an entry of 200 MiB of zeros (about 200 KB of deflate):
// refused with the process's limits (it inflates a thousand times its
// archive), refused whole in memory, then read into a stream once the ratio
// allows it. It reports both refusals, what came out and how much the peak
// memory grew meanwhile.
TEST(ZipEnfant, DISABLED_LitUneGrandeEntree) {
  const std::vector<uint8_t> archive = ArchiveBrute({EntreeZeros("grande", kTailleGrandeEntree)});
  TFluxLectureOctets flux(archive);
  TZipFile zip;
  zip.Open(flux, zmRead);
  // The peak is read after the archive is built, so that building it does not count as growth. A
  // peak does not go down, so the later difference covers all three reads.
  const int64_t avant = test::PicMemoireResidente();
  TFluxCompteur sortie;
  const String refusRapport = MessageLeve<EZipException>([&] { zip.Read(0, sortie); });
  // The entry inflates to about a thousand times its archive, so 10000 lets it through. The next
  // refusal can then come from the in-memory limit alone.
  zip.Limites.RapportMax = 10000;
  const String refusMemoire = MessageLeve<EZipException>([&] { (void)zip.Read(0); });
  // The sink is the one given to the refused first read. Bytes let out by that read would count as
  // well and spoil the exact size the parent expects.
  zip.Read(0, sortie);
  // The parent reads four values separated by spaces, in this order: two booleans as 1 or 0, the
  // bytes produced and the growth of the peak.
  test::SignalerAuParent(
      std::to_string(refusRapport == Format(Zip_RS_RapportExtraitDepasse, LimitesExtractionZip().RapportMax,
                                            String(u"grande"))) +
      " " +
      std::to_string(refusMemoire == Format(Zip_RS_EntreeTropGrandePourMemoire, kTailleGrandeEntree,
                                            LimitesExtractionZip().LectureEnMemoireMax, String(u"grande"))) +
      " " + std::to_string(sortie.GetSize()) + " " + std::to_string(test::PicMemoireResidente() - avant));
}

// The work runs in a process of its own because the peak memory of this one may already be high
// from other tests, which would hide any growth.
TEST(Zip, ALargeEntryIsReadThroughSmallBuffersAndRefusedWholeInMemory) {
  auto enfant = test::LancerRoleEnfant(kRoleGrandeEntree);
  const std::optional<std::string> ligne = test::LigneRoleEnfant(*enfant);
  EXPECT_EQ(enfant->Attendre(), 0);
  // The test stops here when the child reported nothing, since the line is dereferenced next.
  ASSERT_TRUE(ligne);
  std::istringstream resultat(*ligne);
  int refusRapport = 0;
  int refusMemoire = 0;
  // The starting values are ones the checks below reject, so a line with too few fields fails
  // instead of passing by default.
  int64_t produits = -1;
  int64_t croissance = -1;
  resultat >> refusRapport >> refusMemoire >> produits >> croissance;
  EXPECT_EQ(refusRapport, 1);
  EXPECT_EQ(refusMemoire, 1);
  // Every byte came out, and the memory grew by the buffers (1 MiB each) at
  // most.
  EXPECT_EQ(produits, kTailleGrandeEntree);
  EXPECT_GE(croissance, 0);
  // The bound of 16 MiB leaves room for the buffers and stays far below the 200 MiB that holding
  // the entry whole would take.
  EXPECT_LE(croissance, 16 << 20);
}

TEST(Zip, ModesAreChecked) {
  TMemoryStream flux;
  TZipFile zip;
  zip.Open(flux, zmWrite);
  zip.Add(Octets("x"), u"x");
  EXPECT_EQ(MessageLeve<EZipException>([&] { zip.Read(0); }), u"Le fichier doit être ouvert en lecture");
  zip.Close();
  // The same object is opened again on the same stream: Close must leave it ready for another
  // mode.
  zip.Open(flux, zmRead);
  EXPECT_EQ(MessageLeve<EZipException>([&] { zip.Add(Octets("y"), u"y"); }),
            u"Le fichier doit être ouvert en écriture");
  // The refused Add must leave the archive readable, with its one entry unchanged.
  EXPECT_EQ(zip.Read(0), Octets("x"));
}

}  // namespace
}  // namespace ql::test_Zip
