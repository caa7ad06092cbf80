// The delegation factory: process-wide tables, one entry per protocol, of
// what creates each protocol's configurations, live delegations and
// identity-provider clients (one table per client kind), and of what tells
// the login modes and spaces a protocol serves. The composition root fills
// them at start and empties them at the stop (Nettoyer). Each operation locks
// the tables for its own time only.
#pragma once

#include "controller/delegation/I_InstanciateursDelegation.h"
#include "controller/journaux/JournalAppels.h"
#include "framework/authentification/Type_DelegationAuthentification.h"
#include "security/I_AccesseurEspacesModesDeLogin.h"
#include "security/I_InstanciateurClientAuthentification.h"

namespace ql {

class TFabriqueDelegationAuthentification {
 public:
  TFabriqueDelegationAuthentification() = delete;

  // Each replaces the protocol's earlier entry; a protocol outside the
  // enumeration is ignored.
  static void AjouterInstanciateurDelegation(TypeDelegationAuthentification ADelegation,
                                             IPtr<IInstanciateurDelegationAuthentification> ACreateur);
  static void AjouterInstanciateurParametres(TypeDelegationAuthentification ADelegation,
                                             IPtr<IInstanciateurParametresDelegationAuthentification> ACreateur);
  static void AjouterInstanciateurClient(TypeDelegationAuthentification ADelegation,
                                         TypeDelegationClient ADelegationClient,
                                         IPtr<IInstanciateurClientAuthentification> ACreateur);
  static void AjouterEspacesModesDeLoginSupportes(TypeDelegationAuthentification ADelegation,
                                                  IPtr<IAccesseurEspacesModesDeLogin> AAccesseurEspacesModesDeLogin);

  // What the protocol's accessor answers; empty sets without one.
  static TypeOrdinauxEspaces GetEspacesSupportes(TypeDelegationAuthentification ADelegation);
  static TypeModesDeLogin GetModesDeLoginSupportes(TypeDelegationAuthentification ADelegation);

  // The protocol's entries; nil without one.
  static IPtr<IInstanciateurDelegationAuthentification> GetInstanciateurDelegation(
      TypeDelegationAuthentification ADelegation);
  static IPtr<IInstanciateurParametresDelegationAuthentification> GetInstanciateurParametres(
      TypeDelegationAuthentification ADelegation);
  static IPtr<IInstanciateurClientAuthentification> GetInstanciateurClient(TypeDelegationAuthentification ADelegation,
                                                                           TypeDelegationClient ADelegationClient);

  // Releases every entry of every table.
  static void Nettoyer();

  // "Nettoyer" at each call, for the tests that follow the stop.
  static TJournalAppels& JournalAppels();
};

}  // namespace ql
