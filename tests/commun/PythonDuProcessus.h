// Test helper: a python peer that serves the whole test process, one
// request a line, so that it imports its modules once (a run per request
// cost each test that import again). Started at the first request and
// again when it ended; only the process that started it ends it, at that
// process's exit (a forked child leaves its parent's alone and starts its
// own).
//
//   static test::TPythonDuProcessus pair({"python3", script, "--lignes"});
//   const std::optional<std::string> reponse = pair.Demander(requete + "\n");
//   const test::TSortiePython sortie = pair.Executer({"lire", chemin});  // a peer of JSON lines
#pragma once

#include <unistd.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/JsonDeTest.h"

namespace ql::test {

// What a run of a peer's script would have given: its exit status and what
// it printed.
struct TSortiePython {
  int Statut = -1;
  std::string Sortie;
};

class TPythonDuProcessus {
 public:
  // AArguments: the command line, "python3" first (run as /usr/bin/python3).
  explicit TPythonDuProcessus(std::vector<std::string> AArguments) : FArguments(std::move(AArguments)) {}
  ~TPythonDuProcessus() {
    if (FProprietaire != ::getpid()) static_cast<void>(FProcessus.release());
  }
  TPythonDuProcessus(const TPythonDuProcessus&) = delete;
  TPythonDuProcessus& operator=(const TPythonDuProcessus&) = delete;

  // The line the peer answers to ALigne (its end of line included); nothing
  // when it does not answer, started again once.
  std::optional<std::string> Demander(const std::string& ALigne) {
    const std::lock_guard garde(FVerrou);
    for (int essai = 0; essai < 2; ++essai) {
      if (!FProcessus || FProprietaire != ::getpid()) {
        if (FProprietaire != ::getpid()) static_cast<void>(FProcessus.release());
        FProprietaire = ::getpid();
        FProcessus = std::make_unique<platform::TProcessusEnfant>("/usr/bin/python3", FArguments);
      }
      std::optional<std::string> reponse;
      if (FProcessus->EcrireEntree(ALigne)) reponse = FProcessus->LireLigne();
      if (reponse) return reponse;
      FProcessus.reset();
    }
    return std::nullopt;
  }
  // For a peer that takes a run's arguments as a JSON list, one a line, and
  // answers {"statut": ..., "sortie": ...} (commandes_par_ligne.servir_json
  // in tests/fixtures): what that run would have given; status -1, saying
  // so, when the peer does not answer.
  [[nodiscard]] TSortiePython Executer(const std::vector<std::string>& AArguments) {
    const std::optional<std::string> ligne = Demander(nlohmann::json(AArguments).dump() + "\n");
    const nlohmann::json reponse = LireJsonSansExceptions(ligne.value_or(""));
    if (!reponse.is_object() || !reponse.contains("statut") || !reponse["statut"].is_number_integer() ||
        !reponse.contains("sortie") || !reponse["sortie"].is_string())
      return {-1, FArguments.at(1) + " does not answer: " + ligne.value_or("")};
    return {reponse["statut"].get<int>(), reponse["sortie"].get<std::string>()};
  }

 private:
  const std::vector<std::string> FArguments;
  std::mutex FVerrou;
  std::unique_ptr<platform::TProcessusEnfant> FProcessus;
  pid_t FProprietaire = ::getpid();
};

}  // namespace ql::test
