/*
 * Construction stores the settings persistence and the delegation journal it is handed, and calls
 * neither of them.
 */
#include "controller/GestionDelegationDAuthentificationMaitre.h"

namespace ql {

TGestionDelegationDAuthentificationMaitre::TGestionDelegationDAuthentificationMaitre(
    IPtr<IPersistanceParametresApplicatif> APersistance, IPtr<ICustomJournal> AJournalDelegation)
    : TImplemente(true), FPersistance(std::move(APersistance)), FJournalDelegation(std::move(AJournalDelegation)) {}

}  // namespace ql
