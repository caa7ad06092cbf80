/*
 * Checks the stream functions that find a 16-byte marker and read, copy or replace the key block
 * behind it. FichierAvecBloc builds the byte layout these tests share: leading bytes, marker,
 * 4-byte little-endian length, block, trailing bytes. The fixture writes such bytes to a file, and
 * the tests call the functions on the open stream. A search returns the position just after the
 * marker, which is where the length starts, and reading and replacing take that same position.
 * Most checks also look at the stream position, which the calls must leave where the caller had
 * it.
 */
#include "security/secretsbase/BlocSecretDansFlux.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/AccesNonAligne.h"
#include "framework/base/Chaine.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/secretsbase/BlocSecretChiffrement.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_BlocSecretDansFlux {
namespace {

// No byte equals 0x55, the filler FichierAvecBloc puts in front, so a match cannot start in the
// filler. The first byte, 0x3c, also fills the 200 KiB case that must not match.
const TypeMarqueurBlocSecret kMarqueur = {0x3c, 0x7a, 0x91, 0x5e, 0x0d, 0x42, 0xb8, 0x4f,
                                          0xa6, 0x13, 0xe2, 0x79, 0xc5, 0x28, 0x6b, 0xd0};

std::vector<uint8_t> Aleatoires(size_t ATaille) { return OctetsAleatoires(ATaille); }

// AAvant bytes without the marker, the marker, the block as a byte array,
// then AApres bytes.
std::vector<uint8_t> FichierAvecBloc(size_t AAvant, const std::vector<uint8_t>& ABloc, size_t AApres) {
  std::vector<uint8_t> octets(AAvant, 0x55);
  octets.insert(octets.end(), kMarqueur.begin(), kMarqueur.end());
  uint8_t longueur[4];
  // A block of 1024 bytes gives 00 04 00 00. The length is that of ABloc, so a test gets a wrong
  // length by passing a block of another size.
  EcrirePetitBoutiste32(longueur, static_cast<uint32_t>(ABloc.size()));
  octets.insert(octets.end(), std::begin(longueur), std::end(longueur));
  octets.insert(octets.end(), ABloc.begin(), ABloc.end());
  const std::vector<uint8_t> apres = Aleatoires(AApres);
  octets.insert(octets.end(), apres.begin(), apres.end());
  return octets;
}

// Each test gets its own folder. Fichier creates a stream there, and Contenu reads a file back by
// name, independently of that stream.
class BlocSecretDansFlux : public ::testing::Test {
 protected:
  // A file of the folder with those bytes, open for reading and writing.
  std::unique_ptr<TFileStream> Fichier(const std::string& ANom, const std::vector<uint8_t>& AOctets) {
    // fmCreate starts from an empty file, so a loop can reuse one name. The stream is returned
    // with its position at the end of the bytes written.
    auto flux = std::make_unique<TFileStream>(Chemin(ANom), fmCreate);
    if (!AOctets.empty()) flux->WriteBuffer(AOctets.data(), static_cast<int64_t>(AOctets.size()));
    return flux;
  }
  String Chemin(const std::string& ANom) const { return Utf8VersString((FDossier.Chemin() / ANom).string()); }
  std::vector<uint8_t> Contenu(const std::string& ANom) const {
    const std::string octets = test::ContenuFichier(FDossier.Chemin() / ANom);
    return {octets.begin(), octets.end()};
  }

