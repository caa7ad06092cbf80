// The records of the machine-wide list of administrable servers
// (TPersistanceInfosServeursAdministres): the servers that registered
// themselves, and the installed versions of executables.
#pragma once

#include <vector>

#include "framework/application/Type_PaysDistribution.h"
#include "framework/application/Type_Plateforme.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"

namespace ql {

// A registered server; IdentifiantServiceWindows is the key of its entry.
// A platform or country name the list's reader does not know reads as a
// value outside its enumeration.
struct TypeInfosServeurAdministre {
  String NomTubeNomme;
  String Nom;
  String Descriptif;
  String IdentifiantServiceWindows;
  String CheminCompletExe;
  TypeVersion Version;
  TypePlateforme Plateforme = win64;
  TypePaysDistribution PaysDistribution = FRANCE;
  String GUID;
};

// The installed version of one executable.
struct TypeInfosExecutable {
  String CheminCompletExe;
  TypeVersion Version;
  TypePlateforme Plateforme = win64;
  TypePaysDistribution PaysDistribution = FRANCE;
};

struct TypeInfosServeurs {
  std::vector<TypeInfosExecutable> InfosExecutables;
  std::vector<TypeInfosServeurAdministre> InfosServeursSignales;
};

}  // namespace ql
