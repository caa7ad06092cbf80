// Test helper of the two-process tests whose parent serves: the parent's
// main loop must run while its child works, so the child's lines
// (tests/commun/RoleEnfant.h) are read on a thread of their own and the
// parent waits for the next one while it pumps its loop. The wait ends on
// the child's end too (its output closed), so that a child failing before
// it speaks never leaves its parent waiting.
//
//   test::TLignesRoleEnfant enfant(test::LancerRoleEnfant("Suite.DISABLED_Role"));
//   const auto ligne = enfant.Ligne([&](const auto& APret) { return serveur.Pomper(APret, 60); });
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "tests/commun/RoleEnfant.h"

namespace ql::test {

class TLignesRoleEnfant {
 public:
  explicit TLignesRoleEnfant(std::unique_ptr<platform::TProcessusEnfant> AEnfant)
      : FEnfant(std::move(AEnfant)), FLecteur([this] { Lire(); }) {}
  // Ends the child when it still runs, then its reader.
  ~TLignesRoleEnfant() {
    FEnfant->Tuer();
    FLecteur.join();
  }
  TLignesRoleEnfant(const TLignesRoleEnfant&) = delete;
  TLignesRoleEnfant& operator=(const TLignesRoleEnfant&) = delete;

  // The child's next line, waiting with APomper (which runs the loop until
  // the condition it is given holds, or gives up); nothing once the child's
  // output is closed or when APomper gave up.
  template <class FPomper>
  std::optional<std::string> Ligne(FPomper&& APomper) {
    static_cast<void>(std::forward<FPomper>(APomper)(std::function<bool()>([this] { return Pret(); })));
    const std::lock_guard<std::mutex> verrou(FVerrou);
    if (FLignes.empty()) return std::nullopt;
    std::string ligne = std::move(FLignes.front());
    FLignes.pop_front();
    return ligne;
  }
  // Whether a line waits or the child's output is closed.
  bool Pret() {
    const std::lock_guard<std::mutex> verrou(FVerrou);
    return !FLignes.empty() || FFin;
  }
  // Writes ALigne and an end of line to the child's standard input; false
  // when the child no longer reads it.
  bool Ecrire(const std::string& ALigne) { return FEnfant->EcrireEntree(ALigne + "\n"); }
  // Ends the child at once (SIGKILL) and waits for it; its reader sees the
  // end of its output.
  void Tuer() { FEnfant->Tuer(); }
  // Waits for the child's end: its status, or 128 + the signal that ended it.
  int Attendre() { return FEnfant->Attendre(); }

 private:
  void Lire() {
    while (std::optional<std::string> ligne = LigneRoleEnfant(*FEnfant)) {
      const std::lock_guard<std::mutex> verrou(FVerrou);
      FLignes.push_back(std::move(*ligne));
    }
    const std::lock_guard<std::mutex> verrou(FVerrou);
    FFin = true;
  }

  std::unique_ptr<platform::TProcessusEnfant> FEnfant;
  std::mutex FVerrou;
  std::deque<std::string> FLignes;
  bool FFin = false;
  // Last: it starts once the rest is made.
  std::thread FLecteur;
};

}  // namespace ql::test
