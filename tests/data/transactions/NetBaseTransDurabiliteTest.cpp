// A transactional base on its file: an outermost commit keeps its changes
// only once their journal is on the disk, and the journal is compacted once
// it passes the base written whole, without losing anything at any step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/netdonnees/NetException.h"
#include "data/transactions/NetBaseTrans.h"
#include "framework/base/Format.h"
#include "platform/fichiers/Fichier.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/transactions/NetBaseTransFichierDeTest.h"

namespace ql::test_NetBaseTransDurabilite {
namespace {

namespace fs = std::filesystem;
using platform::TFauteFichier;
using platform::TInjectionFautesFichiers;
using platform::TOperationFichier;
using tests::TArt;
using tests::TBaseTransSurFichier;

// A base file holding the articles "A" and "B" (the file written whole),
// loaded on it, journalling on, in its own folder. Its table is one of its
// Xi base's, so that a rollback restores it.
struct TBaseDurable {
  explicit TBaseDurable(std::optional<TypeCompactageJournalNetBase> ACompactage = std::nullopt) {
    Base.Base->GetBase()->AjouterTable(Base.Table);
    Base.Creer();
    Base.Base->SetCompactageJournal(ACompactage);
    A = Base.CreerArt(u"A");
    B = Base.CreerArt(u"B");
    Base.Base->Flush();
  }
  // One transaction renaming the article ANumero ANom, committed.
  void Renommer(uint32_t ANumero, const String& ANom) {
    const IPtr<ITransactionBase> transaction = Base.Base->DemarrerTransaction(false);
    ASSERT_TRUE(Base.Table->ModifierArticle(ANumero, TArt{Base.Table->GetIdent(ANumero), ANom}));
    transaction->Commit();
  }
  int64_t TailleSurDisque() const { return static_cast<int64_t>(fs::file_size(Chemin())); }
  fs::path Chemin() const { return Dossier.Chemin() / "arts.ndb"; }
  std::string Prefixe() const { return Dossier.Chemin().string() + "/"; }
  // The names the file gives back when it is read again by another base.
  std::vector<String> NomsRelus() const {
    TBaseTransSurFichier lue(Base.Nom);
    EXPECT_EQ(lue.Ouvrir(), nullptr);
    return lue.Noms();
  }
  // The folder holds nothing but the base file and its lock file.
  std::vector<std::string> Fichiers() const {
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(Dossier.Chemin())) noms.push_back(entree.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
  }

