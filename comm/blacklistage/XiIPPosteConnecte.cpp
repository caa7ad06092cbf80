/*
 * Orders the rows of connected stations four ways and answers the table's searches from those
 * orders. The comparison functions look at an order's leading field first and hand ties to a
 * shared tail, which compares address then machine identifier. The constructor gives one
 * comparison to each index, and the search methods fill a temporary row with the fields sought and
 * pass the index a level saying how many leading fields count. The results are row numbers, which
 * ListeIPPostesConnectes turns into copies of the rows.
 */
#include "comm/blacklistage/XiIPPosteConnecte.h"

#include "data/tables/IndexXi.h"
#include "framework/base/ComparaisonLocale.h"

namespace ql {

// Gives the same order as ComparerCleIPPosteConnecte at level 0, so a change to the key has to be
// made in both.
int32_t CompareCleIPPosteConnecte(const TypeIPPosteConnecte& A, const TypeIPPosteConnecte& B) {
  const int32_t adresses = CompareAdresseIp(A.IP, B.IP);
  if (adresses != 0) return adresses < 0 ? -1 : 1;
  return ComparerChainesLocale(A.IdentifiantMachine, B.IdentifiantMachine);
}

namespace {

// The key's fields compared after ADejaCompares leading fields of an order,
// within the search level ANiveau (0: every field of the order, which has
// ADejaCompares + 2).
int32_t ComparerFinCleIPPosteConnecte(const TypeIPPosteConnecte& A, const TypeIPPosteConnecte& B,
                                      int32_t ANiveau, int32_t ADejaCompares) {
  // With one field already compared, level 1 stops here and all ties are equal, level 2 adds the
  // address, and level 3 or 0 goes on to the identifier.
  if (ANiveau > 0 && ANiveau <= ADejaCompares) return 0;
  const int32_t adresses = CompareAdresseIp(A.IP, B.IP);
  if (adresses != 0) return adresses < 0 ? -1 : 1;
  if (ANiveau > 0 && ANiveau <= ADejaCompares + 1) return 0;
  return ComparerChainesLocale(A.IdentifiantMachine, B.IdentifiantMachine);
}

template <class V>
int32_t ComparerValeursIPPosteConnecte(V A, V B) {
  return A == B ? 0 : (A < B ? -1 : 1);
}

int32_t ComparerCleIPPosteConnecte(const TypeIPPosteConnecte& A, const TypeIPPosteConnecte& B, int32_t ANiveau) {
  return ComparerFinCleIPPosteConnecte(A, B, ANiveau, 0);
}

// Ticks are compared as unsigned 64-bit numbers, so the smallest, the oldest event, comes first.
int32_t ComparerTickIPPosteConnecte(const TypeIPPosteConnecte& A, const TypeIPPosteConnecte& B, int32_t ANiveau) {
  const int32_t tick = ComparerValeursIPPosteConnecte<uint64_t>(static_cast<uint64_t>(A.TickcountDernierEvenement),
                                                                static_cast<uint64_t>(B.TickcountDernierEvenement));
  return tick != 0 ? tick : ComparerFinCleIPPosteConnecte(A, B, ANiveau, 1);
}

int32_t ComparerBlackListeIPPosteConnecte(const TypeIPPosteConnecte& A, const TypeIPPosteConnecte& B,
                                          int32_t ANiveau) {
  // False counts as 0 and true as 1, so rows not blacklisted come before the blacklisted ones.
  const int32_t etat = ComparerValeursIPPosteConnecte<uint8_t>(A.EnBlackListe ? 1 : 0, B.EnBlackListe ? 1 : 0);
  return etat != 0 ? etat : ComparerFinCleIPPosteConnecte(A, B, ANiveau, 1);
}

int32_t ComparerSuspensionIPPosteConnecte(const TypeIPPosteConnecte& A, const TypeIPPosteConnecte& B,
                                          int32_t ANiveau) {
  const int32_t nombre = ComparerValeursIPPosteConnecte<uint32_t>(A.NombreSuspension, B.NombreSuspension);
  return nombre != 0 ? nombre : ComparerFinCleIPPosteConnecte(A, B, ANiveau, 1);
}

}  // namespace

// The four indexes are built over this same table and differ in their comparison alone.
TXiIPPosteConnecte::TXiIPPosteConnecte()
    : FIndexCle(CreerIndexType<TypeIPPosteConnecte>(this, {}, &ComparerCleIPPosteConnecte, nullptr, true)),
      FIndexTick(CreerIndexType<TypeIPPosteConnecte>(this, {}, &ComparerTickIPPosteConnecte, nullptr, true)),
      FIndexBlackListe(
          CreerIndexType<TypeIPPosteConnecte>(this, {}, &ComparerBlackListeIPPosteConnecte, nullptr, true)),
      FIndexSuspension(
          CreerIndexType<TypeIPPosteConnecte>(this, {}, &ComparerSuspensionIPPosteConnecte, nullptr, true)) {}

uint32_t TXiIPPosteConnecte::ChercherNumero(const TAdresseIp& AIp, StringView AIdentifiantMachine) const {
  TypeIPPosteConnecte cle;
  cle.IP = AIp;
  cle.IdentifiantMachine = String(AIdentifiantMachine);
  // Level 0 compares the whole key. The other fields of the temporary row keep their defaults, as
  // the key's comparison never looks at them.
  return FIndexCle->ChercherNumero(&cle, 0);
}

std::vector<uint32_t> TXiIPPosteConnecte::NumerosParCle() const {
  return FIndexCle->GetNumeros();
}

std::vector<uint32_t> TXiIPPosteConnecte::NumerosParTick() const {
  return FIndexTick->GetNumeros();
}

std::vector<uint32_t> TXiIPPosteConnecte::NumerosEnBlackListe(bool AEnBlackListe) const {
  TypeIPPosteConnecte cle;
  cle.EnBlackListe = AEnBlackListe;
  // At level 1 the comparison ends once the state matches, so the unset address and identifier
  // play no part and the whole group is found.
  return FIndexBlackListe->ChercherNumeros(&cle, 1);
}

std::vector<uint32_t> TXiIPPosteConnecte::NumerosParSuspension() const {
  return FIndexSuspension->GetNumeros();
}

std::vector<uint32_t> TXiIPPosteConnecte::NumerosDeSuspension(uint32_t ANombreSuspension) const {
  TypeIPPosteConnecte cle;
  cle.NombreSuspension = ANombreSuspension;
  return FIndexSuspension->ChercherNumeros(&cle, 1);
}

uint32_t TXiIPPosteConnecte::NumeroPlusAncien() const {
  // Ranks count from 1, and rank 1 of the tick order is the smallest tick.
  return FIndexTick->NumeroDeRang(1);
}

std::vector<TypeIPPosteConnecte> TXiIPPosteConnecte::ListeIPPostesConnectes() const {
  std::vector<TypeIPPosteConnecte> lignes;
  const std::vector<uint32_t> numeros = NumerosParCle();
  lignes.reserve(numeros.size());
  for (const uint32_t numero : numeros) lignes.push_back(*Contenu(numero));
  return lignes;
}

}  // namespace ql
