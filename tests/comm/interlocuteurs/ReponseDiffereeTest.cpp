// Deferred answers of calls an interlocutor serves: B serves a service whose
// methods take their call's answer and keep it for the test to complete; the
// requests are injected from A's end of an in-memory channel, so that what B
// answers, and when, is read on B's end of it.
#include "framework/invocation/services/ReponseDifferee.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "framework/base/Exception.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/invocation/services/CallbackAvecAttente.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "tests/comm/interlocuteurs/BancInvocateurs.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"

namespace ql::test_ReponseDifferee {

struct IServiceDiffere : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5B1D7E42-93A0-4C6F-8E25-D07A4B19C3E8}");
  // Answered at once.
  virtual int32_t Direct(int32_t A) = 0;
  // Keep their answers; Doubler(0) completes its answer before returning
  // (with 0), Doubler(-1) raises once it took it.
  virtual int32_t Doubler(int32_t A) = 0;
  virtual void Noter(int32_t A) = 0;
  virtual String Nommer(int32_t A) = 0;
  // An output besides the result: cannot defer.
  virtual int32_t Compter(int32_t A, int32_t& ATotal) = 0;
};
QL_SERVICE_INVOCABLE(IServiceDiffere, (Direct, "A"), (Doubler, "A"), (Noter, "A"), (Nommer, "A"),
                     (Compter, "A, out ATotal"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceDiffere)

namespace {

constexpr int32_t kSlotDirect = 3;
constexpr int32_t kSlotDoubler = 4;
constexpr int32_t kSlotNoter = 5;
constexpr int32_t kSlotNommer = 6;
constexpr int32_t kSlotCompter = 7;

class TServiceDiffere : public TImplemente<TServiceInvocable, IServiceDiffere> {
 public:
  TServiceDiffere(TListeProxiesServicesInvocables* AListe, std::vector<TReponseDifferee>& AReponses)
      : TImplemente(AListe), FReponses(AReponses) {}

  int32_t Direct(int32_t A) override { return 2 * A; }
  int32_t Doubler(int32_t A) override {
    TReponseDifferee reponse = PrendreReponseDifferee();
    if (!reponse) return -2;
    if (A == 0) {
      reponse.Terminer(int32_t{0});
      return -3;
    }
    if (A == -1) throw test::EDistantSerialisable(u"Refus immédiat");
    FReponses.push_back(reponse);
    return -4;
  }
  void Noter(int32_t) override { FReponses.push_back(PrendreReponseDifferee()); }
  String Nommer(int32_t) override {
    FReponses.push_back(PrendreReponseDifferee());
    return u"jamais envoyé";
  }
  int32_t Compter(int32_t A, int32_t& ATotal) override {
    ATotal = A + 1;
    return PrendreReponseDifferee() ? 1 : 0;
  }

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceDiffere>(), kTousTypesClients, false));
  }

 private:
  std::vector<TReponseDifferee>& FReponses;
};

class ReponseDifferee : public ::testing::Test {
 protected:
  void SetUp() override {
    A->AjouterRoute(B->GetIdentifiant(), Canal.CoteA);
    B->AjouterRoute(A->GetIdentifiant(), Canal.CoteB);
    static_cast<void>(CreerService<TServiceDiffere>(B->GetServices(), Reponses));
  }
  void TearDown() override {
    Reponses.clear();
    A->Fermer();
    if (B) B->Fermer();
  }

  // The request of method ASlot with the argument A, injected from A's end
  // under the exchange number ANumero.
  void Appeler(int32_t ASlot, int32_t AArgument, int32_t ANumero) {
    std::vector<uint8_t> parametres(sizeof(int32_t));
    std::memcpy(parametres.data(), &AArgument, sizeof(int32_t));
    Canal.CoteA->Injecter(A->GetIdentifiant(), B->GetIdentifiant(), ANumero, kMessageRequete,
                          EcrireRequeteInterlocuteur(IServiceDiffere::IID, ASlot, parametres, {}));
  }
  // The payload of the AIndice-th answer B sent, and how many it sent.
  std::vector<uint8_t> Reponse(size_t AIndice) const { return Canal.CoteB->Transmis.at(AIndice).Donnees; }
  size_t NombreReponses() const { return Canal.CoteB->Transmis.size(); }
  // What the AIndice-th answer carries after its header.
  std::vector<uint8_t> Charge(size_t AIndice) const {
    const std::vector<uint8_t>& reponse = Canal.CoteB->Transmis.at(AIndice).Donnees;
    return std::vector<uint8_t>(reponse.begin() + kTailleEnTeteReponse, reponse.end());
  }

  std::vector<TReponseDifferee> Reponses;
  IPtr<TInterlocuteur> A = Creer<TInterlocuteur>(0x8);
  IPtr<TInterlocuteur> B = Creer<TInterlocuteur>(0x2000);
  test::TCanalMemoire Canal{A.Get(), B.Get()};
};

// An answer taken is sent only once completed, under its own exchange
// number, with the bytes a direct answer of the same value has; the other
// calls are answered meanwhile; a second completion sends nothing.
TEST_F(ReponseDifferee, IsSentOnceCompletedWithTheBytesOfADirectAnswer) {
  Appeler(kSlotDirect, 21, 1);
  ASSERT_EQ(NombreReponses(), 1u);
  Appeler(kSlotDoubler, 21, 2);
  EXPECT_EQ(NombreReponses(), 1u);
  ASSERT_EQ(Reponses.size(), 1u);
  Appeler(kSlotDirect, 5, 3);
  ASSERT_EQ(NombreReponses(), 2u);
  EXPECT_EQ(Canal.CoteB->Transmis[1].Numero, 3);

  Reponses[0].Terminer(int32_t{42});
  ASSERT_EQ(NombreReponses(), 3u);
  EXPECT_EQ(Canal.CoteB->Transmis[2].Numero, 2);
  EXPECT_EQ(Canal.CoteB->Transmis[2].Flags & kMessageReponse, kMessageReponse);
  EXPECT_EQ(Reponse(2), Reponse(0));
  EXPECT_TRUE(Reponses[0].EstTerminee());
  Reponses[0].Terminer(int32_t{43});
  Reponses[0].TerminerEnEchec(Exception(u"trop tard"));
  EXPECT_EQ(NombreReponses(), 3u);
}

