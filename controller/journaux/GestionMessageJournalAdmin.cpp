#include "controller/journaux/GestionMessageJournalAdmin.h"

namespace ql {

TGestionMessageJournalAdmin::TGestionMessageJournalAdmin(IPtr<IAdminJournalEvenement> AJournal, bool AIndicateur)
    : TImplemente(true), FJournal(std::move(AJournal)), FIndicateur(AIndicateur) {}

int32_t TGestionMessageJournalAdmin::AfficherMessage(StringView AMessage, StringView ATitre) {
  FJournal->AjouterEvenement({String(kCategorieJournalMessageSimple)}, kStatutJournalInformation,
                             String(ATitre) + u"-" + String(AMessage));
  return kResultatMessageOk;
}

}  // namespace ql
