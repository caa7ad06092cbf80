// Rights on the controller's data files and folders, and the conversions of
// the permission editor between SDDL text and the descriptor it edits.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "platform/reseau/Sddl.h"

namespace ql {

// Keeps a data file or folder to the service's user: owned by it, mode 0700
// for a folder and 0600 for a file. Without AForcer a path that is so
// already is left untouched; AForcer writes owner and mode again. Answers 0,
// or the error code of the failure.
int32_t AccorderControleTotalUtilisateurs(const String& AChemin, bool AForcer);

// The descriptor of a SDDL text for the permission editor: 0, or the error
// code when the text is refused (ADescripteur untouched).
int32_t SddlEnDescripteur(const String& ASddl, platform::TDescripteurSddl& ADescripteur);
// The SDDL text of the descriptor the permission editor gives back.
String DescripteurEnSddl(const platform::TDescripteurSddl& ADescripteur);

}  // namespace ql
