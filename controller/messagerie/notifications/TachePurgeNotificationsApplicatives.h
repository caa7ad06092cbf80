// The daily purge of the user base's application notifications: every day,
// for each kind, the notifications that expired more than a day ago are
// deleted through the base's notification service.
//
// The runs are anchored to a fixed hour of the day
// (OptionsCommunProduits().HeurePurgeNotificationsApplicatives, 3 by
// default), not to the moment the base was created: a controller restarted
// more often than once a day still purges.
//
//   TTachePurgeNotificationsApplicatives::Creer(*baseUTI);  // owned by the base
#pragma once

#include <cstdint>
#include <functional>

#include "controller/parametres/TachePlanifiee.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

class TBaseXi;
class TBaseXiUTI;

// The hour a purge runs when the setting is outside 0..23.
inline constexpr int32_t kHeurePurgeNotificationsParDefaut = 3;

class TTachePurgeNotificationsApplicatives : public TTachePlanifiee {
  QL_CLASSE(TTachePurgeNotificationsApplicatives, TTachePlanifiee)

 public:
  // The task of ABase (held without a count: the base owns the task),
  // registered in the base's objects under its class: active, with its own
  // timer, a period of one day and its first run at the next purge hour.
  // AHorloge gives the local time (the system's when empty).
  static TTachePurgeNotificationsApplicatives* Creer(TBaseXiUTI& ABase, std::function<TDateTime()> AHorloge = {});
  // The task registered in ABase; nil when there is none.
  static TTachePurgeNotificationsApplicatives* De(const TBaseXi& ABase);

  // The first time strictly after AMaintenant at AHeure o'clock (an hour
  // outside 0..23 counts as kHeurePurgeNotificationsParDefaut).
  static TDateTime ProchaineHeurePurge(TDateTime AMaintenant, int32_t AHeure);

  // For each kind, first to last, the notifications whose expiry is more
  // than a day before now are deleted; a failure stops the run there (the
  // other kinds wait for the next day). The service's right is the
  // controller's own: the run makes a session holding it current.
  void ExecuterTache() override;

  // Inactive and unregistered: Creer makes the base's task.
  TTachePurgeNotificationsApplicatives(TBaseXiUTI& ABase, std::function<TDateTime()> AHorloge);

 private:
  TBaseXiUTI& FBase;
};

}  // namespace ql
