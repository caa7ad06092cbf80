#include "framework/boucle/QLThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "framework/boucle/BouclePrincipale.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/traces/TraceurAsync.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_QLThread {
namespace {

// A thread whose Execute is given by the test.
class TThreadEssai : public TQLThread {
 public:
  TThreadEssai(std::function<void(TThreadEssai&)> ACorps, bool AAvecInitialisation = true,
               IPtr<IReveilThread> AControleur = nullptr)
      : TQLThread(std::move(AControleur), AAvecInitialisation), FCorps(std::move(ACorps)) {}
  ~TThreadEssai() override { ArreterEtAttendre(); }

  using TQLThread::SignalerFinInitialisation;
  bool EstArrete() const { return Terminated(); }

 protected:
  void Execute() override { FCorps(*this); }

 private:
  std::function<void(TThreadEssai&)> FCorps;
};

TThreadPossede<TThreadEssai> Demarrer(std::function<void(TThreadEssai&)> ACorps, bool AAvecInitialisation = true) {
  TThreadPossede<TThreadEssai> thread(new TThreadEssai(std::move(ACorps), AAvecInitialisation));
  thread->Start();
  return thread;
}

TEST(QLThread, EchecDeDemarrageRemonteASonCreateur) {
  auto thread = Demarrer([](TThreadEssai&) { throw EConvertError(u"port déjà pris"); });
  EXPECT_THROW(
      try { thread->AttendreFinInitialisation(); } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"port déjà pris");
        throw;
      },
      EConvertError);
  // The creator took the exception over.
  EXPECT_EQ(thread->GetExceptionNonGeree(false, false), nullptr);
}

TEST(QLThread, FinSansSignalNiExceptionDonneAucunMessage) {
  auto thread = Demarrer([](TThreadEssai&) {});
  EXPECT_EQ(MessageLeve([&] { thread->AttendreFinInitialisation(); }), u"Aucun message");
  // AttendreArret never makes that exception up.
  EXPECT_NO_THROW(thread->AttendreArret());
}

TEST(QLThread, SignalGagneEtLExceptionPosterieureVaAAttendreArret) {
  auto thread = Demarrer([](TThreadEssai& AThread) {
    AThread.SignalerFinInitialisation();
    while (!AThread.EstArrete()) std::this_thread::yield();
    throw std::runtime_error("après le démarrage");
  });
  EXPECT_NO_THROW(thread->AttendreFinInitialisation());
  EXPECT_EQ(thread->GetExceptionNonGeree(false, true), nullptr);  // still running
  thread->Terminate();
  EXPECT_THROW(thread->AttendreArret(), std::runtime_error);
  EXPECT_NO_THROW(thread->AttendreArret());  // taken over by the first call
}

TEST(QLThread, GetExceptionNonGereeSansOuAvecPropriete) {
  auto thread = Demarrer([](TThreadEssai&) { throw EListError(u"x"); });
  while (!thread->EstTermine()) std::this_thread::yield();
  EXPECT_NE(thread->GetExceptionNonGeree(false, false), nullptr);
  EXPECT_NE(thread->GetExceptionNonGeree(true, false), nullptr);
  EXPECT_EQ(thread->GetExceptionNonGeree(false, false), nullptr);
  EXPECT_EQ(MessageLeve([&] { std::rethrow_exception(thread->GetExceptionNonGeree(true, true)); }), u"Aucun message");
}

TEST(QLThread, AttenteDeDemarrageRefuseeSansPoigneeDeMainOuAvantStart) {
  auto sans = Demarrer([](TThreadEssai&) {}, false);
  EXPECT_THROW(sans->AttendreFinInitialisation(), EArgumentException);
  TThreadPossede<TThreadEssai> nonDemarre(new TThreadEssai([](TThreadEssai&) {}));
  EXPECT_THROW(nonDemarre->AttendreFinInitialisation(), EArgumentException);
  EXPECT_NO_THROW(nonDemarre->AttendreArret());  // never started: nothing to wait for
}

// Stop signalling: TerminatedSet wakes the thread's own wait.
class TThreadAttenteArret : public TQLThread {
 public:
  TThreadAttenteArret() : TQLThread(nullptr, true) {}
  ~TThreadAttenteArret() override { ArreterEtAttendre(); }
  std::atomic<bool> Fini{false};

 protected:
  void Execute() override {
    SignalerFinInitialisation();
    std::unique_lock verrou(FVerrou);
    FReveil.wait(verrou, [this] { return Terminated(); });
    Fini = true;
  }
  void TerminatedSet() override {
    std::lock_guard verrou(FVerrou);
    FReveil.notify_all();
  }

