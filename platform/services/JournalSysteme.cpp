#include "platform/services/JournalSysteme.h"

#include <sys/stat.h>
#include <sys/uio.h>
#include <systemd/sd-journal.h>

#include <mutex>

namespace ql::platform {

namespace {

// Where journald listens for native entries.
constexpr char kSocketJournald[] = "/run/systemd/journal/socket";

class CanalJournald final : public CanalJournal {
 public:
  bool Envoyer(const EntreeJournal& AEntree) override {
    // Each field is one "NAME=value" block; sd_journal_sendv copes with line
    // breaks and any byte in values.
    std::vector<std::string> champs;
    champs.reserve(3 + AEntree.Champs.size());
    champs.push_back("MESSAGE=" + AEntree.Message);
    champs.push_back("PRIORITY=" + std::to_string(static_cast<int>(AEntree.Priorite)));
    champs.push_back("SYSLOG_IDENTIFIER=" + AEntree.Identifiant);
    for (const auto& [nom, valeur] : AEntree.Champs) champs.push_back(nom + "=" + valeur);

    std::vector<iovec> blocs(champs.size());
    for (size_t i = 0; i < champs.size(); ++i) blocs[i] = iovec{champs[i].data(), champs[i].size()};
    return sd_journal_sendv(blocs.data(), static_cast<int>(blocs.size())) >= 0;
  }
};

class FabriqueJournaldImpl final : public FabriqueJournal {
 public:
  std::unique_ptr<CanalJournal> Ouvrir(const std::string&) override {
    // Without journald's socket every entry would be lost: report the journal
    // as unreachable so that the caller tries again later.
    struct stat etat;
    if (stat(kSocketJournald, &etat) != 0 || !S_ISSOCK(etat.st_mode)) return nullptr;
    return std::make_unique<CanalJournald>();
  }
};

std::mutex& SectionFabrique() {
  static std::mutex section;
  return section;
}

std::shared_ptr<FabriqueJournal>& FabriqueInstallee() {
  static std::shared_ptr<FabriqueJournal> fabrique;
  return fabrique;
}

}  // namespace

std::shared_ptr<FabriqueJournal> FabriqueJournald() {
  static const std::shared_ptr<FabriqueJournal> fabrique = std::make_shared<FabriqueJournaldImpl>();
  return fabrique;
}

std::shared_ptr<FabriqueJournal> FabriqueJournalCourante() {
  {
    std::lock_guard verrou(SectionFabrique());
    if (FabriqueInstallee()) return FabriqueInstallee();
  }
  return FabriqueJournald();
}

std::shared_ptr<FabriqueJournal> RemplacerFabriqueJournal(std::shared_ptr<FabriqueJournal> AFabrique) {
  std::shared_ptr<FabriqueJournal> precedente;
  {
    std::lock_guard verrou(SectionFabrique());
    precedente = std::exchange(FabriqueInstallee(), std::move(AFabrique));
  }
  return precedente ? precedente : FabriqueJournald();
}

}  // namespace ql::platform
