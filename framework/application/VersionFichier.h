// The version of a file. Our programs carry theirs in an ELF note written at
// build time (cmake/QlNoteVersion.cmake); language modules are gettext
// catalogues, whose version is the one their header states in
// "Project-Id-Version".
#pragma once

#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"

namespace ql {

class TCatalogueMO;

// The version in ACatalogue's "Project-Id-Version" header field: its last
// word, one to four decimal numbers joined by "." ("Quorlane 3.2.0.17" or
// "3.2.0.17"), each within 32 bits. Empty when the field is absent or not of
// that form.
TypeVersion VersionCatalogue(const TCatalogueMO& ACatalogue);

// The version of the file AChemin: the four numbers of a program's version
// note, else the version of a catalogue as VersionCatalogue reads it; empty
// for a file that is neither (a program without the note included). A file
// that cannot be read raises the system-error exception.
TypeVersion VersionDuFichier(const String& AChemin);

}  // namespace ql
