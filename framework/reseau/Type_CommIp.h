// The record of one connected station, as the table of connected stations
// and the blacklisting keep it.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/reseau/AdresseIp.h"

namespace ql {

struct TypeIPPosteConnecte {
  TAdresseIp IP;
  String IdentifiantMachine;
  bool EnBlackListe = false;
  uint32_t NombreSuspension = 0;           // times the station was suspended
  uint32_t PointBlackList = 0;             // accumulated penalty points
  int64_t TickcountDernierEvenement = 0;  // tick count of the last event

  // A copy that shares nothing with this record.
  TypeIPPosteConnecte Copie() const { return *this; }

  friend bool operator==(const TypeIPPosteConnecte&, const TypeIPPosteConnecte&) = default;
};
QL_ARTICLE(TypeIPPosteConnecte, IP, IdentifiantMachine, EnBlackListe, NombreSuspension, PointBlackList,
           TickcountDernierEvenement)

}  // namespace ql
