/*
 * Checks a base file end to end, mostly against real files in temporary folders: writing the base,
 * appending commands behind it, reading it back, copying, archiving, observing and surviving a
 * killed process. A typical test builds the fixture, creates or opens its file, calls EcrireBase,
 * then compares the bytes on disk or reads them through a second fixture built with an empty
 * table. Opening comes before reading or writing, since the base works on its own open file unless
 * it is handed another formatter. Two tests are child-process roles: their parent tests pass them
 * the path in an environment variable, read their progress lines, kill them and check what is left
 * on disk.
 */
#include "data/fichiers/FichierNetBase.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

#include "data/format/ListeNetFormatterClass.h"
#include "framework/archives/QLZipper.h"
#include "framework/archives/Zip.h"
#include "framework/systeme/QLFile.h"
#include "data/netdonnees/NetException.h"
#include "framework/base/Flux.h"
#include "framework/invocation/serialiseurs/FluxOctetsPartages.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/fichiers/FichierNetBaseDeTest.h"

namespace ql::test_FichierNetBase {
namespace {

namespace fs = std::filesystem;
using tests::TFichierNetBaseDeTest;
using tests::TNetParametresDeTest;
using tests::TNetTableEntiersDeTest;

String EnString(const fs::path& AChemin) { return Utf8VersString(AChemin.string()); }

using TBaseFichier = tests::TBaseFichierNetBaseDeTest;

// Follows the stored extension through successive renames: a name without one receives it, a name
// with its own replaces it, and an empty name changes nothing.
TEST(FichierNetBase, NameTakesTheStoredExtension) {
  TBaseFichier b(u"/tmp/x/base");
  b.fichier->SetExtension(u".profils");
  EXPECT_EQ(b.fichier->GetNomFichier(), u"/tmp/x/base.profils");
  // "autre" has no extension, so the stored ".profils" is added to it.
  EXPECT_EQ(b.fichier->SetNomFichier(u"/tmp/y/autre", true), nullptr);
  EXPECT_EQ(b.fichier->GetNomFichier(), u"/tmp/y/autre.profils");
  // The extension in the name wins over the stored ".profils" and becomes the stored one, as the
  // next check of GetExtension shows.
  EXPECT_EQ(b.fichier->SetNomFichier(u"/tmp/y/autre.ndb", true), nullptr);
  EXPECT_EQ(b.fichier->GetExtension(), u".ndb");
  EXPECT_EQ(b.fichier->GetNomFichier(), u"/tmp/y/autre.ndb");
  // An empty name is no error: the call returns nullptr and the previous name stays.
  EXPECT_EQ(b.fichier->SetNomFichier(u"", true), nullptr);
  EXPECT_EQ(b.fichier->GetNomFichier(), u"/tmp/y/autre.ndb");
}

// Walks one file through its life. A missing file comes back as a result carrying a text, while
// asking for an open file without allowing a reopening raises.
TEST(FichierNetBase, OpenCreateAndCheck) {
  TDossierTemporaireTest dossier;
  TBaseFichier b(EnString(dossier.Chemin() / "base.profil"));
  const String nom = b.fichier->GetNomFichier();
  IPtr<IResultat> r = b.fichier->OuvrirFichier(GOF_LectureEcriture, false);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetTexte(), u"Le fichier " + nom + u" n'existe pas");
  EXPECT_EQ(MessageLeve<EExceptionEcritureFichier>([&] { b.fichier->VerifierFichierOuvert(false); }),
            u"Fichier ouvert invalide");
  EXPECT_EQ(b.fichier->CreerFichier(GOF_LectureEcriture), nullptr);
  EXPECT_TRUE(b.fichier->FichierOuvertValide());
  // The pointer is kept to show that the second OuvrirFichier neither replaces the open file nor
  // opens another.
  TFichierReseau* ouvert = b.fichier->GetFichierReseau();
  EXPECT_EQ(b.fichier->OuvrirFichier(GOF_LectureSeule, false), nullptr);  // already open: nothing
  EXPECT_EQ(b.fichier->GetFichierReseau(), ouvert);
  b.fichier->FermerFichier();
  b.fichier->VerifierFichierOuvert(true);  // reopens in the last mode
  EXPECT_TRUE(b.fichier->FichierOuvertValide());
  // The mode is still the one of CreerFichier: the read-only opening asked for above found the
  // file open and so did not count as the last mode.
  EXPECT_EQ(b.fichier->GetFichierReseau()->Mode(), GOF_LectureEcriture);
  b.fichier->FermerFichier();
  EXPECT_TRUE(b.fichier->SupprimerFichier());
  EXPECT_FALSE(b.fichier->FichierExiste());
  // The size of a file that no longer exists is 0, not an error.
  EXPECT_EQ(b.fichier->Taille(), 0);
}

// Round trip of a base followed by commands. The writer lives in an inner block so that its
// exclusive hold ends before the second fixture opens the same file.
TEST(FichierNetBase, WrittenBaseReadsBackWithItsAppendedCommands) {
  TDossierTemporaireTest dossier;
  const String nom = EnString(dossier.Chemin() / "base.profil");
  {
    TBaseFichier b(nom);
    ASSERT_EQ(b.fichier->CreerFichier(GOF_LectureEcritureExclusive), nullptr);
    EXPECT_EQ(b.fichier->EcrireBase(nullptr, 0, 0, false, true), nullptr);
    // Even an empty list marks commands as appended; the mark stays until Flush clears it.
    b.fichier->EcrireCommandes({});
    EXPECT_TRUE(b.fichier->GetCommandesAjoutees());
    const int64_t taille = b.fichier->Taille();
    // The second argument false makes command 2 one that must not be written, so three commands
    // are passed and two are read back.
    b.fichier->EcrireCommandes({b.Commande(1), b.Commande(2, false), b.Commande(3)});
    EXPECT_GT(b.fichier->Taille(), taille);
    b.fichier->Flush();
    EXPECT_FALSE(b.fichier->GetCommandesAjoutees());
  }
  // Built with an empty table, so the values 3, 1, 4 checked below can come from nowhere but the
  // file.
  TBaseFichier relue(nom, {});
  ASSERT_EQ(relue.fichier->OuvrirFichier(GOF_LectureSeule, false), nullptr);
  EXPECT_EQ(relue.fichier->LireBase(0), nullptr);
  EXPECT_EQ(relue.table->Valeurs, (std::vector<int32_t>{3, 1, 4}));
  EXPECT_EQ(relue.fichier->GetNombreCommandesLues(), 2);
  EXPECT_EQ(relue.notifications->Appliquees, (std::vector<int32_t>{1, 3}));  // the one not to be written is not
  // A tail of 0 means the reading stopped exactly at the end of the file, with no incomplete block
  // after the last command.
  EXPECT_EQ(relue.fichier->GetFinJournalLu().LongueurQueue, 0);
}

// A memory stream whose first AEchecs writes write nothing.
class TFluxEcritureCourte : public TStream {
 public:
  TMemoryStream Memoire;
  // Number of writes still to fail. The test sets it before a call, and each failing write takes
  // one off.
  int Echecs = 0;
  int64_t Read(void* ABuffer, int64_t ACount) override { return Memoire.Read(ABuffer, ACount); }
  int64_t Write(const void* ABuffer, int64_t ACount) override {
    if (Echecs > 0) {
      // Returning 0 without raising is what makes this a short write: the caller has to compare
      // the count with what it asked for.
      --Echecs;
      return 0;
    }
    return Memoire.Write(ABuffer, ACount);
  }
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override { return Memoire.Seek(AOffset, AOrigin); }
  void SetSize(int64_t ANewSize) override { Memoire.SetSize(ANewSize); }
};

// Shows what the last argument of EcrireBase does: with true a physical write error gets one more
// attempt, with false it is raised at once.
TEST(FichierNetBase, PhysicalWriteErrorIsRetriedOnce) {
  TDossierTemporaireTest dossier;
  TBaseFichier b(EnString(dossier.Chemin() / "base.profil"));
  ASSERT_EQ(b.fichier->CreerFichier(GOF_LectureEcriture), nullptr);
  ASSERT_EQ(b.fichier->EcrireBase(nullptr, 0, 0, false, false), nullptr);
  // The base's size on disk is the reference for the sizes of the in-memory targets below.
  const int64_t taille = b.fichier->Taille();

  TFluxEcritureCourte cible;
  IPtr<TFichierReseau> formateur = TFichierReseau::CreateSurFlux(&cible, false);
  // The first attempt uses up the one failure and the second succeeds. The size must then equal
  // taille exactly, so the failed attempt has left nothing in front of or behind the base.
  cible.Echecs = 1;
  EXPECT_EQ(b.fichier->EcrireBase(formateur.Get(), 0, 0, false, true), nullptr);
  EXPECT_EQ(cible.Memoire.GetSize(), taille);
  // Echecs goes from 2 to 1 on the first attempt and to 0 on the retry, so both fail and the error
  // comes out.
  cible.Echecs = 2;
  EXPECT_EQ(MessageLeve<EExceptionEcritureFichierPhysique>(
                [&] { static_cast<void>(b.fichier->EcrireBase(formateur.Get(), 0, 0, false, true)); }),
            u"Taille écrite non valide");
  // One failure is enough here, because the last argument false allows no second attempt.
  cible.Echecs = 1;
  EXPECT_THROW(static_cast<void>(b.fichier->EcrireBase(formateur.Get(), 0, 0, false, false)),
               EExceptionEcritureFichierPhysique);
  // The own file is kept open through every write.
  EXPECT_TRUE(b.fichier->FichierOuvertValide());

  // As one block: its size, then the bytes.
  TMemoryStream bloc;
  // The block form costs 4 bytes more than the plain one, the width of the 32-bit size put in
  // front.
  IPtr<TFichierReseau> enBloc = TFichierReseau::CreateSurFlux(&bloc, false);
  EXPECT_EQ(b.fichier->EcrireBase(enBloc.Get(), 0, 0, true, false), nullptr);
  EXPECT_EQ(bloc.GetSize(), taille + 4);
}

// Reads the file through a stream of its own, so it gives what the file system holds and not what
// the base keeps in memory. A file that cannot be opened gives an empty string.
std::string ContenuFichier(const String& ANom) {
  std::ifstream flux(StringVersUtf8(ANom), std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>()};
}

// An item whose writing raises half-way.
class TNetDonneeEnEchecDeTest : public TCustomNetDonnee {
  QL_CLASSE(TNetDonneeEnEchecDeTest, TCustomNetDonnee)

