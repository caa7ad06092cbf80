/*
 * Checks the thread that holds the shared HTTP client configuration and the treatments queued on
 * it. Callers work on copies that carry a revision: a change is passed to the thread with the
 * caller's copy, which comes back refreshed, and the answer says whether that copy changed.
 * Treatments are stepped by the thread until they report their end; here their worker blocks on an
 * event, so the test decides when that is. The last tests put the machine's default proxy in a
 * temporary folder to check how the system fields follow it.
 */
#include "comm/http/config/ThreadConfigClientsHttp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "comm/http/config/TraitementConfigClientsHttp.h"
#include "framework/application/DossiersApplication.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/EvenementThread.h"
#include "framework/internet/ExceptionWinhttp.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_ThreadConfigClientsHttp {
namespace {

// A worker that waits for the test's signal, then fails (its failure is
// swallowed).
class TTravailleurDeTest : public TThreadTraitementConfigClientsHttp {
 public:
  // Starts in the body, once FFeu is bound, because Travailler() uses it from the new thread
  // straight away. The event is held by reference and must outlive the worker.
  TTravailleurDeTest(TThreadConfigClientsHttp& AThreadConfig, TEvenementThread& AFeu)
      : TThreadTraitementConfigClientsHttp(AThreadConfig), FFeu(AFeu) {
    Start();
  }
  // Waits here, while this class is still whole, since the running thread is inside its
  // Travailler(). The event has to be signalled at some point, or the destructor doesn't return.
  ~TTravailleurDeTest() override { ArreterEtAttendre(); }

 protected:
  void Travailler() override {
    FFeu.AttendreSansFin();
    // A worker that fails still counts as ended: Fini() turns true and the treatment can go on to
    // its last step.
    throw Exception(u"échec du travailleur");
  }

 private:
  TEvenementThread& FFeu;
};

// Once its worker has ended, adds a known proxy and finishes; with
// ALever, its step raises.
class TTraitementDeTest : public TTraitementConfigClientsHttp {
  QL_CLASSE(TTraitementDeTest, TTraitementConfigClientsHttp)

 public:
  // The worker is created in the initialiser list, so it is already running before the treatment
  // is queued. AReveil may be null, in which case nobody is woken at the end.
  TTraitementDeTest(IPtr<IReveilThread> AReveil, TThreadConfigClientsHttp& AThreadConfig, TEvenementThread& AFeu,
                    bool ALever = false)
      : TTraitementConfigClientsHttp(std::move(AReveil)),
        FTravailleur(new TTravailleurDeTest(AThreadConfig, AFeu)),
        FLever(ALever) {}

  // Atomic because the configuration thread counts while the test reads.
  std::atomic<int> Etapes{0};

 protected:
  // Called by the configuration thread as often as needed. Returning without SignalerAcheve()
  // means not finished yet, so the step must never block on the worker; it just looks at Fini()
  // and leaves.
  void TraiterEtape(TypeConfigClientsHttp& AConfig) override {
    ++Etapes;
    if (FLever) throw Exception(u"Étape en échec");
    if (!FTravailleur->Fini()) return;
    // The answer is dropped because the proxy may be there already: in the first test two
    // treatments add the same one and the list keeps a single entry.
    static_cast<void>(AConfig.AjouterProxyConnu(u"trouve:8080"));
    SignalerAcheve();
  }

 private:
  TThreadPossede<TTravailleurDeTest> FTravailleur;
  const bool FLever;
};

// Returns after the initialisation, so the first GetConfig() of a test sees a complete
// configuration.
std::unique_ptr<TThreadConfigClientsHttp> ThreadDemarre() {
  auto thread = std::make_unique<TThreadConfigClientsHttp>(u"", u"Test");
  thread->Start();
  thread->AttendreFinInitialisation();
  return thread;
}

// Signals AFeu a little later, from another thread.
std::thread SignalerPlusTard(TEvenementThread& AFeu) {
  // The caller must join the returned thread, and AFeu must live until then. The 100 ms let the
  // caller enter its wait before the signal comes.
  return std::thread([&AFeu] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    AFeu.Signaler();
  });
}

