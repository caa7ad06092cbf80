// The invokers through which the services of a served base send their
// notifications and call the callbacks their callers lent: each call becomes
// a "NO" command on the base's item "NOTIFICATIONS", journalled like the
// base's data changes, so that it reaches the programs holding a copy in the
// same ordered stream as those changes (at the outermost commit while a
// transaction is open, never after a rollback).
//  - TNetInvocateurNotifications: a notification to every image of the
//    base's interlocutor that the interlocutor allows;
//  - TInvocateurCommandeNotificationCallback: a call of the callback one
//    peer lent under an exchange number; its destruction sends the end of
//    that callback (method index -1);
//  - TFabriqueInvocateursCommandesNotificationsCallbacks hands out the
//    second for the callbacks lent through the base's interlocutor.
// The invokers do not keep their base alive: once it is gone they send
// nothing.
//
//   proxy->SetInvocateur(Creer<TNetInvocateurNotifications>(*netBase, kTousTypesClients));
//   auto fabrique = Creer<TFabriqueInvocateursCommandesNotificationsCallbacks>(*netBase, 8196);
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "data/bases/I_BaseTrans.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TNetBaseTrans;

class TInvocateurCommandeNotification : public TImplemente<TObjetInterfacable, IInvocateurService> {
  QL_CLASSE(TInvocateurCommandeNotification, TObjetInterfacable)

 public:
  TInvocateurCommandeNotification(TNetBaseTrans& ABase, int32_t ATypeClient);

  uint32_t GetTypeClient() override { return static_cast<uint32_t>(FTypeClient); }
  uint32_t GetValeurConnexion() override { return 0; }
  // The base's serialization context (nil once the base is gone).
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override;
  // Its calls never wait for an answer.
  bool SansAttente() const { return true; }

 protected:
  // The base; nil once it is gone.
  TNetBaseTrans* Base() const;
  // Journals a "NO" command on the item "NOTIFICATIONS" with the annex data
  // the base's interlocutor writes for AAutorisations (none without
  // interlocutor), not forced: broadcast now, or with the open
  // transaction's commands when it commits. Nothing once the base is gone.
  void JournaliserNotification(const TGUID& AGuidService, int32_t AIndiceMethode,
                               std::span<const uint8_t> AParametres, uint32_t AAutorisations,
                               std::vector<TGUID> ACibles, int32_t AOption);

 private:
  IPtr<IBaseTrans> FBase;
  int32_t FTypeClient;
  IPtr<IContexteSerialisation> FContexteAbsent;
};

class TNetInvocateurNotifications : public TInvocateurCommandeNotification {
  QL_CLASSE(TNetInvocateurNotifications, TInvocateurCommandeNotification)

 public:
  using TInvocateurCommandeNotification::TInvocateurCommandeNotification;

  // Journals the notification (authorisations: AAutorisations with
  // TCommandeNotification::kDrapeauNotification) for the images of the base's
  // interlocutor it allows, in their order; nothing when it allows none.
  // With kMessageNotificationCiblee the notification target is cleared
  // afterwards, also when asking raised. AReponse is always empty.
  void Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations, bool AAsynchronePossible) override;
};

class TInvocateurCommandeNotificationCallback : public TInvocateurCommandeNotification {
  QL_CLASSE(TInvocateurCommandeNotificationCallback, TInvocateurCommandeNotification)

 public:
  // AIdCible lent the callback under ANumeroEchange; AFlags are the
  // callback's own authorisations.
  TInvocateurCommandeNotificationCallback(TNetBaseTrans& ABase, int32_t ATypeClient, const TGUID& AIdCible,
                                          int32_t ANumeroEchange, uint32_t AFlags);
  // Journals the end of the callback: null service, method index -1, no
  // parameters. A failure is dropped: the peer ends the callback when it
  // closes.
  ~TInvocateurCommandeNotificationCallback() override;

  // Journals the call for the target (authorisations: AAutorisations with
  // the callback's flags; option: the exchange number). AReponse is always
  // empty.
  void Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations, bool AAsynchronePossible) override;

  const TGUID& GetIdCible() const { return FIdCible; }
  int32_t GetNumeroEchange() const { return FNumeroEchange; }
  uint32_t GetFlags() const { return FFlags; }

 private:
  TGUID FIdCible;
  int32_t FNumeroEchange;
  uint32_t FFlags;
};

class TFabriqueInvocateursCommandesNotificationsCallbacks
    : public TImplemente<TObjetInterfacable, IFabriqueInvocateursInterlocuteurs> {
  QL_CLASSE(TFabriqueInvocateursCommandesNotificationsCallbacks, TObjetInterfacable)

 public:
  TFabriqueInvocateursCommandesNotificationsCallbacks(TNetBaseTrans& ABase, int32_t ATypeClient);

  // A callback invoker toward AIdCible when AInterlocuteur is the base's
  // interlocutor; nil otherwise (and once the base is gone).
  IPtr<IInvocateurService> CreerInvocateur(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdCible,
                                           int32_t ANumeroEchange, uint32_t AFlags) override;

 private:
  IPtr<IBaseTrans> FBase;
  int32_t FTypeClient;
};

}  // namespace ql
