/*
 * Reads a base through interchangeable sources: a copy of the locked file, a formatter's raw
 * stream, or a length-prefixed block inside a larger stream. In each test a
 * TLectureDepuisFournisseur puts the source's stream in place of the file's own for the length of
 * a block, LireBase is called inside it, and the end of the block puts the own file back, even
 * after a failed read. The tests therefore keep the pointer to the own file and compare it once
 * the block has ended.
 */
#include "data/fichiers/FournisseurFluxLecture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/fichiers/FichierNetBase.h"
#include "data/netdonnees/NetException.h"
#include "framework/base/Flux.h"
#include "framework/systeme/QLFile.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/fichiers/FichierNetBaseDeTest.h"

namespace ql::test_FournisseurFluxLecture {
namespace {

using tests::TBaseFichierNetBaseDeTest;

String EnString(const std::filesystem::path& AChemin) { return Utf8VersString(AChemin.string()); }

// A base of {3, 1, 4} written to a folder, with its name.
struct TBaseEcrite {
  // Nom is usable here because members are initialised before the constructor's body. The fixture
  // b ends with the constructor, leaving the file free for the tests.
  TBaseEcrite() {
    TBaseFichierNetBaseDeTest b(Nom);
    EXPECT_EQ(b.fichier->CreerFichier(GOF_LectureEcriture), nullptr);
    EXPECT_EQ(b.fichier->EcrireBase(nullptr, 0, 0, 0, false), nullptr);
    // Two commands follow the base, so a full read gives the values and then commands 1 and 2.
    b.fichier->EcrireCommandes({b.Commande(1), b.Commande(2)});
    b.fichier->Flush();
  }
  TDossierTemporaireTest Dossier;
  // Built from Dossier, which must therefore stay declared before it.
  String Nom = EnString(Dossier.Chemin() / "base.profil");
};

TEST(FournisseurFluxLecture, LockedFileIsReadFromACopyAndItsTornTailCutOnceBack) {
  TBaseEcrite ecrite;
  const int64_t taille = TFile::GetSize(ecrite.Nom);
  // A torn block, as a kill in the middle of an append leaves.
  std::ofstream(StringVersUtf8(ecrite.Nom), std::ios::binary | std::ios::app) << std::string("\x03\x00\x00\x00" "CM", 6);

  TBaseFichierNetBaseDeTest relue(ecrite.Nom, {});
  // Opened for writing too, since the incomplete tail is cut from this very file after the read.
  ASSERT_EQ(relue.fichier->OuvrirFichier(GOF_LectureEcriture, false), nullptr);
  TFichierReseau* propre = relue.fichier->GetFichierReseau();
  IPtr<IFournisseurFluxLecture> source = Creer<TFournisseurFluxLectureFichiersVerrouilles>();
  {
    // From here to the end of the block, the base reads the copy; its own file is set aside but
    // not closed.
    TLectureDepuisFournisseur lecture(*source, *relue.fichier);
    EXPECT_NE(relue.fichier->GetFichierReseau(), propre);
    EXPECT_EQ(relue.fichier->LireBase(0), nullptr);
    EXPECT_EQ(TFile::GetSize(ecrite.Nom), taille + 6);  // the copy is read, the file untouched
  }
  EXPECT_EQ(relue.fichier->GetFichierReseau(), propre);
  EXPECT_EQ(relue.table->Valeurs, (std::vector<int32_t>{3, 1, 4}));
  EXPECT_EQ(relue.notifications->Appliquees, (std::vector<int32_t>{1, 2}));
  // The tail found by the read is still reported after it has been cut from the file.
  EXPECT_GT(relue.fichier->GetFinJournalLu().LongueurQueue, 0);
  // The size was taille + 6 inside the block, so the cut happens when the own file comes back, not
  // during the read.
  EXPECT_EQ(TFile::GetSize(ecrite.Nom), taille);
  // What is appended next reads back after the others.
  relue.fichier->EcrireCommandes({relue.Commande(3)});
  // Closed so that the next fixture reads a finished file.
  relue.fichier->FermerFichier();
  TBaseFichierNetBaseDeTest finale(ecrite.Nom, {});
  ASSERT_EQ(finale.fichier->OuvrirFichier(GOF_LectureSeule, false), nullptr);
  EXPECT_EQ(finale.fichier->LireBase(0), nullptr);
  EXPECT_EQ(finale.notifications->Appliquees, (std::vector<int32_t>{1, 2, 3}));
}

// Covers the limits of the locked-file source: no open file, nothing to give back, and a file of
// zero bytes.
TEST(FournisseurFluxLecture, LockedSourceNeedsAnOpenFileAndAnEmptyOneFailsInTheRead) {
  TDossierTemporaireTest dossier;
  TBaseFichierNetBaseDeTest b(EnString(dossier.Chemin() / "base.profil"));
  IPtr<IFournisseurFluxLecture> source = Creer<TFournisseurFluxLectureFichiersVerrouilles>();
  EXPECT_EQ(MessageLeve<EExceptionLectureFichier>([&] { source->Preparer(*b.fichier); }),
            u"Fichier " + TFile::ExpandName(b.fichier->GetNomFichier()) + u" non verrouillé");
  // The refused preparation has not opened the file on its own.
  EXPECT_EQ(b.fichier->GetFichierReseau(), nullptr);
  source->Liberer(*b.fichier);  // nothing prepared: nothing changes
  EXPECT_EQ(b.fichier->GetFichierReseau(), nullptr);

  // An empty file: the source copies nothing, the read fails, the own file is back.
  ASSERT_EQ(b.fichier->CreerFichier(GOF_LectureEcriture), nullptr);
  TFichierReseau* propre = b.fichier->GetFichierReseau();
  {
    TLectureDepuisFournisseur lecture(*source, *b.fichier);
    // Preparing an empty file is no error: the base simply gets an empty stream, and the failure
    // is left to LireBase.
    EXPECT_EQ(b.fichier->GetFichierReseau()->GetFlux()->GetSize(), 0);
    EXPECT_THROW((void)b.fichier->LireBase(0), EExceptionNet);
  }
  EXPECT_EQ(b.fichier->GetFichierReseau(), propre);
}

TEST(FournisseurFluxLecture, StreamsOfAFormatterAreReadFromTheirStart) {
  TBaseEcrite ecrite;
  // This fixture provides the base written into the two formatters. Its own file can be open
  // read-only because those writes do not touch it.
  TBaseFichierNetBaseDeTest b(ecrite.Nom);
  ASSERT_EQ(b.fichier->OuvrirFichier(GOF_LectureSeule, false), nullptr);
  TFichierReseau* propre = b.fichier->GetFichierReseau();

  // Raw: the formatter's stream holds the base, read from 0 wherever it stands.
  TMemoryStream brut;
  IPtr<TFichierReseau> formateurBrut = TFichierReseau::CreateSurFlux(&brut, false);
  ASSERT_EQ(b.fichier->EcrireBase(formateurBrut.Get(), 0, 0, 0, false), nullptr);
  // Placed in the middle on purpose: the source itself must go back to 0, or the read would begin
  // inside the base.
  brut.SetPosition(brut.GetSize() / 2);
  // Aggregated: after a leading value, the base as one length-prefixed block.
  TMemoryStream agglomere;
  IPtr<TFichierReseau> formateurAgglomere = TFichierReseau::CreateSurFlux(&agglomere, false);
  // A value in front, so the block does not start at position 0 of the stream.
  formateurAgglomere->EcrireCardinal(77);
  ASSERT_EQ(b.fichier->EcrireBase(formateurAgglomere.Get(), 0, 0, TFichierNetBase::kEcritureEnBloc, false), nullptr);
  agglomere.SetPosition(0);
  // Taking the 77 back out leaves the stream on the block's length prefix before the source is
  // built over it.
  EXPECT_EQ(formateurAgglomere->LireCardinal(), 77u);

  struct TCas {
    const char* Nom;
    IPtr<IFournisseurFluxLecture> Source;
  };
  for (const TCas& cas : {TCas{"brut", Creer<TFournisseurFluxLectureFluxMemoireBrut>(formateurBrut)},
                          TCas{"agglomere", Creer<TFournisseurFluxLectureFluxAgglomere>(formateurAgglomere)}}) {
    SCOPED_TRACE(cas.Nom);
    // A new fixture with an empty table for each source, so that one case cannot pass on the
    // values of the other.
    TBaseFichierNetBaseDeTest relue(ecrite.Nom, {});
    ASSERT_EQ(relue.fichier->OuvrirFichier(GOF_LectureSeule, false), nullptr);
    {
      TLectureDepuisFournisseur lecture(*cas.Source, *relue.fichier);
      EXPECT_EQ(relue.fichier->LireBase(0), nullptr);
    }
    EXPECT_EQ(relue.table->Valeurs, (std::vector<int32_t>{3, 1, 4}));
    // The own file is open and valid again once the source has been given back.
    EXPECT_TRUE(relue.fichier->FichierOuvertValide());
  }
  // The raw stream is the formatter's: still there after the read.
  EXPECT_GT(brut.GetSize(), 0);

  // A failed read through a raw stream puts the own file back too.
  TMemoryStream illisible;
  // The 12 characters of the text without its final zero; they do not form a base, so the read
  // must raise.
  illisible.WriteBuffer("pas une base", 12);
  IPtr<TFichierReseau> formateurIllisible = TFichierReseau::CreateSurFlux(&illisible, false);
  IPtr<IFournisseurFluxLecture> source = Creer<TFournisseurFluxLectureFluxMemoireBrut>(formateurIllisible);
  {
    TLectureDepuisFournisseur lecture(*source, *b.fichier);
    EXPECT_THROW((void)b.fichier->LireBase(0), EExceptionNet);
  }
  EXPECT_EQ(b.fichier->GetFichierReseau(), propre);
}

}  // namespace
}  // namespace ql::test_FournisseurFluxLecture