 public:
  TNetDonneeEnEchecDeTest() : TCustomNetDonnee(nullptr, u"Echec") {}

 protected:
  IPtr<IResultat> SerialiserEntete(IFormatter&) override { return nullptr; }
  IPtr<IResultat> SerialiserDonnees(IFormatter& AFormateur) override {
    // One integer goes out before the exception, so the failure comes when the item has already
    // begun to write.
    AFormateur.EcrireInteger(1);
    // This is a plain Exception, but the test that uses the item catches
    // EExceptionEcritureFichier, so EcrireBase has to turn the one into the other.
    throw Exception(u"échec");
  }
  IPtr<IResultat> DeserialiserEntete(IFormatter&) override { return nullptr; }
  IPtr<IResultat> DeserialiserDonnees(IFormatter&) override { return nullptr; }
};

// A whole base written straight into a target in memory (a memory stream or
// shared bytes) after what it held: the file's bytes, length-prefixed as one
// block or not; a write that fails half-way leaves the target as it was.
TEST(FichierNetBase, AWriteIntoATargetInMemoryGivesTheFilesBytesOrLeavesTheTargetAsItWas) {
  TDossierTemporaireTest dossier;
  TBaseFichier b(EnString(dossier.Chemin() / "base.profil"));
  ASSERT_EQ(b.fichier->CreerFichier(GOF_LectureEcriture), nullptr);
  ASSERT_EQ(b.fichier->EcrireBase(nullptr, 0, 0, 0, false), nullptr);
  // Read from disk, so the in-memory targets are compared with the real file and not with another
  // in-memory write.
  const std::string contenu = ContenuFichier(b.fichier->GetNomFichier());
  // Bytes already in the target. They tell a target put back as it was from one that was emptied,
  // and show that the base is written after them.
  const std::vector<uint8_t> avant{7, 7, 7};
  // Builds the expected target: the earlier bytes, the size when written as a block, then the
  // file's bytes.
  const auto attendu = [&](bool AEnBloc) {
    std::vector<uint8_t> octets = avant;
    if (AEnBloc) {
      const auto taille = static_cast<uint32_t>(contenu.size());
      // The size goes lowest byte first. A content of 300 bytes (0x12C) would give 2C 01 00 00.
      for (int i = 0; i < 4; ++i) octets.push_back(static_cast<uint8_t>(taille >> (8 * i)));
    }
    octets.insert(octets.end(), contenu.begin(), contenu.end());
    return octets;
  };
  // The target's bytes after a write with AOptions, and whether it raised.
  const auto ecrire = [&](TStream& ACible, const auto& AOctets, uint8_t AOptions) {
    // Leaves the stream positioned after these bytes, which is where the formatter then starts to
    // write.
    ACible.WriteBuffer(avant.data(), static_cast<int64_t>(avant.size()));
    IPtr<TFichierReseau> formateur = TFichierReseau::CreateSurFlux(&ACible, false);
    bool leve = false;
    try {
      EXPECT_EQ(b.fichier->EcrireBase(formateur.Get(), 0, 0, AOptions, false), nullptr);
    } catch (const EExceptionEcritureFichier&) {
      // The error is recorded rather than passed on, because the position and the bytes must be
      // checked after a failure too.
      leve = true;
    }
    // Holds in both outcomes: after a success the position is behind the base, after a failure it
    // is back behind the three earlier bytes, so a following write would land at the end.
    EXPECT_EQ(ACible.GetPosition(), ACible.GetSize());
    // AOctets is called here, after the write. It is a function because the two kinds of target
    // give out their bytes in different ways.
    return std::make_pair(AOctets(), leve);
  };
  // Does the same write into a fresh memory stream and into fresh shared bytes, requires the same
  // outcome from both and returns one of them.
  const auto deux = [&](uint8_t AOptions) {
    TMemoryStream memoire;
    TFluxOctetsPartages partages;
    const auto dansMemoire = ecrire(memoire, [&] { return memoire.Bytes(); }, AOptions);
    const auto dansPartages = ecrire(
        partages, [&] { return std::vector<uint8_t>(partages.Octets().begin(), partages.Octets().end()); }, AOptions);
    EXPECT_EQ(dansMemoire, dansPartages);
    return dansMemoire;
  };
  EXPECT_EQ(deux(0), std::make_pair(attendu(false), false));
  EXPECT_EQ(deux(TFichierNetBase::kEcritureEnBloc), std::make_pair(attendu(true), false));
  // From its registration on, the writes of b fail half-way, so the successful cases have to come
  // first.
  TObjetPossede<TNetDonneeEnEchecDeTest> echec = CreerPossede<TNetDonneeEnEchecDeTest>();
  b.fichier->InscrireNetDonnee(echec.get());
  EXPECT_EQ(deux(0), std::make_pair(avant, true));
  EXPECT_EQ(deux(TFichierNetBase::kEcritureEnBloc), std::make_pair(avant, true));
}

// Goes through both values of the flag of CopierVers and expects the same outcome from each: a
// full replacement, or an error that leaves the old copy intact.
TEST(FichierNetBase, CopyReplacesTheTargetWholeOrLeavesIt) {
  TDossierTemporaireTest dossier;
  TBaseFichier b(EnString(dossier.Chemin() / "base.profil"));
  const String cible = EnString(dossier.Chemin() / "copie.profil");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // copy starts.
  std::ofstream(StringVersUtf8(cible)) << "ancienne copie";
  const String echec = u"Impossible de copier le fichier " + b.fichier->GetNomFichier() + u" en " + cible;
  // No file on disk, none open: the target stays.
  EXPECT_EQ(b.fichier->CopierVers(cible, true)->GetTexte(), echec);
  EXPECT_EQ(b.fichier->CopierVers(cible, false)->GetTexte(), echec);
  EXPECT_EQ(ContenuFichier(cible), "ancienne copie");

  ASSERT_EQ(b.fichier->CreerFichier(GOF_LectureEcriture), nullptr);
  ASSERT_EQ(b.fichier->EcrireBase(nullptr, 0, 0, false, false), nullptr);
  const std::string base = ContenuFichier(b.fichier->GetNomFichier());
  // The source is still open for reading and writing here; copying does not require closing it.
  EXPECT_EQ(b.fichier->CopierVers(cible, false), nullptr);
  EXPECT_EQ(ContenuFichier(cible), base);
  // Puts the old text back, otherwise the second copy would succeed against a target that already
  // holds the right bytes and prove nothing.
  std::ofstream(StringVersUtf8(cible)) << "ancienne copie";
  EXPECT_EQ(b.fichier->CopierVers(cible, true), nullptr);
  EXPECT_EQ(ContenuFichier(cible), base);
  // A target that cannot be replaced (its folder is missing) is an error.
  const String absente = EnString(dossier.Chemin() / "absent" / "copie.profil");
  // The failure is returned as a result and not raised, like the failed copies above.
  EXPECT_TRUE(b.fichier->CopierVers(absente, true)->EstErreur());
}

// Records every content and every run of appended commands it is given.
class TObservateurContenuDeTest : public TImplemente<TObjetInterfacable, IObservateurContenuNetBase> {
 public:
  TObservateurContenuDeTest() : TImplemente(true) {}
  std::vector<std::vector<uint8_t>> Contenus;
  std::vector<std::vector<uint8_t>> Commandes;
  std::vector<int64_t> TaillesFichier;
  // When set, CommandesAjoutees raises, but after it has recorded what it received.
  bool Echouer = false;
  void Contenu(TStream& AContenu) override { Contenus.push_back(Lire(AContenu)); }
  void CommandesAjoutees(TStream& ACommandes, TStream& AFichier) override {
    Commandes.push_back(Lire(ACommandes));
    // Recorded before the possible exception: the test reads the size seen by the failing call as
    // TaillesFichier[1].
    TaillesFichier.push_back(AFichier.GetSize());
    if (Echouer) throw std::runtime_error("observateur");
  }

