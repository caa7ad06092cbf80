#include "framework/base/Flux.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/fichiers/Fichier.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql::test_Flux {
namespace {

TEST(Flux, MemoryStreamReadsWritesAndSeeks) {
  TMemoryStream flux;
  flux.WriteBuffer("abcdef", 6);
  EXPECT_EQ(flux.GetSize(), 6);
  EXPECT_EQ(flux.Capacite(), 64);  // a small stream takes a small block
  flux.SetPosition(2);
  char lu[8] = {};
  EXPECT_EQ(flux.Read(lu, 8), 4);
  EXPECT_STREQ(lu, "cdef");
  EXPECT_EQ(flux.Read(lu, 1), 0);

  // Writing past the end leaves zeros in the gap, even over older bytes.
  flux.SetSize(2);
  flux.Seek(2, soEnd);
  flux.WriteBuffer("z", 1);
  EXPECT_EQ(flux.Bytes(), (std::vector<uint8_t>{'a', 'b', 0, 0, 'z'}));

  flux.SetPosition(0);
  EXPECT_THROW(flux.ReadBuffer(lu, 6), EReadError);
}

TEST(Flux, AjusterCapaciteReservesInOneStep) {
  TMemoryStream flux;
  flux.AjusterCapacite(10000);
  EXPECT_EQ(flux.Capacite(), 10000);
  EXPECT_EQ(flux.GetSize(), 0);
  TBytesStream octets({1, 2, 3});
  EXPECT_EQ(octets.GetSize(), 3);
  TMemoryStream copie;
  EXPECT_EQ(copie.CopyFrom(octets, 0), 3);
  EXPECT_EQ(copie.Bytes(), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(Flux, ExtraireBytesTakesTheContentAndLeavesTheStreamEmpty) {
  TMemoryStream flux;
  flux.WriteBuffer("abcdef", 6);
  flux.SetSize(4);  // only the size counts, not the capacity
  EXPECT_EQ(flux.ExtraireBytes(), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
  EXPECT_EQ(flux.GetSize(), 0);
  EXPECT_EQ(flux.GetPosition(), 0);
  EXPECT_TRUE(flux.Bytes().empty());
  // Still usable afterwards.
  flux.WriteBuffer("z", 1);
  EXPECT_EQ(flux.Bytes(), (std::vector<uint8_t>{'z'}));
}

// Growth by half again each time the block is full; a write in place gives
// the room and moves the position, a read in place refuses a short read.
TEST(Flux, GrowsByAFactorAndReadsAndWritesInPlace) {
  TMemoryStream flux;
  std::vector<int64_t> capacites;
  for (int i = 0; i < 200; ++i) {
    *flux.EcrireEnPlace(1) = static_cast<uint8_t>(i);
    if (capacites.empty() || capacites.back() != flux.Capacite()) capacites.push_back(flux.Capacite());
  }
  EXPECT_EQ(capacites, (std::vector<int64_t>{64, 96, 144, 216}));
  EXPECT_EQ(flux.GetSize(), 200);
  flux.SetPosition(198);
  ASSERT_NE(flux.LireEnPlace(2), nullptr);
  EXPECT_EQ(flux.LireEnPlace(1), nullptr);
  EXPECT_EQ(flux.GetPosition(), 200);
  flux.SetPosition(-1);
  EXPECT_EQ(flux.LireEnPlace(1), nullptr);
  EXPECT_EQ(flux.GetPosition(), -1);
  flux.SetPosition(250);
  EXPECT_EQ(flux.LireEnPlace(1), nullptr);
  flux.EcrireEnPlace(1)[0] = 'z';  // past the end: the gap is zeros
  EXPECT_EQ(flux.GetSize(), 251);
  EXPECT_EQ(flux.Memory()[249], 0);
  EXPECT_EQ(flux.Memory()[250], 'z');
}

// A position before the start or past the end is kept as it is, refuses
// reads and writes in place, and moves relatively from where it is; a change
// of size that brings it back into the content reads there again.
TEST(Flux, PositionsOutsideTheContentAreKept) {
  for (const int64_t position : {int64_t{-5}, int64_t{-1}, int64_t{7}, int64_t{100}}) {
    SCOPED_TRACE(position);
    TMemoryStream flux;
    flux.WriteBuffer("abcdef", 6);
    EXPECT_EQ(flux.Seek(position, soBeginning), position);
    EXPECT_EQ(flux.GetPosition(), position);
    EXPECT_EQ(flux.Restants(), 0);
    EXPECT_EQ(flux.LireEnPlace(1), nullptr);
    EXPECT_FALSE(flux.EcrireValeurEnPlace(uint8_t{1}));
    char lu = 0;
    EXPECT_EQ(flux.Read(&lu, 1), 0);
    EXPECT_EQ(flux.Seek(1, soCurrent), position + 1);
    EXPECT_EQ(flux.Seek(-1, soCurrent), position);
    EXPECT_EQ(flux.GetSize(), 6);
    if (position < 0) {
      EXPECT_EQ(flux.Write("z", 1), 0);
      EXPECT_EQ(flux.GetSize(), 6);
    } else {
      flux.SetSize(position + 2);
      EXPECT_EQ(flux.GetPosition(), position);
      EXPECT_EQ(flux.Restants(), 2);
      const uint8_t* octets = flux.LireEnPlace(2);
      ASSERT_NE(octets, nullptr);
      EXPECT_EQ(octets[0] | octets[1], 0);  // the bytes gained are zeros
    }
  }
  // Shrinking pulls the position back to the new end.
  TMemoryStream flux;
  flux.WriteBuffer("abcdef", 6);
  flux.SetSize(3);
  EXPECT_EQ(flux.GetPosition(), 3);
  EXPECT_EQ(flux.Seek(-1, soCurrent), 2);
  EXPECT_EQ(*flux.LireEnPlace(1), 'c');
}

// Emptied, a stream keeps its block and writes in place again from its
// start; a position past the end comes back to the start, one before the
// start stays; emptied borrowed bytes are neither read nor written in place.
TEST(Flux, SetSizeZeroEmptiesKeepingTheBlock) {
  for (const int64_t position : {int64_t{0}, int64_t{3}, int64_t{6}, int64_t{-2}, int64_t{9}}) {
    SCOPED_TRACE(position);
    TMemoryStream flux;
    flux.WriteBuffer("abcdef", 6);
    const uint8_t* bloc = flux.Memory();
    flux.SetPosition(position);
    flux.SetSize(0);
    EXPECT_EQ(flux.GetSize(), 0);
    EXPECT_EQ(flux.Capacite(), 64);
    EXPECT_EQ(flux.Restants(), 0);
    EXPECT_EQ(flux.GetPosition(), position < 0 ? position : 0);
    if (position >= 0) {
      EXPECT_TRUE(flux.EcrireValeurEnPlace(uint16_t{0x7A79}));  // "yz"
      EXPECT_EQ(flux.Memory(), bloc);
      EXPECT_EQ(flux.Bytes(), (std::vector<uint8_t>{'y', 'z'}));
    } else {
      EXPECT_FALSE(flux.EcrireValeurEnPlace(uint8_t{1}));
    }
  }
  const std::vector<uint8_t> octets{1, 2, 3};
  TFluxLectureOctets emprunte(octets);
  emprunte.SetSize(0);
  EXPECT_EQ(emprunte.LireEnPlace(1), nullptr);
  EXPECT_FALSE(emprunte.EcrireValeurEnPlace(uint8_t{9}));
  emprunte.Relire(octets.data(), 3);
  EXPECT_EQ(emprunte.Restants(), 3);
  EXPECT_EQ(octets, (std::vector<uint8_t>{1, 2, 3}));
}

// A value written in place without growth fits only in the stream's own
// block, from a position within the content.
TEST(Flux, EcrireValeurEnPlaceOnlyInItsOwnRoom) {
  TMemoryStream flux;
  EXPECT_FALSE(flux.EcrireValeurEnPlace(uint8_t{'a'}));  // no block yet
  flux.AjusterCapacite(4);
  flux.WriteBuffer("ab", 2);
  EXPECT_TRUE(flux.EcrireValeurEnPlace(uint16_t{0x6463}));  // "cd", little-endian
  EXPECT_FALSE(flux.EcrireValeurEnPlace(uint8_t{'e'}));     // the block is full
  EXPECT_EQ(flux.GetSize(), 4);
  flux.SetPosition(1);
  EXPECT_TRUE(flux.EcrireValeurEnPlace(uint8_t{'B'}));  // within the content: the size stays
  EXPECT_EQ(flux.GetPosition(), 2);
  EXPECT_EQ(flux.Bytes(), (std::vector<uint8_t>{'a', 'B', 'c', 'd'}));

  const std::vector<uint8_t> octets{1, 2, 3, 4};
  TFluxLectureOctets emprunte(octets);
  EXPECT_FALSE(emprunte.EcrireValeurEnPlace(uint8_t{9}));  // borrowed bytes are never written
  EXPECT_EQ(emprunte.Restants(), 4);
  EXPECT_EQ(octets, (std::vector<uint8_t>{1, 2, 3, 4}));
}

// Borrowed bytes are read where they are; a write copies them first.
TEST(Flux, LectureOctetsReadsInPlaceAndCopiesOnWrite) {
  const std::vector<uint8_t> octets{1, 2, 3, 4};
  TFluxLectureOctets flux(octets);
  EXPECT_EQ(flux.Memory(), octets.data());
  EXPECT_EQ(flux.GetSize(), 4);
  flux.SetPosition(1);
  flux.WriteBuffer("\x09", 1);
  EXPECT_NE(flux.Memory(), octets.data());
  EXPECT_EQ(flux.Bytes(), (std::vector<uint8_t>{1, 9, 3, 4}));
  EXPECT_EQ(octets, (std::vector<uint8_t>{1, 2, 3, 4}));
  TFluxLectureOctets tronque(octets);
  tronque.SetSize(2);
  EXPECT_EQ(tronque.Bytes(), (std::vector<uint8_t>{1, 2}));
}

// "Everything read" is the position at the size, wherever the position is;
// a reader pointed at other bytes reads them from their start, whether it
// borrowed its bytes or held a block of its own (a write copied them).
TEST(Flux, ToutLuAndReadingOtherBytesAgain) {
  for (const int64_t position : {int64_t{0}, int64_t{2}, int64_t{4}, int64_t{5}, int64_t{-1}}) {
    SCOPED_TRACE(position);
    TMemoryStream flux;
    flux.WriteBuffer("abcd", 4);
    flux.SetPosition(position);
    EXPECT_EQ(flux.ToutLu(), flux.GetPosition() == flux.GetSize());
    EXPECT_EQ(flux.ToutLu(), position == 4);
  }
  TMemoryStream vide;
  EXPECT_TRUE(vide.ToutLu());

  const std::vector<uint8_t> premiers{1, 2, 3};
  const std::vector<uint8_t> seconds{7, 8};
  for (const bool avecBloc : {false, true}) {
    SCOPED_TRACE(avecBloc);
    TFluxLectureOctets lecteur(premiers);
    lecteur.SetPosition(avecBloc ? 1 : 5);
    if (avecBloc) lecteur.WriteBuffer("\x09", 1);
    EXPECT_EQ(lecteur.Memory() != premiers.data(), avecBloc);
    lecteur.Relire(seconds.data(), 2);
    EXPECT_EQ(lecteur.Memory(), seconds.data());
    EXPECT_EQ(lecteur.GetPosition(), 0);
    EXPECT_EQ(lecteur.Restants(), 2);
    EXPECT_FALSE(lecteur.ToutLu());
    EXPECT_FALSE(lecteur.EcrireValeurEnPlace(uint8_t{9}));  // borrowed bytes are never written
    uint8_t lus[2] = {};
    EXPECT_TRUE(lecteur.LireOctetsEnPlace(lus, 2));
    EXPECT_EQ(lus[0], 7);
    EXPECT_EQ(lus[1], 8);
    EXPECT_TRUE(lecteur.ToutLu());
    lecteur.Relire(nullptr, 0);
    EXPECT_TRUE(lecteur.ToutLu());
    EXPECT_EQ(lecteur.GetSize(), 0);
  }
  EXPECT_EQ(premiers, (std::vector<uint8_t>{1, 2, 3}));
}

class FluxFichier : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = std::filesystem::temp_directory_path() /
               ("flux-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(FDossier);
  }
  void TearDown() override { std::filesystem::remove_all(FDossier); }
  String Chemin(const char* ANom) const { return Utf8VersString((FDossier / ANom).string()); }

  std::filesystem::path FDossier;
};

TEST_F(FluxFichier, CreatesWritesAndReadsBack) {
  const String nom = Chemin("données.bin");
  {
    TFileStream flux(nom, fmCreate);
    flux.WriteBuffer("bonjour", 7);
  }
  EXPECT_EQ(std::filesystem::status(StringVersUtf8(nom)).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  TFileStream flux(nom, fmOpenRead | fmShareDenyWrite);
  EXPECT_EQ(flux.GetSize(), 7);
  char lu[8] = {};
  flux.ReadBuffer(lu, 7);
  EXPECT_STREQ(lu, "bonjour");
  EXPECT_THROW(flux.ReadBuffer(lu, 1), EReadError);
}

TEST_F(FluxFichier, OpenFailuresNameTheFileAndTheCause) {
  const String nom = Chemin("absent.bin");
  try {
    TFileStream flux(nom, fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), u"Impossible d'ouvrir le fichier \"" + nom + u"\". Le fichier est introuvable");
  }
  EXPECT_THROW(TFileStream(Chemin("absent/x.bin"), fmCreate), EFCreateError);
}

TEST_F(FluxFichier, ExclusiveShareRefusesASecondOpener) {
  const String nom = Chemin("verrou.bin");
  TFileStream premier(nom, fmCreate | fmShareExclusive);
  premier.WriteBuffer("x", 1);
  EXPECT_THROW(TFileStream(nom, fmOpenRead | fmShareDenyWrite), EFOpenError);
  // A refused creation must not have emptied the file.
  EXPECT_THROW(TFileStream(nom, fmCreate | fmShareExclusive), EFCreateError);
  EXPECT_EQ(premier.GetSize(), 1);
  TFileStream sansPartage(nom, fmOpenRead | fmShareDenyNone);
  EXPECT_EQ(sansPartage.GetSize(), 1);
}

TEST_F(FluxFichier, OuvrirEnAjoutCreatesOrAppends) {
  const String nom = Chemin("ajout.log");
  TFileStream::OuvrirEnAjout(nom, fmShareDenyWrite)->WriteBuffer("un", 2);
  {
    const auto flux = TFileStream::OuvrirEnAjout(nom, fmShareDenyWrite);
    EXPECT_EQ(flux->GetPosition(), 2);
    flux->WriteBuffer("deux", 4);
    EXPECT_THROW(TFileStream(nom, fmOpenWrite | fmShareExclusive), EFOpenError);
  }
  {
    // An existing file held by another: an open error, the file untouched.
    TFileStream exclusif(nom, fmOpenRead | fmShareExclusive);
    EXPECT_THROW(TFileStream::OuvrirEnAjout(nom, fmShareDenyWrite), EFOpenError);
  }
  TFileStream lu(nom, fmOpenRead);
  char octets[8] = {};
  lu.ReadBuffer(octets, 6);
  EXPECT_STREQ(octets, "undeux");
  try {
    TFileStream::OuvrirEnAjout(Chemin("absent/x.log"), fmShareDenyWrite);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message().rfind(u"Impossible de créer le fichier \"" + Chemin("absent/x.log") + u"\". ", 0), 0u);
  }
}

TEST_F(FluxFichier, ReplacingAFileLeavesOnlyTheNewContent) {
  const std::string nom = StringVersUtf8(Chemin("config.xcfg"));
  platform::RemplacerFichier(nom, "ancien", 6);
  platform::RemplacerFichier(nom, "nouveau", 7);
  std::ifstream lu(nom);
  std::string contenu((std::istreambuf_iterator<char>(lu)), std::istreambuf_iterator<char>());
  EXPECT_EQ(contenu, "nouveau");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FDossier), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace ql::test_Flux
