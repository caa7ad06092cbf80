/*
 * Drives the supervisor of waiting exchanges with two in-memory interlocutors joined by a channel,
 * and checks when it ticks, what it withdraws and whom it interrupts. A test subscribes a
 * recording caller to A's response manager, registers the number it gets back with the supervisor,
 * then interrupts or withdraws and reads the counters. The supervisor's state carries from step to
 * step inside a test: ticks stop once the last exchange is withdrawn, and an interruption stays in
 * progress until then too. The order of registering, interrupting and withdrawing is therefore
 * part of what is checked.
 */
#include "comm/interlocuteurs/GestionAttenteMaxInterlocuteur.h"

#include <gtest/gtest.h>

#include <memory>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "framework/boucle/ServicesApplication.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_GestionAttenteMaxInterlocuteurTest {
namespace {

using test::TCanalMemoire;

// Counts its idle ticks and lets the test interrupt.
class TSupervisionEssai : public TGestionAttenteMaxInterlocuteur {
 public:
  using TGestionAttenteMaxInterlocuteur::InterrompreTout;
  // The base version is not called, so an idle round here does nothing but count.
  void TickInactivite() override { ++Ticks; }
  int Ticks = 0;
};

// What a waiting caller received.
class TAbonneAttente : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TAbonneAttente() : TImplemente(true) {}
  void SurReponse(int32_t, int64_t, const std::vector<uint8_t>&, uint32_t,
                  const IPtr<IContexteSerialisation>&) override {}
  void SurException(std::unique_ptr<Exception> AException) override {
    // Counted rather than flagged, so that a second delivery to the same caller would show as 2.
    ++Exceptions;
    Classe = AException->ClassName();
    Message = AException->Message();
  }
  void SurFin(bool, StringView) override {}

  int Exceptions = 0;
  String Classe;
  String Message;
};

class GestionAttenteMaxInterlocuteurTest : public ::testing::Test {
 protected:
  // A — channel — B; A's callers wait for B.
  void SetUp() override {
    A = Creer<TInterlocuteur>(0x8);
    B = Creer<TInterlocuteur>(0x2000);
    Canal = std::make_unique<TCanalMemoire>(A.Get(), B.Get());
    A->AjouterRoute(B->GetIdentifiant(), Canal->CoteA);
    B->AjouterRoute(A->GetIdentifiant(), Canal->CoteB);
    Supervision = Creer<TSupervisionEssai>();
  }
  void TearDown() override {
    A->Fermer();
    B->Fermer();
  }
  // A new wait of A for B, registered with the supervisor.
  int32_t AttendreB(IPtr<TAbonneAttente>& AAbonne) {
    AAbonne = Creer<TAbonneAttente>();
    const int32_t numero = A->GetGestionnaireReponses()->Abonner(AAbonne);
    // Subscribing comes first because the number it returns is the key the exchange is registered,
    // and later withdrawn, under.
    Supervision->Ajouter(A, A->GetIdentifiant(), B->GetIdentifiant(), numero, 0);
    return numero;
  }

  IPtr<TInterlocuteur> A, B;
  std::unique_ptr<TCanalMemoire> Canal;
  IPtr<TSupervisionEssai> Supervision;
};

TEST_F(GestionAttenteMaxInterlocuteurTest, LeServiceInactiviteTourneTantQuUnEchangeAttend) {
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(Supervision->Ticks, 0);
  EXPECT_FALSE(Supervision->SupervisionActive());
  // Numbers 1 and 2 have no subscriber behind them; registration alone is enough to start
  // supervision.
  Supervision->Ajouter(A, A->GetIdentifiant(), B->GetIdentifiant(), 1, 0);
  EXPECT_TRUE(Supervision->SupervisionActive());
  Supervision->Ajouter(A, A->GetIdentifiant(), B->GetIdentifiant(), 2, 0);
  TServicesApplication::Invoquer(dsiIdle);
  // One idle round gives one tick although two exchanges are registered.
  EXPECT_EQ(Supervision->Ticks, 1);
  Supervision->Retirer(A, 1);
  EXPECT_TRUE(Supervision->SupervisionActive());
  Supervision->Retirer(A, 7);  // not registered: nothing
  EXPECT_EQ(Supervision->NombreEchanges(), 1u);
  Supervision->Retirer(A, 2);
  EXPECT_FALSE(Supervision->SupervisionActive());
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(Supervision->Ticks, 1);
}