 private:
  std::mutex FVerrou;
  std::condition_variable FReveil;
};

TEST(QLThread, TerminateTermineUnThreadQuiAttendSonSignalDArret) {
  TThreadPossede<TThreadAttenteArret> thread(new TThreadAttenteArret);
  thread->Start();
  thread->AttendreFinInitialisation();
  thread->Terminate();
  thread->AttendreArret();
  EXPECT_TRUE(thread->Fini);
}

// Destruction alone stops a thread that waits for its stop signal.
TEST(QLThread, DestructionArreteLeThread) {
  TThreadPossede<TThreadAttenteArret> thread(new TThreadAttenteArret);
  thread->Start();
  thread->AttendreFinInitialisation();
  thread.reset();
  SUCCEED();
}

class TReveilEnregistre : public TImplemente<TObjetInterfacable, IReveilThread> {
 public:
  TReveilEnregistre() : TImplemente(true) {}
  void Reveiller(TQLThread* AThread) override { Recu = AThread; }
  std::atomic<TQLThread*> Recu{nullptr};
};

TEST(QLThread, ReveillerThreadPrincipalParLeControleurSinonParLeGestionnaire) {
  auto controleur = Creer<TReveilEnregistre>();
  TThreadEssai avecControleur([](TThreadEssai& AThread) { AThread.ReveillerThreadPrincipal(); }, false, controleur);
  avecControleur.Start();
  avecControleur.AttendreArret();
  EXPECT_EQ(controleur->Recu.load(), &avecControleur);

  std::atomic<TQLThread*> recuParGestionnaire{nullptr};
  TBouclePrincipale::InstallerGestionReveil([&](TQLThread* AThread) { recuParGestionnaire = AThread; });
  TThreadEssai sansControleur([](TThreadEssai& AThread) { AThread.ReveillerThreadPrincipal(); }, false);
  sansControleur.Start();
  sansControleur.AttendreArret();
  TBouclePrincipale::RetirerGestionReveil();
  EXPECT_EQ(recuParGestionnaire.load(), &sansControleur);
}

// The main thread waiting for a thread's end still serves the work that the
// thread hands it and waits for.
TEST(QLThread, AttendreArretSurLeThreadPrincipalServantSynchroniser) {
  ASSERT_TRUE(TBouclePrincipale::EstThreadPrincipal());
  bool surThreadPrincipal = false;
  auto thread = Demarrer(
      [&](TThreadEssai&) {
        TBouclePrincipale::Synchroniser([&] { surThreadPrincipal = TBouclePrincipale::EstThreadPrincipal(); });
      },
      false);
  thread->AttendreArret();
  EXPECT_TRUE(surThreadPrincipal);
}

// ---- A thread still running when the process ends ----
//
// A process-wide object that owns a thread goes with the other statics, its
// thread ending then and waking the main loop as every thread does. The role
// creates an asynchronous trace writer held by a static before the main
// loop's first use, so that the loop's own static, the younger, goes first;
// it queues a trace and returns with the writer still running.

constexpr char kRoleEcrivainALaSortie[] = "QLThreadEnfant.DISABLED_EcrivainVivantALaSortie";
constexpr char16_t kDerniereTrace[] = u"trace en file à la sortie";

TEST(QLThreadEnfant, DISABLED_EcrivainVivantALaSortie) {
  String dossier;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Dossier", dossier));
  static const TObjetPossede<TTraceurAsync> traceur = CreerPossede<TTraceurAsync>(dossier, 2);
  // The loop's first use in this process: nothing before the role uses it.
  TBouclePrincipale::Reveiller();
  traceur->Tracer(kDerniereTrace);
}

TEST(QLThread, UnEcrivainVivantALaSortieDuProcessusSArreteSansErreur) {
  const TDossierTemporaireTest dossier;
  auto enfant = test::LancerRoleEnfant(kRoleEcrivainALaSortie, {"-Dossier", dossier.Chemin().string()});
  EXPECT_EQ(enfant->Attendre(), 0);
  // The writer still wrote what was queued when the process ended.
  std::string traces;
  for (const auto& entree : std::filesystem::directory_iterator(dossier.Chemin())) {
    std::ifstream fichier(entree.path(), std::ios::binary);
    traces.append(std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(traces.find(StringVersUtf8(kDerniereTrace)), std::string::npos) << traces;
}

}  // namespace
}  // namespace ql::test_QLThread
