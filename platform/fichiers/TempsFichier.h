// File times: the 100 ns intervals since 1601-01-01 00:00 UTC that file dates
// are given in, from and to the system's own times.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace ql::platform {

// The file time of a time since the Unix epoch (as stat gives it). Times
// before 1970 count back from the epoch; those before 1601 give 0.
uint64_t FileTimeDe(const std::timespec& ATemps);

// Sets the last-write time of the file at AChemin (links followed) to a file
// time; its last-access time is left as it is. Raises
// ErreurPlateforme("SetFileTime").
void ChangerDateDerniereEcriture(const std::string& AChemin, uint64_t AFileTime);

}  // namespace ql::platform
