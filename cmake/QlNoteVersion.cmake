# ql_note_version(<target> <version>): writes the four-number version
# ("3.2.0.17"; missing numbers are 0) into the executable <target> as an ELF
# note of ours (name "Quorlane", type 1, four 32-bit numbers), which
# VersionFichier (framework/application/VersionFichier.h) reads back, and
# defines the same numbers as platform::kVersionProgramme
# (platform/systeme/NoteVersionElf.h), for the program to pass to
# DefinirVersionExecutable. Each program's target calls it with the version
# the build passes. The target keeps the version in its property QL_VERSION
# (its French catalogue carries it: cmake/QlCatalogueFrancais.cmake).
function(ql_note_version cible version)
  string(REPLACE "." ";" numeros "${version}")
  list(LENGTH numeros nombre)
  if(nombre GREATER 4 OR nombre EQUAL 0)
    message(FATAL_ERROR "ql_note_version(${cible}): \"${version}\" is not a version of one to four numbers")
  endif()
  foreach(numero IN LISTS numeros)
    if(NOT numero MATCHES "^[0-9]+$" OR numero GREATER 4294967295)
      message(FATAL_ERROR "ql_note_version(${cible}): \"${version}\" is not a version of one to four numbers")
    endif()
  endforeach()
  while(nombre LESS 4)
    list(APPEND numeros 0)
    math(EXPR nombre "${nombre} + 1")
  endwhile()
  set_property(TARGET ${cible} PROPERTY QL_VERSION "${version}")
  list(JOIN numeros "u, " liste)
  list(JOIN numeros ", " liste_asm)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${cible}_note_version.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT [=[
// Written by ql_note_version (cmake/QlNoteVersion.cmake): the version note of
// the program, read by VersionFichier.
#include <cstdint>

// Written in assembly, so that no compiler option (AddressSanitizer's red
// zones and alignment of globals) changes the note's bytes: readelf and
// VersionFichier read exactly the note and nothing after it.
asm(".pushsection .note.quorlane.version,\"a\",@note\n"
    ".balign 4\n"
    ".long 9, 16, 1\n"
    ".asciz \"Quorlane\"\n"
    ".balign 4\n"
    ".long @liste_asm@\n"
    ".popsection\n");

namespace ql::platform {
extern const uint32_t kVersionProgramme[4];
const uint32_t kVersionProgramme[4] = {@liste@u};
}  // namespace ql::platform
]=] @ONLY)
  target_sources(${cible} PRIVATE ${source})
  # Alone: the note must not share a unit with the program's own sources.
  set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
