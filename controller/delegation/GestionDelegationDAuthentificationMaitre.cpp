#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"

namespace ql {

TGestionDelegationDAuthentificationMaitre::TGestionDelegationDAuthentificationMaitre(
    IPtr<IPersistanceParametresApplicatif> APersistance, IPtr<ICustomJournal> AJournalDelegation,
    IPtr<IGestionSourcesIdentifiantsDelegation> ASources)
    : TImplemente(true),
      FPersistance(std::move(APersistance)),
      FJournalDelegation(std::move(AJournalDelegation)),
      FSources(std::move(ASources)) {}

}  // namespace ql
