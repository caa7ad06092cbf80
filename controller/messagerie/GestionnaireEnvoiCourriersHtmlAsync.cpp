#include "controller/messagerie/GestionnaireEnvoiCourriersHtmlAsync.h"

namespace ql {

TGestionnaireEnvoiCourriersHtmlAsync::TGestionnaireEnvoiCourriersHtmlAsync(IPtr<ICustomJournal> AJournalEmail)
    : TImplemente(true), FJournalEmail(std::move(AJournalEmail)) {}

}  // namespace ql
