// The version note of our programs: an ELF note (name "Quorlane", type
// kTypeNoteVersionElf, four 32-bit numbers) that cmake/QlNoteVersion.cmake
// writes into an executable at build time, and its reader.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace ql::platform {

inline constexpr char kNomNoteVersionElf[] = "Quorlane";
inline constexpr uint32_t kTypeNoteVersionElf = 1;

// The version of the running program, as its note carries it: defined only
// in the programs built with ql_note_version.
extern const uint32_t kVersionProgramme[4];

// The four numbers of AChemin's version note. Nothing for a file that is not
// a little-endian ELF file of 32 or 64 bits, or that carries no such note
// (the headers and notes are checked against the file's size before they are
// read). A file that cannot be opened or read raises ErreurPlateforme.
std::optional<std::array<uint32_t, 4>> LireNoteVersionElf(const std::string& AChemin);

}  // namespace ql::platform
