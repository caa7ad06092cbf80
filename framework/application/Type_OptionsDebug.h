// The planning product's debug switches, carried unchanged by this program:
// a process-wide record that takes its debug constant when the libraries'
// option debug is set at start, its normal constant otherwise.
#pragma once

#include <cstdint>

#include "framework/application/DeclOption.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

QL_RESOURCESTRING(Type_OptionsDebug_RS_NomOptions, u"Options Debug")

struct TypeOptionsDebugRepartiteurSalles {
  int32_t LimiteBacktrackingRepartitionSalles = 1000;
  int32_t LimiteCombinatoireReaffectation = 2000;
  String MaxDeposeOptimiseur = u"4,3,2";
};

struct TypeOptionsDebug {
  bool NumeroCoursDansColonne = false;               // true in the debug constant
  bool NumeroCoursDansBloc = false;                  // true in the debug constant
  bool NumeroCoursDansFicheCours = false;            // true in the debug constant
  bool PageDebogageServiceWeb = false;               // true in the debug constant
  bool NumeroOrdrePeriodeVisible = false;            // true in the debug constant
  bool AvecEspaceMobileAppariteur = false;           // true in the debug constant
  bool GenrationPourHebergementAvecMessage = false;  // true in the debug constant
  bool DebugOngletNotation = false;                  // true in the debug constant
  bool InhiberChiffrementQCM = false;                // true in the debug constant
  bool DebugAffichageSelectionCoursHint = false;     // true in the debug constant
  bool DebugOngletEvaluationsEtudiants = false;      // true in the debug constant
  bool DebugAbsencesRetardsDispenses = false;        // true in the debug constant
  bool NumeroCoursDansBlocImpression = false;
  bool DomainePresenceRessourceDansCoursDansBlocImpression = false;
  bool AvecColonnesNbLiensEtNbTD = false;
  bool TracerPoseCours = false;
  bool GrillesHebdoSynchronisentGabarit = false;
  bool DebugNotationMultiAnnees = false;
  bool StopperMajMenus = false;
  bool AvecFonctionnalitesNET = false;
  bool DebugOptimisationRepartitionSalle = false;
  bool DesactiverVerificationSurChangementSousRelease = false;
  bool TraceImportBaseAuxiliaire = false;
  bool LogImportBaseAuxiliaire = false;
  bool ActiverVerificateurBaseAuDemarrage = true;
  bool ActiverImportRNCP = true;
  bool ActiverExportSIUF = true;
  String DebugPlacesDontTracerValeurs;
  int32_t TimeoutResoluteurIntegre = 180;
  int32_t MaxSemaineResoluteurExpress_Cumulables = 1;
  int32_t MaxSemaineResoluteurExpress_Variables = 3;
  int32_t NombreMaxEvaluationsFenetreSelectionCours = 500000;
  TypeOptionsDebugRepartiteurSalles repartiteur_salles;
  int32_t PenaliteSemaineContrainteOrdonnancement = 10;
};

QL_ARTICLE_ATTRIBUTS(TypeOptionsDebugRepartiteurSalles,
                     (DeclOptionsChamps({{"LimiteBacktrackingRepartitionSalles"},
                                         {"LimiteCombinatoireReaffectation"},
                                         {"MaxDeposeOptimiseur"}})),
                     LimiteBacktrackingRepartitionSalles, LimiteCombinatoireReaffectation, MaxDeposeOptimiseur)
QL_ARTICLE_ATTRIBUTS(TypeOptionsDebug,
                     (DeclNomOptions(Type_OptionsDebug_RS_NomOptions),
                      DeclOptionsChamps({{"NumeroCoursDansColonne"},
                                         {"NumeroCoursDansBloc"},
                                         {"NumeroCoursDansFicheCours"},
                                         {"PageDebogageServiceWeb"},
                                         {"NumeroOrdrePeriodeVisible"},
                                         {"AvecEspaceMobileAppariteur"},
                                         {"GenrationPourHebergementAvecMessage"},
                                         {"DebugOngletNotation"},
                                         {"InhiberChiffrementQCM"},
                                         {"DebugAffichageSelectionCoursHint"},
                                         {"DebugOngletEvaluationsEtudiants"},
                                         {"DebugAbsencesRetardsDispenses"},
                                         {"NumeroCoursDansBlocImpression"},
                                         {"DomainePresenceRessourceDansCoursDansBlocImpression"},
                                         {"AvecColonnesNbLiensEtNbTD"},
                                         {"TracerPoseCours"},
                                         {"GrillesHebdoSynchronisentGabarit"},
                                         {"DebugNotationMultiAnnees"},
                                         {"StopperMajMenus"},
                                         {"AvecFonctionnalitesNET"},
                                         {"DebugOptimisationRepartitionSalle"},
                                         {"DesactiverVerificationSurChangementSousRelease"},
                                         {"TraceImportBaseAuxiliaire"},
                                         {"LogImportBaseAuxiliaire"},
                                         {"ActiverVerificateurBaseAuDemarrage"},
                                         {"ActiverImportRNCP"},
                                         {"ActiverExportSIUF"},
                                         {"DebugPlacesDontTracerValeurs"},
                                         {"TimeoutResoluteurIntegre"},
                                         {"MaxSemaineResoluteurExpress_Cumulables"},
                                         {"MaxSemaineResoluteurExpress_Variables"},
                                         {"NombreMaxEvaluationsFenetreSelectionCours"},
                                         {"PenaliteSemaineContrainteOrdonnancement"}})),
                     NumeroCoursDansColonne, NumeroCoursDansBloc, NumeroCoursDansFicheCours, PageDebogageServiceWeb,
                     NumeroOrdrePeriodeVisible, AvecEspaceMobileAppariteur, GenrationPourHebergementAvecMessage,
                     DebugOngletNotation, InhiberChiffrementQCM, DebugAffichageSelectionCoursHint,
                     DebugOngletEvaluationsEtudiants, DebugAbsencesRetardsDispenses, NumeroCoursDansBlocImpression,
                     DomainePresenceRessourceDansCoursDansBlocImpression, AvecColonnesNbLiensEtNbTD, TracerPoseCours,
                     GrillesHebdoSynchronisentGabarit, DebugNotationMultiAnnees, StopperMajMenus,
                     AvecFonctionnalitesNET, DebugOptimisationRepartitionSalle,
                     DesactiverVerificationSurChangementSousRelease, TraceImportBaseAuxiliaire, LogImportBaseAuxiliaire,
                     ActiverVerificateurBaseAuDemarrage, ActiverImportRNCP, ActiverExportSIUF,
                     DebugPlacesDontTracerValeurs, TimeoutResoluteurIntegre, MaxSemaineResoluteurExpress_Cumulables,
                     MaxSemaineResoluteurExpress_Variables, NombreMaxEvaluationsFenetreSelectionCours,
                     repartiteur_salles, PenaliteSemaineContrainteOrdonnancement)

// The normal constant, and the debug one (the first group of switches on).
extern const TypeOptionsDebug kOptionsDebugNormal;
extern const TypeOptionsDebug kOptionsDebugDebug;

// The process's record: at its first use, the debug constant when
// OptionsLibrairies().debug is set then, otherwise the normal one. Read from
// every thread once the application has started.
TypeOptionsDebug& OptionsDebug();

}  // namespace ql