TEST_F(GestionAttenteMaxInterlocuteurTest, UnRetraitDistingueLesInterlocuteursDeMemeNumero) {
  IPtr<TAbonneAttente> deA;
  const int32_t numero = AttendreB(deA);
  // B's exchange reuses A's number on purpose: a withdrawal by number alone could take out the
  // wrong one.
  Supervision->Ajouter(B, B->GetIdentifiant(), A->GetIdentifiant(), numero, 0);
  Supervision->Retirer(B, numero);
  ASSERT_EQ(Supervision->NombreEchanges(), 1u);
  // What is left is A's exchange: interrupting reaches A's caller.
  Supervision->InterrompreTout(u"stop");
  EXPECT_EQ(deA->Exceptions, 1);
}

TEST_F(GestionAttenteMaxInterlocuteurTest, InterrompreToutFinitChaqueAttenteUneFoisPuisRefuseLesNouvelles) {
  IPtr<TAbonneAttente> premier, second;
  const int32_t numeroPremier = AttendreB(premier);
  const int32_t numeroSecond = AttendreB(second);
  // An exchange whose caller subscribes only after the first interruption:
  // a second interruption would reach it.
  const int32_t numeroTardif = numeroSecond + 1;
  Supervision->Ajouter(A, A->GetIdentifiant(), B->GetIdentifiant(), numeroTardif, 0);

  Supervision->InterrompreTout(u"La durée d'exécution maximale est dépassée.");
  for (const IPtr<TAbonneAttente>& abonne : {premier, second}) {
    EXPECT_EQ(abonne->Exceptions, 1);
    EXPECT_EQ(abonne->Classe, u"EInterruptionAttenteReponse");
    EXPECT_EQ(abonne->Message, u"La durée d'exécution maximale est dépassée.");
  }
  // The interruption never crossed the channel.
  EXPECT_TRUE(Canal->CoteA->Transmis.empty());

  IPtr<TAbonneAttente> tardif = Creer<TAbonneAttente>();
  // Confirms the guess numeroSecond + 1: if numbers were not handed out in sequence, the late
  // caller would not match the registered exchange and the check below would prove nothing.
  ASSERT_EQ(A->GetGestionnaireReponses()->Abonner(tardif), numeroTardif);
  Supervision->InterrompreTout(u"encore");
  EXPECT_EQ(tardif->Exceptions, 0);
  EXPECT_TRUE(Supervision->InterruptionEnCours());
  EXPECT_EQ(MessageLeve([&] { Supervision->Ajouter(A, A->GetIdentifiant(), B->GetIdentifiant(), 99, 0); }),
            u"Interruption en cours.");

  // Three exchanges are registered, so two withdrawals still leave the interruption in progress
  // and the third ends it.
  Supervision->Retirer(A, numeroPremier);
  Supervision->Retirer(A, numeroSecond);
  EXPECT_TRUE(Supervision->InterruptionEnCours());
  Supervision->Retirer(A, numeroTardif);
  EXPECT_FALSE(Supervision->InterruptionEnCours());
  // Accepted again, and a new interruption reaches the new wait.
  IPtr<TAbonneAttente> suivant;
  AttendreB(suivant);
  Supervision->InterrompreTout(u"fin");
  EXPECT_EQ(suivant->Message, u"fin");
  // The late caller is still subscribed, but its exchange was withdrawn, so the new interruption
  // passes it by.
  EXPECT_EQ(tardif->Exceptions, 0);
}

}  // namespace
}  // namespace ql::test_GestionAttenteMaxInterlocuteurTest
