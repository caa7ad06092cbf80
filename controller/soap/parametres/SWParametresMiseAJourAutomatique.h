// TSWParametresMiseAJourAutomatique: the service class of the SOAP port
// ParametresMiseAJourAutomatique, over the update-service client. Only the
// option "automatic" is the port's: the other two keep their state.
#pragma once

#include <cstdint>

#include "controller/soap/SWInvokableClass.h"
#include "controller/soap/parametres/ComposantParametres.h"
#include "controller/soap/parametres/I_SWParametresMiseAJourAutomatique.h"
#include "framework/application/I_ClientSvcMaj.h"

namespace ql {

struct TComposantsSWParametresMiseAJourAutomatique {
  IPtr<IClientSvcMaj> ClientSvcMaj;
};

class TSWParametresMiseAJourAutomatique final
    : public TImplemente<TSWInvokableClassAvec<TSWParametresMiseAJourAutomatique,
                                               TComposantsSWParametresMiseAJourAutomatique>,
                         ISWParametresMiseAJourAutomatique> {
  QL_CLASSE(TSWParametresMiseAJourAutomatique, TSWInvokableClass)

 public:
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);
  // The time of day of ADate in minutes, to the nearest (halves to even):
  // 1440 in the last half minute of the day.
  static int32_t MinutesDuJour(TDateTime ADate);

  void SetParametresMiseAJourAutomatique(TInfosMiseAJourAutomatique* AParametres) override;
  void AffecterHeureFixeParDatetime(TDateHeureSoap ADate) override;

 private:
  IClientSvcMaj& Composant() { return ComposantOuActionNonSupportee(Composants().ClientSvcMaj); }
};

}  // namespace ql
