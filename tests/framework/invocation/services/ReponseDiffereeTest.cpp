// Deferred answers at the serving proxy, without a transport: a request is
// invoked through the list of proxies inside a TPorteeAppelServi whose
// sender records what it is given; the service's methods take their
// answers and the test completes them, on the main thread or another.
#include "framework/invocation/services/ReponseDifferee.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"

namespace ql::test_ReponseDifferee {

struct IServiceReponseDifferee : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7E3A91C4-2B6D-4F80-9C15-A84D3E62B0F7}");
  // Keeps its answer unless A is 0 (answered at once, 2 * A).
  virtual int32_t Doubler(int32_t A) = 0;
  // Calls Doubler(A) of the same service through its proxy, in-process.
  virtual int32_t Imbriquer(int32_t A) = 0;
};
QL_SERVICE_INVOCABLE(IServiceReponseDifferee, (Doubler, "A"), (Imbriquer, "A"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceReponseDifferee)

namespace {

constexpr int32_t kSlotDoubler = 3;
constexpr int32_t kSlotImbriquer = 4;

class TServiceReponseDifferee : public TImplemente<TServiceInvocable, IServiceReponseDifferee> {
 public:
  TServiceReponseDifferee(TListeProxiesServicesInvocables* AListe, std::vector<TReponseDifferee>& AReponses)
      : TImplemente(AListe), FListe(*AListe), FReponses(AReponses) {}

  int32_t Doubler(int32_t A) override {
    if (A == 0) return 0;
    TReponseDifferee reponse = PrendreReponseDifferee();
    if (!reponse) return 2 * A;
    FReponses.push_back(reponse);
    return -1;
  }
  int32_t Imbriquer(int32_t A) override {
    std::vector<uint8_t> parametres(sizeof(int32_t));
    std::memcpy(parametres.data(), &A, sizeof(int32_t));
    // The nested call is not the one the transport serves: it answers at
    // once, whatever its method does.
    const std::vector<uint8_t> reponse =
        FListe.InvoquerService(IServiceReponseDifferee::IID, kSlotDoubler, parametres, {}, nullptr, nullptr, 0);
    int32_t resultat = 0;
    std::memcpy(&resultat, reponse.data(), sizeof(int32_t));
    return resultat;
  }

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceReponseDifferee>(), kTousTypesClients, false));
  }

 private:
  TListeProxiesServicesInvocables& FListe;
  std::vector<TReponseDifferee>& FReponses;
};

class ReponseDiffereeProxy : public ::testing::Test {
 protected:
  void SetUp() override { static_cast<void>(CreerService<TServiceReponseDifferee>(&Liste, Reponses)); }
  void TearDown() override {
    Reponses.clear();
    Liste.Vider();
  }

  // Serves ASlot(AArgument) as a transport would: what the call answered
  // at once (nullopt when deferred).
  std::optional<std::vector<uint8_t>> Servir(int32_t ASlot, int32_t AArgument) {
    std::vector<uint8_t> parametres(sizeof(int32_t));
    std::memcpy(parametres.data(), &AArgument, sizeof(int32_t));
    TDestinationReponseDifferee destination;
    destination.Envoyer = [this](uint8_t AStatut, std::vector<uint8_t> AOctets) {
      Envois.push_back({AStatut, std::move(AOctets)});
    };
    destination.SerialiserException = [](const std::exception& AException) {
      const std::string message = AException.what();
      return std::vector<uint8_t>(message.begin(), message.end());
    };
    TPorteeAppelServi appel(std::move(destination));
    std::vector<uint8_t> reponse =
        Liste.InvoquerService(IServiceReponseDifferee::IID, ASlot, parametres, {}, nullptr, nullptr, 0);
    uint8_t statut = 0;
    if (appel.Differee() && !appel.PrendreReponseTerminee(statut, reponse)) return std::nullopt;
    return reponse;
  }
  static std::vector<uint8_t> Entier(int32_t AValeur) {
    std::vector<uint8_t> octets(sizeof(int32_t));
    std::memcpy(octets.data(), &AValeur, sizeof(int32_t));
    return octets;
  }

  TListeProxiesServicesInvocables Liste;
  std::vector<TReponseDifferee> Reponses;
  std::vector<std::pair<uint8_t, std::vector<uint8_t>>> Envois;
};

// The deferred answer is sent once, with the bytes of the direct one; a
// method that does not take it answers at once; outside any request a
// method gets no handle.
TEST_F(ReponseDiffereeProxy, TheTakenAnswerIsSentOnceWithTheDirectBytes) {
  EXPECT_EQ(Servir(kSlotDoubler, 0), Entier(0));
  EXPECT_FALSE(Servir(kSlotDoubler, 21).has_value());
  ASSERT_EQ(Reponses.size(), 1u);
  EXPECT_TRUE(Envois.empty());
  Reponses[0].Terminer(int32_t{42});
  Reponses[0].Terminer(int32_t{43});
  ASSERT_EQ(Envois.size(), 1u);
  EXPECT_EQ(Envois[0], std::make_pair(uint8_t{0}, Entier(42)));
  EXPECT_FALSE(PrendreReponseDifferee());
}

// A call the served method makes in turn sees no request of its own.
TEST_F(ReponseDiffereeProxy, ANestedCallGetsNoHandle) {
  EXPECT_EQ(Servir(kSlotImbriquer, 5), Entier(10));
  EXPECT_TRUE(Reponses.empty());
}

// Completed from another thread, the answer is sent on the main loop.
TEST_F(ReponseDiffereeProxy, ACompletionFromAnotherThreadIsSentOnTheMainLoop) {
  EXPECT_FALSE(Servir(kSlotDoubler, 4).has_value());
  ASSERT_EQ(Reponses.size(), 1u);
  std::thread([reponse = Reponses[0]]() mutable { reponse.TerminerEnEchec(Exception(u"refus distant")); }).join();
  EXPECT_TRUE(Envois.empty());
  for (int tour = 0; tour < 6000 && Envois.empty(); ++tour) TBouclePrincipale::ExecuterTour(10);
  ASSERT_EQ(Envois.size(), 1u);
  EXPECT_EQ(Envois[0].first, 1);
  EXPECT_EQ(std::string(Envois[0].second.begin(), Envois[0].second.end()), "refus distant");
}

}  // namespace
}  // namespace ql::test_ReponseDifferee
