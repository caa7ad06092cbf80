// The launch mode that ends the other running copies of the program (an
// installer replacing the executable runs it first): every other process
// whose executable is the same file is asked to stop by the inter-process
// stop message, then ended by force when it has not stopped within 10 s.
// With the switch "RechercherUniquement" it only counts them. The exit status
// tells the result: 2 when copies were found in search-only mode, else 1;
// -500, -501, -502 when a phase failed (the process leaves with their low
// byte: 12, 11, 10).
#pragma once

#include <cstdint>

#include "framework/programme/ApplicationQuorlane.h"

namespace ql {

inline constexpr char16_t kParametreRechercherUniquement[] = u"RechercherUniquement";
inline constexpr uint32_t kDelaiArretApplicationSoeurMs = 10000;

inline constexpr int32_t kCodeSortieSoeursTrouvees = 2;
inline constexpr int32_t kCodeSortieFermetureSoeurs = 1;
inline constexpr int32_t kCodeSortieEchecInitialisationSoeurs = -500;
inline constexpr int32_t kCodeSortieEchecExecutionSoeurs = -501;
inline constexpr int32_t kCodeSortieEchecFinalisationSoeurs = -502;

class TApplicationFermetureApplicationSoeurs : public TApplicationQuorlane {
 public:
  explicit TApplicationFermetureApplicationSoeurs(TDictionnaireExtensions* ADictionnaire = nullptr);

  // The number of other running processes whose executable is
  // ACheminCompletApplication (compared exactly: paths keep their case
  // here). Unless AChercherSeulement, each is sent the stop message named
  // after that path and, when still running after ADelaiArretMs, killed.
  // Processes that cannot be read are not counted.
  static uint32_t TerminerApplicationsSoeurs(const String& ACheminCompletApplication, bool AChercherSeulement,
                                             uint32_t ADelaiArretMs = kDelaiArretApplicationSoeurMs);

 protected:
  void Initialiser() override;
  void Executer() override;
  void SurErreurInitialisation(const String& AClasse, const String& AMessage) override;
  void SurErreurExecution(const String& AClasse, const String& AMessage) override;
  void SurErreurFinalisation(const String& AClasse, const String& AMessage) override;

 private:
  String FCheminCompletApplication;
  bool FChercherSeulement = false;
};

}  // namespace ql
