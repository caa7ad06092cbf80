#include "framework/traces/EventLogger.h"

#include <string>

#include "framework/systeme/QLPath.h"
#include "platform/services/JournalSysteme.h"

namespace ql {

namespace {

// The journal has priorities where the event log has types. Audit entries
// keep their kind through the authpriv facility and the type field.
platform::PrioriteJournal PrioriteDuType(uint16_t AEventType) {
  switch (AEventType) {
    case EVENTLOG_ERROR_TYPE: return platform::PrioriteJournal::Erreur;
    case EVENTLOG_WARNING_TYPE: return platform::PrioriteJournal::Avertissement;
    case EVENTLOG_AUDIT_SUCCESS: return platform::PrioriteJournal::Notice;
    case EVENTLOG_AUDIT_FAILURE: return platform::PrioriteJournal::Avertissement;
    default: return platform::PrioriteJournal::Information;
  }
}

bool EstTypeAudit(uint16_t AEventType) {
  return AEventType == EVENTLOG_AUDIT_SUCCESS || AEventType == EVENTLOG_AUDIT_FAILURE;
}

// syslog's LOG_AUTHPRIV, as a facility number.
constexpr char kFacilitePriveeSecurite[] = "10";

}  // namespace

// The source is the program's name without folder or extension:
// "/opt/castellan/bin/castellan.bin" gives "castellan <millésime>".
TEventLogger::TEventLogger(StringView ANomExecutable, StringView AMillesime)
    : FNomSource(TPath::ChangerExtension(TPath::NomDe(ANomExecutable), u"") + u" " + String(AMillesime)) {}

TEventLogger::~TEventLogger() = default;

void TEventLogger::LogMessage(StringView AMessage, uint16_t AEventType, uint32_t AMessageID, uint16_t ACategorie) {
  // A journal that fails must not take the program with it: whatever goes
  // wrong here drops this entry only.
  try {
    platform::EntreeJournal entree;
    entree.Identifiant = StringVersUtf8(FNomSource);
    entree.Priorite = PrioriteDuType(AEventType);
    entree.Message = StringVersUtf8(AMessage);
    entree.Champs = {{kChampJournalIdMessage, std::to_string(AMessageID)},
                     {kChampJournalCategorie, std::to_string(ACategorie)},
                     {kChampJournalTypeEvenement, std::to_string(AEventType)}};
    if (EstTypeAudit(AEventType)) entree.Champs.emplace_back("SYSLOG_FACILITY", kFacilitePriveeSecurite);

    std::lock_guard verrou(FSection);
    if (!FHandleMessage) FHandleMessage = platform::FabriqueJournalCourante()->Ouvrir(entree.Identifiant);
    if (!FHandleMessage) return;
    if (!FHandleMessage->Envoyer(entree)) FHandleMessage.reset();
  } catch (...) {
  }
}

void TEventLogger::EcrireMessageErreur(StringView AMessage, uint32_t AMessageID, uint16_t ACategorie) {
  LogMessage(AMessage, EVENTLOG_ERROR_TYPE, AMessageID, ACategorie);
}

void TEventLogger::EcrireMessageAvertissement(StringView AMessage, uint32_t AMessageID, uint16_t ACategorie) {
  LogMessage(AMessage, EVENTLOG_WARNING_TYPE, AMessageID, ACategorie);
}

void TEventLogger::EcrireMessageInformation(StringView AMessage, uint32_t AMessageID, uint16_t ACategorie) {
  LogMessage(AMessage, EVENTLOG_INFORMATION_TYPE, AMessageID, ACategorie);
}

void TEventLogger::EcrireMessageSuccesSecurite(StringView AMessage, uint32_t AMessageID, uint16_t ACategorie) {
  LogMessage(AMessage, EVENTLOG_AUDIT_SUCCESS, AMessageID, ACategorie);
}

void TEventLogger::EcrireMessageEchecSecurite(StringView AMessage, uint32_t AMessageID, uint16_t ACategorie) {
  LogMessage(AMessage, EVENTLOG_AUDIT_FAILURE, AMessageID, ACategorie);
}

}  // namespace ql
