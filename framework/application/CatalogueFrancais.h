// The French catalogue of a program, generated from its resource-string
// declarations when it is built: the language module the start-up check
// needs on a fresh install, with its ".lng" description.
#pragma once

#include <string>
#include <vector>

#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"

namespace ql {

class TCatalogueMO;

// The PO text (UTF-8) of every declared string: its identifier as message
// context, its key, its French text; the header names the language "fr" and
// the version AVersion (the program's, which the module check compares).
std::string PoCatalogueFrancais(const TypeVersion& AVersion);

// The ".lng" description of a module file ANomFichierMo holding French alone.
std::string LngCatalogueFrancais(StringView ANomFichierMo);

// The declared keys the catalogue lacks (the build check: none may lack).
std::vector<std::string> ClesAbsentesDuCatalogue(const TCatalogueMO& ACatalogue);

}  // namespace ql
