/*
 * Builds the two debug-option constants and the process-wide record, which is copied from one of
 * them on first use.
 */
#include "framework/application/Type_OptionsDebug.h"

#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

namespace {

TypeOptionsDebug ConstanteOptionsDebugDebug() {
  TypeOptionsDebug options;
  options.NumeroCoursDansColonne = true;
  options.NumeroCoursDansBloc = true;
  options.NumeroCoursDansFicheCours = true;
  options.PageDebogageServiceWeb = true;
  options.NumeroOrdrePeriodeVisible = true;
  options.AvecEspaceMobileAppariteur = true;
  options.GenrationPourHebergementAvecMessage = true;
  options.DebugOngletNotation = true;
  options.InhiberChiffrementQCM = true;
  options.DebugAffichageSelectionCoursHint = true;
  options.DebugOngletEvaluationsEtudiants = true;
  options.DebugAbsencesRetardsDispenses = true;
  return options;
}

}  // namespace

const TypeOptionsDebug kOptionsDebugNormal{};
const TypeOptionsDebug kOptionsDebugDebug = ConstanteOptionsDebugDebug();

TypeOptionsDebug& OptionsDebug() {
  // Initialised once, even when threads race on the first call; changing OptionsLibrairies().debug
  // afterwards has no effect. The first call must come after the constants above are initialised,
  // since one is copied here.
  static TypeOptionsDebug options = OptionsLibrairies().debug ? kOptionsDebugDebug : kOptionsDebugNormal;
  return options;
}

}  // namespace ql
