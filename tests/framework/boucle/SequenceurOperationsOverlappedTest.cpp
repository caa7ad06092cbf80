#include "framework/boucle/SequenceurOperationsOverlapped.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/base/Exception.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/boucle/BoucleEvenements.h"

namespace ql::test_SequenceurOperationsOverlapped {
namespace {

using Liste = std::vector<std::string>;

// The memory of the operations freed, handed back to the next ones created,
// the last freed first, as a release allocator hands a freed block of the
// same size back at once: a completion still queued for a freed block then
// meets a new block at the same address whatever the allocator (the
// sanitizers' quarantine never gives an address back soon). Operations are
// created and freed on the test's thread.
struct TBlocsRecycles {
  std::vector<void*> Blocs;
  ~TBlocsRecycles() {
    for (void* bloc : Blocs) ::operator delete(bloc);
  }
};
TBlocsRecycles GBlocsRecycles;

// An operation (or command block) that writes "<name> <code> <bytes>" to a
// journal when it is told of its completion, "~<name>" when it is freed, then
// runs its optional action.
class TOperation : public TParamOperationOverlapped {
 public:
  TOperation(std::string ANom, Liste& AJournal) : FNom(std::move(ANom)), FJournal(AJournal) {}
  ~TOperation() override { FJournal.push_back("~" + FNom); }

  static void* operator new(std::size_t ATaille) {
    if (GBlocsRecycles.Blocs.empty()) return ::operator new(ATaille);
    void* bloc = GBlocsRecycles.Blocs.back();
    GBlocsRecycles.Blocs.pop_back();
    return bloc;
  }
  static void operator delete(void* ABloc) noexcept {
    try {
      GBlocsRecycles.Blocs.push_back(ABloc);
    } catch (...) {
      ::operator delete(ABloc);
    }
  }

  void Terminer(int32_t ACode, uint32_t ANbOctets) override {
    FJournal.push_back(FNom + " " + std::to_string(ACode) + " " + std::to_string(ANbOctets));
    if (FAction) FAction();
  }

  std::function<void()> FAction;

 private:
  std::string FNom;
  Liste& FJournal;
};

class TSequenceur : public TSequenceurOperationsOverlapped {
 public:
  explicit TSequenceur(Liste& AJournal) : FJournal(AJournal) {}
  TSequenceur(Liste& AJournal, platform::TBoucleEvenements& ABoucle)
      : TSequenceurOperationsOverlapped(ABoucle), FJournal(AJournal) {}

  using TSequenceurOperationsOverlapped::SetParamCommandes;

  TOperation* InstallerCommandes() {
    auto commandes = std::make_unique<TOperation>("commandes", FJournal);
    TOperation* resultat = commandes.get();
    SetParamCommandes(std::move(commandes));
    return resultat;
  }

  // Registers a new operation, pending unless ACodeDebut says otherwise.
  TOperation* Ajouter(std::string ANom, int32_t ACodeDebut = platform::ERROR_IO_PENDING, uint32_t ANbOctets = 0) {
    auto operation = std::make_unique<TOperation>(std::move(ANom), FJournal);
    operation->SetResultatDebut(ACodeDebut, ANbOctets);
    TOperation* resultat = operation.get();
    AjouterParamOperation(std::move(operation));
    return resultat;
  }

 protected:
  void TraiterPtrOverlappedInconnu(TOverlapped* APtrOverlapped, int32_t ACode, uint32_t ANbOctets) override {
    FInconnus.push_back(APtrOverlapped);
    FJournal.push_back("inconnu " + std::to_string(ACode) + " " + std::to_string(ANbOctets));
  }

 public:
  std::vector<TOverlapped*> FInconnus;