TEST(ThreadConfigClientsHttp, QueuedTreatmentsRunToTheirEnd) {
  TEvenementThread feu(true);  // outlives the thread and its treatments
  const auto thread = ThreadDemarre();
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  // Not queued by hand, unlike seul: AttendreTraitementConfigClientsHttp() below is given the
  // thread and sees to it.
  const IPtr<TTraitementDeTest> attendu = Creer<TTraitementDeTest>(attente, *thread, feu);
  // Without wake-up: it finishes too, nobody is woken.
  const IPtr<TTraitementDeTest> seul = Creer<TTraitementDeTest>(nullptr, *thread, feu);
  thread->AjouterTraitement(seul);
  // Time enough for a first step. The exact number of steps isn't fixed, hence the comparison with
  // at least 1.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_GE(seul->Etapes.load(), 1);
  EXPECT_FALSE(seul->GetAcheve());  // its worker still runs

  std::thread signal = SignalerPlusTard(feu);
  AttendreTraitementConfigClientsHttp(*thread, attendu, attente);
  signal.join();
  EXPECT_TRUE(attendu->GetAcheve());
  EXPECT_EQ(thread->GetConfig().FTabProxiesConnus, std::vector<String>{u"trouve:8080"});
  // Nothing wakes the waiter when a treatment made without wake-up ends, so this wait is given a
  // condition on seul to test.
  attente->Attendre(Creer<TConditionFinDAttenteTraitementConfigClientsHttp>(*thread, seul), 20);
  EXPECT_TRUE(seul->GetAcheve());
}

TEST(ThreadConfigClientsHttp, AStopWaitsForTheTreatmentsStillRunning) {
  TEvenementThread feu(true);  // outlives the thread and its treatments
  const auto thread = ThreadDemarre();
  const IPtr<TTraitementDeTest> traitement = Creer<TTraitementDeTest>(nullptr, *thread, feu);
  thread->AjouterTraitement(traitement);
  // The stop is asked for while the worker is still blocked, so the thread must keep stepping the
  // treatment: after 100 ms it hasn't ended, and it ends once the event is signalled. Signalling
  // has to come before AttendreArret(), which would otherwise wait for ever.
  thread->DemanderArret();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(thread->EstTermine());
  feu.Signaler();
  thread->AttendreArret();
  EXPECT_TRUE(traitement->GetAcheve());
}

TEST(ThreadConfigClientsHttp, ReleasingATreatmentWaitsForItsWorker) {
  TEvenementThread feu(true);
  const auto thread = ThreadDemarre();
  IPtr<TTraitementDeTest> traitement = Creer<TTraitementDeTest>(nullptr, *thread, feu);
  std::atomic<bool> signale{false};
  std::thread signal([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Set before the signal, so that a release returning too early would still read false after
    // the reset.
    signale = true;
    feu.Signaler();
  });
  // Drops the one reference to a treatment that was never queued, so its destructor runs here, in
  // the test's own thread.
  traitement = nullptr;  // returns once the worker has ended
  EXPECT_TRUE(signale.load());
  signal.join();
}

