/*
 * Turns simple messages into entries of the operations journal: both display methods drop their
 * layout and button parameters and pass text and title to Journaliser, which writes the entry and
 * supplies the fixed answer.
 */
#include "controller/journaux/GestionMessageJournalAdmin.h"

namespace ql {

TGestionMessageJournalAdmin::TGestionMessageJournalAdmin(IPtr<IAdminJournalEvenement> AJournal, bool AIndicateur)
    : TImplemente(true), FJournal(std::move(AJournal)), FIndicateur(AIndicateur) {}

int32_t TGestionMessageJournalAdmin::AfficherMessage(uint8_t, StringView AMessage, StringView ATitre, uint8_t, uint16_t,
                                                     TObject*, uint8_t, uint8_t, uint8_t, uint8_t) {
  return Journaliser(AMessage, ATitre);
}

int32_t TGestionMessageJournalAdmin::AfficherMessageTemporise(StringView AMessage, StringView ATitre, uint32_t,
                                                              uint8_t, uint16_t, uint8_t, uint8_t, uint8_t) {
  return Journaliser(AMessage, ATitre);
}

int32_t TGestionMessageJournalAdmin::Journaliser(StringView AMessage, StringView ATitre) {
  // The status is information whatever the message's kind; the title "Sauvegarde" and the message
  // "Fin" give "Sauvegarde-Fin", with no spaces added.
  FJournal->AjouterEvenement({String(kCategorieJournalMessageSimple)}, kStatutJournalInformation,
                             String(ATitre) + u"-" + String(AMessage));
  return kResultatMessageOk;
}

}  // namespace ql