  // The streams are locals of the test bodies, so they are closed before this member is destroyed
  // with the fixture.
  TDossierTemporaireTest FDossier;
};

TEST_F(BlocSecretDansFlux, MarkerIsFoundAtItsFirstPlaceWhateverTheChunks) {
  // Around the reading chunks' edges (64 KiB) and the stream's end.
  for (const size_t avant : {size_t{0}, size_t{1}, size_t{65535 - 15}, size_t{65536 - 8}, size_t{65536},
                             size_t{3 * 65536 + 5}}) {
    // With 64 KiB chunks, 65520 leading bytes end the marker exactly at the first edge, 65528 puts
    // eight of its bytes on each side, and 65536 starts it on the next chunk.
    std::vector<uint8_t> octets = FichierAvecBloc(avant, Aleatoires(1024), 10);
    // A second marker later is not the one found.
    octets.insert(octets.end(), kMarqueur.begin(), kMarqueur.end());
    // A marker in the last 16 bytes is not found, so this extra byte makes the second marker a
    // real candidate that the search must pass over.
    octets.push_back(0);
    auto flux = Fichier("base.bin", octets);
    // With no leading bytes the marker starts before position 7, so the search has to begin at the
    // start of the stream and not at the current position.
    flux->SetPosition(7);
    EXPECT_EQ(ChercherMarqueurBlocSecret(*flux, kMarqueur), static_cast<int64_t>(avant + 16)) << avant;
    EXPECT_EQ(flux->GetPosition(), 7) << "position restored";
  }
  struct TCas {
    const char* Nom;
    std::vector<uint8_t> Octets;
    int64_t Attendu;
  };
  // 100 zeros and the marker make 116 bytes. Nothing follows the marker, so the answer is -1; one
  // more byte, as in presqueEnFin, and the answer becomes 116.
  std::vector<uint8_t> enFin(100, 0);
  enFin.insert(enFin.end(), kMarqueur.begin(), kMarqueur.end());
  std::vector<uint8_t> presqueEnFin = enFin;
  presqueEnFin.push_back(1);
  // 15 marker bytes and two zeros make 17 bytes, long enough for a marker at offset 0 to count, so
  // only the sixteenth byte makes the search fail.
  std::vector<uint8_t> coupe(kMarqueur.begin(), kMarqueur.end() - 1);
  coupe.push_back(0);
  coupe.push_back(0);
  const TCas kCas[] = {
      {"empty", {}, -1},
      {"marker only", {kMarqueur.begin(), kMarqueur.end()}, -1},
      {"marker in the last 16 bytes", enFin, -1},
      {"marker before the last 16 bytes", presqueEnFin, 116},
      {"marker's last byte differs", coupe, -1},
      {"no marker, 200 KiB", std::vector<uint8_t>(200 * 1024, 0x3c), -1},
  };
  for (const TCas& cas : kCas) {
    auto flux = Fichier("cas.bin", cas.Octets);
    EXPECT_EQ(ChercherMarqueurBlocSecret(*flux, kMarqueur), cas.Attendu) << cas.Nom;
  }
}

TEST_F(BlocSecretDansFlux, BlockAfterTheMarkerIsReadAndHostileLengthsRefused) {
  const std::vector<uint8_t> bloc = Aleatoires(1024);
  auto flux = Fichier("base.bin", FichierAvecBloc(40, bloc, 3));
  flux->SetPosition(2);
  // 56 is 40 leading bytes plus the 16 of the marker: the position of the length, not of the
  // block.
  EXPECT_EQ(LireBlocSecretEnFlux(*flux, 56), bloc);
  EXPECT_EQ(flux->GetPosition(), 2);

  struct TCas {
    const char* Nom;
    std::vector<uint8_t> Octets;
  };
  // The wrong lengths of 1023 and 0 are followed by enough bytes to read 1024, so they must be
  // refused for their value and not because the stream ends.
  const TCas kCas[] = {
      {"length 1023", FichierAvecBloc(0, Aleatoires(1023), 100)},
      {"length 1025", FichierAvecBloc(0, Aleatoires(1025), 0)},
      {"length 0", FichierAvecBloc(0, {}, 2000)},
      {"cut within the block", [] {
         std::vector<uint8_t> o = FichierAvecBloc(0, Aleatoires(1024), 0);
         // The length still says 1024 while 1023 bytes are left.
         o.resize(o.size() - 1);
         return o;
       }()},
      {"cut within the length", std::vector<uint8_t>(kMarqueur.begin(), kMarqueur.end())},
  };
  for (const TCas& cas : kCas) {
    auto autre = Fichier("cas.bin", cas.Octets);
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(LireBlocSecretEnFlux(*autre, 16)); }),
              u"Le bloc du secret de chiffrement est endommagé.")
        << cas.Nom;
  }
  // A negative length as well.
  std::vector<uint8_t> negatif = FichierAvecBloc(0, Aleatoires(1024), 0);
  // Offset 16 is the length, as nothing precedes the marker. 0xFFFFFC00 is -1024 as a signed
  // 32-bit value, and the 1024 bytes of the block are still there.
  EcrirePetitBoutiste32(negatif.data() + 16, 0xFFFFFC00);
  auto autre = Fichier("negatif.bin", negatif);
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(LireBlocSecretEnFlux(*autre, 16)); }),
            u"Le bloc du secret de chiffrement est endommagé.");
}