 private:
  // Reads from the current position to the end and does not rewind, so what is recorded also shows
  // where the base had positioned the stream it handed over.
  static std::vector<uint8_t> Lire(TStream& AFlux) {
    std::vector<uint8_t> octets(static_cast<size_t>(AFlux.GetSize() - AFlux.GetPosition()));
    AFlux.ReadBuffer(octets.data(), static_cast<int64_t>(octets.size()));
    return octets;
  }
};

std::vector<uint8_t> Octets(const std::string& AContenu) { return {AContenu.begin(), AContenu.end()}; }

// Runs the four combinations of the two observing options, then a write into a foreign target,
// then appended commands.
TEST(FichierNetBase, ObserverSeesTheContentsAndAppendsItIsAskedFor) {
  TDossierTemporaireTest dossier;
  TBaseFichier b(EnString(dossier.Chemin() / "base.profil"));
  const String nom = b.fichier->GetNomFichier();
  ASSERT_EQ(b.fichier->CreerFichier(GOF_LectureEcriture), nullptr);
  ASSERT_EQ(b.fichier->EcrireBase(nullptr, 0, 0, 0, false), nullptr);  // no observer yet
  const std::string premier = ContenuFichier(nom);
  IPtr<TObservateurContenuDeTest> observateur = Creer<TObservateurContenuDeTest>();
  b.fichier->SetObservateurContenu(observateur);

  // One combination of options, with whether the old and the new content must be reported.
  struct TCas {
    uint8_t Options;
    bool Ancien, Nouveau;
  };
  for (const TCas& cas : {TCas{0, false, false}, TCas{TFichierNetBase::kEcritureObserverAncienContenu, true, false},
                          TCas{TFichierNetBase::kEcritureObserverNouveauContenu, false, true},
                          TCas{TFichierNetBase::kEcritureObserverAncienContenu |
                                   TFichierNetBase::kEcritureObserverNouveauContenu,
                               true, true}}) {
    SCOPED_TRACE(cas.Options);
    observateur->Contenus.clear();
    const std::string avant = ContenuFichier(nom);
    // Changes the table before each write so that old and new content differ; with equal contents,
    // reporting the wrong one would go unnoticed. With values 3, 1, 4 the first pass adds 3, the
    // next one 4.
    b.table->Valeurs.push_back(static_cast<int32_t>(b.table->Valeurs.size()));
    ASSERT_EQ(b.fichier->EcrireBase(nullptr, 0, 0, cas.Options, false), nullptr);
    std::vector<std::vector<uint8_t>> attendus;
    // The order matters when both options are set: the old content is reported first, then the new
    // one.
    if (cas.Ancien) attendus.push_back(Octets(avant));
    if (cas.Nouveau) attendus.push_back(Octets(ContenuFichier(nom)));
    EXPECT_EQ(observateur->Contenus, attendus);
  }
  // Confirms that the rewrites really changed the file, without which the comparisons above would
  // mean little.
  EXPECT_NE(ContenuFichier(nom), premier);
  // Written into a target, the own file's observer is not told.
  observateur->Contenus.clear();
  TMemoryStream cible;
  IPtr<TFichierReseau> formateur = TFichierReseau::CreateSurFlux(&cible, false);
  ASSERT_EQ(b.fichier->EcrireBase(formateur.Get(), 0, 0, 0x31, false), nullptr);
  EXPECT_TRUE(observateur->Contenus.empty());

  // Appends: the bytes written and the file's stream; nothing written, nothing
  // told; a failing observer undoes nothing.
  const int64_t taille = b.fichier->Taille();
  b.fichier->EcrireCommandes({b.Commande(1), b.Commande(2, false)});
  ASSERT_EQ(observateur->Commandes.size(), 1u);
  // Command 2 must not be written, so the observer receives the bytes of command 1 alone.
  EXPECT_EQ(observateur->Commandes[0], b.Commande(1).Flux);
  // The observer is called once the command is in the file: the size it sees already includes
  // those bytes.
  EXPECT_EQ(observateur->TaillesFichier[0], taille + static_cast<int64_t>(b.Commande(1).Flux.size()));
  observateur->Echouer = true;
  // The observer's exception stays inside EcrireCommandes, and the size checked next shows that
  // command 3 is still in the file.
  EXPECT_NO_THROW(b.fichier->EcrireCommandes({b.Commande(3)}));
  EXPECT_EQ(b.fichier->Taille(), observateur->TaillesFichier[1]);
}

// Copies the content once with the file open and once with it closed, then checks how a
// destination is prepared for a copy.
TEST(FichierNetBase, ContentCopiedIntoATargetAndDestinationPrepared) {
  TDossierTemporaireTest dossier;
  TBaseFichier b(EnString(dossier.Chemin() / "base.profil"));
  ASSERT_EQ(b.fichier->CreerFichier(GOF_LectureEcriture), nullptr);
  ASSERT_EQ(b.fichier->EcrireBase(nullptr, 0, 0, 0, false), nullptr);
  const std::string contenu = ContenuFichier(b.fichier->GetNomFichier());
  // The open case must come first: the second pass closes the file and nothing reopens it for good
  // afterwards.
  for (bool ouvert : {true, false}) {
    SCOPED_TRACE(ouvert);
    if (!ouvert) b.fichier->FermerFichier();
    TMemoryStream brut, bloc;
    IPtr<TFichierReseau> versBrut = TFichierReseau::CreateSurFlux(&brut, false);
    IPtr<TFichierReseau> versBloc = TFichierReseau::CreateSurFlux(&bloc, false);
    b.fichier->CopierContenuDans(*versBrut, false);
    b.fichier->CopierContenuDans(*versBloc, true);
    EXPECT_EQ(brut.Bytes(), Octets(contenu));
    std::vector<uint8_t> attendu(4);
    const auto taille = static_cast<uint32_t>(contenu.size());
    // The prefix is compared in the machine's own byte order, since the value is copied from
    // memory as it stands.
    std::memcpy(attendu.data(), &taille, 4);
    attendu.insert(attendu.end(), contenu.begin(), contenu.end());
    EXPECT_EQ(bloc.Bytes(), attendu);
    // A file opened here is closed again.
    EXPECT_EQ(b.fichier->GetFichierReseau() != nullptr, ouvert);
  }

  // The destination is checked and left whole; a missing one needs nothing.
  const String cible = EnString(dossier.Chemin() / "copie.profil");
  EXPECT_EQ(b.fichier->PreparerDestination(cible), nullptr);
  std::ofstream(StringVersUtf8(cible)) << "ancienne copie";
  EXPECT_EQ(b.fichier->PreparerDestination(cible), nullptr);
  EXPECT_EQ(ContenuFichier(cible), "ancienne copie");
  // Held alone by another opener: it cannot take the copy.
  IPtr<TFichierReseau> exclusif = TFichierReseau::CreateFichier(cible, GOF_LectureEcritureExclusive, false, false, false);
  IPtr<IResultat> r = b.fichier->PreparerDestination(cible);
  // Stops the test on a null result, which the next line would otherwise dereference.
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetTexte(), u"Impossible de copier le fichier " + b.fichier->GetNomFichier() + u" en " + cible);
  // Lets go of the file before reading it, since an exclusive holder can keep other openers out.
  exclusif = nullptr;
  EXPECT_EQ(ContenuFichier(cible), "ancienne copie");
}

