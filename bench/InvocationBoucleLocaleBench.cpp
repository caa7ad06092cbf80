// Round trips of a small remote call through the in-process connection: the
// generic proxy serializes the inputs, the connection carries the request
// and dispatches it to the served object, and the answer comes back and is
// read into the result. Measured without annex data, then with a manager
// whose annex data (one short text) travel beside each call and frame it in
// a backend transaction on the serving side.
#include <benchmark/benchmark.h>

#include "comm/ImplServiceGestionProxies.h"
#include "comm/InvocateurBoucleLocale.h"
#include "framework/invocation/DeclarationServiceInvocable.h"
#include "framework/invocation/InfoServiceInvocableAuto.h"
#include "framework/invocation/InterfaceGeneree.h"
#include "framework/invocation/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/ServiceInvocable.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql {
namespace {

struct IServiceMesure : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8B2E46D1-3F90-4C57-A1E8-D40C7B592F63}");
  virtual int32_t Calculer(int32_t A, const String& B) = 0;
};
QL_SERVICE_INVOCABLE(IServiceMesure, (Calculer, "A, B"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceMesure)

class TServiceMesure : public TImplemente<TServiceInvocable, IServiceMesure> {
 public:
  using TImplemente::TImplemente;
  int32_t Calculer(int32_t A, const String& B) override { return A + static_cast<int32_t>(B.size()); }

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceMesure>(), kTousTypesClients, false));
  }
};

class TTransactionMesure : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
 public:
  TTransactionMesure() : TImplemente(true) {}
  int32_t Commencer(const IPtr<IJournalInvocationsServices>&) override { return 1; }
  void Terminer(bool) override {}
};

class TGestionAnnexesMesure : public TImplemente<TObjetSerialisable, IGestionDonneesAnnexes> {
  QL_CLASSE(TGestionAnnexesMesure, TObjetSerialisable)

 public:
  using TImplemente::TImplemente;
  void Ecrire(IFormatter& AFormateur, uint32_t) override { AFormateur.EcrireString(u"session-0042"); }
  IPtr<ITransactionBackendServices> Lire(IFormatter& AFormateur, uint32_t) override {
    (void)AFormateur.LireString();
    return Creer<TTransactionMesure>();
  }
};

struct TInitialisationMesure {
  TInitialisationMesure() { QL_DECLARER_META_INFO_CLASSE(TGestionAnnexesMesure); }
} const InitialisationMesure;

void MesurerAllerRetour(benchmark::State& AEtat, bool AAvecDonneesAnnexes) {
  TListeProxiesServicesInvocables services;
  IPtr<IGestionDonneesAnnexes> gestion;
  if (AAvecDonneesAnnexes) gestion = Creer<TGestionAnnexesMesure>(true);
  CreerService<TServiceGestionProxies>(&services, gestion);
  CreerService<TServiceMesure>(&services);
  TListeProxiesServicesInvocables proxies;
  {
    IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x4, &services, gestion);
    connexion->ChargerProxies(proxies);
  }
  IPtr<IServiceMesure> service = proxies.GetService<IServiceMesure>();
  const String texte = u"bonjour";
  int32_t total = 0;
  for (auto _ : AEtat) {
    total += service->Calculer(total & 0xFF, texte);
    benchmark::DoNotOptimize(total);
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
  service = nullptr;
  proxies.Vider();
}

void BM_AllerRetourSimple(benchmark::State& AEtat) { MesurerAllerRetour(AEtat, false); }
void BM_AllerRetourAvecDonneesAnnexes(benchmark::State& AEtat) { MesurerAllerRetour(AEtat, true); }

BENCHMARK(BM_AllerRetourSimple);
BENCHMARK(BM_AllerRetourAvecDonneesAnnexes);

}  // namespace
}  // namespace ql
