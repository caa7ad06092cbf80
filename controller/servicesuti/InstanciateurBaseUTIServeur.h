// The instantiator of a served user base: it creates the base and its
// database object with the commands' journal in the base's file, then
// publishes it: registers every user-base service on the base's own
// interlocutor, lets a derived class add its own, and, for the base of
// identifier 0 only, declares the notification proxies, gives the base's
// interlocutor the annex data of its calls and marks it published on that
// interlocutor (one published base at a time: "Impossible de publier deux
// bases"; linking it to the receiving interlocutors belongs to putting the
// user base into service). A base of
// another identifier has its services but is never announced nor published.
//
//   instanciateur->InstancierBase(0, kOptionsBaseUTIControleur, kOptionServeursDonneesControleur, notifiant,
//                                 base, netBase);
//   instanciateur->PublierBaseCreee(*netBase);
#pragma once

#include <cstdint>

#include "controller/baseutilisateurs/InstanciateurBaseUTI.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "data/netbase/NetBase.h"

namespace ql {

class TListeProxiesServicesInvocables;

// The kind byte a served user base is created with (its first option byte).
inline constexpr uint8_t kGenreBaseUTIServeur = 1;
// The controller's option byte of its user base (the base's second option
// byte) and its data-servers option byte (0: not limited to one server).
inline constexpr uint8_t kOptionsBaseUTIControleur = 2;
inline constexpr uint8_t kOptionServeursDonneesControleur = 0;
// The roles of the interlocutors that receive a published user base.
inline constexpr uint32_t kRolesReceveursBaseUTI = 8;

class TInstanciateurBaseUTIServeur : public TInstanciateurBaseUTI {
  QL_CLASSE(TInstanciateurBaseUTIServeur, TInstanciateurBaseUTI)

 public:
  // AGenreBase: the kind byte of the bases it creates; ARolesCallbacks: the
  // roles of the interlocutors its callback invokers call back (the
  // controller gives kTypeClientControleur); AEnvoiMail (nil allowed) is
  // handed to the account-securing service.
  TInstanciateurBaseUTIServeur(IPtr<IInformationApplication> AInformation,
                               IPtr<IGestionSessionsUtilisateurs> AGestionSessions,
                               IPtr<INotifieurEventImpactantSession> ANotifieurEvents, uint8_t AGenreBase,
                               uint32_t ARolesCallbacks, IPtr<IGestionEnvoiMail> AEnvoiMail);

  using TInstanciateurBaseUTI::InstancierBase;
  // Creates the pair for AIdentifiant: a TBaseXiUTI with the kind byte and
  // AOptions, its TNetBaseUTI (not publishable by the engine's hooks,
  // announcing its synchronisation needs), AOptionServeursDonnees stored in
  // its data-servers table (not 0: a single data server), then the
  // commands' journal in the base's file with the broadcaster ANotifiant
  // makes (none when nil). Publishes nothing.
  void InstancierBase(uint32_t AIdentifiant, uint8_t AOptions, uint8_t AOptionServeursDonnees,
                      const IPtr<IInstanciateurNotifiantCommandesModifications>& ANotifiant, TBaseXiUTI*& ABase,
                      IPtr<TNetBaseUTI>& ANetBase);

  // Registers the base's services on its interlocutor, runs
  // ApresCreationServices, then, for identifier 0 only, declares the
  // notification proxies, gives the interlocutor the annex data of the
  // user base's calls and publishes the base. Any failure propagates.
  virtual void PublierBaseCreee(TNetBaseUTI& ANetBase);

  // The registered interlocutor of roles kRolesReceveursBaseUTI; nil when
  // none.
  IPtr<IInterlocuteur> GetInterlocuteurPublication() override;
  // A published base that closes is no longer published.
  void AvantFermetureNetBase(TNetBase* ANetBase) override;

  uint32_t GetTypeClient() const { return FRolesCallbacks; }
  const IPtr<IGestionEnvoiMail>& GetGestionEnvoiMail() const { return FEnvoiMail; }

 protected:
  // After the services are registered, with the list they are in; nothing
  // here.
  virtual void ApresCreationServices(TListeProxiesServicesInvocables&) {}

 private:
  // Unpublishes ANetBase when it is the published base.
  void DepublierBase(TNetBase* ANetBase);
  // A base going: unpublished when published, its services released.
  void SurEvenementNetBase(TNetBase* ANetBase, TypeEvenementNetBase AEvenement);

  uint32_t FRolesCallbacks;
  IPtr<IGestionEnvoiMail> FEnvoiMail;
};

}  // namespace ql