 private:
  Liste& FJournal;
};

class SequenceurOperationsOverlapped : public ::testing::Test {
 protected:
  Liste Journal;
  TSequenceur Sequenceur{Journal};
};

TEST_F(SequenceurOperationsOverlapped, OperationsCompletedAtStartRunWithoutWaitingWithTheirStartResult) {
  // No limit on the wait: the loop would hang if it waited for them.
  Sequenceur.SetAttenteMax(0);
  Sequenceur.Ajouter("a", platform::ERROR_SUCCESS, 12);
  Sequenceur.Ajouter("b", platform::ERROR_BROKEN_PIPE, 0);
  Sequenceur.Boucler();
  EXPECT_EQ(Journal, (Liste{"a 0 12", "~a", "b 109 0", "~b"}));
  EXPECT_EQ(Sequenceur.NombreParamOperations(), 0u);
}

TEST_F(SequenceurOperationsOverlapped, CompletionsArePassedOnInPostingOrderOnePerRound) {
  TOperation* a = Sequenceur.Ajouter("a");
  TOperation* b = Sequenceur.Ajouter("b");
  TOperation* c = Sequenceur.Ajouter("c");
  Sequenceur.SignalerTerminaison(c->PtrOverlapped(), platform::ERROR_MORE_DATA, 512);
  Sequenceur.SignalerParamOperation(*a);
  // The operation completed at start waits for the completions already there.
  Sequenceur.Ajouter("debut", platform::ERROR_SUCCESS, 3);
  Sequenceur.SignalerPtrOverlapped(b->PtrOverlapped());
  Sequenceur.Boucler();
  EXPECT_EQ(Journal, (Liste{"c 234 512", "~c", "a 0 0", "~a", "b 0 0", "~b", "debut 0 3", "~debut"}));
}

// Several blocks signalled at once complete in their order, each once,
// before what is posted afterwards; an empty list posts nothing.
TEST_F(SequenceurOperationsOverlapped, BlocksSignalledTogetherCompleteInTheirOrderBeforeLaterPosts) {
  TOperation* a = Sequenceur.Ajouter("a");
  TOperation* b = Sequenceur.Ajouter("b");
  TOperation* c = Sequenceur.Ajouter("c");
  std::thread autre([&] {
    Sequenceur.SignalerPtrsOverlapped({});
    const std::vector<TOverlapped*> blocs = {c->PtrOverlapped(), a->PtrOverlapped()};
    Sequenceur.SignalerPtrsOverlapped(blocs);
    Sequenceur.SignalerTerminaison(b->PtrOverlapped(), platform::ERROR_MORE_DATA, 4);
  });
  Sequenceur.Boucler();
  autre.join();
  EXPECT_EQ(Journal, (Liste{"c 0 0", "~c", "a 0 0", "~a", "b 234 4", "~b"}));
}

TEST_F(SequenceurOperationsOverlapped, CompletionsPostedByAnotherThreadWakeTheLoop) {
  TOperation* a = Sequenceur.Ajouter("a");
  TOperation* b = Sequenceur.Ajouter("b");
  std::thread autre([&] {
    Sequenceur.SignalerParamOperation(*a);
    Sequenceur.SignalerTerminaison(b->PtrOverlapped(), platform::WSAECONNRESET, 0);
  });
  Sequenceur.Boucler();
  autre.join();
  EXPECT_EQ(Journal, (Liste{"a 0 0", "~a", "b 10054 0", "~b"}));
}

// With no limit (0 or negative), the command block never gets a time-out
// tick while the loop waits for a completion that comes late.
TEST_F(SequenceurOperationsOverlapped, NoLimitWaitsWithoutTicks) {
  Sequenceur.InstallerCommandes();
  for (int64_t attente : {int64_t{0}, int64_t{-5}}) {
    Journal.clear();
    Sequenceur.SetAttenteMax(attente);
    TOperation* a = Sequenceur.Ajouter("a");
    std::thread autre([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      Sequenceur.SignalerParamOperation(*a);
    });
    Sequenceur.Boucler();
    autre.join();
    EXPECT_EQ(Journal, (Liste{"a 0 0", "~a"})) << "AttenteMax " << attente;
  }
}

TEST_F(SequenceurOperationsOverlapped, TimeOutsTickTheCommandBlockWhichStays) {
  TOperation* commandes = Sequenceur.InstallerCommandes();
  Sequenceur.SetAttenteMax(1);
  TOperation* a = Sequenceur.Ajouter("a");
  int ticks = 0;
  commandes->FAction = [&] {
    if (++ticks == 2) Sequenceur.SignalerParamOperation(*a);
  };
  Sequenceur.Boucler();
  EXPECT_EQ(Journal, (Liste{"commandes 258 0", "commandes 258 0", "a 0 0", "~a"}));
  EXPECT_EQ(Sequenceur.ParamCommandes(), commandes);
}

TEST_F(SequenceurOperationsOverlapped, CommandsReachTheCommandBlock) {
  TOperation* commandes = Sequenceur.InstallerCommandes();
  TOperation* a = Sequenceur.Ajouter("a");
  commandes->FAction = [&] { Sequenceur.SignalerParamOperation(*a); };
  std::thread autre([&] { Sequenceur.SignalerCommandes(); });
  Sequenceur.Boucler();
  autre.join();
  EXPECT_EQ(Journal, (Liste{"commandes 0 0", "a 0 0", "~a"}));

  // Once freed, the block's completions still queued are unknown ones, and
  // SignalerCommandes posts nothing.
  Journal.clear();
  TOverlapped* cle = commandes->PtrOverlapped();
  Sequenceur.SignalerCommandes();
  Sequenceur.DetruireParamCommandes();
  Sequenceur.SignalerCommandes();
  EXPECT_EQ(Sequenceur.ParamCommandes(), nullptr);
  TOperation* b = Sequenceur.Ajouter("b");
  ASSERT_EQ(b->PtrOverlapped(), cle) << "the new operation got the freed block's address";
  Sequenceur.SignalerParamOperation(*b);
  Sequenceur.Boucler();
  EXPECT_EQ(Journal, (Liste{"~commandes", "inconnu 0 0", "b 0 0", "~b"}));
  EXPECT_EQ(Sequenceur.FInconnus, (std::vector<TOverlapped*>{cle}));
}

// A completion still queued for an operation freed meanwhile is an unknown
// one, also when a new operation got the freed block's address.
TEST_F(SequenceurOperationsOverlapped, StaleCompletionsDoNotReachANewOperationAtTheSameAddress) {
  struct TCas {
    const char* Nom;
    // Registers "a", posts a completion for it that stays queued, frees it;
    // returns the address of its block.
    std::function<TOverlapped*(TSequenceur&)> LaisserTerminaisonPerimee;
    Liste JournalAvant;
  };
  const TCas cas[] = {
      {"completed twice",
       [](TSequenceur& ASequenceur) {
         TOperation* a = ASequenceur.Ajouter("a");
         TOverlapped* cle = a->PtrOverlapped();
         ASequenceur.SignalerParamOperation(*a);
         ASequenceur.SignalerParamOperation(*a);
         ASequenceur.Boucler();  // ends with a, the second completion queued
         return cle;
       },
       {"a 0 0", "~a"}},
      {"taken back by its owner",
       [](TSequenceur& ASequenceur) {
         TOperation* a = ASequenceur.Ajouter("a");
         TOverlapped* cle = a->PtrOverlapped();
         ASequenceur.SignalerParamOperation(*a);
         ASequenceur.EnleverParamOperation(a).reset();
         return cle;
       },
       {"~a"}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Liste journal;
    TSequenceur sequenceur(journal);
    TOverlapped* cle = c.LaisserTerminaisonPerimee(sequenceur);
    EXPECT_EQ(journal, c.JournalAvant);
    journal.clear();
    TOperation* b = sequenceur.Ajouter("b");
    ASSERT_EQ(b->PtrOverlapped(), cle) << "the new operation got the freed block's address";
    sequenceur.SignalerParamOperation(*b);
    sequenceur.Boucler();
    EXPECT_EQ(journal, (Liste{"inconnu 0 0", "b 0 0", "~b"}));
    EXPECT_EQ(sequenceur.FInconnus, (std::vector<TOverlapped*>{cle}));
  }
}

// Operations completed at their start run in their registration order, also
// when one got the block of an operation freed before the loop ran.
TEST_F(SequenceurOperationsOverlapped, CompletedAtStartKeepTheirOrderAtAReusedAddress) {
  TOperation* a = Sequenceur.Ajouter("a", platform::ERROR_SUCCESS, 1);
  Sequenceur.Ajouter("x", platform::ERROR_SUCCESS, 2);
  TOverlapped* cle = a->PtrOverlapped();
  Sequenceur.EnleverParamOperation(a).reset();
  TOperation* b = Sequenceur.Ajouter("b", platform::ERROR_SUCCESS, 3);
  ASSERT_EQ(b->PtrOverlapped(), cle);
  Sequenceur.Boucler();
  EXPECT_EQ(Journal, (Liste{"~a", "x 0 2", "~x", "b 0 3", "~b"}));
}

TEST_F(SequenceurOperationsOverlapped, UnknownPointersGoToTheirHandlerAndChangeNothingElse) {
  TOverlapped etranger;
  TOperation* a = Sequenceur.Ajouter("a");
  Sequenceur.SignalerTerminaison(&etranger, platform::ERROR_OPERATION_ABORTED, 7);
  Sequenceur.SignalerParamOperation(*a);
  Sequenceur.Boucler();
  EXPECT_EQ(Journal, (Liste{"inconnu 995 7", "a 0 0", "~a"}));
  EXPECT_EQ(Sequenceur.FInconnus, (std::vector<TOverlapped*>{&etranger}));
}

TEST_F(SequenceurOperationsOverlapped, CancelledOperationsAreFreedUntold) {
  TOperation* a = Sequenceur.Ajouter("a");
  Sequenceur.Ajouter("b", platform::ERROR_SUCCESS, 1)->SetOperationAnnulee(true);
  a->SetOperationAnnulee(true);
  Sequenceur.SignalerParamOperation(*a);
  Sequenceur.Boucler();
  EXPECT_EQ(Journal, (Liste{"~a", "~b"}));
}

TEST_F(SequenceurOperationsOverlapped, AnOperationThatRaisesIsFreedAndStopsTheLoop) {
  TOperation* a = Sequenceur.Ajouter("a", platform::ERROR_SUCCESS, 0);
  a->FAction = [] { throw EListError(u"échec"); };
  Sequenceur.Ajouter("b");
  EXPECT_THROW(Sequenceur.Boucler(), EListError);
  EXPECT_EQ(Journal, (Liste{"a 0 0", "~a"}));
  EXPECT_EQ(Sequenceur.NombreParamOperations(), 1u);
}

TEST_F(SequenceurOperationsOverlapped, OperationsStartedByACompletionKeepTheLoopGoing) {
  TOperation* a = Sequenceur.Ajouter("a", platform::ERROR_SUCCESS, 0);
  a->FAction = [&] {
    TOperation* suite = Sequenceur.Ajouter("suite");
    Sequenceur.SignalerTerminaison(suite->PtrOverlapped(), platform::ERROR_SUCCESS, 4);
  };
  Sequenceur.Boucler();
  EXPECT_EQ(Journal, (Liste{"a 0 0", "~a", "suite 0 4", "~suite"}));
}

TEST_F(SequenceurOperationsOverlapped, RegistrationAndRemoval) {
  auto operation = std::make_unique<TOperation>("a", Journal);
  TOperation* a = operation.get();
  Sequenceur.AjouterParamOperation(std::move(operation));
  EXPECT_TRUE(Sequenceur.ContientParamOperation(a));

  // Registered again: refused, nothing added, the operation stays registered.
  try {
    Sequenceur.AjouterParamOperation(std::unique_ptr<TOperation>(a));
    FAIL() << "duplicate accepted";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Doublons non autorisés");
  }
  EXPECT_TRUE(Sequenceur.ContientParamOperation(a));
  EXPECT_EQ(Sequenceur.NombreParamOperations(), 1u);

  std::unique_ptr<TParamOperationOverlapped> rendue = Sequenceur.EnleverParamOperation(a);
  EXPECT_EQ(rendue.get(), a);
  EXPECT_EQ(Sequenceur.EnleverParamOperation(a), nullptr);
  EXPECT_EQ(Sequenceur.NombreParamOperations(), 0u);
  EXPECT_TRUE(Journal.empty());

  // The command block alone does not keep the loop running.
  Sequenceur.InstallerCommandes();
  Sequenceur.Boucler();
  EXPECT_TRUE(Journal.empty());
}

TEST_F(SequenceurOperationsOverlapped, ACompletionWithoutKeyIsAFailedWait) {
  Sequenceur.Ajouter("a");
  Sequenceur.SignalerTerminaison(nullptr, platform::ERROR_INVALID_HANDLE, 0);
  try {
    Sequenceur.Boucler();
    FAIL() << "no failure";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind(u"Erreur interne (GetQueuedCompletionStatus, 0x00000006) : ", 0), 0u)
        << StringVersUtf8(e.Message());
  }
}

TEST(SequenceurOperationsOverlappedDestruction, FreesTheOperationsStillRegistered) {
  Liste journal;
  {
    TSequenceur sequenceur(journal);
    TOperation* a = sequenceur.Ajouter("a");
    sequenceur.SignalerParamOperation(*a);
  }
  EXPECT_EQ(journal, (Liste{"~a"})) << "freed untold, the queued completion dropped";
}

// Served on a loop the test's thread runs: no port, no Boucler.
class SequenceurOperationsOverlappedSurBoucle : public ::testing::Test {
 protected:
  // Serves; the end notes "fin" or "fin <message>" in the journal.
  void Servir() {
    Sequenceur->Servir([this](std::exception_ptr AErreur) {
      std::string texte = "fin";
      if (AErreur) try {
          std::rethrow_exception(AErreur);
        } catch (const std::exception& e) {
          texte += std::string(" ") + e.what();
        }
      Journal.push_back(texte);
    });
  }

