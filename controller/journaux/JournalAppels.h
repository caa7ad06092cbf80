// The ordered call log of the controller's stand-ins, which tests read. Each
// stand-in keeps its own; a test may also give several of them one shared
// log, where each entry is "<stand-in>.<call>", to see the order across them.
// A stand-in that tests steer has a setter and such a log on its concrete
// class. The logs of process-wide stand-ins (the delegation factory, the
// configurations' class-wide services) outlive a test: one that shares them
// gives them back with Partager(nullptr) in its tear-down.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ql {

class TJournalAppels {
 public:
  explicit TJournalAppels(std::string ANom) : FNom(std::move(ANom)) {}

  void Noter(std::string AAppel) {
    if (FPartage) FPartage->push_back(FNom + "." + AAppel);
    FAppels.push_back(std::move(AAppel));
  }
  // From now on each call is also noted in APartage.
  void Partager(std::shared_ptr<std::vector<std::string>> APartage) { FPartage = std::move(APartage); }
  const std::vector<std::string>& Appels() const { return FAppels; }

 private:
  std::string FNom;
  std::vector<std::string> FAppels;
  std::shared_ptr<std::vector<std::string>> FPartage;
};

}  // namespace ql
