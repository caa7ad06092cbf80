#include "comm/interlocuteurs/TimeoutInterlocuteur.h"

#include <gtest/gtest.h>

#include <optional>

#include "framework/boucle/ServicesApplication.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "tests/comm/interlocuteurs/BancInvocateurs.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_TimeoutInterlocuteurTest {
namespace {

using test::IServiceDistant;
using test::TBancInvocateurs;
using test::THorlogeManuelle;

constexpr String::value_type kDepasse[] = u"La durée d'exécution maximale est dépassée.";

// Calls of A to B whose responses wait until released; each step of a wait
// moves the clock by 500 ms and runs an idle round of the application.
class TimeoutInterlocuteurTest : public ::testing::Test {
 protected:
  void Preparer(int32_t ADelaiMax) {
    Timeout = Creer<TTimeoutInterlocuteur>(ADelaiMax, Horloge);
    Distant = Banc.Client(Banc.Fabrique(Timeout));
    Banc.Relais->Retenir = true;
    Banc.Attente->Pas = [this] {
      Horloge->Maintenant += 500;
      if (Etape) Etape();
      TServicesApplication::Invoquer(dsiIdle);
    };
  }
  int64_t Ecoule() const { return Horloge->Maintenant - Depart; }

  TBancInvocateurs Banc;
  IPtr<THorlogeManuelle> Horloge = Creer<THorlogeManuelle>();
  const int64_t Depart = Horloge->Maintenant;
  IPtr<TTimeoutInterlocuteur> Timeout;
  IPtr<IServiceDistant> Distant;
  std::function<void()> Etape;
};

TEST_F(TimeoutInterlocuteurTest, UnAppelLanceEnCoursDePeriodeEstInterrompuAvecLePremier) {
  Preparer(300000);
  std::optional<int64_t> debutSecond, finSecond;
  String messageSecond, messageTroisieme;
  Etape = [&] {
    if (Ecoule() != 200000) return;
    debutSecond = Ecoule();
    try {
      Distant->Doubler(2);
    } catch (const EInterruptionAttenteReponse& e) {
      finSecond = Ecoule();
      messageSecond = e.Message();
    }
    // The first one is still waiting: the interruption is under way.
    messageTroisieme = MessageLeve([&] { Distant->Doubler(3); });
  };
  EXPECT_EQ(MessageLeve<EInterruptionAttenteReponse>([&] { Distant->Doubler(1); }), kDepasse);
  ASSERT_TRUE(finSecond.has_value());
  EXPECT_EQ(messageSecond, kDepasse);
  // The deadline is the first call's: about 100000 ms after the second began.
  EXPECT_GE(*finSecond - *debutSecond, 100000);
  EXPECT_LE(*finSecond - *debutSecond, 101000);
  EXPECT_EQ(messageTroisieme, u"Interruption en cours.");
  EXPECT_EQ(Timeout->NombreEchanges(), 0u);
  EXPECT_FALSE(Timeout->InterruptionEnCours());

  // The next call starts a new period with a fresh deadline.
  Etape = [&] {
    EXPECT_EQ(Timeout->GetEcheance(), Horloge->Maintenant - 500 + 300000);
    Banc.Relais->Liberer();
  };
  Horloge->Maintenant += 7;
  EXPECT_EQ(Distant->Doubler(4), 8);
}

TEST_F(TimeoutInterlocuteurTest, SansDelaiMaximalLesAttentesNeSontJamaisInterrompues) {
  Preparer(0);
  int tours = 0;
  Etape = [&] {
    Horloge->Maintenant += 100000000;
    EXPECT_EQ(Timeout->GetEcheance(), TTimeoutInterlocuteur::kAucuneEcheance);
    if (++tours == 20) Banc.Relais->Liberer();
  };
  EXPECT_EQ(Distant->Doubler(5), 10);
  EXPECT_EQ(tours, 20);
}

TEST(TimeoutInterlocuteur, LeDelaiVientDeLOptionDesLibrairies) {
  int32_t& option = OptionsLibrairies().Interlocuteur.DelaiAttenteMax;
  EXPECT_EQ(TypeOptionsLibrairiesInterlocuteur{}.DelaiAttenteMax, 300000);
  const int32_t avant = option;
  option = 1234;
  EXPECT_EQ(Creer<TTimeoutInterlocuteur>()->GetDelaiMax(), 1234);
  option = avant;
}

}  // namespace
}  // namespace ql::test_TimeoutInterlocuteurTest