TEST_F(BlocSecretDansFlux, CopyPutsTheNewBlockBetweenTheSourceParts) {
  // A small file, and one whose parts cross the 1 MiB copy chunk.
  struct TCas {
    size_t Avant;
    size_t Apres;
  };
  for (const TCas cas : {TCas{100, 0}, TCas{100, 5}, TCas{(1 << 20) + 3, (2 << 20) + 17}}) {
    const std::vector<uint8_t> source = FichierAvecBloc(cas.Avant, Aleatoires(1024), cas.Apres);
    auto fluxSource = Fichier("source.bin", source);
    // The small copies measure 1144 and 1149 bytes, so old content would show as a tail if the
    // 5000 bytes were not dropped.
    auto fluxCible = Fichier("cible.bin", Aleatoires(5000));  // emptied first
    fluxSource->SetPosition(11);
    const std::vector<uint8_t> nouveau = Aleatoires(1024);
    RecopierAvecBlocSecret(*fluxSource, *fluxCible, kMarqueur, nouveau);
    EXPECT_EQ(fluxSource->GetPosition(), 11);
    // The result is read back by file name, so the target stream is closed first.
    fluxCible.reset();

    std::vector<uint8_t> attendu = source;
    // Old and new blocks both measure 1024 bytes, so the expected file is the source with only the
    // bytes from Avant + 20 overwritten.
    std::copy(nouveau.begin(), nouveau.end(), attendu.begin() + static_cast<ptrdiff_t>(cas.Avant + 16 + 4));
    EXPECT_TRUE(Contenu("cible.bin") == attendu) << cas.Avant << " " << cas.Apres;
    EXPECT_TRUE(Contenu("source.bin") == source);
  }
}

TEST_F(BlocSecretDansFlux, CopyWithoutMarkerOrWithACutBlockRaises) {
  auto sansMarqueur = Fichier("sans.bin", Aleatoires(3000));
  auto cible = Fichier("cible.bin", Aleatoires(10));
  EXPECT_EQ(MessageLeve([&] { RecopierAvecBlocSecret(*sansMarqueur, *cible, kMarqueur, Aleatoires(1024)); }),
            u"Canary chiffrement introuvable");
  // The target's ten bytes are gone although the copy failed: a caller cannot count on its old
  // content after an error.
  EXPECT_EQ(cible->GetSize(), 0);

  std::vector<uint8_t> coupe = FichierAvecBloc(10, Aleatoires(1024), 0);
  coupe.resize(coupe.size() - 1);
  auto fluxCoupe = Fichier("coupe.bin", coupe);
  EXPECT_EQ(MessageLeve([&] { RecopierAvecBlocSecret(*fluxCoupe, *cible, kMarqueur, Aleatoires(1024)); }),
            u"Le bloc du secret de chiffrement est endommagé.");
}

TEST_F(BlocSecretDansFlux, BlockIsReplacedInPlaceOnlyWithTheSameLength) {
  const std::vector<uint8_t> source = FichierAvecBloc(300, Aleatoires(1024), 700);
  auto flux = Fichier("base.bin", source);
  flux->SetPosition(5);
  const int64_t position = ChercherMarqueurBlocSecret(*flux, kMarqueur);
  // 300 leading bytes plus 16 for the marker. The calls below all use this position, so the test
  // stops here if it is wrong.
  ASSERT_EQ(position, 316);
  const std::vector<uint8_t> nouveau = Aleatoires(1024);
  RemplacerBlocSecretEnFlux(*flux, position, nouveau);
  EXPECT_EQ(flux->GetPosition(), 5);
  EXPECT_EQ(LireBlocSecretEnFlux(*flux, position), nouveau);

  // The file is compared only after these refusals, so the last check also shows that none of them
  // wrote to it.
  for (const size_t taille : {size_t{1023}, size_t{1025}, size_t{0}}) {
    EXPECT_EQ(MessageLeve([&] { RemplacerBlocSecretEnFlux(*flux, position, Aleatoires(taille)); }),
              u"Incohérence entre les tailles de bloc de chiffrement")
        << taille;
    EXPECT_EQ(flux->GetPosition(), 5);
  }
  flux.reset();
  std::vector<uint8_t> attendu = source;
  // The block starts at 320, four bytes after position 316, because the length lies between them.
  std::copy(nouveau.begin(), nouveau.end(), attendu.begin() + 320);
  EXPECT_TRUE(Contenu("base.bin") == attendu);
}

}  // namespace
}  // namespace ql::test_BlocSecretDansFlux