TEST(ThreadConfigClientsHttp, AWaitOnAnEndedThreadRaisesItsException) {
  TEvenementThread feu(true);  // outlives the thread and its treatments
  const auto thread = ThreadDemarre();
  // Signalled beforehand so that the worker ends by itself and can't hold anything back: the
  // failure comes from the step alone.
  feu.Signaler();
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  const IPtr<TTraitementDeTest> enEchec = Creer<TTraitementDeTest>(attente, *thread, feu, true);
  String message;
  try {
    // The exception raised in the step ends the configuration thread and is raised again here, in
    // the waiting thread, with its message.
    AttendreTraitementConfigClientsHttp(*thread, enEchec, attente);
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_EQ(message, u"Étape en échec");
  EXPECT_TRUE(thread->EstTermine());
  // A treatment queued after the end is never stepped: its wait raises too.
  const IPtr<TTraitementDeTest> apres = Creer<TTraitementDeTest>(attente, *thread, feu);
  EXPECT_THROW(AttendreTraitementConfigClientsHttp(*thread, apres, attente), Exception);
  EXPECT_EQ(apres->Etapes.load(), 0);
}

TEST(ThreadConfigClientsHttp, ChangesAnswerWhetherTheCopyChanged) {
  const auto thread = ThreadDemarre();
  TypeConfigClientsHttp copie = thread->GetConfig();
  EXPECT_TRUE(thread->SetProxyHttpQuorlane(u"p:1", copie));
  EXPECT_EQ(copie.FProxyHttpQuorlane, u"p:1");
  EXPECT_EQ(copie.FRevision, thread->Revision());
  // Same value on an up-to-date copy: neither the configuration nor the copy changes, hence false.
  EXPECT_FALSE(thread->SetProxyHttpQuorlane(u"p:1", copie));

  // Another holder's change: an older copy is refreshed even by a change
  // that changes nothing.
  TypeConfigClientsHttp ancienne = copie;
  TypeConfigClientsHttp autre = thread->GetConfig();
  EXPECT_TRUE(thread->SetGenreConfigProxy(gcpConfigQuorlane, autre));
  // The value is the one already set, yet the answer is true, because ancienne missed the change
  // of kind and is brought up to date. The check just after finds nothing new.
  EXPECT_TRUE(thread->SetProxyHttpQuorlane(u"p:1", ancienne));
  EXPECT_EQ(ancienne.FGenreConfigProxy, gcpConfigQuorlane);
  EXPECT_FALSE(thread->VerifierChangementConfig(ancienne, false));

  // The system's change always answers true with a new revision.
  const int32_t revision = thread->Revision();
  EXPECT_TRUE(thread->NotifierChangementConfigSystemeWin32(copie));
  EXPECT_EQ(copie.FRevision, revision + 1);
  EXPECT_TRUE(thread->VerifierChangementConfig(ancienne, false));
  // One notification adds one revision, and the second copy catches up to that same number.
  EXPECT_EQ(ancienne.FRevision, revision + 1);

  // A proposal takes what its kind uses.
  TypePropositionModifConfigClientsHttp proposition;
  proposition.GenreConfigProxy = gcpUrlConfig;
  proposition.UrlConfigProxies = u"http://127.0.0.1/proxy.pac";
  // Must be ignored: with gcpUrlConfig just the script address is taken, and p:1 stays. The next
  // proposal shows the reverse, its address being ignored because its kind uses the proxies and
  // the exceptions.
  proposition.ProxyHttpQuorlane = u"ignore:1";
  EXPECT_TRUE(thread->AppliquerPropositionModifConfig(proposition, copie));
  EXPECT_EQ(copie.FGenreConfigProxy, gcpUrlConfig);
  EXPECT_EQ(copie.FUrlConfigProxies, u"http://127.0.0.1/proxy.pac");
  EXPECT_EQ(copie.FProxyHttpQuorlane, u"p:1");
  proposition = {gcpConfigQuorlane, u"h:1", u"s:2", {u"intranet"}, u"http://ignore/"};
  EXPECT_TRUE(thread->AppliquerPropositionModifConfig(proposition, copie));
  EXPECT_EQ(copie.FProxyHttpQuorlane, u"h:1");
  EXPECT_EQ(copie.FProxyHttpsQuorlane, u"s:2");
  EXPECT_EQ(copie.FTabExceptionsProxiesQuorlane, std::vector<String>{u"intranet"});
  EXPECT_EQ(copie.FUrlConfigProxies, u"http://127.0.0.1/proxy.pac");

  // Stored credentials go one proxy at a time.
  TypeInfoAuthHttp info;
  info.Schema = 1;
  thread->SetInfoAuthProxy(u"h:1", info);
  thread->SetInfoAuthProxy(u"s:2", info);
  // H:1 matches h:1 whatever the case, and a proxy without stored credentials is passed over
  // without an error.
  thread->SupprimerInfoAuthDeProxies({u"H:1", u"absent:3"});
  EXPECT_EQ(thread->GetTabProxiesAvecInfoAuth(), std::vector<String>{u"s:2"});
}

class ThreadConfigClientsHttpSysteme : public ::testing::Test {
 protected:
  TDossierTemporaireTest FDossier;
  // Declared after FDossier, whose path it reads. It is in place before the test body runs, so a
  // thread started there finds the temporary store.
  TVariableEnvironnementTemporaire FDonnees{kVariableDonnees, FDossier.Chemin().c_str()};
};

TEST_F(ThreadConfigClientsHttpSysteme, SystemFieldsFollowTheMachineDefault) {
  // Has to be set before the thread starts, as the start is what reads it. Entries are split at
  // semicolons and at blanks; r:80 names no scheme, so it joins the known proxies without filling
  // the HTTP or HTTPS field. The exceptions come back sorted, * before <.
  SetConfigProxyParDefaut({WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"http=p:3128;https=q:443 r:80", u"<local>; *.ecole"});
  const auto thread = ThreadDemarre();
  TypeConfigClientsHttp copie = thread->GetConfig();
  EXPECT_EQ(copie.FProxyHttpSysteme, u"p:3128");
  EXPECT_EQ(copie.FProxyHttpsSysteme, u"q:443");
  EXPECT_EQ(copie.FTabExceptionsProxiesSysteme, (std::vector<String>{u"*.ecole", u"<local>"}));
  EXPECT_EQ(copie.FTabProxiesConnus, (std::vector<String>{u"p:3128", u"q:443", u"r:80"}));

  // The program's own proxies copied to the machine: the system's fields
  // follow, and the kind becomes the system's.
  EXPECT_TRUE(thread->SetProxyHttpQuorlane(u"h:8080", copie));
  EXPECT_TRUE(thread->SetProxyHttpsQuorlane(u"h:8443", copie));
  EXPECT_TRUE(thread->SetTabExceptionsProxiesQuorlane({u"intranet"}, copie));
  EXPECT_TRUE(thread->SetGenreConfigProxy(gcpConfigQuorlane, copie));
  EXPECT_TRUE(thread->CopierConfigQuorlaneVersConfigSysteme(copie));
  // The two proxies are joined into one string with a scheme in front of each, the same form that
  // is read back into the system's fields.
  EXPECT_EQ(GetConfigProxyParDefaut(),
            (TypeInfoProxyHttp{WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"http=h:8080;https=h:8443", u"intranet"}));
  EXPECT_EQ(copie.FGenreConfigProxy, gcpConfigSysteme);
  EXPECT_EQ(copie.FProxyHttpSysteme, u"h:8080");
  EXPECT_EQ(copie.FProxyHttpsSysteme, u"h:8443");
  EXPECT_EQ(copie.FTabExceptionsProxiesSysteme, std::vector<String>{u"intranet"});

  // A change of the machine's default is seen when asked.
  SetConfigProxyParDefaut({});
  // With false the machine's default isn't looked at, so the change just made stays unseen; true
  // has it read again.
  EXPECT_FALSE(thread->VerifierChangementConfig(copie, false));
  EXPECT_TRUE(thread->VerifierChangementConfig(copie, true));
  EXPECT_EQ(copie.FProxyHttpSysteme, u"");
  EXPECT_TRUE(copie.FTabExceptionsProxiesSysteme.empty());
}

TEST_F(ThreadConfigClientsHttpSysteme, TheMachineDefaultReadAgainOnlyOnceItsPeriodHasPassed) {
  // Read by the thread through the clock function, hence atomic, and declared before the thread so
  // that it outlives it.
  std::atomic<uint64_t> maintenant{1000};
  TThreadConfigClientsHttp thread(u"", u"Test");
  thread.SetHorloge([&] { return maintenant.load(); });
  thread.SetDelaiAttente(10);
  thread.Start();
  thread.AttendreFinInitialisation();
  SetConfigProxyParDefaut({WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"p:3128", u""});
  // One unit short of the period counted from 1000. The real pause of 200 ms gives the thread time
  // to read too early if it were going to.
  maintenant = 1000 + 49999;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(thread.GetConfig().FProxyHttpSysteme, u"");
  maintenant = 1000 + 50000;
  for (int i = 0; i < 250 && thread.GetConfig().FProxyHttpSysteme.empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(thread.GetConfig().FProxyHttpSysteme, u"p:3128");
}

TEST_F(ThreadConfigClientsHttpSysteme, ACopyToAnUnwritableMachineDefaultRaisesAndChangesNothing) {
  const auto thread = ThreadDemarre();
  TypeConfigClientsHttp copie = thread->GetConfig();
  ASSERT_TRUE(thread->SetProxyHttpQuorlane(u"h:8080", copie));
  ASSERT_TRUE(thread->SetGenreConfigProxy(gcpConfigQuorlane, copie));
  // The machine store's folder is a file: nothing can be written below it
  // (root may write anywhere, so rights would not stop it).
  const std::filesystem::path magasin = FDossier.Chemin() / StringVersUtf8(kNomDossierSociete);
  std::filesystem::remove_all(magasin);
  std::ofstream(magasin) << "x";
  const int32_t revision = thread->Revision();
  String message;
  try {
    static_cast<void>(thread->CopierConfigQuorlaneVersConfigSysteme(copie));
  } catch (const EExceptionWinhttp& e) {
    message = e.Message();
  }
  EXPECT_NE(message.find(u"WinHttpSetDefaultProxyConfiguration"), String::npos) << StringVersUtf8(message);
  EXPECT_EQ(thread->Revision(), revision);
  // The kind would have become the system's after a success; that it hasn't shows that the machine
  // is written before the configuration is touched.
  EXPECT_EQ(thread->GetConfig().FGenreConfigProxy, gcpConfigQuorlane);
}

}  // namespace
}  // namespace ql::test_ThreadConfigClientsHttp
