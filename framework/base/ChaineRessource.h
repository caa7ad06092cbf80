// Resource strings: the system's French user-visible texts.
//
// Each unit declares its texts once, under the key <Unit>_RS_<Name>, with
// QL_RESOURCESTRING, and reads them through ChargerChaineRessource at the time
// of use, so that a language module installed later replaces them.
#pragma once

#include "framework/base/Chaine.h"

namespace ql {

struct TResourceString {
  const char* Cle;          // "<Unit>_RS_<Name>", the key of the catalogues
  const char16_t* Texte;    // the built-in French text
};

// Declares a resource string named after its own key.
#define QL_RESOURCESTRING(ACle, ATexte) \
  inline constexpr ::ql::TResourceString ACle{#ACle, ATexte};

// What a language module offers: the translated text of a key, when it has one.
class ITraducteurRessources {
 public:
  virtual ~ITraducteurRessources() = default;
  virtual bool Traduire(const char* ACle, String& ATexte) const = 0;
};

// The text of a resource string: the installed translation, else the built-in
// French text.
String ChargerChaineRessource(const TResourceString& ARessource);

// Installs the translations used from now on (nullptr: built-in texts). The
// caller keeps the translator alive while it is installed; installing happens
// on the main thread before other threads read resource strings.
void InstallerTraducteurRessources(const ITraducteurRessources* ATraducteur);

}  // namespace ql
