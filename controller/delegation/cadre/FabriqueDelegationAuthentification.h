// The delegation factory: process-wide tables, one entry per protocol, of
// what creates each protocol's configurations, live delegations and
// identity-provider clients (one table per client kind), and of what tells
// the login modes and spaces a protocol serves; and the reading of one
// stored configuration element into its protocol's class. The composition
// root fills the tables at start and empties them at the stop (Nettoyer).
// Each operation locks the tables for its own time only, never while an
// instantiator runs.
#pragma once

#include "controller/delegation/cadre/I_InstanciateursDelegation.h"
#include "controller/delegation/cadre/I_ParametresDelegationAuthentification.h"
#include "framework/authentification/I_GenreEspaceAdaptateur.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/traces/I_Journal.h"
#include "platform/xml/XmlDocument.h"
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

  // The configuration the protocol's parameter instantiator makes; nil
  // without one.
  [[nodiscard]] static IPtr<IParametresDelegationAuthentification> InstancierParametres(
      TypeDelegationAuthentification ADelegation, const TGUID& AIdParametres, StringView ANom,
      const TGUID& AIdSourceIdentifiant);
  // The live delegation the instantiator of the configuration's protocol
  // makes for that client kind; nil without one.
  [[nodiscard]] static IPtr<IDelegationAuthentification> InstancierDelegation(
      TypeDelegationClient ADelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
      const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns);
  // The identity-provider client of the configuration for that client kind,
  // keeping AJournal; nil without an instantiator.
  [[nodiscard]] static TObjetPossede<TClientAuthentification> InstancierClient(
      TypeDelegationClient ADelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
      IPtr<ICustomJournal> AJournal);
  // One stored "Parametres" element: its protocol, identifier, name and
  // identifier source (as the settings' version AVersion stores them) choose
  // and make the configuration (nil, the element ignored, for a protocol
  // without parameter instantiator); it gets the certificate decoration when
  // ACertificat is given and a service-address decoration when the element
  // has a child "UrlDeService", then reads the element itself. AEcrire
  // becomes true when it answers that the settings must be rewritten; it is
  // never set to false here. Raises what the reading raises.
  [[nodiscard]] static IPtr<IParametresDelegationAuthentification> LireParametres(
      const platform::TNoeudXml& ANoeudPere, int32_t AVersion, const IPtr<IGenreEspaceAdaptateur>& AGenreEspaceAdaptateur,
      const IPtr<ICertificat>& ACertificat, bool& AEcrire);

  // Releases every entry of every table.
  static void Nettoyer();

  // "Nettoyer" at each call, for the tests that follow the stop.
  static TJournalAppels& JournalAppels();
};

}  // namespace ql
