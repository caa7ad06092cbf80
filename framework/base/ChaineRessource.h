// Resource strings: the system's French user-visible texts.
//
// Each unit declares its texts once, under the key <Unit>_RS_<Name>, with
// QL_RESOURCESTRING, and reads them through ChargerChaineRessource at the time
// of use, so that a language module installed later replaces them. Shared
// texts are in framework/base/TextesBibliotheque.h. The programs' French
// catalogue is generated from these declarations at build time
// (cmake/QlCatalogueFrancais.cmake), and a string whose text is empty fails
// the build, since it would have no entry in the catalogue.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

struct TResourceString {
  const char* Cle;          // "<Unit>_RS_<Name>", the key of the catalogues
  const char16_t* Texte;    // the built-in French text
};

// Declares a resource string named after its own key, and registers it with
// its identifier when the program initialises (the program's resource-string
// map, which the translation dictionary reads).
#define QL_RESOURCESTRING(ACle, ATexte)                         \
  inline constexpr ::ql::TResourceString ACle{#ACle, ATexte}; \
  inline const uint32_t ACle##_IdRessource = ::ql::EnregistrerChaineRessource(ACle);

// One declared resource string: its key, its five-digit identifier and its
// built-in French text.
struct TChaineRessourceDeclaree {
  const char* Cle;
  uint32_t IdRessource;
  const char16_t* Texte;
};

// The identifiers of the declared strings: five decimal digits.
inline constexpr uint32_t kIdRessourceMin = 10000;
inline constexpr uint32_t kIdRessourceMax = 99999;

// Registers a declared string (QL_RESOURCESTRING does it) and gives its
// identifier: a hash of the key folded into the five-digit range, the next
// free one when another key already holds it. The same key registered again
// keeps its identifier. Thread-safe.
uint32_t EnregistrerChaineRessource(const TResourceString& ARessource);

// Every registered string, in registration order.
std::vector<TChaineRessourceDeclaree> ChainesRessourceDeclarees();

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