// Transforms for option 7 only: the content behind a mark holding the value.
class TTransformateurDeTest : public TImplemente<TObjetInterfacable, ITransformateurContenuNetBase> {
 public:
  TTransformateurDeTest() : TImplemente(true) {}
  // Answers for the option alone. The base also looks at the value, as the archive test shows with
  // option 3 and value 2.
  bool TransformerPour(int32_t AOption) override { return AOption == 7; }
  void EcrireCopieTransformee(TStream& ASource, TStream& ACible, int32_t AOption, int32_t AValeur) override {
    // Option 7 with value 0 gives "T7/0", which then stands in front of the unchanged source
    // bytes.
    const std::string marque = "T" + std::to_string(AOption) + "/" + std::to_string(AValeur);
    ACible.WriteBuffer(marque.data(), static_cast<int64_t>(marque.size()));
    // Sized on the whole stream and not on what is left of it, so ASource has to arrive positioned
    // at its start.
    std::vector<uint8_t> octets(static_cast<size_t>(ASource.GetSize()));
    ASource.ReadBuffer(octets.data(), static_cast<int64_t>(octets.size()));
    ACible.WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  }
};

// A base goes into an archive from its open file. With no file, or a closed one, AjouterAArchive
// returns false and adds no entry.
TEST(FichierNetBase, AddedToAnArchiveAsItIsOrTransformed) {
  TDossierTemporaireTest dossier;
  TBaseFichier b(EnString(dossier.Chemin() / "sous" / "base.profil"));
  IPtr<TTransformateurDeTest> transformateur = Creer<TTransformateurDeTest>();
  // Declared outside the block so that it outlives the archive that writes to it.
  TMemoryStream inutile;
  {
    IPtr<IZipper> archive = Creer<TQLZipper>();
    archive->OuvrirFlux(inutile);
    EXPECT_FALSE(b.fichier->AjouterAArchive(*archive, nullptr, 0, 0, EnString(dossier.Chemin())));  // no file
    ASSERT_EQ(b.fichier->CreerFichier(GOF_LectureEcriture), nullptr);
    ASSERT_EQ(b.fichier->EcrireBase(nullptr, 0, 0, 0, false), nullptr);
    b.fichier->FermerFichier();
    EXPECT_FALSE(b.fichier->AjouterAArchive(*archive, nullptr, 0, 0, EnString(dossier.Chemin())));  // not open
    EXPECT_EQ(archive->NombreFichiers(), 0);
  }
  ASSERT_EQ(b.fichier->OuvrirFichier(GOF_LectureEcriture, false), nullptr);
  const String nom = b.fichier->GetNomFichier();
  const std::string contenu = ContenuFichier(nom);
  // The file's time is brought to the DOS form stored in archives, which counts in steps of two
  // seconds; the raw time would not compare equal.
  const uint32_t date = DateTimeEnDateHeureDos(TFile::LastWriteTime(nom));

  struct TCas {
    bool AvecTransformateur;
    int32_t Option, Valeur;
    String DossierBase;
    String Entree;
    std::string Attendu;  // empty: the file's content, dated as the file
  };
  const String autre = EnString(dossier.Chemin() / "ailleurs");
  // Without a transformer option 7 changes nothing, and option 3 with value 0 changes nothing even
  // with one. Option 7, or a value other than 0, brings the transformation. The entry name is the
  // path below the base folder, with or without its final slash; for a folder that does not
  // contain the file, it is the bare file name.
  for (const TCas& cas : {TCas{false, 7, 0, EnString(dossier.Chemin()), u"sous/base.profil", ""},
                          TCas{true, 3, 0, EnString(dossier.Chemin()) + u"/", u"sous/base.profil", ""},
                          TCas{true, 7, 0, autre, u"base.profil", "T7/0"},
                          TCas{true, 3, 2, EnString(dossier.Chemin() / "sous"), u"base.profil", "T3/2"}}) {
    SCOPED_TRACE(StringVersUtf8(cas.Entree) + cas.Attendu);
    TMemoryStream flux;
    IPtr<IZipper> archive = Creer<TQLZipper>();
    archive->OuvrirFlux(flux);
    ASSERT_TRUE(b.fichier->AjouterAArchive(*archive, cas.AvecTransformateur ? transformateur.Get() : nullptr,
                                           cas.Option, cas.Valeur, cas.DossierBase));
    // Closing writes the list of entries at the end of the archive, so it must come before the
    // archive is read back.
    archive->Fermer();
    TZipFile lue;
    flux.SetPosition(0);
    lue.Open(flux, zmRead);
    ASSERT_EQ(lue.FileCount(), 1);
    EXPECT_EQ(lue.FileName(0), cas.Entree);
    const std::vector<uint8_t> octets = lue.Read(0);
    // Attendu is the mark expected in front of the content. Being empty for the untransformed
    // cases, it leaves the plain content to compare.
    EXPECT_EQ(std::string(octets.begin(), octets.end()), cas.Attendu + contenu);
    if (cas.Attendu.empty()) {
      EXPECT_EQ(lue.FileInfo(0).ModifiedDateTime, date);
    }
  }
  // The open file goes on where it was: a command appended after reads back.
  b.fichier->EcrireCommandes({b.Commande(5)});
  // Archiving read the whole file, yet the command lands exactly at its end: content plus one
  // command, nothing overwritten.
  EXPECT_EQ(b.fichier->Taille(), static_cast<int64_t>(contenu.size() + b.Commande(5).Flux.size()));
}

