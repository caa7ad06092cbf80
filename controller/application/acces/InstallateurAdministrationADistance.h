// The remote administration: its manager, given every component it administers
// (its default TCP port 8295; the run starts it in two steps, the early ones
// then those once the HTTP administration runs), and the administrators'
// functional rights over the user base.
#pragma once

#include <cstdint>

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

// The remote-administration manager's component identifier.
inline constexpr char16_t kIdentifiantComposantAdministration[] = u"ADMINCONTROLEUR";
// The remote administration's default TCP port.
inline constexpr uint16_t kPortAdministrationADistance = 8295;

TPorteeEnregistrements InstallerAdministrationADistance(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurAdministrationADistance{
    u"InstallerAdministrationADistance",
    InstallerAdministrationADistance,
    {},
    {siSessionsHttp, siParametresServices, siPersistance, siIdentification, siPolitiqueRapportErreur, siSessionCourante,
     siSessions, siBaseUtilisateurs, siDelegation, siPublication, siNotifieurMessages, siConfigurationBBEE,
     siBaseBBEE}};

}  // namespace ql
