// The proleptic Gregorian calendar as day counts: what the time bases and
// the date-time texts convert through.
#pragma once

#include <cstdint>

namespace ql {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar
// (Howard Hinnant's days_from_civil).
constexpr int64_t JoursDepuisCivil(int64_t AAnnee, unsigned AMois, unsigned AJour) {
  AAnnee -= AMois <= 2;
  const int64_t ere = (AAnnee >= 0 ? AAnnee : AAnnee - 399) / 400;
  const auto anneeDeLEre = static_cast<unsigned>(AAnnee - ere * 400);
  const unsigned jourDeLAnnee = (153 * (AMois > 2 ? AMois - 3 : AMois + 9) + 2) / 5 + AJour - 1;
  const unsigned jourDeLEre = anneeDeLEre * 365 + anneeDeLEre / 4 - anneeDeLEre / 100 + jourDeLAnnee;
  return ere * 146097 + static_cast<int64_t>(jourDeLEre) - 719468;
}

struct TDateCivile {
  int64_t Annee;
  unsigned Mois;
  unsigned Jour;
};

// The inverse of JoursDepuisCivil.
constexpr TDateCivile CivilDepuisJours(int64_t AJours) {
  AJours += 719468;
  const int64_t ere = (AJours >= 0 ? AJours : AJours - 146096) / 146097;
  const auto jourDeLEre = static_cast<unsigned>(AJours - ere * 146097);
  const unsigned anneeDeLEre = (jourDeLEre - jourDeLEre / 1460 + jourDeLEre / 36524 - jourDeLEre / 146096) / 365;
  const unsigned jourDeLAnnee = jourDeLEre - (365 * anneeDeLEre + anneeDeLEre / 4 - anneeDeLEre / 100);
  const unsigned moisDecale = (5 * jourDeLAnnee + 2) / 153;
  const unsigned jour = jourDeLAnnee - (153 * moisDecale + 2) / 5 + 1;
  const unsigned mois = moisDecale < 10 ? moisDecale + 3 : moisDecale - 9;
  return {static_cast<int64_t>(anneeDeLEre) + ere * 400 + (mois <= 2), mois, jour};
}

constexpr bool EstBissextile(int64_t AAnnee) { return AAnnee % 4 == 0 && (AAnnee % 100 != 0 || AAnnee % 400 == 0); }

// AMois from 1 to 12.
constexpr unsigned JoursDuMois(int64_t AAnnee, unsigned AMois) {
  constexpr unsigned kJours[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return AMois == 2 && EstBissextile(AAnnee) ? 29 : kJours[AMois - 1];
}

// The day of the week of a day counted from 1970-01-01 (a Thursday): 0 for
// Sunday to 6 for Saturday.
constexpr unsigned JourSemaineDepuisJours(int64_t AJours) { return static_cast<unsigned>(((AJours % 7) + 7 + 4) % 7); }

struct THeureDuJour {
  uint16_t Heure;
  uint16_t Minute;
  uint16_t Seconde;
  uint16_t Milliseconde;
};

// The fields of a time of day given in milliseconds since midnight (0 to
// 86399999).
constexpr THeureDuJour HeureDepuisMillisecondes(int64_t AMillisecondes) {
  return {static_cast<uint16_t>(AMillisecondes / 3600000), static_cast<uint16_t>(AMillisecondes / 60000 % 60),
          static_cast<uint16_t>(AMillisecondes / 1000 % 60), static_cast<uint16_t>(AMillisecondes % 1000)};
}

}  // namespace ql
