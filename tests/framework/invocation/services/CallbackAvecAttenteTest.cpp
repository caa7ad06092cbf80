/*
 * Drives the callback's blocking wait through its possible ends: reported success or failure,
 * interruption, timeout, application stop and cancellation by the user. The simulated tests share
 * one clock: TAttenteEssai checks the condition and moves the clock on, the callback reads it to
 * show the window or give up, and TFenetreEssai notes the time shown. The fixture's Attendre turns
 * the exception of a failed wait into its message. The last tests use the blocking wait instead,
 * one of them with a second thread that reports while the first sleeps.
 */
#include "framework/invocation/services/CallbackAvecAttente.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "framework/boucle/Attente.h"
#include "framework/boucle/BouclePrincipale.h"

namespace ql::test_CallbackAvecAttente {
namespace {

// A clock the test moves.
class THorlogeEssai : public TImplemente<TObjetInterfacable, IHorlogeTicks> {
 public:
  THorlogeEssai() : TImplemente(true) {}
  int64_t GetTickCountMs() override { return Maintenant; }
  int64_t Maintenant = 1000000;
};

// A wait that checks its condition turn after turn without sleeping, the
// clock moving on by a step between two turns.
class TAttenteEssai : public TImplemente<TObjetInterfacable, IAttente> {
 public:
  TAttenteEssai(THorlogeEssai& AHorloge, int64_t APas, bool AForcer = false)
      : TImplemente(true), FHorloge(AHorloge), FPas(APas), FForcer(AForcer) {}

  void Reveiller(TQLThread*) override {}
  // The condition is checked before the clock moves, so a wait already over ends at turn 1 with no
  // time passed. ADelaiReveil is only noted, for a test to look at.
  void Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelaiReveil) override {
    DelaiReveil = ADelaiReveil;
    for (Tours = 1; Tours <= 1000; ++Tours) {
      if (ACondition->EstAtteinte(FForcer, false)) return;
      FHorloge.Maintenant += FPas;
    }
    // Ends the test rather than looping forever when the condition is never met.
    throw Exception(u"attente sans fin");
  }
  bool EstEnAttente() override { return false; }
  void* DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(void*) override {}

  int Tours = 0;
  int64_t DelaiReveil = 0;

 private:
  // A plain reference that keeps nothing alive: the clock must outlive the wait. The fixture's
  // Horloge does.
  THorlogeEssai& FHorloge;
  int64_t FPas;
  bool FForcer;
};

// A wait window that notes when it is shown and closed, and whose user
// cancels when told to.
class TFenetreEssai : public TImplemente<TObjetInterfacable, IFenetreAttente> {
 public:
  explicit TFenetreEssai(THorlogeEssai& AHorloge) : TImplemente(true), FHorloge(AHorloge) {}

  bool EstInterrompuParUtilisateur(bool, bool) override { return Annuler; }
  void SignalerInterruptionPriseEnCompte() override { ++InterruptionsPrisesEnCompte; }
  bool EstAffichee() override { return AfficheeA >= 0; }
  void Afficher() override { AfficheeA = FHorloge.Maintenant; }
  void Fermer() override { ++Fermetures; }

  bool Annuler = false;
  // -1 stands for never shown. The clock starts at 1000000 and the waits never move it back, so no
  // time noted by Afficher can be negative.
  int64_t AfficheeA = -1;
  int InterruptionsPrisesEnCompte = 0;
  int Fermetures = 0;

 private:
  THorlogeEssai& FHorloge;
};

class CallbackAvecAttente : public ::testing::Test {
 protected:
  void TearDown() override {
    // Runs the ready work until a pass finds none, so that work queued by one test, or by that
    // work itself, does not run during the next.
    while (TBouclePrincipale::ExecuterTravauxPrets() > 0) {
    }
  }

  // Waits, and answers the failure's message ("" without failure).
  static String Attendre(const IPtr<ICallbackStatutOperationResult>& ACallback, const IPtr<IAttente>& AAttente,
                         const IPtr<IFenetreAttente>& AFenetre, int32_t ADelai) {
    try {
      ACallback->Attendre(AAttente, AFenetre, ADelai);
    } catch (const Exception& e) {
      // The catch also takes derived classes; comparing the name requires Exception itself.
      EXPECT_EQ(e.ClassType()->ClassName(), u"Exception");
      EXPECT_TRUE(ACallback->GetEchec());
      return e.Message();
    }
    EXPECT_TRUE(ACallback->GetSucces());
    return String();
  }