// Without result, with a text, or a failure: each as the method returning
// or raising it would answer.
TEST_F(ReponseDifferee, AnswersNoResultATextOrTheExceptionAsADirectOne) {
  Appeler(kSlotNoter, 1, 1);
  Appeler(kSlotNommer, 1, 2);
  Appeler(kSlotDoubler, 9, 3);
  ASSERT_EQ(Reponses.size(), 3u);
  EXPECT_EQ(NombreReponses(), 0u);
  Reponses[0].Terminer();
  Reponses[1].Terminer(String(u"Rosalie"));
  Reponses[2].TerminerEnEchec(test::EDistantSerialisable(u"Quota dépassé"));
  ASSERT_EQ(NombreReponses(), 3u);
  EXPECT_EQ(Reponse(0), EcrireReponseInterlocuteur(0, {}));
  // A text is written as the proxy writes a direct text result: its length,
  // then its characters.
  EXPECT_EQ(Reponse(1)[0], 0);
  EXPECT_GT(Reponse(1).size(), kTailleEnTeteReponse + 7);
  EXPECT_EQ(Reponse(2)[0], 1);
  EXPECT_EQ(Charge(2), ExceptionEnOctets(test::EDistantSerialisable(u"Quota dépassé")));
  // A result of another type than the method's is refused.
  Appeler(kSlotNommer, 2, 4);
  EXPECT_THROW(Reponses.back().Terminer(int64_t{1}), EArgumentException);
  EXPECT_THROW(Reponses.back().Terminer(), EArgumentException);
}

// Completed before the method returns: sent as a direct answer, once; an
// exception the method raises after taking its answer is the answer; a
// method with another output cannot defer; a call without a transport (the
// service called in-process) gets no handle.
TEST_F(ReponseDifferee, CompletedBeforeReturnRaisedOrNotDeferrableGoesAsADirectAnswer) {
  Appeler(kSlotDirect, 0, 1);
  Appeler(kSlotDoubler, 0, 2);
  ASSERT_EQ(NombreReponses(), 2u);
  EXPECT_EQ(Reponse(1), Reponse(0));
  Appeler(kSlotDoubler, -1, 3);
  ASSERT_EQ(NombreReponses(), 3u);
  EXPECT_EQ(Reponse(2)[0], 1);
  Appeler(kSlotCompter, 4, 4);
  ASSERT_EQ(NombreReponses(), 4u);
  EXPECT_EQ(Reponse(3)[0], 0);
  EXPECT_TRUE(Reponses.empty());
  EXPECT_EQ(Interroger<IServiceDiffere>(B->GetServices()->GetServiceDeGuid(IServiceDiffere::IID))->Doubler(5), -2);
}

// The delay answers "Délai d'attente dépassé" on the main loop; a last
// handle gone without completion answers the abandonment.
TEST_F(ReponseDifferee, TheDelayOrAnAbandonAnswersTheirFailure) {
  Appeler(kSlotDoubler, 3, 1);
  ASSERT_EQ(Reponses.size(), 1u);
  Reponses[0].DefinirDelai(20, CallbackAvecAttente_RS_DelaiAttenteDepasse);
  for (int tour = 0; tour < 6000 && NombreReponses() == 0; ++tour) TBouclePrincipale::ExecuterTour(10);
  ASSERT_EQ(NombreReponses(), 1u);
  EXPECT_EQ(Charge(0), ExceptionEnOctets(Exception(u"Délai d'attente dépassé")));
  EXPECT_TRUE(Reponses[0].EstTerminee());
  Reponses[0].Terminer(int32_t{6});
  EXPECT_EQ(NombreReponses(), 1u);

  // Completed first, the delay never answers.
  Appeler(kSlotDoubler, 4, 2);
  Reponses[1].DefinirDelai(1, CallbackAvecAttente_RS_DelaiAttenteDepasse);
  Reponses[1].Terminer(int32_t{8});
  ASSERT_EQ(NombreReponses(), 2u);
  for (int tour = 0; tour < 5; ++tour) TBouclePrincipale::ExecuterTour(5);
  EXPECT_EQ(NombreReponses(), 2u);

  Appeler(kSlotDoubler, 5, 3);
  Reponses.clear();
  ASSERT_EQ(NombreReponses(), 3u);
  EXPECT_EQ(Charge(2), ExceptionEnOctets(Exception(u"Appel abandonné sans réponse")));
}

// An answer completed once its interlocutor is closed, or gone, sends
// nothing and touches nothing of it.
TEST_F(ReponseDifferee, CompletedAfterItsInterlocutorClosedOrWentSendsNothing) {
  Appeler(kSlotDoubler, 3, 1);
  Appeler(kSlotNommer, 3, 2);
  ASSERT_EQ(Reponses.size(), 2u);
  B->Fermer();
  Reponses[0].Terminer(int32_t{6});
  EXPECT_EQ(NombreReponses(), 0u);
  B = nullptr;
  Reponses[1].Terminer(String(u"Rosalie"));
  Reponses.clear();
  EXPECT_EQ(NombreReponses(), 0u);
}

}  // namespace
}  // namespace ql::test_ReponseDifferee
