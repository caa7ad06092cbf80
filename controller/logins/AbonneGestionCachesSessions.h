// What keeps the sessions' cached data in step with a base: subscribed, it
// has the session manager forget what the sessions hold of the base when
// the base changes. The user base's one follows the user base; for now it
// only keeps whether it is subscribed: the user base's change events come
// with the user base's file.
#pragma once

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"

namespace ql {

class TAbonneGestionCachesSessions {
 public:
  TAbonneGestionCachesSessions() = default;
  // Unsubscribed first.
  virtual ~TAbonneGestionCachesSessions() = default;
  TAbonneGestionCachesSessions(const TAbonneGestionCachesSessions&) = delete;
  TAbonneGestionCachesSessions& operator=(const TAbonneGestionCachesSessions&) = delete;

  void SetGestionCachesSessionsUtilisateurs(IPtr<IGestionSessionsUtilisateurs> ASessions) {
    FGestionCachesSessionsUtilisateurs = std::move(ASessions);
  }
  // Subscribes (AAbonner) or unsubscribes.
  virtual void GererAbonnement(bool AAbonner) = 0;

 protected:
  IPtr<IGestionSessionsUtilisateurs> FGestionCachesSessionsUtilisateurs;
};

class TAbonneGestionCachesSessionsBaseUTI final : public TAbonneGestionCachesSessions {
 public:
  explicit TAbonneGestionCachesSessionsBaseUTI(IPtr<IGestionNetBaseUtilisateurs> AGestionNetBaseUtilisateurs)
      : FGestionNetBaseUtilisateurs(std::move(AGestionNetBaseUtilisateurs)) {}
  ~TAbonneGestionCachesSessionsBaseUTI() override { GererAbonnement(false); }

  void GererAbonnement(bool AAbonner) override { FAbonne = AAbonner; }
  bool EstAbonne() const { return FAbonne; }

 private:
  IPtr<IGestionNetBaseUtilisateurs> FGestionNetBaseUtilisateurs;
  bool FAbonne = false;
};

}  // namespace ql
