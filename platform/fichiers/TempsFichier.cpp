/*
 * Shifts seconds between the 1970 and 1601 epochs and scales the fraction between nanoseconds and
 * 100 ns units, to read a file date and to stamp one.
 */
#include "platform/fichiers/TempsFichier.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kSecondesAvantEpoqueUnix = 11644473600;

}  // namespace

uint64_t FileTimeDe(const std::timespec& ATemps) {
  const int64_t secondes = static_cast<int64_t>(ATemps.tv_sec) + kSecondesAvantEpoqueUnix;
  if (secondes < 0) return 0;
  // tv_sec 0 with tv_nsec 250 gives 116444736000000002: the division drops what is under 100 ns.
  return static_cast<uint64_t>(secondes) * 10000000u + static_cast<uint64_t>(ATemps.tv_nsec) / 100u;
}

void ChangerDateDerniereEcriture(const std::string& AChemin, uint64_t AFileTime) {
  struct timespec temps[2] {};
  temps[0].tv_nsec = UTIME_OMIT;
  // Signed, so a date before 1970 gives negative seconds.
  const int64_t secondes = static_cast<int64_t>(AFileTime / 10000000u) - kSecondesAvantEpoqueUnix;
  temps[1].tv_sec = static_cast<time_t>(secondes);
  temps[1].tv_nsec = static_cast<long>(AFileTime % 10000000u) * 100;
  if (::utimensat(AT_FDCWD, AChemin.c_str(), temps, 0) != 0)
    throw ErreurPlateforme("SetFileTime", CodeDepuisErrno(errno));
}

}  // namespace ql::platform
