#include "controller/parametres/InfosHebergementServeur.h"

namespace ql {

TInfosHebergementServeur::TInfosHebergementServeur(IPtr<IPersistanceParametresApplicatif> APersistance,
                                                   TGestionnaireInvocateursMultiplesCS* AInvocateurMultiple,
                                                   int32_t ASeuil1, int32_t ASeuil2)
    : TImplemente(true),
      FPersistance(std::move(APersistance)),
      FInvocateurMultiple(AInvocateurMultiple),
      FSeuil1(ASeuil1),
      FSeuil2(ASeuil2) {}

}  // namespace ql
