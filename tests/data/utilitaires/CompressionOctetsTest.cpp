/*
 * Checks the compression of byte arrays as raw deflate, zlib and gzip against other
 * implementations, Python and the gzip command, in both directions. Arrays are converted in place,
 * so the tests work on copies and compare them with a kept original. A failure has to raise a
 * fixed message and leave the array as it was, and decompression has to stop at a size cap. For
 * the default cap, a small gzip that inflates to 1 GiB is assembled by hand, proved valid on a 3
 * MiB version, then decompressed in a child process that reports its peak memory.
 */
#include "data/utilitaires/CompressionOctets.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/compression/CompressionZlib.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/PicMemoire.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/framework/archives/OutilsZipTest.h"

namespace ql::test_CompressionOctets {
namespace {

std::vector<uint8_t> OctetsDe(const std::string& ATexte) { return {ATexte.begin(), ATexte.end()}; }

// Gives the same bytes for the same size. The running numbers keep the text from being one
// repeated block: the name goes 0, 7, 14 and, at i = 143, 1001 % 1000 = 1. The cut at ATaille may
// fall inside an object, which is harmless because the tests compare bytes and do not parse them.
std::vector<uint8_t> TexteJson(size_t ATaille) {
  std::string texte;
  for (int i = 0; texte.size() < ATaille; ++i)
    texte += "{\"id\":" + std::to_string(i) + ",\"nom\":\"Eleve " + std::to_string(i * 7 % 1000) + "\",\"actif\":true},";
  texte.resize(ATaille);
  return OctetsDe(texte);
}

void EcrireOctets(const std::filesystem::path& AChemin, const std::vector<uint8_t>& AOctets) {
  // The stream is a temporary, closed at the end of the statement, so the file is complete when a
  // command opens it next.
  std::ofstream(AChemin, std::ios::binary).write(reinterpret_cast<const char*>(AOctets.data()),
                                                 static_cast<std::streamsize>(AOctets.size()));
}

std::vector<uint8_t> LireOctets(const std::filesystem::path& AChemin) {
  // A file that cannot be opened reads as an empty array, with no error raised here.
  std::ifstream flux(AChemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>()};
}

// python3 applies AExpression to the bytes `d` of the file AEntree and writes
// the resulting bytes to ASortie.
std::vector<uint8_t> ParPython(const std::string& AExpression, const std::vector<uint8_t>& AOctets) {
  TDossierTemporaireTest dossier;
  const std::filesystem::path entree = dossier.Chemin() / "entree", sortie = dossier.Chemin() / "sortie";
  EcrireOctets(entree, AOctets);
  // The paths go in as arguments and need no quoting. AExpression is pasted into the script as it
  // is, so it has to be a Python expression that yields bytes.
  const TSortieCommandeZip resultat = ExecuterPythonZip(
      "import gzip, sys, zlib\n"
      "d = open(sys.argv[1], 'rb').read()\n"
      "open(sys.argv[2], 'wb').write(" + AExpression + ")\n",
      {entree.string(), sortie.string()});
  // A failed script does not stop the test here: the function goes on and returns what the output
  // file holds, empty if it was not created.
  EXPECT_EQ(resultat.Statut, 0) << AExpression;
  return LireOctets(sortie);
}

TEST(CompressionOctets, OurOutputIsReadByPythonAndGzip) {
  const std::vector<uint8_t> donnees = TexteJson(100000);
  struct TCas {
    TypeFormatCompressionOctets Format;
    const char* Lecture;
  };
  // The window size of -15 tells zlib to expect raw deflate, without header or trailer.
  for (const TCas& cas : {TCas{fcoGZip, "gzip.decompress(d)"}, TCas{fcoZlib, "zlib.decompress(d)"},
                          TCas{fcoDeflateBrut, "zlib.decompress(d, -15)"}}) {
    std::vector<uint8_t> octets = donnees;
    CompresserOctets(octets, cas.Format);
    // A stream that merely stored the data would also read back correctly; requiring less than a
    // third of the 100,000 bytes shows that it was really compressed.
    EXPECT_LT(octets.size(), donnees.size() / 3) << cas.Lecture;
    EXPECT_EQ(ParPython(cas.Lecture, octets), donnees) << cas.Lecture;
  }

  std::vector<uint8_t> gzip = donnees;
  CompresserOctets(gzip, fcoGZip);
  TDossierTemporaireTest dossier;
  EcrireOctets(dossier.Chemin() / "donnees.gz", gzip);
  const TSortieCommandeZip sortie = ExecuterCommandeZip({"gzip", "-t", (dossier.Chemin() / "donnees.gz").string()});
  EXPECT_EQ(sortie.Statut, 0);
  // The redirection needs a shell. The second "sh" becomes $0 and the path becomes $1, so the path
  // is quoted by the shell and not pasted into the command.
  const TSortieCommandeZip decompresse =
      ExecuterCommandeZip({"sh", "-c", "gzip -dc \"$1\" > \"$1.out\"", "sh", (dossier.Chemin() / "donnees.gz").string()});
  EXPECT_EQ(decompresse.Statut, 0);
  EXPECT_EQ(LireOctets(dossier.Chemin() / "donnees.gz.out"), donnees);
}

TEST(CompressionOctets, PythonGzipReadsAsGzipAndDetected) {
  const std::vector<uint8_t> donnees = TexteJson(50000);
  const std::vector<uint8_t> gzip = ParPython("gzip.compress(d)", donnees);
  const std::vector<uint8_t> zlib = ParPython("zlib.compress(d)", donnees);
  for (const auto& [compresse, format] : {std::pair{gzip, fcoGZip}, std::pair{gzip, fcoDetectionAuto},
                                          std::pair{zlib, fcoZlib}, std::pair{zlib, fcoDetectionAuto}}) {
    std::vector<uint8_t> octets = compresse;
    DecompresserOctets(octets, format);
    EXPECT_EQ(octets, donnees) << static_cast<int>(format);
  }
}

TEST(CompressionOctets, EmptyArrayRoundTripsInEachFormat) {
  for (TypeFormatCompressionOctets format : {fcoDeflateBrut, fcoZlib, fcoGZip}) {
    std::vector<uint8_t> octets;
    CompresserOctets(octets, format);
    // Even no data gives a stream of some bytes. This matters because an empty array is not a
    // valid input for decompression, as the "empty input" case below shows.
    EXPECT_FALSE(octets.empty()) << static_cast<int>(format);
    DecompresserOctets(octets, format);
    EXPECT_TRUE(octets.empty()) << static_cast<int>(format);
  }
  // zlib's own empty gzip stream is read as well.
  std::vector<uint8_t> gzipVide = ParPython("gzip.compress(b'')", {});
  DecompresserOctets(gzipVide, fcoDetectionAuto);
  EXPECT_TRUE(gzipVide.empty());
}

TEST(CompressionOctets, FailuresLeaveTheArrayUnchanged) {
  const std::vector<uint8_t> donnees = TexteJson(20000);
  std::vector<uint8_t> brut = donnees, gzip = donnees;
  CompresserOctets(brut, fcoDeflateBrut);
  CompresserOctets(gzip, fcoGZip);
  // A complete, valid gzip followed by one byte: the decoder has to notice that input remains
  // after the end of the stream.
  std::vector<uint8_t> avecSuite = gzip;
  avecSuite.push_back(0);

  struct TCas {
    const char* Nom;
    std::vector<uint8_t> Octets;
    TypeFormatCompressionOctets Format;
  };
  // Raw deflate has no header to recognise, so detection cannot find it and the caller has to name
  // that format. A gzip ends with an 8-byte trailer, so removing 10 bytes also cuts into the
  // compressed data.
  const std::vector<TCas> cas = {
      {"raw deflate read as zlib", brut, fcoZlib},
      {"raw deflate read as detected", brut, fcoDetectionAuto},
      {"truncated gzip", std::vector<uint8_t>(gzip.begin(), gzip.end() - 10), fcoGZip},
      {"truncated raw deflate", std::vector<uint8_t>(brut.begin(), brut.begin() + brut.size() / 2), fcoDeflateBrut},
      {"a byte after the end", avecSuite, fcoGZip},
      {"empty input", {}, fcoZlib},
      {"garbage", OctetsDe("pas du tout compressé"), fcoDetectionAuto},
      {"unknown format", gzip, static_cast<TypeFormatCompressionOctets>(4)},
  };
  for (const TCas& c : cas) {
    std::vector<uint8_t> octets = c.Octets;
    EXPECT_EQ(MessageLeve([&] { DecompresserOctets(octets, c.Format); }), u"Erreur de Decompression.") << c.Nom;
    EXPECT_EQ(octets, c.Octets) << c.Nom;
  }

  // Detection has a meaning when reading only; asked to compress with it, the function refuses as
  // it does for the unknown value 7.
  for (auto format : {fcoDetectionAuto, static_cast<TypeFormatCompressionOctets>(7)}) {
    std::vector<uint8_t> octets = donnees;
    EXPECT_EQ(MessageLeve([&] { CompresserOctets(octets, format); }), u"Erreur de compression.");
    EXPECT_EQ(octets, donnees);
  }
}

TEST(CompressionOctets, OutputCapStopsAtTheLimit) {
  EXPECT_EQ(LimiteDecompressionOctets(), 64u * 1024 * 1024);
  const std::vector<uint8_t> donnees = TexteJson(300000);
  std::vector<uint8_t> octets = donnees;
  CompresserOctets(octets, fcoZlib);
  const std::vector<uint8_t> compresse = octets;
  // Exactly at the cap is allowed; one byte less refuses.
  DecompresserOctets(octets, fcoZlib, donnees.size());
  EXPECT_EQ(octets, donnees);
  // The success above replaced the compressed bytes by the text, so they are put back before the
  // second attempt.
  octets = compresse;
  // The cap is 299,999 for an output of 300,000 bytes. The refusal also has to leave the
  // compressed input in place, not a partial output.
  EXPECT_EQ(MessageLeve([&] { DecompresserOctets(octets, fcoZlib, donnees.size() - 1); }),
            u"Erreur de Decompression.");
  EXPECT_EQ(octets, compresse);
}

// A gzip of AMio MiB of zeros made without deflating them all: one MiB
// deflated (raw, level 9) up to a full flush, which resets the compressor,
// so that every MiB after gives the same bytes, repeated; then an empty
// final block and the trailer (the CRC-32 of the whole, combined per MiB,
// and its size).
std::vector<uint8_t> BombeGzip(int AMio) {
  const std::vector<uint8_t> zeros(1 << 20);
  z_stream flux{};
  // The negative window size selects raw deflate: the gzip header and trailer are added by hand
  // below, because zlib does not see the repeated blocks and could not compute their checksum.
  EXPECT_EQ(deflateInit2(&flux, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  const auto unMio = [&] {
    // The bound is meant for a stream finished in one call; the 16 extra bytes leave room for the
    // flush marker. A flush is complete only if output space remains when deflate returns.
    std::vector<uint8_t> sortie(deflateBound(&flux, zeros.size()) + 16);
    // The cast is there for the type of next_in; deflate only reads its input.
    flux.next_in = const_cast<Bytef*>(zeros.data());
    flux.avail_in = static_cast<uInt>(zeros.size());
    flux.next_out = sortie.data();
    flux.avail_out = static_cast<uInt>(sortie.size());
    EXPECT_EQ(deflate(&flux, Z_FULL_FLUSH), Z_OK);
    EXPECT_EQ(flux.avail_in, 0u);
    sortie.resize(sortie.size() - flux.avail_out);
    return sortie;
  };
  const std::vector<uint8_t> premier = unMio();
  // The block that gets repeated is this second one, made after a full flush; the first is used
  // once, at the start.
  const std::vector<uint8_t> suivant = unMio();
  deflateEnd(&flux);
  std::vector<uint8_t> bombe = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 2, 3};
  bombe.insert(bombe.end(), premier.begin(), premier.end());
  const uLong crcMio = crc32(0, zeros.data(), static_cast<uInt>(zeros.size()));
  uLong crc = crcMio;
  // Starts at 1 because the first MiB is already in place: for AMio = 3 the repeated block is
  // added twice.
  for (int i = 1; i < AMio; ++i) {
    bombe.insert(bombe.end(), suivant.begin(), suivant.end());
    crc = crc32_combine(crc, crcMio, static_cast<z_off_t>(zeros.size()));
  }
  bombe.insert(bombe.end(), {0x03, 0x00});
  // Both trailer words go out lowest byte first: the size for 3 MiB, 0x00300000, becomes 00 00 30
  // 00. The size of 1 GiB still fits in 32 bits.
  for (const uint32_t mot : {static_cast<uint32_t>(crc), static_cast<uint32_t>(zeros.size() * AMio)})
    for (int octet = 0; octet < 4; ++octet) bombe.push_back(static_cast<uint8_t>(mot >> (8 * octet)));
  return bombe;
}

// Such a bomb is a whole gzip of zeros: zlib inflates one of 3 MiB (the
// first MiB's bytes, the repeated ones twice) to its end, every byte zero,
// and finds its trailer right. The 1 GiB one is the same bytes, repeated
// 1,021 more times.
TEST(CompressionOctets, TheBombIsAWholeGzipOfZeros) {
  std::vector<uint8_t> bombe = BombeGzip(3);
  z_stream flux{};
  // 31 is the largest window, 15, plus 16, which makes zlib accept gzip only and verify its
  // trailer.
  ASSERT_EQ(inflateInit2(&flux, 31), Z_OK);
  flux.next_in = bombe.data();
  flux.avail_in = static_cast<uInt>(bombe.size());
  // The 4 MiB leave room beyond the 3 MiB expected, so one call can reach the end. The 0xff
  // filling keeps a byte that was not written from passing for a zero.
  std::vector<uint8_t> sortie(4 << 20, 0xff);
  flux.next_out = sortie.data();
  flux.avail_out = static_cast<uInt>(sortie.size());
  EXPECT_EQ(inflate(&flux, Z_FINISH), Z_STREAM_END);
  inflateEnd(&flux);
  EXPECT_EQ(flux.avail_in, 0u);
  sortie.resize(sortie.size() - flux.avail_out);
  EXPECT_EQ(sortie, std::vector<uint8_t>(3 << 20));
  // The difference between the 3 MiB and 2 MiB bombs is one repeated block, and 1024 - 3 = 1021 of
  // them separate the large bomb from the small one.
  EXPECT_EQ(BombeGzip(1024).size(), bombe.size() + 1021 * (bombe.size() - BombeGzip(2).size()));
}

// The role: the gzip of 1 GiB of zeros, decompressed with the default cap,
// fails; the peak memory it took is reported in MiB.
TEST(CompressionOctets, DISABLED_RoleBombeGzip) {
  const std::vector<uint8_t> bombe = BombeGzip(1024);
  // Measured once the bomb is built, so that its construction is not counted; the copy below still
  // is.
  const int64_t avant = test::PicMemoireResidente();
  std::vector<uint8_t> octets = bombe;
  const String message = MessageLeve([&] { DecompresserOctets(octets, fcoGZip); });
  const int64_t apres = test::PicMemoireResidente();
  // Three fields separated by spaces: verdict, added peak in MiB, size of the bomb in bytes.
  // GzipBombStopsAtTheDefaultCap reads them in this order, so both have to change together.
  test::SignalerAuParent(std::string(message == u"Erreur de Decompression." ? "refuse " : "accepte ") +
                         std::to_string((apres - avant) >> 20) + " " + std::to_string(bombe.size()));
}

TEST(CompressionOctets, GzipBombStopsAtTheDefaultCap) {
  // The role is disabled so that an ordinary run skips it. It runs in a child process because a
  // peak never goes down: memory used earlier by other tests would hide what this one adds.
  const std::unique_ptr<platform::TProcessusEnfant> enfant =
      test::LancerRoleEnfantPourPicMemoire("CompressionOctets.DISABLED_RoleBombeGzip");
  const std::optional<std::string> ligne = test::LigneRoleEnfant(*enfant);
  ASSERT_TRUE(ligne);
  EXPECT_EQ(enfant->Attendre(), 0);
  std::istringstream lecture(*ligne);
  std::string verdict;
  int64_t picMio = -1, tailleBombe = -1;
  lecture >> verdict >> picMio >> tailleBombe;
  EXPECT_EQ(verdict, "refuse") << *ligne;
  // The output never passes the cap (64 MiB): the peak (the last buffer and
  // the one it grew from) stays far below the 1 GiB the data inflates to.
  EXPECT_LT(picMio, 192) << *ligne;
  // The bomb itself stays under 2 MiB, so its own size accounts for little of the measured peak.
  EXPECT_LT(tailleBombe, 2 << 20) << *ligne;
}

}  // namespace
}  // namespace ql::test_CompressionOctets