TEST(FichierNetBase, UnknownFirstWordIsAnUnknownFormat) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "base.profil";
  std::ofstream(chemin, std::ios::binary) << "pas une base du tout";
  TBaseFichier b(EnString(chemin));
  // Opening does not look at the content, so it succeeds; the unknown format shows up when
  // LireBase reads the first word.
  ASSERT_EQ(b.fichier->OuvrirFichier(GOF_LectureSeule, false), nullptr);
  const String message =
      MessageLeve<EExceptionFormatFichierInconnu>([&] { static_cast<void>(b.fichier->LireBase(0)); });
  EXPECT_EQ(message, u"TNetFichier.Lire : Format de fichier inconnu");
}

// Follows the list of registered items through a repeated registration, a swap and a destruction.
// No file is opened, so the path need not exist.
TEST(FichierNetBase, DestroyedItemLeavesTheListAndSwapKeepsNames) {
  TBaseFichier b(u"/tmp/base");
  auto troisieme = CreerPossede<TNetTableEntiersDeTest>(u"Classes", std::vector<int32_t>{});
  // The fixture already holds the table at 0 and the parameters at 1, so the new item gets index
  // 2.
  EXPECT_EQ(b.fichier->InscrireNetDonnee(troisieme.get()), 2);
  // Registering an item again returns the index it already has and does not list it twice.
  EXPECT_EQ(b.fichier->InscrireNetDonnee(b.table.get()), 0);
  // The two named items trade places, 0 with 2, and the item of the first name is returned. The
  // parameters between them stay at 1.
  EXPECT_EQ(b.fichier->EchangerNetDonnees(u"Eleves", u"Classes"), b.table.get());
  EXPECT_EQ(b.fichier->GetNetDonnees(),
            (std::vector<TCustomNetDonnee*>{troisieme.get(), b.parametres.get(), b.table.get()}));
  // Releasing the owner destroys the item, which takes itself off the list. The base would
  // otherwise keep a dangling pointer.
  b.parametres = {};
  EXPECT_EQ(b.fichier->GetNetDonnees(), (std::vector<TCustomNetDonnee*>{troisieme.get(), b.table.get()}));
  // The setting is passed on to the items still registered, including the one added by the test.
  b.fichier->SetEnvoiPartiel(true);
  EXPECT_TRUE(b.table->GetEnvoiPartiel());
  EXPECT_TRUE(troisieme->GetEnvoiPartiel());
}

