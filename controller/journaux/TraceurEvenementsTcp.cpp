#include "controller/journaux/TraceurEvenementsTcp.h"

namespace ql {

TTraceurEvenementsTcp::TTraceurEvenementsTcp(IPtr<IServeur> AServeur, IPtr<IInterlocuteur> AInterlocuteur,
                                             IPtr<IGestionSessionsUtilisateurs> ASessions,
                                             IPtr<IGestionEvenementsLogin> AGestionEvenementsLogin,
                                             IPtr<IInformationApplication> AInformation,
                                             IPtr<IListeFournisseurLogStatistiques> AListeFournisseurs, String ADossier,
                                             IPtr<IPersistanceParametresApplicatif> APersistance, int32_t AOption)
    : TImplemente(true),
      FServeur(std::move(AServeur)),
      FInterlocuteur(std::move(AInterlocuteur)),
      FSessions(std::move(ASessions)),
      FGestionEvenementsLogin(std::move(AGestionEvenementsLogin)),
      FInformation(std::move(AInformation)),
      FListeFournisseurs(std::move(AListeFournisseurs)),
      FDossier(std::move(ADossier)),
      FPersistance(std::move(APersistance)),
      FOption(AOption) {}

}  // namespace ql
