#include "controller/miseajour/GestionnaireMiseAJourFichiers.h"

namespace ql {

TGestionnaireMiseAJourFichiers::TGestionnaireMiseAJourFichiers(IPtr<ISessionsClientsHttp> ASessionsHttp,
                                                               IPtr<IAdminJournalEvenement> AJournal)
    : TImplemente(true), FSessionsHttp(std::move(ASessionsHttp)), FJournal(std::move(AJournal)) {}

}  // namespace ql
