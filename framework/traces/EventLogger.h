// Writing entries to the system journal under a source named after the
// executable and the release year (the Windows event log of the programs;
// here journald, through platform/services/JournalSysteme.h).
//
// Logging never fails: when the journal cannot be reached the entry is
// dropped and the journal is tried again at the next one.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"

namespace ql {

namespace platform {
class CanalJournal;
}

// Event types, with the values of the Windows event log.
inline constexpr uint16_t EVENTLOG_SUCCESS = 0x0000;
inline constexpr uint16_t EVENTLOG_ERROR_TYPE = 0x0001;
inline constexpr uint16_t EVENTLOG_WARNING_TYPE = 0x0002;
inline constexpr uint16_t EVENTLOG_INFORMATION_TYPE = 0x0004;
inline constexpr uint16_t EVENTLOG_AUDIT_SUCCESS = 0x0008;
inline constexpr uint16_t EVENTLOG_AUDIT_FAILURE = 0x0010;

// Names of the journal fields of ours that carry what journald has no field for.
inline constexpr char kChampJournalIdMessage[] = "QL_ID_MESSAGE";
inline constexpr char kChampJournalCategorie[] = "QL_CATEGORIE";
inline constexpr char kChampJournalTypeEvenement[] = "QL_TYPE_EVENEMENT";

class TEventLogger : public TObject {
  QL_CLASSE(TEventLogger, TObject)

 public:
  // The source is the executable's file name without folder and extension, a
  // space, then AMillesime ("castellan 2024"). Nothing is opened yet.
  TEventLogger(StringView ANomExecutable, StringView AMillesime);
  // Closes the journal channel when it was opened.
  ~TEventLogger() override;

  TEventLogger(const TEventLogger&) = delete;
  TEventLogger& operator=(const TEventLogger&) = delete;

  // Writes one entry of the given type (EVENTLOG_...), event identifier and
  // category. Opens the journal on first use; when it cannot be opened, or
  // refuses the entry, nothing is written and the journal is opened again at
  // the next entry. Never raises; may be called from any thread.
  void LogMessage(StringView AMessage, uint16_t AEventType, uint32_t AMessageID, uint16_t ACategorie);

  void EcrireMessageErreur(StringView AMessage, uint32_t AMessageID = 0, uint16_t ACategorie = 0);
  void EcrireMessageAvertissement(StringView AMessage, uint32_t AMessageID = 0, uint16_t ACategorie = 0);
  void EcrireMessageInformation(StringView AMessage, uint32_t AMessageID = 0, uint16_t ACategorie = 0);
  void EcrireMessageSuccesSecurite(StringView AMessage, uint32_t AMessageID = 0, uint16_t ACategorie = 0);
  void EcrireMessageEchecSecurite(StringView AMessage, uint32_t AMessageID = 0, uint16_t ACategorie = 0);

  // "castellan 2024".
  const String& NomSource() const { return FNomSource; }

 private:
  const String FNomSource;
  // The open channel to the journal; nil until the first entry, and again
  // after a failure.
  std::unique_ptr<platform::CanalJournal> FHandleMessage;
  std::mutex FSection;
};

}  // namespace ql
