// The exchange form of dynamic option sets between the console and a
// server: a document whose root "root" holds one "optionsdyn" per set, in
// order, with the set's name in "nom" and its values tree as property
// elements (TSauvegardeurXML's form).
#pragma once

#include <span>

#include "framework/base/Chaine.h"
#include "framework/options/OptionsWrapper.h"

namespace ql {

inline constexpr char16_t kRacineFluxOptionsDynamiques[] = u"root";
inline constexpr char16_t kNoeudOptionsDynamiques[] = u"optionsdyn";
inline constexpr char16_t kAttributNomOptionsDynamiques[] = u"nom";

// The document of AOptions as the DOM writes it. Each set first rebuilds its
// trees: with ARafraichir from its live options, defaults and descriptions
// included (Reinitialiser); without, the live options receive the values of
// its trees (RelierOptions), which are then written as they stand.
String GenererFluxXMLOptions(std::span<TOptionsWrapper* const> AOptions, bool ARafraichir);

}  // namespace ql
