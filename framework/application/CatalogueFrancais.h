// The French catalogue of a program, generated from its resource-string
// declarations when it is built: the language module the start-up check
// needs on a fresh install, with its ".lng" description.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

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

// The declared keys whose text, read from the catalogue through the
// translation dictionary as the program reads it, is not their built-in text
// (the build check: none may differ). The dictionary trims the ends of every
// text it loads and makes its line breaks CR LF, so a text beginning or ending
// with a blank, or holding a bare line feed, would read otherwise in the
// program than built in: such a text takes its value into its pattern.
std::vector<std::string> ClesAltereesParLeDictionnaire(const std::shared_ptr<const TCatalogueMO>& ACatalogue);
// The same over the declarations ADeclarees.
std::vector<std::string> ClesAltereesParLeDictionnaire(const std::shared_ptr<const TCatalogueMO>& ACatalogue,
                                                       const std::vector<TChaineRessourceDeclaree>& ADeclarees);

}  // namespace ql
