// TSWGestionStatistiques: the service class of the SOAP port
// GestionStatistiques, over the hosting statistics export
// (IGestionStatistiquesHebergement, required). The settings are saved and
// the task programmed at once; a destination out of the export root or a
// minute out of the day is refused with a fault and nothing changed; a
// forced export is bounded to the last kJoursMaxExportForce days.
#pragma once

#include <cstdint>

#include "controller/parametres/I_GestionStatistiquesHebergement.h"
#include "controller/soap/SWInvokableClass.h"
#include "controller/soap/parametres/I_SWGestionStatistiques.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(SWGestionStatistiques_RS_JourHorsBornes_D, u"Jour hors des bornes : %d (de 0 à %d)")

struct TComposantsSWGestionStatistiques {
  IPtr<IGestionStatistiquesHebergement> GestionStatistiques;
};

class TSWGestionStatistiques final
    : public TImplemente<TSWInvokableClassAvec<TSWGestionStatistiques, TComposantsSWGestionStatistiques>,
                         ISWGestionStatistiques> {
  QL_CLASSE(TSWGestionStatistiques, TSWInvokableClass)

 public:
  // The oldest day a forced export reaches back.
  static constexpr int32_t kJoursMaxExportForce = 366;

  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  void DefinirParametresExportLogJournaliers(TParametresExportLog* AParametres) override;
  String GetRepertoireLogs() override;
  void ForcerSauvegardeLogs(int32_t ADeltaJour) override;
};

}  // namespace ql
