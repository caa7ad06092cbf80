// Round trips of a small remote call through the in-process connection: the
// generic proxy serializes the inputs, the connection carries the request
// and dispatches it to the served object, and the answer comes back and is
// read into the result. Measured without annex data, then with a manager
// whose annex data (one short text) travel beside each call and frame it in
// a backend transaction on the serving side. Beside it, the peers: the same
// exchange (encode the request, decode it, compute, encode the answer,
// decode it) with protobuf and with Cap'n Proto, their code generated for
// this bench only. Goal: BM_AllerRetourSimple no slower than
// BM_AllerRetourProtobuf.
#include <benchmark/benchmark.h>
#include <capnp/message.h>
#include <capnp/serialize.h>

#include <string>

#include "pairs/AppelMesure.capnp.h"
#include "pairs/AppelMesure.pb.h"

#include "bench/ServiceMesure.h"
#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql::mesure {
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceMesure)
}  // namespace ql::mesure

namespace ql {
namespace {

using mesure::IServiceMesure;
using mesure::TServiceMesure;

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

void BM_AllerRetourProtobuf(benchmark::State& AEtat) {
  const std::string texte = "bonjour";
  std::string octetsRequete;
  std::string octetsReponse;
  int32_t total = 0;
  for (auto _ : AEtat) {
    bench::Requete requete;
    requete.set_a(total & 0xFF);
    requete.set_b(texte);
    requete.SerializeToString(&octetsRequete);
    bench::Requete recue;
    recue.ParseFromString(octetsRequete);
    bench::Reponse reponse;
    reponse.set_resultat(recue.a() + static_cast<int32_t>(recue.b().size()));
    reponse.SerializeToString(&octetsReponse);
    bench::Reponse lue;
    lue.ParseFromString(octetsReponse);
    total += lue.resultat();
    benchmark::DoNotOptimize(total);
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}

void BM_AllerRetourCapnProto(benchmark::State& AEtat) {
  int32_t total = 0;
  for (auto _ : AEtat) {
    capnp::MallocMessageBuilder requete;
    RequeteCapnp::Builder champsRequete = requete.initRoot<RequeteCapnp>();
    champsRequete.setA(total & 0xFF);
    champsRequete.setB("bonjour");
    const kj::Array<capnp::word> octetsRequete = capnp::messageToFlatArray(requete);
    capnp::FlatArrayMessageReader lecteurRequete(octetsRequete.asPtr());
    const RequeteCapnp::Reader recue = lecteurRequete.getRoot<RequeteCapnp>();
    capnp::MallocMessageBuilder reponse;
    reponse.initRoot<ReponseCapnp>().setResultat(recue.getA() + static_cast<int32_t>(recue.getB().size()));
    const kj::Array<capnp::word> octetsReponse = capnp::messageToFlatArray(reponse);
    capnp::FlatArrayMessageReader lecteurReponse(octetsReponse.asPtr());
    total += lecteurReponse.getRoot<ReponseCapnp>().getResultat();
    benchmark::DoNotOptimize(total);
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}

BENCHMARK(BM_AllerRetourSimple);
BENCHMARK(BM_AllerRetourAvecDonneesAnnexes);
BENCHMARK(BM_AllerRetourProtobuf);
BENCHMARK(BM_AllerRetourCapnProto);

}  // namespace
}  // namespace ql