// The role: rewrites the base of the environment in a loop, each time with
// one more value, until it is killed.
constexpr char kVariableBase[] = "QL_TEST_FICHIER_NETBASE";
// The DISABLED_ prefix keeps the endless loop out of a normal run; the parent test starts it by
// its full name, with the variable already set.
TEST(FichierNetBase, DISABLED_RoleReecrituresEnBoucle) {
  TBaseFichier b(Utf8VersString(std::getenv(kVariableBase)), {});
  // Ends the child at once: without its exclusive hold on the base there is nothing to rewrite.
  if (b.fichier->OuvrirFichier(GOF_LectureEcritureExclusive, true) != nullptr) std::abort();
  for (int32_t i = 0;; ++i) {
    // The same number 20000 times, so a file mixing two rewrites would show as unequal values.
    b.table->Valeurs.assign(20000, i);
    (void)b.fichier->EcrireBase(nullptr, 0, 0, false, true);
    // Sent after EcrireBase has returned, so a line holding i tells the parent that rewrite i is
    // complete.
    test::SignalerAuParent(std::to_string(i));
  }
}

// Kills a process at random moments of its rewrites and requires the file to hold one whole
// rewrite each time, never a cut or mixed one.
TEST(FichierNetBase, KilledRewritesLeaveACompleteBase) {
  TDossierTemporaireTest dossier;
  const String nom = EnString(dossier.Chemin() / "base.profil");
  {
    // The file starts as a complete base of -1, a value the child never writes.
    TBaseFichier b(nom, std::vector<int32_t>(20000, -1));
    ASSERT_EQ(b.fichier->CreerFichier(GOF_LectureEcriture), nullptr);
    ASSERT_EQ(b.fichier->EcrireBase(nullptr, 0, 0, false, false), nullptr);
  }
  std::mt19937 alea(std::random_device{}());
  for (int essai = 0; essai < 4; ++essai) {
    std::unique_ptr<platform::TProcessusEnfant> enfant;
    {
      // A child receives its environment when it starts, so the variable is needed just for the
      // launch and goes at the end of the block.
      TVariableEnvironnementTemporaire variable(kVariableBase, StringVersUtf8(nom).c_str());
      enfant = test::LancerRoleEnfant("FichierNetBase.DISABLED_RoleReecrituresEnBoucle");
    }
    int32_t dernier = -1;
    // Between 1 and 10 lines. Waiting for at least one ensures that the content read below was
    // written by this child and not by that of the previous pass, whose numbers also started at 0.
    const int lignes = 1 + static_cast<int>(alea() % 10);
    for (int i = 0; i < lignes; ++i) dernier = std::stoi(test::LigneRoleEnfant(*enfant).value());
    // A further wait of 0 to 4999 microseconds moves the kill to varying points of a later
    // rewrite.
    std::this_thread::sleep_for(std::chrono::microseconds(alea() % 5000));
    // The child is killed and then waited for before the base is reopened, because it holds the
    // file exclusively until it has ended.
    enfant->Tuer();
    (void)enfant->Attendre();
    TBaseFichier relue(nom, {});
    ASSERT_EQ(relue.fichier->OuvrirFichier(GOF_LectureSeule, false), nullptr);
    ASSERT_EQ(relue.fichier->LireBase(0), nullptr);
    ASSERT_EQ(relue.table->Valeurs.size(), 20000u);
    // Not an equality: the child may finish more rewrites after the last line read. With dernier
    // at 3, the file may well hold 5.
    EXPECT_GE(relue.table->Valeurs[0], dernier);
    EXPECT_EQ(relue.table->Valeurs, std::vector<int32_t>(20000, relue.table->Valeurs[0]));
  }
}

