// One notification (an integer and a text) to 8 interface subscribers
// through a multicast invoker's target (its queue, one invocation per
// subscriber, the call repeated from the call block), and to 8 method-pointer
// subscribers through an event invoker. The peer: a loop calling the same 8
// objects through std::function, the plainest multicast. The figure to read
// is the ratio of the invoker's time to the loop's, both measured in the same
// run.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"

namespace ql {

struct IAbonneMesure : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4D8A1F63-0B7E-4C25-9A3D-E6F15B2C8A97}");
  virtual void SurNotification(int32_t ACode, const String& ATexte) = 0;
};
QL_SERVICE_INVOCABLE(IAbonneMesure, (SurNotification, "ACode, ATexte"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IAbonneMesure)

struct TNotifMesure : TPtrMethode<TNotifMesure, int32_t, const String&> {};

namespace {

constexpr int kNombreAbonnes = 8;
const String kTexte = u"Poste atelier-3 connecté";

class TAbonneMesure : public TImplemente<TObjetInterfacable, IAbonneMesure> {
 public:
  TAbonneMesure() : TImplemente(true) {}
  void SurNotification(int32_t ACode, const String& ATexte) override {
    Total += ACode + static_cast<int64_t>(ATexte.size());
    benchmark::DoNotOptimize(Total);
  }
  int64_t Total = 0;
};

std::vector<IPtr<TAbonneMesure>> CreerAbonnes() {
  std::vector<IPtr<TAbonneMesure>> abonnes;
  for (int i = 0; i < kNombreAbonnes; ++i) abonnes.push_back(Creer<TAbonneMesure>());
  return abonnes;
}

void Interface_Invocateur(benchmark::State& AEtat) {
  const auto abonnes = CreerAbonnes();
  auto invocateur = TInvocateurMultiple::CreerInvocateur<IAbonneMesure>(geiAbandonner);
  for (const auto& abonne : abonnes) invocateur->AjouterAbonne(abonne);
  const IPtr<IAbonneMesure> cible = invocateur->InvocateurDe<IAbonneMesure>();
  int32_t code = 0;
  for (auto _ : AEtat) cible->SurNotification(++code & 255, kTexte);
}

void Evenement_Invocateur(benchmark::State& AEtat) {
  const auto abonnes = CreerAbonnes();
  auto invocateur = TInvocateurMultiple::CreerInvocateur<TNotifMesure>(geiAbandonner);
  for (const auto& abonne : abonnes)
    invocateur->AjouterAbonne(TNotifMesure::De<&TAbonneMesure::SurNotification>(abonne.Get()));
  const TNotifMesure cible = invocateur->Invocateur();
  int32_t code = 0;
  for (auto _ : AEtat) cible(++code & 255, kTexte);
}

void Boucle_StdFunction(benchmark::State& AEtat) {
  const auto abonnes = CreerAbonnes();
  std::vector<std::function<void(int32_t, const String&)>> fonctions;
  for (const auto& abonne : abonnes) {
    IAbonneMesure* interface = abonne.Get();
    fonctions.emplace_back([interface](int32_t ACode, const String& ATexte) { interface->SurNotification(ACode, ATexte); });
  }
  int32_t code = 0;
  for (auto _ : AEtat) {
    ++code;
    for (const auto& fonction : fonctions) fonction(code & 255, kTexte);
  }
}

BENCHMARK(Interface_Invocateur);
BENCHMARK(Evenement_Invocateur);
BENCHMARK(Boucle_StdFunction);

}  // namespace
}  // namespace ql
