#include "controller/servicesuti/serveurs/SurveillanceLancementServeursUTI.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/journaux/I_JournalException.h"

namespace ql {

TSurveillanceLancementServeursUTI* TSurveillanceLancementServeursUTI::Creer(TBaseXiUTI& ABase,
                                                                           IPtr<IJournalException> AJournalException) {
  auto* surveillance = new TSurveillanceLancementServeursUTI(ABase, std::move(AJournalException));
  ABase.EnregistrerObjet<TSurveillanceLancementServeursUTI>(surveillance, true);
  return surveillance;
}

TSurveillanceLancementServeursUTI* TSurveillanceLancementServeursUTI::De(const TBaseXi& ABase) {
  TSurveillanceLancementServeursUTI* surveillance = nullptr;
  return ABase.GetObjetsParClasse().TryGet(surveillance) ? surveillance : nullptr;
}

TSurveillanceLancementServeursUTI::TSurveillanceLancementServeursUTI(TBaseXiUTI& ABase,
                                                                     IPtr<IJournalException> AJournalException)
    : FBaseXiUTI(ABase), FJournalException(std::move(AJournalException)) {}

TSurveillanceLancementServeursUTI::~TSurveillanceLancementServeursUTI() = default;

void TSurveillanceLancementServeursUTI::NotifierLancementServeur(bool, const String&, const TGUID&) {
  throw Exception(u"Opération non construite");
}

void TSurveillanceLancementServeursUTI::MettreAJourEtatSurDeconnexion(const TGUID&) {}

}  // namespace ql
