// Cost of interface references against the standard library's shared
// ownership: a counted copy (add + release), an interface query, and the
// creation of an object. Each IPtr/Supports measure has its std::shared_ptr /
// std::dynamic_pointer_cast counterpart on the same shape of classes (two
// interfaces implemented, one not), so that changes to the reference
// machinery can be compared against a fixed baseline.
#include <benchmark/benchmark.h>

#include <memory>

#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {
namespace {

struct ICompteur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{CE705E2A-AF94-43A2-8DA1-C06EE194343F}");
  virtual int Valeur() = 0;
};

struct IAutre : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{91D5011F-FE8F-4452-821B-DBC66D13282C}");
  virtual int Autre() = 0;
};

// Implemented by nobody: the failing query.
struct IAbsente : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4D561CE6-D360-46D3-B65F-372F94995689}");
  virtual int Absente() = 0;
};

class TCompteur : public TImplemente<TObjetInterfacable, ICompteur, IAutre> {
 public:
  TCompteur() : TImplemente(true) {}
  int Valeur() override { return 1; }
  int Autre() override { return 2; }
};

// The same shape with plain polymorphic classes.
struct CompteurStd {
  virtual ~CompteurStd() = default;
  virtual int Valeur() = 0;
};

struct AutreStd {
  virtual ~AutreStd() = default;
  virtual int Autre() = 0;
};

struct AbsenteStd {
  virtual ~AbsenteStd() = default;
  virtual int Absente() = 0;
};

class TCompteurStd final : public CompteurStd, public AutreStd {
 public:
  int Valeur() override { return 1; }
  int Autre() override { return 2; }
};

// One object shared by every thread of a run, so that the multi-threaded
// runs measure contention on its counter.
IPtr<ICompteur>& CompteurPartage() {
  static IPtr<ICompteur> objet = Creer<TCompteur>();
  return objet;
}

std::shared_ptr<CompteurStd>& CompteurStdPartage() {
  static std::shared_ptr<CompteurStd> objet = std::make_shared<TCompteurStd>();
  return objet;
}

void BM_IPtrCopie(benchmark::State& state) {
  const IPtr<ICompteur>& objet = CompteurPartage();
  for (auto _ : state) {
    IPtr<ICompteur> copie(objet);
    benchmark::DoNotOptimize(copie);
  }
}
BENCHMARK(BM_IPtrCopie)->ThreadRange(1, 4);

void BM_SharedPtrCopie(benchmark::State& state) {
  const std::shared_ptr<CompteurStd>& objet = CompteurStdPartage();
  for (auto _ : state) {
    std::shared_ptr<CompteurStd> copie(objet);
    benchmark::DoNotOptimize(copie);
  }
}
BENCHMARK(BM_SharedPtrCopie)->ThreadRange(1, 4);

// Query for the interface the reference already holds.
void BM_SupportsInterfaceTenue(benchmark::State& state) {
  IPtr<ICompteur> objet = Creer<TCompteur>();
  for (auto _ : state) {
    IPtr<ICompteur> resultat;
    benchmark::DoNotOptimize(Supports<ICompteur>(objet, resultat));
    benchmark::DoNotOptimize(resultat);
  }
}
BENCHMARK(BM_SupportsInterfaceTenue);

// Query for another interface of the object: a cross cast.
void BM_SupportsAutreInterface(benchmark::State& state) {
  IPtr<ICompteur> objet = Creer<TCompteur>();
  for (auto _ : state) {
    IPtr<IAutre> resultat;
    benchmark::DoNotOptimize(Supports<IAutre>(objet, resultat));
    benchmark::DoNotOptimize(resultat);
  }
}
BENCHMARK(BM_SupportsAutreInterface);

void BM_DynamicPointerCastAutre(benchmark::State& state) {
  std::shared_ptr<CompteurStd> objet = std::make_shared<TCompteurStd>();
  benchmark::DoNotOptimize(objet);
  for (auto _ : state) {
    std::shared_ptr<AutreStd> resultat = std::dynamic_pointer_cast<AutreStd>(objet);
    benchmark::DoNotOptimize(resultat);
  }
}
BENCHMARK(BM_DynamicPointerCastAutre);

// Query for an interface the object does not implement.
void BM_SupportsInterfaceAbsente(benchmark::State& state) {
  IPtr<ICompteur> objet = Creer<TCompteur>();
  for (auto _ : state) {
    IPtr<IAbsente> resultat;
    benchmark::DoNotOptimize(Supports<IAbsente>(objet, resultat));
    benchmark::DoNotOptimize(resultat);
  }
}
BENCHMARK(BM_SupportsInterfaceAbsente);

void BM_DynamicPointerCastAbsente(benchmark::State& state) {
  std::shared_ptr<CompteurStd> objet = std::make_shared<TCompteurStd>();
  benchmark::DoNotOptimize(objet);
  for (auto _ : state) {
    std::shared_ptr<AbsenteStd> resultat = std::dynamic_pointer_cast<AbsenteStd>(objet);
    benchmark::DoNotOptimize(resultat);
  }
}
BENCHMARK(BM_DynamicPointerCastAbsente);

// Creation and destruction through the last reference.
void BM_Creer(benchmark::State& state) {
  for (auto _ : state) {
    IPtr<ICompteur> objet = Creer<TCompteur>();
    benchmark::DoNotOptimize(objet);
  }
}
BENCHMARK(BM_Creer);

void BM_MakeShared(benchmark::State& state) {
  for (auto _ : state) {
    std::shared_ptr<CompteurStd> objet = std::make_shared<TCompteurStd>();
    benchmark::DoNotOptimize(objet);
  }
}
BENCHMARK(BM_MakeShared);

}  // namespace
}  // namespace ql
