// What keeps the sessions' cached data in step with a base: subscribed, it
// has the session manager make every open session forget what it cached of
// the base when the base is created anew. The user base's one listens to
// the creation of the controller's main user base (a replaced or reloaded
// file gives a new base): the sessions' who-objects and rights then read
// the new base at their next question. Main thread only.
//
//   auto abonne = std::make_unique<TAbonneGestionCachesSessionsBaseUTI>(gestionBase);
//   abonne->SetGestionCachesSessionsUtilisateurs(sessions);
//   abonne->GererAbonnement(true);  // until shutdown; its destruction unsubscribes
#pragma once

#include <utility>

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TBaseXiUTI;
class TNetBase;

class TAbonneGestionCachesSessions {
 public:
  TAbonneGestionCachesSessions() = default;
  // A subclass unsubscribes in its own destructor.
  virtual ~TAbonneGestionCachesSessions() = default;
  TAbonneGestionCachesSessions(const TAbonneGestionCachesSessions&) = delete;
  TAbonneGestionCachesSessions& operator=(const TAbonneGestionCachesSessions&) = delete;

  void SetGestionCachesSessionsUtilisateurs(IPtr<IGestionSessionsUtilisateurs> ASessions) {
    FGestionCachesSessionsUtilisateurs = std::move(ASessions);
  }
  // Subscribes (AAbonner) or unsubscribes; either twice changes nothing.
  virtual void GererAbonnement(bool AAbonner) = 0;

 protected:
  // Has every open session forget its caches; nothing while no session
  // manager is set.
  void RafraichirCaches() {
    if (FGestionCachesSessionsUtilisateurs) FGestionCachesSessionsUtilisateurs->RafraichirCachesSessions();
  }

 private:
  IPtr<IGestionSessionsUtilisateurs> FGestionCachesSessionsUtilisateurs;
};

class TAbonneGestionCachesSessionsBaseUTI final : public TAbonneGestionCachesSessions {
 public:
  explicit TAbonneGestionCachesSessionsBaseUTI(IPtr<IGestionNetBaseUtilisateurs> AGestionNetBaseUtilisateurs);
  ~TAbonneGestionCachesSessionsBaseUTI() override;

  // A lasting subscription to the manager's TEvenementCreationBaseUtilisateurs;
  // nothing when the manager publishes no events.
  void GererAbonnement(bool AAbonner) override;
  bool EstAbonne() const { return FAbonne; }

 private:
  // The event's arguments are not read: any new base outdates every cache.
  void SurCreationBaseUtilisateurs(TBaseXiUTI* ABase, TNetBase* ANetBase);

  IPtr<IGestionNetBaseUtilisateurs> FGestionNetBaseUtilisateurs;
  bool FAbonne = false;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