  // Members are built in the order declared: the clock must come first, since the window and the
  // callback are given it.
  IPtr<THorlogeEssai> Horloge = Creer<THorlogeEssai>();
  IPtr<TFenetreEssai> Fenetre = Creer<TFenetreEssai>(*Horloge);
  IPtr<ICallbackStatutOperationResult> Callback = CreerCallbackAvecAttente(Horloge);
};

TEST_F(CallbackAvecAttente, SuccesSignaleAvantLAttenteFinitAuPremierControle) {
  auto attente = Creer<TAttenteEssai>(*Horloge, 10);
  Callback->SignalerSucces();
  // A success already reported wins over a delay of 0, which would otherwise end in a timeout.
  EXPECT_EQ(Attendre(Callback, attente, Fenetre, 0), u"");
  EXPECT_EQ(attente->Tours, 1);
  // Closed once although it was never shown: closing does not depend on showing.
  EXPECT_EQ(Fenetre->Fermetures, 1);
  EXPECT_EQ(Fenetre->AfficheeA, -1);
}

TEST_F(CallbackAvecAttente, EchecsSignalesEtInterruption) {
  struct TCas {
    const char* Nom;
    void (*Signaler)(ICallbackStatutOperationResult&);
    int32_t Code;
    const char16_t* Message;
  };
  // A plain failure gets code 1 and an interruption code 2, while SignalerEchecCode keeps the code
  // it is given.
  const TCas cas[] = {
      {"echec", [](ICallbackStatutOperationResult& c) { c.SignalerEchec(u"refusé"); }, 1, u"refusé"},
      {"code", [](ICallbackStatutOperationResult& c) { c.SignalerEchecCode(42, u"quota"); }, 42, u"quota"},
      {"interrompre",
       [](ICallbackStatutOperationResult& c) {
         // Interrompre belongs to another interface of the same object, which has to be asked for.
         Interroger<ICallbackServiceAsynchrone>(IPtr(&c))->Interrompre(false, u"coupé");
       },
       2, u"coupé"},
      {"succes puis interrompre",
       [](ICallbackStatutOperationResult& c) {
         c.SignalerSucces();
         // Comes too late: the success stands, with code 0 and no message.
         Interroger<ICallbackServiceAsynchrone>(IPtr(&c))->Interrompre(true, u"trop tard");
       },
       0, u""},
      {"echec puis succes",
       [](ICallbackStatutOperationResult& c) {
         c.SignalerEchec(u"provisoire");
         // The later success leaves the code at 1, but the earlier message is no longer given.
         c.SignalerSucces();
       },
       1, u""},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    auto callback = CreerCallbackAvecAttente(Horloge);
    c.Signaler(*callback);
    // A null window is accepted: the wait then runs without one.
    EXPECT_EQ(Attendre(callback, Creer<TAttenteEssai>(*Horloge, 10), nullptr, 1000), c.Message);
    EXPECT_EQ(callback->GetCodeErreur(), c.Code);
    EXPECT_TRUE(callback->GetTermine());
  }
}

TEST_F(CallbackAvecAttente, FenetreAfficheeApresDeuxSecondesPuisDelaiDepasse) {
  // Checks fall every 250 ms, so the eighth step lands exactly on 2000, where the window appears.
  // The twentieth lands on 5000, which equals the delay and does not end the wait yet; the next
  // one does.
  auto attente = Creer<TAttenteEssai>(*Horloge, 250);
  const int64_t debut = Horloge->Maintenant;
  EXPECT_EQ(Attendre(Callback, attente, Fenetre, 5000), u"Délai d'attente dépassé");
  EXPECT_EQ(Callback->GetCodeErreur(), 5);
  EXPECT_EQ(Fenetre->AfficheeA - debut, 2000);
  EXPECT_EQ(Horloge->Maintenant - debut, 5250);  // strictly past the deadline
  EXPECT_EQ(Fenetre->Fermetures, 1);
  // The window is polled for the user's cancellation.
  EXPECT_LE(attente->DelaiReveil, TCallbackAvecAttente::kPeriodeVerificationFenetre);
}

TEST_F(CallbackAvecAttente, AttenteCourteNAfficheJamaisLaFenetre) {
  // At 1900 the delay is reached but not passed. The next check falls at 2000, when the window
  // would also be due: the timeout must win, or the window would appear just to be closed.
  EXPECT_EQ(Attendre(Callback, Creer<TAttenteEssai>(*Horloge, 100), Fenetre, 1900), u"Délai d'attente dépassé");
  EXPECT_EQ(Fenetre->AfficheeA, -1);
  EXPECT_EQ(Fenetre->Fermetures, 1);
}

TEST_F(CallbackAvecAttente, ArretApplicationEtAnnulationParLUtilisateur) {
  // The last argument makes the wait pass true as the first argument of EstAtteinte, which ends
  // the wait with code 3 at the first check.
  EXPECT_EQ(Attendre(Callback, Creer<TAttenteEssai>(*Horloge, 10, true), Fenetre, 1000),
            u"Arrêt de l'application en cours...");
  EXPECT_EQ(Callback->GetCodeErreur(), 3);
  EXPECT_EQ(Fenetre->InterruptionsPrisesEnCompte, 0);

  // A callback keeps its result once ended, so the second case needs a new one. The window is
  // reused and its counters add up.
  auto callback = CreerCallbackAvecAttente(Horloge);
  Fenetre->Annuler = true;
  EXPECT_EQ(Attendre(callback, Creer<TAttenteEssai>(*Horloge, 10), Fenetre, 1000), u"Interrompu par l'utilisateur");
  EXPECT_EQ(callback->GetCodeErreur(), 4);
  // The window is told that the cancellation was taken into account, once; the stop above told it
  // nothing.
  EXPECT_EQ(Fenetre->InterruptionsPrisesEnCompte, 1);
  EXPECT_EQ(Fenetre->Fermetures, 2);
}

TEST_F(CallbackAvecAttente, FenetreFermeeQuandLAttenteElleMemeEchoue) {
  // The clock never moves: the wait object gives up.
  EXPECT_THROW(Callback->Attendre(Creer<TAttenteEssai>(*Horloge, 0), Fenetre, 1000), Exception);
  // With a step of 0 the delay never runs out, and the exception comes from the wait object after
  // 1000 turns. No result was reported, so the callback is not ended, yet the window must be
  // closed.
  EXPECT_FALSE(Callback->GetTermine());
  EXPECT_EQ(Fenetre->Fermetures, 1);
}

// ---- With the real wait and the system's clock ----

TEST_F(CallbackAvecAttente, DelaiNulEchoueAvecLeCode5) {
  auto callback = CreerCallbackAvecAttente();
  // 0 counts as a delay that runs out, not as a wait without limit.
  EXPECT_EQ(Attendre(callback, Creer<TAttenteBloquante>(), nullptr, 0), u"Délai d'attente dépassé");
  EXPECT_EQ(callback->GetCodeErreur(), 5);
}

// A bound that turns a lost wake-up into a slow test rather than a hang.
constexpr int32_t kFilet = 30000;

// The real wait, noting the wake-ups that reach it while it waits.
class TAttenteEspion : public TAttenteBloquante {
 public:
  void Reveiller(TQLThread* AThread) override {
    // Counted before the wake-up is passed on, because the wait may be over as soon as the base
    // class has acted.
    if (EstEnAttente()) ++ReveilsPendantAttente;
    TAttenteBloquante::Reveiller(AThread);
  }
  // Atomic because the reporting thread may raise it while another thread waits.
  std::atomic<int> ReveilsPendantAttente{0};
};

TEST_F(CallbackAvecAttente, CompteRenduDUnAutreThreadReveilleLAttente) {
  struct TCas {
    const char* Nom;
    bool SurThreadPrincipal;
    bool Succes;
  };
  for (const TCas c : {TCas{"principal, succès", true, true}, TCas{"principal, échec", true, false},
                       TCas{"secondaire, succès", false, true}}) {
    SCOPED_TRACE(c.Nom);
    auto callback = CreerCallbackAvecAttente();
    auto attente = Creer<TAttenteEspion>();
    // Reports only once the wait sleeps (or has just ended by mistake).
    std::thread operation([&] {
      while (!attente->EstEnAttente() && !callback->GetTermine()) std::this_thread::yield();
      // Gives the waiting thread time to settle into its sleep after it is seen waiting.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (c.Succes) {
        callback->SignalerSucces();
      } else {
        callback->SignalerEchecCode(42, u"échec distant");
      }
    });
    String message;
    if (c.SurThreadPrincipal) {
      message = Attendre(callback, attente, nullptr, kFilet);
    } else {
      // The join just after makes it certain that message is written before it is read below.
      std::thread attenteSecondaire([&] { message = Attendre(callback, attente, nullptr, kFilet); });
      attenteSecondaire.join();
    }
    // The thread uses this turn's variables by reference and must end before they go; destroying a
    // std::thread that was not joined would also end the program.
    operation.join();
    EXPECT_EQ(message, c.Succes ? u"" : u"échec distant");
    EXPECT_EQ(callback->GetCodeErreur(), c.Succes ? 0 : 42);
    // The report itself ended the wait, not a periodic check.
    EXPECT_GE(attente->ReveilsPendantAttente.load(), 1);
  }
}

}  // namespace
}  // namespace ql::test_CallbackAvecAttente
