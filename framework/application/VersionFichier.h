// The version of a file and of the running program. Our programs carry
// theirs in an ELF note written at build time (cmake/QlNoteVersion.cmake);
// language modules are gettext catalogues, whose version is the one their
// header states in "Project-Id-Version".
#pragma once

#include <array>
#include <cstdint>

#include "framework/application/Type_Plateforme.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

class TCatalogueMO;

QL_RESOURCESTRING(VersionFichier_RS_LectureImpossible_SSD,
                  u"Impossible de lire les informations de version du fichier %s\r\n%s (%d)")

// The fixed version block of a file: its four numbers, major first (32 bits
// each, where the fixed file information of other systems has 16).
struct TInfosVersionFixe {
  std::array<uint32_t, 4> Numeros{};
};

// The version in ACatalogue's "Project-Id-Version" header field: its last
// word, one to four decimal numbers joined by "." ("Quorlane 3.2.0.17" or
// "3.2.0.17"), each within 32 bits. Empty when the field is absent or not of
// that form.
TypeVersion VersionCatalogue(const TCatalogueMO& ACatalogue);

// Reads AChemin's fixed version block: a program's version note, else a
// catalogue's header version (padded with zeros). Answers true; raises an
// Exception (VersionFichier_RS_LectureImpossible_SSD: the path, the system's
// text and the code) when the file cannot be read or holds no version
// (ERROR_RESOURCE_TYPE_NOT_FOUND).
bool LireInfosVersionFichier(const String& AChemin, TInfosVersionFixe& AInfos);

// AChemin's version: its fixed block's numbers without the trailing zeros.
// Raises as LireInfosVersionFichier.
TypeVersion VersionFichier(const String& AChemin);

// The running program's version, read from its own file once per process
// (empty when the program carries no version); DefinirVersionExecutable
// replaces it (the program passes the version its build stamped,
// platform::kVersionProgramme; tests pass theirs).
TypeVersion VersionExecutable();
void DefinirVersionExecutable(const TypeVersion& AVersion);

// The platform of the running program and of the update packages it takes:
// win64 for every 64-bit build (the value peers read; shown as "64bit").
TypePlateforme PlateformeExecutable();
TypePlateforme PlateformeMiseAJour();

}  // namespace ql