  TDossierTemporaireTest Dossier;
  TBaseTransSurFichier Base{tests::NomBaseTransDansDossier(Dossier)};
  uint32_t A = 0;
  uint32_t B = 0;
};

const std::vector<std::string> kFichiersBase = {"arts.ndb", "arts.ndb.verrou"};

TEST(NetBaseTransDurabilite, AnOutermostCommitWritesItsJournalOnceAndSyncsItBeforeItReturns) {
  TBaseDurable b;
  TInjectionFautesFichiers comptage(b.Prefixe());
  const IPtr<ITransactionBase> externe = b.Base.Base->DemarrerTransaction(false);
  const IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
  ASSERT_TRUE(b.Base.Table->ModifierArticle(b.A, TArt{b.Base.Table->GetIdent(b.A), u"A2"}));
  interne->Commit();
  // A nested commit writes nothing.
  EXPECT_EQ(comptage.NombreOperations(TOperationFichier::Ecriture), 0);
  ASSERT_TRUE(b.Base.Table->ModifierArticle(b.B, TArt{b.Base.Table->GetIdent(b.B), u"B2"}));
  externe->Commit();
  EXPECT_EQ(comptage.NombreOperations(TOperationFichier::Ecriture), 1);
  EXPECT_EQ(comptage.NombreOperations(TOperationFichier::Synchronisation), 1);
  EXPECT_FALSE(b.Base.Fichier->GetCommandesAjoutees());
  // Broadcast once, after the disk holds it.
  EXPECT_EQ(b.Base.Notifiant->Notifications.back(), 2u);
  // The base's own flush finds nothing left to sync.
  b.Base.Base->Flush();
  EXPECT_EQ(comptage.NombreOperations(TOperationFichier::Synchronisation), 1);
  EXPECT_EQ(b.NomsRelus(), (std::vector<String>{u"A2", u"B2"}));
}

// A commit whose journal the disk refuses (its write, or its sync) raises,
// keeps nothing in memory, broadcasts nothing and leaves the file as it was;
// the base commits again once the disk takes the writes, unless even the
// undoing of the append failed: then the base refuses every commit until its
// file is read or written whole again.
TEST(NetBaseTransDurabilite, ACommitWhoseJournalTheDiskRefusesRaisesAndKeepsNothing) {
  struct TCas {
    const char* Nom;
    TFauteFichier Faute;
    bool Refuse;
  };
  const std::vector<TCas> cas = {
      {"write fails", {TOperationFichier::Ecriture, 1, 1, EIO, 0}, false},
      {"write is short, then fails", {TOperationFichier::Ecriture, 1, 1, ENOSPC, 5}, false},
      {"sync fails", {TOperationFichier::Synchronisation, 1, 1, EIO, 0}, false},
      {"sync fails, and so does the sync of the cut", {TOperationFichier::Synchronisation, 1, 2, EIO, 0}, true},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TBaseDurable b;
    const int64_t avant = b.TailleSurDisque();
    const size_t diffusions = b.Base.Notifiant->Notifications.size();
    {
      TInjectionFautesFichiers injection(b.Prefixe());
      injection.Ajouter(c.Faute);
      const IPtr<ITransactionBase> transaction = b.Base.Base->DemarrerTransaction(false);
      ASSERT_TRUE(b.Base.Table->ModifierArticle(b.A, TArt{b.Base.Table->GetIdent(b.A), u"A2"}));
      b.Base.CreerArt(u"C");
      EXPECT_THROW(transaction->Commit(), EExceptionEcritureFichier);
      EXPECT_GT(injection.NombreFautes(), 0);
    }
    EXPECT_FALSE(b.Base.Base->AUneTransactionEnCours());
    EXPECT_EQ(b.Base.Noms(), (std::vector<String>{u"A", u"B"}));
    EXPECT_EQ(b.Base.Notifiant->Notifications.size(), diffusions);
    EXPECT_EQ(b.TailleSurDisque(), avant);
    EXPECT_EQ(b.Base.Fichier->GetJournalRefuse(), c.Refuse);
    EXPECT_EQ(b.NomsRelus(), (std::vector<String>{u"A", u"B"}));
    if (c.Refuse) {
      const IPtr<ITransactionBase> transaction = b.Base.Base->DemarrerTransaction(false);
      ASSERT_TRUE(b.Base.Table->ModifierArticle(b.B, TArt{b.Base.Table->GetIdent(b.B), u"B2"}));
      EXPECT_THROW(transaction->Commit(), EExceptionEcritureFichier);
      EXPECT_EQ(b.Base.Noms(), (std::vector<String>{u"A", u"B"}));
      // Written whole, the file takes appends again.
      static_cast<INetBaseTrans&>(*b.Base.Base).EnregistrerBase();
      EXPECT_FALSE(b.Base.Fichier->GetJournalRefuse());
    }
    b.Renommer(b.B, u"B3");
    EXPECT_EQ(b.NomsRelus(), (std::vector<String>{u"A", u"B3"}));
  }
}

// The journal's bound: the floor, or the base written whole when larger.
int64_t BorneJournal(const TypeCompactageJournalNetBase& ACompactage, int64_t ACorps) {
  return std::max(ACompactage.Plancher, ACorps / 100 * ACompactage.PourcentageCorps);
}

// The journal passes its bound (the base's share, or the floor when larger)
// and is compacted there, not before; the file read back is the same base.
TEST(NetBaseTransDurabilite, TheJournalIsCompactedOnceItPassesTheFloorAndTheBase) {
  struct TCas {
    int64_t PourcentageCorps;
    int64_t Plancher;
  };
  for (const TCas c : {TCas{100, 64}, TCas{300, 64}, TCas{100, 4096}}) {
    SCOPED_TRACE(std::to_string(c.PourcentageCorps) + "% " + std::to_string(c.Plancher));
    const TypeCompactageJournalNetBase compactage{0, c.PourcentageCorps, c.Plancher};
    TBaseDurable b(compactage);
    const int64_t corps = b.Base.Fichier->GetTailleCorps();
    ASSERT_GT(corps, 2 * 64);
    const int64_t borne = BorneJournal(compactage, corps);
    int32_t compactages = 0;
    int64_t precedente = b.TailleSurDisque();
    int64_t plusGrande = 0;
    for (int32_t i = 0; i < 400; ++i) {
      b.Renommer(i % 2 == 0 ? b.A : b.B, Format(u"Nom %d", i));
      const int64_t taille = b.TailleSurDisque();
      if (taille < precedente) {
        ++compactages;
        EXPECT_EQ(b.Base.Fichier->GetLongueurJournal(), 0);
        EXPECT_EQ(taille, b.Base.Fichier->GetTailleCorps());
      }
      plusGrande = std::max(plusGrande, taille);
      precedente = taille;
    }
    EXPECT_GE(compactages, 2);
    // Never more than the base, its bounded journal and the commit that
    // passed the bound; and the bound was reached.
    EXPECT_LE(plusGrande, corps + borne + 200);
    EXPECT_GT(plusGrande, corps + borne);
    EXPECT_EQ(b.NomsRelus(), (std::vector<String>{u"Nom 398", u"Nom 399"}));
    EXPECT_EQ(b.Fichiers(), kFichiersBase);
  }
}

// Many commits of small records: the file and what an open replays stay
// bounded, and nothing is lost. The floor is smaller than the controller's,
// so that this many commits pass it many times (bench/CompactageJournalBench.cpp
// runs 100,000 commits on the controller's setting).
TEST(NetBaseTransDurabilite, ManyCommitsLeaveTheFileAndItsOpenBounded) {
  const TypeCompactageJournalNetBase compactage{0, 100, 64 * 1024};
  TBaseDurable b(compactage);
  // The sizes are counted, not the disk's speed: no sync per commit here.
  b.Base.Fichier->SetSynchronisation(false);
  const int64_t corps = b.Base.Fichier->GetTailleCorps();
  const int64_t borne = corps + BorneJournal(compactage, corps) + 200;
  const TArt a = b.Base.Table->GetArticle(b.A);
  const int64_t avantUn = b.TailleSurDisque();
  b.Renommer(b.A, u"y");
  const int64_t parCommit = b.TailleSurDisque() - avantUn;
  ASSERT_GT(parCommit, 0);
  int64_t plusGrande = 0;
  constexpr int32_t kCommits = 20000;
  // Without compaction the journal alone would pass the bound many times.
  EXPECT_GT(kCommits * parCommit, 10 * borne);
  for (int32_t i = 0; i < kCommits; ++i) {
    const IPtr<ITransactionBase> transaction = b.Base.Base->DemarrerTransaction(false);
    b.Base.Table->ModifierArticle(b.A, TArt{a.Ident, i % 2 == 0 ? u"x" : u"y"});
    transaction->Commit();
    if (i % 1000 == 0) plusGrande = std::max(plusGrande, b.TailleSurDisque());
  }
  plusGrande = std::max(plusGrande, b.TailleSurDisque());
  EXPECT_LE(plusGrande, borne);
  TBaseTransSurFichier lue(b.Base.Nom);
  EXPECT_EQ(lue.Ouvrir(), nullptr);
  EXPECT_EQ(lue.Noms(), (std::vector<String>{u"y", u"B"}));
  // An open replays at most what the bounded journal holds.
  EXPECT_LE(lue.Fichier->GetNombreCommandesLues(), BorneJournal(compactage, corps) / parCommit + 1);
}

// The compaction fails at each of its writes and syncs in turn, as a crash
// there would stop it: the commit that called for it stands, the file on disk
// is the old one, whole, holding every change, no temporary file stays, and
// a later commit compacts once the journal has grown by the floor again.
TEST(NetBaseTransDurabilite, ACompactionStoppedAtAnyStepLeavesTheOldFileWholeWithEveryChange) {
  const TypeCompactageJournalNetBase compactage{0, 100, 1024};
  // The commits before the one that compacts, and the operations of that one.
  int32_t avantCompactage = 0;
  int64_t ecritures = 0;
  int64_t synchronisations = 0;
  {
    TBaseDurable b(compactage);
    for (;; ++avantCompactage) {
      TInjectionFautesFichiers comptage(b.Prefixe());
      b.Renommer(b.A, Format(u"Nom %d", avantCompactage));
      if (b.Base.Fichier->GetLongueurJournal() == 0) {
        ecritures = comptage.NombreOperations(TOperationFichier::Ecriture);
        synchronisations = comptage.NombreOperations(TOperationFichier::Synchronisation);
        break;
      }
    }
  }
  // The commit's own append and sync, then the compaction's.
  ASSERT_GT(ecritures, 1);
  ASSERT_GT(synchronisations, 1);
  struct TEtape {
    TOperationFichier Operation;
    int64_t Rang;
  };
  std::vector<TEtape> etapes;
  for (int64_t i = 2; i <= ecritures; ++i) etapes.push_back({TOperationFichier::Ecriture, i});
  for (int64_t i = 2; i <= synchronisations; ++i) etapes.push_back({TOperationFichier::Synchronisation, i});
  for (const TEtape& etape : etapes) {
    SCOPED_TRACE(std::to_string(static_cast<int>(etape.Operation)) + " " + std::to_string(etape.Rang));
    TBaseDurable b(compactage);
    for (int32_t i = 0; i < avantCompactage; ++i) b.Renommer(b.A, Format(u"Nom %d", i));
    const int64_t journal = b.Base.Fichier->GetLongueurJournal();
    ASSERT_GT(journal, 0);
    {
      TInjectionFautesFichiers injection(b.Prefixe());
      // Every operation from that one on fails: the full write's own retry too.
      injection.Ajouter({etape.Operation, etape.Rang, 1000, EIO, 0});
      b.Renommer(b.B, u"B2");
      EXPECT_GT(injection.NombreFautes(), 0);
    }
    // Not compacted: the old file, its journal grown by the commit.
    EXPECT_GT(b.Base.Fichier->GetLongueurJournal(), journal);
    EXPECT_EQ(b.Fichiers(), kFichiersBase);
    const String dernier = Format(u"Nom %d", avantCompactage - 1);
    EXPECT_EQ(b.NomsRelus(), (std::vector<String>{dernier, u"B2"}));
    // The next commit does not try again at once; once the journal has grown
    // by the floor, one does, and the file read back is the same base.
    b.Renommer(b.B, u"B3");
    EXPECT_GT(b.Base.Fichier->GetLongueurJournal(), 0);
    for (int32_t i = 0; i < 10000 && b.Base.Fichier->GetLongueurJournal() != 0; ++i)
      b.Renommer(b.A, Format(u"Suite %d", i));
    EXPECT_EQ(b.Base.Fichier->GetLongueurJournal(), 0);
    const std::vector<String> noms = b.Base.Noms();
    EXPECT_EQ(b.NomsRelus(), noms);
  }
}

}  // namespace
}  // namespace ql::test_NetBaseTransDurabilite
