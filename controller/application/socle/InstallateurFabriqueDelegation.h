// The authentication delegations' factory: CAS, WS-Federation and SAML serve
// the administrative login mode only, in no space; the CAS configurations and
// delegations, the services the WS-Federation and SAML configurations share,
// and the single sign-on journal (active from its creation). The stop cleans
// the shared services of SAML, then of WS-Federation, then empties the factory
// (the run's end empties it too; this covers a start that failed before the
// loop).
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

// The single sign-on journal's folder in the journals folder, and its
// options.
inline constexpr char16_t kDossierJournalDelegationAuthentification[] = u"SSO";
inline constexpr TypeOptionsJournalPeriodique kOptionsJournalDelegationAuthentification{1, true, 1, false, 5, 1};

TPorteeEnregistrements InstallerFabriqueDelegation(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurFabriqueDelegation{
    u"InstallerFabriqueDelegation", InstallerFabriqueDelegation, {}, {}};

}  // namespace ql
