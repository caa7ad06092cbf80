/*
 * Turns an application event into one entry of the system journal. EcrireEvenement joins the three
 * texts into the message, lets TypeEvenement map the priority to an event type, picks the
 * identifier from the category and hands the whole to the logger built with the object.
 */
#include "controller/journaux/JournalEvenementsWindows.h"

#include "platform/systeme/Processus.h"

namespace ql {

TJournalEvenementsWindows::TJournalEvenementsWindows(const IPtr<IInformationApplication>& AInformation,
                                                     StringView ANomExecutable)
    : TImplemente(true),
      FJournal(std::make_unique<TEventLogger>(
          ANomExecutable.empty() ? Utf8VersString(platform::CheminExecutable()) : String(ANomExecutable),
          AInformation->AnneeVersion())) {}

uint16_t TJournalEvenementsWindows::TypeEvenement(StringView APriorite) {
  if (APriorite == ChargerChaineRessource(JournalEvenementsWindows_RS_PrioriteInformations))
    return EVENTLOG_INFORMATION_TYPE;
  if (APriorite == ChargerChaineRessource(JournalEvenementsWindows_RS_PrioriteAvertissement))
    return EVENTLOG_WARNING_TYPE;
  if (APriorite == ChargerChaineRessource(JournalEvenementsWindows_RS_PrioriteSuccesSecurite))
    return EVENTLOG_AUDIT_SUCCESS;
  if (APriorite == ChargerChaineRessource(JournalEvenementsWindows_RS_PrioriteEchecSecurite))
    return EVENTLOG_AUDIT_FAILURE;
  // A text that matches none of the four priorities above is reported as an error, the anomaly
  // priority included. The comparisons are exact, so a caller must pass the priority in the
  // current translation.
  return EVENTLOG_ERROR_TYPE;
}

void TJournalEvenementsWindows::EcrireEvenement(StringView ACategorie, StringView APriorite, StringView ATitre,
                                                StringView ATexte) {
  String message;
  for (StringView partie : {ACategorie, ATitre, ATexte}) {
    message += partie;
    message += u"\r\n";
  }
  const uint32_t id = ACategorie == kCategorieApplication ? kIdEvenementApplication : kIdEvenementAutre;
  FJournal->LogMessage(message, TypeEvenement(APriorite), id, 0);
}

}  // namespace ql
