/*
 * Passes the daily log export's settings, its folder and forced exports from SOAP to the
 * statistics manager. Only what the manager could not judge, or what needs a bound, is checked
 * here: a missing parameter object, a minute too large for a signed integer, a day offset out of
 * range. The manager is required, so the methods use it without a null test.
 */
#include "controller/soap/parametres/SWGestionStatistiques.h"

#include <algorithm>
#include <limits>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "web/http/soap/RegistresSoap.h"

namespace ql {

// Served over SOAP only: the declaration links to nothing generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWGestionStatistiques)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWGestionStatistiques)
bool QlEnregistrerInterfaceGeneree(const ISWGestionStatistiques*) { return false; }

void TSWGestionStatistiques::AffecterClassVar(const TDictionnaireExtensions& AExtensions,
                                              TComposantsServicesSoap& AComposants) {
  DefinirClassVar(AComposants, {ComposantRequis<IGestionStatistiquesHebergement>(AExtensions)});
}

void TSWGestionStatistiques::DefinirParametresExportLogJournaliers(TParametresExportLog* AParametres) {
  // Tested before the fields are read below.
  if (AParametres == nullptr) throw Exception(Format(RegistresSoap_RS_ParametreAbsent_S, String(u"AParametres")));
  // A minute past the day reaches the manager as such and is refused there.
  const int32_t minutes = static_cast<int32_t>(std::min<uint32_t>(AParametres->Heure, std::numeric_limits<int32_t>::max()));
  Composants().GestionStatistiques->DefinirParametres(AParametres->Actif, minutes, AParametres->Destination, false);
}

String TSWGestionStatistiques::GetRepertoireLogs() { return Composants().GestionStatistiques->GetRepertoireLogs(); }

// Both ends are accepted: 0 and 366 pass, -1 and 367 raise before the manager is called.
void TSWGestionStatistiques::ForcerSauvegardeLogs(int32_t ADeltaJour) {
  if (ADeltaJour < 0 || ADeltaJour > kJoursMaxExportForce)
    throw Exception(Format(SWGestionStatistiques_RS_JourHorsBornes_D, ADeltaJour, kJoursMaxExportForce));
  Composants().GestionStatistiques->ForcerSauvegardeLogs(ADeltaJour);
}

}  // namespace ql
