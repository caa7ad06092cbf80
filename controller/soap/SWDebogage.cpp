/*
 * Gives remote control over the controller's debugging aids: a delayed stop, trace levels and
 * invocation journals. The stop is only scheduled here and runs later from the main loop, outside
 * the call that asked for it. Trace levels go straight to the trace registry by name, while both
 * journal operations first find an interlocutor and then share ActiverJournal. The journal itself
 * lives on the interlocutor's services list, so it outlasts the service object that set it.
 */
#include "controller/soap/SWDebogage.h"

#include <algorithm>
#include <limits>

#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/GestionArretApp.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/traces/TraceSimple.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ISWDebogage)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWDebogage)

namespace {

// A trace name longer than any value's names nothing.
constexpr size_t kLongueurMaxGenreTraceDebogage = 64;

// The stop a closing request asks: the installed stop handler's, or the
// end of the application's loop when none is installed or it declines.
void ArreterApplicationDebogage() {
  const IPtr<IGestionSignauxArretApp> signaux = GestionSignauxArretInstallee();
  // The loop is ended directly in two cases: no handler is installed, or TraiterSignal returns
  // false. When it returns true the handler has taken charge, and nothing more is asked here.
  if (!signaux || !signaux->TraiterSignal(CTRL_CLOSE_EVENT)) DemanderFinBoucleApplication();
}

}  // namespace

void TSWDebogage::AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
  DefinirClassVar(AComposants, {ComposantRequis<IDossierSpecial>(AExtensions)});
}

void TSWDebogage::ArreterServeur() {
  // The timer is never cancelled: the stop is asked once and for all, and
  // the work holds nothing of this call.
  static_cast<void>(TBouclePrincipale::ProgrammerMinuterie(kDelaiArretServeurDebogageMs, &ArreterApplicationDebogage));
}

void TSWDebogage::ActiverTracesDebugTCP(const String& AGenreTrace, uint32_t ANiveau) {
  int64_t ordinal = 0;
  // The length is tested first, so an overlong text is not looked up at all: 64 characters are
  // still searched, 65 are not. An unknown name leaves silently, before ordinal is used.
  if (AGenreTrace.size() > kLongueurMaxGenreTraceDebogage ||
      !TypeInfo<TypeGenreTraceDebogageTCP>()->OrdinalDeNom(AGenreTrace, ordinal))
    return;
  // The level arrives unsigned but the trace takes a signed one. Capping before the cast keeps
  // large values positive: 4294967295 becomes 2147483647 instead of -1, while 3 stays 3.
  const int32_t niveau =
      static_cast<int32_t>(std::min<uint32_t>(ANiveau, static_cast<uint32_t>(std::numeric_limits<int32_t>::max())));
  switch (static_cast<TypeGenreTraceDebogageTCP>(ordinal)) {
    case GT_Serveur:
      TTraceSimple::Activer(kTraceEchangesServeurDebogage, niveau);
      break;
    case GT_Client:
      TTraceSimple::Activer(kTraceEchangesClientDebogage, niveau);
      break;
  }
}

void TSWDebogage::ActiverJournal(IInterlocuteur& AInterlocuteur, StringView ANomJournal, bool AActif) const {
  TListeProxiesServicesInvocables* const services = AInterlocuteur.GetServices();
  // An interlocutor without a services list has nowhere to hold a journal, so the request is
  // ignored without an error.
  if (services == nullptr) return;
  // Switching on twice keeps the journal already in place, whatever its name, so one being written
  // is not replaced. Switching off clears the list's reference, and the next activation creates a
  // new journal.
  if (!AActif) {
    services->FJournalInvocations = nullptr;
  } else if (!services->FJournalInvocations) {
    services->FJournalInvocations =
        CreerJournalInvocationsServices(Composants().DossierSpecial->GetDossierDonnees(), ANomJournal);
  }
}

void TSWDebogage::ActiverJournalInvocationServicesApp(bool AActif) {
  IPtr<IInterlocuteur> interlocuteur = ChercherInterlocuteurParRoles(kRolesJournalServicesApp);
  // The first search returns null when the role is absent, which allows this fallback. The second
  // raises instead, so the dereference below needs no test.
  if (!interlocuteur) interlocuteur = GetInterlocuteurParRoles(kRolesJournalServicesAppSecours);
  ActiverJournal(*interlocuteur, kJournalInvocationsServicesApp, AActif);
}

void TSWDebogage::ActiverJournalInvocationServicesBEE(bool AActif) {
  const IPtr<IInterlocuteur> intermediaire = ChercherInterlocuteurParRoles(kRolesIntermediaireServicesBEE);
  if (!intermediaire) return;
  for (const IPtr<IInterlocuteur>& connecte : intermediaire->GetInterlocuteursConnectes()) {
    // Roles are bits, so a mask is tested rather than equality: roles 0x300000 match because the
    // 0x100000 bit is set, roles 0x200000 alone do not.
    if (connecte && (connecte->GetRoles() & kRolesJournalServicesBEE) != 0) {
      ActiverJournal(*connecte, kJournalInvocationsServicesBEE, AActif);
      // Stops at the first match; other connected interlocutors with the same role keep their
      // journal as it is.
      return;
    }
  }
}

}  // namespace ql
