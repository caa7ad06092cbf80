// Launch from a remote drive. A program started from a network share may run
// again from a local copy; the copy's command line holds the switch
// "CopieLocale" and, after the switch "ExeOriginal", the path of the
// executable on the share. This unit tells, once per process, whether the
// running executable lies on a remote drive, whether the process is such a
// local copy, and what the first launch's command line was. (Relaunching is
// done elsewhere.)
#pragma once

#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

// The switches of a remote launch.
inline constexpr char16_t kSwitchDebugSimulerDistant[] = u"DebugSimulerDistant";  // act as if remote
inline constexpr char16_t kSwitchCopieLocale[] = u"CopieLocale";  // this process is the local copy
inline constexpr char16_t kSwitchExeOriginal[] = u"ExeOriginal";  // followed by the remote executable
inline constexpr char16_t kSwitchContexte[] = u"Contexte";        // followed by the copy's context

class TLancementADistance : public TObject {
  QL_CLASSE(TLancementADistance, TObject)

 public:
  // Reads the process's command line and the drive of the main executable's
  // folder.
  TLancementADistance();

  // The running executable's folder is on a remote drive (or the switch
  // "DebugSimulerDistant" is given).
  bool EstLanceSurDisqueDistant() const { return FEstLanceSurDisqueDistant; }
  // This process is the local copy started for a remote launch.
  bool EstInitialementLanceSurDisqueDistant() const { return FEstInitialementLanceSurDisqueDistant; }
  // The path of the executable on the remote drive; empty when not given.
  const String& ExeOriginalDistant() const { return FExeOriginalDistant; }

  // The first launch's command line as one text, for display and traces: the
  // remote executable, then the parameters without those of the local copy
  // ("CopieLocale"; "ExeOriginal" and "Contexte" with their values), each
  // followed by one blank. Parameters are joined as they are, so one holding
  // a blank cannot be told from two: to start a program, use
  // ParametresLigneDeCommandeOriginale.
  String LigneDeCommandeOriginale() const;
  // The same, as a list: the remote executable, then the parameters kept.
  std::vector<String> ParametresLigneDeCommandeOriginale() const;

 private:
  bool FEstLanceSurDisqueDistant;
  bool FEstInitialementLanceSurDisqueDistant;
  String FExeOriginalDistant;
};

// The process-wide instance, created at first use and freed at the early
// finalisation. Callable from any thread.
class TSingletonLancementADistance : public TClasseFinalisable {
 public:
  static TLancementADistance& GetLancementADistance();
  static bool EstLanceSurDisqueDistant();
  static bool EstInitialementLanceSurDisqueDistant();
  static String ExeOriginalDistant();
  static String LigneDeCommandeOriginale();

  static void Finaliser();

 private:
  static inline std::unique_ptr<TLancementADistance> FLancementADistance;
};

}  // namespace ql
