// The in-memory table of connected stations: one row per IP address and per
// workstation seen from an address, found by its key and walked by the tick
// of its last event, by its blacklisting state or by its number of
// suspensions. Each order ends with the key (address, identifier), and a
// search may give its first field only, its first two or all three.
#pragma once

#include <cstdint>
#include <vector>

#include "data/tables/XiObj.h"
#include "framework/reseau/Type_CommIp.h"

namespace ql {

class TIndexComparaison_;

// The key order: addresses as CompareAdresseIp, then identifiers in the
// user's locale, case-sensitive. -1, 0 or 1.
int32_t CompareCleIPPosteConnecte(const TypeIPPosteConnecte& A, const TypeIPPosteConnecte& B);

class TXiIPPosteConnecte : public TXi<TypeIPPosteConnecte> {
  QL_CLASSE(TXiIPPosteConnecte, TCustomXi)

 public:
  TXiIPPosteConnecte();

  // The row of the key (AIp, AIdentifiantMachine): its number, 0 when none.
  uint32_t ChercherNumero(const TAdresseIp& AIp, StringView AIdentifiantMachine) const;
  // Every row's number in key order.
  std::vector<uint32_t> NumerosParCle() const;
  // Every row's number, oldest tick first (ties in key order).
  std::vector<uint32_t> NumerosParTick() const;
  // The rows blacklisted (AEnBlackListe) or not, in key order.
  std::vector<uint32_t> NumerosEnBlackListe(bool AEnBlackListe) const;
  // Every row's number, fewest suspensions first (ties in key order).
  std::vector<uint32_t> NumerosParSuspension() const;
  // The rows suspended ANombreSuspension times, in key order.
  std::vector<uint32_t> NumerosDeSuspension(uint32_t ANombreSuspension) const;
  // The number of the oldest row, 0 when the table is empty.
  uint32_t NumeroPlusAncien() const;
  // A copy of every row, in key order.
  std::vector<TypeIPPosteConnecte> ListeIPPostesConnectes() const;

 private:
  TIndexComparaison_* FIndexCle;
  TIndexComparaison_* FIndexTick;
  TIndexComparaison_* FIndexBlackListe;
  TIndexComparaison_* FIndexSuspension;
};

}  // namespace ql
