#include "controller/soap/parametres/SWParametresMiseAJourAutomatique.h"

#include <algorithm>
#include <cmath>

namespace ql {

// Served over SOAP only: the declaration links to nothing generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWParametresMiseAJourAutomatique)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWParametresMiseAJourAutomatique)
bool QlEnregistrerInterfaceGeneree(const ISWParametresMiseAJourAutomatique*) { return false; }

void TSWParametresMiseAJourAutomatique::AffecterClassVar(const TDictionnaireExtensions& AExtensions,
                                                         TComposantsServicesSoap& AComposants) {
  // A server made without it serves the port with a fault.
  DefinirClassVar(AComposants, {ComposantOptionnel<IClientSvcMaj>(AExtensions)});
}

int32_t TSWParametresMiseAJourAutomatique::MinutesDuJour(TDateTime ADate) {
  // Through whole milliseconds first, so that a time given to the second
  // is not moved by the day fraction's rounding.
  const double jour = static_cast<double>(ADate);
  const double millisecondes = std::round(std::abs(jour - std::trunc(jour)) * 86400000.0);
  return static_cast<int32_t>(std::nearbyint(millisecondes / 60000.0));
}

void TSWParametresMiseAJourAutomatique::SetParametresMiseAJourAutomatique(TInfosMiseAJourAutomatique* AParametres) {
  IClientSvcMaj& client = Composant();
  TypeParamClientSvcMaj parametres = client.GetParam();
  if (AParametres->Active)
    parametres.OptionsMaj.Inclure(osmMajAutomatique);
  else
    parametres.OptionsMaj.Exclure(osmMajAutomatique);
  parametres.HeureMaj = static_cast<int32_t>(std::min<uint32_t>(AParametres->HeureFixe, 1440));
  parametres.MajDemarrage = AParametres->AuDemarrage;
  client.SetParam(parametres);
}

void TSWParametresMiseAJourAutomatique::AffecterHeureFixeParDatetime(TDateHeureSoap ADate) {
  IClientSvcMaj& client = Composant();
  TypeParamClientSvcMaj parametres = client.GetParam();
  parametres.HeureMaj = MinutesDuJour(ADate.Valeur);
  client.SetParam(parametres);
}

}  // namespace ql
