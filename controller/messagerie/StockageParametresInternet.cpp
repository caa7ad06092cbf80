#include "controller/messagerie/StockageParametresInternet.h"

namespace ql {

TStockageParametresInternet::TStockageParametresInternet(int32_t AOption, int32_t AGenre,
                                                         IPtr<IInformationApplication> AInformation,
                                                         IPtr<IDossierSpecial> ADossierSpecial,
                                                         IPtr<ISessionsClientsHttp> ASessionsHttp,
                                                         IPtr<IAttente> AAttente,
                                                         IPtr<IListePersistanceParametresApplicatif> AListePersistance)
    : TImplemente(true),
      FOption(AOption),
      FGenre(AGenre),
      FInformation(std::move(AInformation)),
      FDossierSpecial(std::move(ADossierSpecial)),
      FSessionsHttp(std::move(ASessionsHttp)),
      FAttente(std::move(AAttente)),
      FListePersistance(std::move(AListePersistance)) {}

}  // namespace ql
