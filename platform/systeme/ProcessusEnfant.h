// A child process started from a program file, with its standard input and
// output joined to the parent by pipes. Lets a program run copies of itself
// (instance limits, locks held across processes) and follow what they say.
//
// The child leads a process group of its own, where whatever it starts stays
// unless it leaves it (a wrapper's command, a shell's jobs): the group is
// ended with the child, so that nothing it started outlives it. EcrireEntree
// drives interactive tools (openssl s_client); tests run their python3
// readers as ("/usr/bin/env", {"env", "python3", script, ...}).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ql::platform {

class TProcessusEnfant {
 public:
  // Starts AProgramme with AArguments (the first is the child's argv[0]);
  // the child inherits the environment. Raises ErreurPlateforme
  // ("CreateProcess") when the pipes or the process cannot be made; a
  // program that cannot be run makes the child exit with status 127, the
  // reason kept in ErreurLancement. With
  // AJoindreErreurs the child's standard error goes to the same pipe as its
  // output (to read a tool's refusals), else it is the parent's.
  TProcessusEnfant(const std::string& AProgramme, const std::vector<std::string>& AArguments,
                   bool AJoindreErreurs = false);
  // Closes the child's input, kills it when still running (Tuer), and waits
  // for it.
  ~TProcessusEnfant();
  TProcessusEnfant(const TProcessusEnfant&) = delete;
  TProcessusEnfant& operator=(const TProcessusEnfant&) = delete;

  // The next line the child writes on its standard output, without its end
  // of line; nothing once the output is closed.
  std::optional<std::string> LireLigne();
  // Writes AOctets to the child's standard input; false when the child no
  // longer reads it.
  bool EcrireEntree(const std::string& AOctets);
  // Closes the child's standard input: it reads the end of its input.
  void FermerEntree();
  // Ends the child and its process group at once (SIGKILL) and waits for it.
  void Tuer();
  // Waits for the child to end, then ends what it left running in its
  // process group (SIGKILL): the child's exit status, or 128 + the signal
  // number that ended it. Later calls answer the same.
  int Attendre();
  // Waits at most ADelaiMs milliseconds for the child to end, reading and
  // dropping what it writes meanwhile (so that a full pipe never holds it):
  // then as Attendre. Nothing when it still runs at the time-out (it is left
  // running: Tuer ends it with its group).
  std::optional<int> AttendreAuPlus(int64_t ADelaiMs);
  // The system's error code when the program could not be run (the child
  // then exits with 127); 0 when it was.
  int ErreurLancement() const { return FErreurLancement; }

  int Identifiant() const { return FIdentifiant; }

 private:
  int FIdentifiant = -1;
  int FEntree = -1;  // the write end of the child's input
  int FSortie = -1;  // the read end of the child's output
  std::string FTampon;
  std::optional<int> FStatut;
  int FErreurLancement = 0;
};

}  // namespace ql::platform
