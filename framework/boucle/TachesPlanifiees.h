// Small periodic jobs run on the main thread without a timer each: refreshes,
// polls, delayed saves. A task registers for one of the two moments the
// application services run (each turn of the main loop, or idle time), and
// runs once each time its moment comes. Whether a task is due is its own
// business: nothing here looks at the time.
//
// Everything runs on the main thread; nothing is locked.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "framework/boucle/ServicesApplication.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

// A task: one run per call.
struct ITachePlanifieeMin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A2E56D21-0192-4793-B357-58230ADDFFC4}");

  virtual void Executer() = 0;
};

// The application service that runs the tasks registered with it.
struct IServiceTachesPlanifiees : virtual IServiceQuorlane {
  static constexpr TGUID IID = QL_GUID("{B3FFF876-E5D9-4C67-AA59-A0776049C605}");

  virtual void Ajouter(const IPtr<ITachePlanifieeMin>& ATache) = 0;
  // Removes the first registration of ATache.
  virtual void Enlever(const IPtr<ITachePlanifieeMin>& ATache) = 0;
};

class TServiceTachesPlanifiees : public TImplemente<TServiceQuorlaneNonReentrant, IServiceTachesPlanifiees> {
  QL_CLASSE(TServiceTachesPlanifiees, TServiceQuorlaneNonReentrant)

 public:
  // Tasks in registration order; a task added twice runs twice per round.
  void Ajouter(const IPtr<ITachePlanifieeMin>& ATache) override;
  void Enlever(const IPtr<ITachePlanifieeMin>& ATache) override;

  // Runs every registered task once, in registration order. A task that
  // raises does not stop the others. Always true: a task that has more to do
  // runs again at the next round, and never keeps the loop from sleeping.
  bool Executer() override;

 private:
  std::vector<IPtr<ITachePlanifieeMin>> FTaches;
};

// The two services, one per trigger, registered with the application services
// while this object lives.
class TServicesTachesPlanifiees : public TObject {
  QL_CLASSE(TServicesTachesPlanifiees, TObject)

 public:
  TServicesTachesPlanifiees();
  ~TServicesTachesPlanifiees() override;
  TServicesTachesPlanifiees(const TServicesTachesPlanifiees&) = delete;
  TServicesTachesPlanifiees& operator=(const TServicesTachesPlanifiees&) = delete;

  void Ajouter(const IPtr<ITachePlanifieeMin>& ATache, TypeDeclenchementServiceQuorlane ADeclenchement);
  void Enlever(const IPtr<ITachePlanifieeMin>& ATache, TypeDeclenchementServiceQuorlane ADeclenchement);

 private:
  void EnleverServices() noexcept;

  std::array<IPtr<IServiceTachesPlanifiees>, 2> FServices;
};

// The process-wide tasks, created at the first registration and freed when
// the class is finalised. Main thread only, as the application services it
// feeds (checked in the builds with checks).
class TSingletonTachesPlanifiees : public TClasseFinalisable {
 public:
  static void Ajouter(const IPtr<ITachePlanifieeMin>& ATache, TypeDeclenchementServiceQuorlane ADeclenchement);
  // Nothing when no task was ever registered.
  static void Enlever(const IPtr<ITachePlanifieeMin>& ATache, TypeDeclenchementServiceQuorlane ADeclenchement);

  static void Finaliser();

 private:
  static inline std::unique_ptr<TServicesTachesPlanifiees> FServices;
};

}  // namespace ql
