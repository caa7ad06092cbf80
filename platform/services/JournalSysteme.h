// The system journal (journald), where the programs leave the entries an
// administrator reads with journalctl. Entries go through a replaceable
// factory of channels: journald by default, a capturing fake in tests.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ql::platform {

// Syslog priorities, as journald's PRIORITY field takes them.
enum class PrioriteJournal : int {
  Urgence = 0,
  Alerte = 1,
  Critique = 2,
  Erreur = 3,
  Avertissement = 4,
  Notice = 5,
  Information = 6,
  Debogage = 7,
};

// One journal entry. Texts are UTF-8. Extra field names follow journald's
// rule (upper-case letters, digits and '_', not beginning with '_').
struct EntreeJournal {
  std::string Identifiant;  // SYSLOG_IDENTIFIER: the source of the entry
  PrioriteJournal Priorite = PrioriteJournal::Information;
  std::string Message;      // MESSAGE
  std::vector<std::pair<std::string, std::string>> Champs;  // further fields
};

// An open way to the journal for one source.
class CanalJournal {
 public:
  virtual ~CanalJournal() = default;
  // Writes one entry; false when the journal refused or could not take it.
  // Never raises.
  [[nodiscard]] virtual bool Envoyer(const EntreeJournal& AEntree) = 0;
};

// Opens channels to a journal.
class FabriqueJournal {
 public:
  virtual ~FabriqueJournal() = default;
  // A channel for the source ANomSource; nullptr when the journal cannot be
  // reached now (the caller may try again later). Never raises.
  virtual std::unique_ptr<CanalJournal> Ouvrir(const std::string& ANomSource) = 0;
};

// The journald factory: a channel opens when journald's socket is there, and
// each entry is one sd_journal_send.
std::shared_ptr<FabriqueJournal> FabriqueJournald();

// The process-wide factory in use: journald unless replaced.
std::shared_ptr<FabriqueJournal> FabriqueJournalCourante();

// Replaces the process-wide factory (tests); nullptr goes back to journald.
// Returns the factory that was in use. Channels already open keep theirs.
std::shared_ptr<FabriqueJournal> RemplacerFabriqueJournal(std::shared_ptr<FabriqueJournal> AFabrique);

}  // namespace ql::platform
