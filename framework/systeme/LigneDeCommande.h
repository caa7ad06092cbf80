// The process's command line: its parameters and switches.
//
// Parameters count up to the first one equal to "--"; everything from "--" on
// is invisible here. A switch is "-" or "/" immediately followed by its name,
// compared exactly (case included); its value is the parameter that follows.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

class TLigneDeCommande : public TClasseNonInstanciable {
 public:
  // The number of parameters before the first "--", the program (position 0)
  // not counted.
  static int32_t ParamCount();
  // The parameter at APosition (0: the program path); empty beyond
  // ParamCount or below 0.
  static String ParamStr(int32_t APosition);
  // True when the parameter at APosition is the switch ANom.
  static bool IemeParametreEst(int32_t APosition, StringView ANom);
  // True when the switch ANom is at some position from 0 to ParamCount.
  static bool ParametrePresent(StringView ANom);
  // True when the switch ANom is present; AValeur is then the parameter that
  // follows its first occurrence (empty when it is the last), else empty.
  static bool ValeurParam(StringView ANom, String& AValeur);
};

// For tests: while it lives, TLigneDeCommande reads AParametres (the program
// path first) instead of the process's parameters. Main thread only
// (checked in the builds with checks), one at a time.
class TSimulationLigneDeCommande {
 public:
  explicit TSimulationLigneDeCommande(std::vector<String> AParametres);
  ~TSimulationLigneDeCommande();
  TSimulationLigneDeCommande(const TSimulationLigneDeCommande&) = delete;
  TSimulationLigneDeCommande& operator=(const TSimulationLigneDeCommande&) = delete;

 private:
  std::vector<String> FParametres;
  const std::vector<String>* FPrecedents;
};

}  // namespace ql