  Liste Journal;
  platform::TBoucleEvenements Boucle;
  std::unique_ptr<TSequenceur> Sequenceur = std::make_unique<TSequenceur>(Journal, Boucle);
};

TEST_F(SequenceurOperationsOverlappedSurBoucle, CompletionsAreHandledAsTheLoopRunsThenTheEndIsTold) {
  ASSERT_TRUE(Sequenceur->SurBoucleExterne());
  TOperation* a = Sequenceur->Ajouter("a");
  Sequenceur->Ajouter("b", platform::ERROR_SUCCESS, 3);
  Servir();
  EXPECT_EQ(Journal, (Liste{"b 0 3", "~b"})) << "what completed at its start, at once";
  EXPECT_TRUE(Sequenceur->EnService());
  std::thread([&] { Sequenceur->SignalerTerminaison(a->PtrOverlapped(), platform::ERROR_MORE_DATA, 7); }).join();
  while (Sequenceur->EnService() && Boucle.ExecuterPendant(5000) > 0) {
  }
  EXPECT_EQ(Journal, (Liste{"b 0 3", "~b", "a 234 7", "~a", "fin"}));
  EXPECT_FALSE(Sequenceur->EnService());
}

TEST_F(SequenceurOperationsOverlappedSurBoucle, BlocksSignalledTogetherAreHandledAsTheLoopRuns) {
  TOperation* a = Sequenceur->Ajouter("a");
  TOperation* b = Sequenceur->Ajouter("b");
  Servir();
  std::thread([&] {
    const std::vector<TOverlapped*> blocs = {b->PtrOverlapped(), a->PtrOverlapped()};
    Sequenceur->SignalerPtrsOverlapped(blocs);
  }).join();
  while (Sequenceur->EnService() && Boucle.ExecuterPendant(5000) > 0) {
  }
  EXPECT_EQ(Journal, (Liste{"b 0 0", "~b", "a 0 0", "~a", "fin"}));
}

TEST_F(SequenceurOperationsOverlappedSurBoucle, AnOperationThatRaisesEndsTheServiceWithItsException) {
  TOperation* a = Sequenceur->Ajouter("a", platform::ERROR_SUCCESS, 0);
  a->FAction = [] { throw std::runtime_error("panne"); };
  Sequenceur->Ajouter("b");
  Servir();
  EXPECT_EQ(Journal, (Liste{"a 0 0", "~a", "fin panne"}));
  EXPECT_EQ(Sequenceur->NombreParamOperations(), 1u);
  EXPECT_FALSE(Sequenceur->EnService());
}

TEST_F(SequenceurOperationsOverlappedSurBoucle, CompletionsThatComeAfterTheSequencerIsGoneDoNothing) {
  TOperation* a = Sequenceur->Ajouter("a");
  Servir();
  auto terminaison = Sequenceur->TerminaisonDe(a->PtrOverlapped());
  Sequenceur->SignalerParamOperation(*a);
  Sequenceur.reset();
  terminaison(platform::ERROR_SUCCESS, 4);
  Boucle.ExecuterPrets();
  EXPECT_EQ(Journal, (Liste{"~a"}));
}

}  // namespace
}  // namespace ql::test_SequenceurOperationsOverlapped