// The role: appends one command at a time to the base of the environment and
// flushes it, telling the parent each one flushed, until it is killed.
TEST(FichierNetBase, DISABLED_RoleAjoutsCommandesEnBoucle) {
  TBaseFichier b(Utf8VersString(std::getenv(kVariableBase)), {});
  if (b.fichier->OuvrirFichier(GOF_LectureEcritureExclusive, true) != nullptr) std::abort();
  // Starts at 1, so the number sent is also the count of commands flushed so far.
  for (int32_t i = 1;; ++i) {
    b.fichier->EcrireCommandes({b.Commande(i)});
    // The flush comes before the message: the parent counts on each announced command being in the
    // file after the kill.
    b.fichier->Flush();
    test::SignalerAuParent(std::to_string(i));
  }
}

// Kills a process that appends commands, leaves an incomplete block at the end, then checks that
// the whole commands are replayed and that a new append is readable behind them.
TEST(FichierNetBase, KilledAppendsReplayAndATornTailIsCut) {
  TDossierTemporaireTest dossier;
  const String nom = EnString(dossier.Chemin() / "base.profil");
  {
    TBaseFichier b(nom);
    ASSERT_EQ(b.fichier->CreerFichier(GOF_LectureEcriture), nullptr);
    ASSERT_EQ(b.fichier->EcrireBase(nullptr, 0, 0, false, false), nullptr);
  }
  std::unique_ptr<platform::TProcessusEnfant> enfant;
  {
    TVariableEnvironnementTemporaire variable(kVariableBase, StringVersUtf8(nom).c_str());
    enfant = test::LancerRoleEnfant("FichierNetBase.DISABLED_RoleAjoutsCommandesEnBoucle");
  }
  int32_t dernier = 0;
  // The child counts from 1, so after 30 lines dernier is 30.
  for (int i = 0; i < 30; ++i) dernier = std::stoi(test::LigneRoleEnfant(*enfant).value());
  enfant->Tuer();
  (void)enfant->Attendre();
  // A torn block, as a kill in the middle of a write leaves.
  const std::string tronque = "\x03\x00\x00\x00" "CM";
  std::ofstream(StringVersUtf8(nom), std::ios::binary | std::ios::app) << tronque;

  int32_t lues = 0;
  {
    TBaseFichier relue(nom, {});
    // Opened for writing as well, since a command is appended after the read.
    ASSERT_EQ(relue.fichier->OuvrirFichier(GOF_LectureEcriture, false), nullptr);
    (void)relue.fichier->LireBase(0);
    lues = relue.fichier->GetNombreCommandesLues();
    // The child may have appended more commands between its last line read and the kill, so lues
    // can exceed 30.
    EXPECT_GE(lues, dernier);
    EXPECT_GT(relue.fichier->GetFinJournalLu().LongueurQueue, 0);
    // The new command has to follow the last whole one directly. Left behind the incomplete bytes,
    // it would be out of reach of the next read.
    relue.fichier->EcrireCommandes({relue.Commande(1000)});
    relue.fichier->Flush();
  }
  TBaseFichier finale(nom, {});
  ASSERT_EQ(finale.fichier->OuvrirFichier(GOF_LectureSeule, false), nullptr);
  EXPECT_EQ(finale.fichier->LireBase(0), nullptr);
  // If 30 commands were read before, 31 are now: the old ones and command 1000, in last place.
  EXPECT_EQ(finale.fichier->GetNombreCommandesLues(), lues + 1);
  ASSERT_FALSE(finale.notifications->Appliquees.empty());
  EXPECT_EQ(finale.notifications->Appliquees.back(), 1000);
  // The replay keeps the order of writing: index 0 holds command 1, index 1 holds command 2, and
  // so on.
  for (int32_t i = 0; i < lues; ++i) EXPECT_EQ(finale.notifications->Appliquees[static_cast<size_t>(i)], i + 1);
  EXPECT_EQ(finale.fichier->GetFinJournalLu().LongueurQueue, 0);
}

