// TSWDebogage: the service class of the SOAP port Debogage (I_SWDebogage.h).
// One object per call; its components are read from the server's extension
// dictionary when the port is registered.
//
// - ArreterServeur declares, beyond its access level, the server right to
//   stop the controller (IDroitAdministrationServeur::PeutArreterServeur),
//   which the access check asks of the request's session, as the console's
//   stop does; without it "Droits insuffisants". The stop itself
//   waits kDelaiArretServeurDebogageMs on the main loop, so that the answer
//   leaves first, then goes through the installed stop handler as a closing
//   request does (the loop's end when none is installed).
// - ActiverTracesDebugTCP sets the level of the trace named
//   kTraceEchangesServeurDebogage (GT_Serveur: the exchange trace of the
//   controller's TCP server, which its transport installer registers under
//   that name) or kTraceEchangesClientDebogage (GT_Client); other names, or
//   a trace nobody registered, change nothing.
// - The invocation journals are set on the services list of the
//   application interlocutor (role kRolesJournalServicesApp, else
//   kRolesJournalServicesAppSecours; "Interlocuteur non trouvé." when
//   neither exists), respectively of the first interlocutor of role
//   kRolesJournalServicesBEE connected to the one of role
//   kRolesIntermediaireServicesBEE (nothing when either is missing): true
//   gives a list without journal a new one writing under
//   "Journaux/<name>/" of the data folder (30 daily files), false drops it.
// Main thread only, as every SOAP call.
#pragma once

#include <cstdint>

#include "controller/soap/I_SWDebogage.h"
#include "controller/soap/SWInvokableClass.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/base/TypeInfo.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"

namespace ql {

// The exchange traces ActiverTracesDebugTCP switches.
QL_ENUMERATION(TypeGenreTraceDebogageTCP, GT_Serveur, GT_Client)

inline constexpr char16_t kTraceEchangesServeurDebogage[] = u"FormatEchanges";
inline constexpr char16_t kTraceEchangesClientDebogage[] = u"TraceFormatEchangesClient";
inline constexpr uint32_t kRolesJournalServicesApp = 128;
inline constexpr uint32_t kRolesJournalServicesAppSecours = 2;
inline constexpr uint32_t kRolesIntermediaireServicesBEE = 0x200000;
inline constexpr uint32_t kRolesJournalServicesBEE = 0x100000;
// What ArreterServeur leaves the answer to be sent before the stop.
inline constexpr int64_t kDelaiArretServeurDebogageMs = 1000;

struct TComposantsSWDebogage {
  IPtr<IDossierSpecial> DossierSpecial;
};

class TSWDebogage final : public TImplemente<TSWInvokableClassAvec<TSWDebogage, TComposantsSWDebogage>, ISWDebogage> {
  QL_CLASSE(TSWDebogage, TSWInvokableClass)

 public:
  // The component is required.
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // ISWDebogage
  void ArreterServeur() override;
  void ActiverTracesDebugTCP(const String& AGenreTrace, uint32_t ANiveau) override;
  void ActiverJournalInvocationServicesApp(bool AActif) override;
  void ActiverJournalInvocationServicesBEE(bool AActif) override;

 private:
  // Sets (a new one unless it has one) or drops the invocation journal
  // ANomJournal of AInterlocuteur's services list.
  void ActiverJournal(IInterlocuteur& AInterlocuteur, StringView ANomJournal, bool AActif) const;
};

}  // namespace ql
