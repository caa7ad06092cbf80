#include "controller/messagerie/GestionBaseBBEE.h"

namespace ql {

TGestionBaseBBEE::TGestionBaseBBEE(IPtr<IInformationApplication> AInformation, IPtr<IAdminJournalEvenement> AJournal,
                                   IPtr<IJournalException> AJournalException,
                                   IPtr<IGestionDeconnexions> AGestionDeconnexions,
                                   IPtr<IConfigurationGestionBaseBBEE> AConfiguration,
                                   IPtr<IDossierSpecial> ADossierSpecial, uint32_t ATypeClient)
    : TImplemente(true),
      FInformation(std::move(AInformation)),
      FJournal(std::move(AJournal)),
      FJournalException(std::move(AJournalException)),
      FGestionDeconnexions(std::move(AGestionDeconnexions)),
      FConfiguration(std::move(AConfiguration)),
      FDossierSpecial(std::move(ADossierSpecial)),
      FTypeClient(ATypeClient) {}

}  // namespace ql