// Checks, for each mode the file can be opened in, which requested modes it can serve without
// being reopened.
TEST(FichierNetBase, TheOpenFileServesTheModesItsOwnModeGrants) {
  TDossierTemporaireTest dossier;
  tests::TBaseFichierNetBaseDeTest f(Utf8VersString((dossier.Chemin() / "base.profil").string()));
  TFichierNetBase& fichier = *f.fichier;
  // With no formatter given and no file open, the check raises instead of answering false.
  EXPECT_EQ(MessageLeve<EExceptionEcritureFichier>([&] { fichier.VerifierValiditeFichiersOuverts(nullptr, GOF_LectureSeule); }),
            u"Fichier ouvert invalide");
  // The file is created so that the openings below find it, then closed because each case opens it
  // in its own mode.
  ASSERT_EQ(fichier.CreerFichier(GOF_LectureEcriture), nullptr);
  fichier.FermerFichier();
  struct TCas {
    TypeModeOuvertureFichier Ouvert;
    std::vector<TypeModeOuvertureFichier> Servis, NonServis;
  };
  // A mode serves requests that need no more than it grants. Shared read-write covers both shared
  // modes but neither exclusive one, exclusive read-only covers no writing, and exclusive
  // read-write covers all four.
  const TCas cas[] = {
      {GOF_LectureSeule, {GOF_Aucun, GOF_LectureSeule}, {GOF_LectureEcriture, GOF_LectureEcritureExclusive, GOF_LectureSeuleExclusive}},
      {GOF_LectureEcriture, {GOF_LectureSeule, GOF_LectureEcriture}, {GOF_LectureEcritureExclusive, GOF_LectureSeuleExclusive}},
      {GOF_LectureEcritureExclusive, {GOF_LectureSeule, GOF_LectureEcriture, GOF_LectureEcritureExclusive, GOF_LectureSeuleExclusive}, {}},
      {GOF_LectureSeuleExclusive, {GOF_LectureSeule, GOF_LectureSeuleExclusive}, {GOF_LectureEcriture, GOF_LectureEcritureExclusive}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.Ouvert));
    ASSERT_EQ(fichier.OuvrirFichier(c.Ouvert, false), nullptr);
    for (TypeModeOuvertureFichier mode : c.Servis) EXPECT_TRUE(fichier.VerifierValiditeFichiersOuverts(nullptr, mode)) << static_cast<int>(mode);
    for (TypeModeOuvertureFichier mode : c.NonServis) EXPECT_FALSE(fichier.VerifierValiditeFichiersOuverts(nullptr, mode)) << static_cast<int>(mode);
    // Written into another formatter, the base needs nothing of its own file.
    TMemoryStream flux;
    TNetFormatter autre(flux, nullptr);
    // The same request is refused on the own file in most of these modes, but the answer is true
    // here because the other formatter receives the base.
    EXPECT_TRUE(fichier.VerifierValiditeFichiersOuverts(&autre, GOF_LectureEcritureExclusive));
    // Needed before the next case: OuvrirFichier leaves an already open file as it is, so the new
    // mode would not be taken.
    fichier.FermerFichier();
  }
}

}  // namespace
}  // namespace ql::test_FichierNetBase
