#include "comm/blacklistage/XiIPPosteConnecte.h"

#include "data/tables/IndexXi.h"
#include "framework/base/ComparaisonLocale.h"

namespace ql {

int32_t CompareCleIPPosteConnecte(const TypeIPPosteConnecte& A, const TypeIPPosteConnecte& B) {
  const int32_t adresses = CompareAdresseIp(A.IP, B.IP);
  if (adresses != 0) return adresses < 0 ? -1 : 1;
  return ComparerChainesLocale(A.IdentifiantMachine, B.IdentifiantMachine);
}

namespace {

int32_t ComparerCleIPPosteConnecte(const TypeIPPosteConnecte& A, const TypeIPPosteConnecte& B, int32_t) {
  return CompareCleIPPosteConnecte(A, B);
}

int32_t ComparerTickIPPosteConnecte(const TypeIPPosteConnecte& A, const TypeIPPosteConnecte& B, int32_t) {
  if (A.TickcountDernierEvenement != B.TickcountDernierEvenement) {
    return A.TickcountDernierEvenement < B.TickcountDernierEvenement ? -1 : 1;
  }
  return CompareCleIPPosteConnecte(A, B);
}

}  // namespace

TXiIPPosteConnecte::TXiIPPosteConnecte()
    : FIndexCle(CreerIndexType<TypeIPPosteConnecte>(this, {}, &ComparerCleIPPosteConnecte, nullptr, true)),
      FIndexTick(CreerIndexType<TypeIPPosteConnecte>(this, {}, &ComparerTickIPPosteConnecte, nullptr, true)) {}

uint32_t TXiIPPosteConnecte::ChercherNumero(const TAdresseIp& AIp, StringView AIdentifiantMachine) const {
  TypeIPPosteConnecte cle;
  cle.IP = AIp;
  cle.IdentifiantMachine = String(AIdentifiantMachine);
  return FIndexCle->ChercherNumero(&cle, 0);
}

std::vector<uint32_t> TXiIPPosteConnecte::NumerosParCle() const {
  return FIndexCle->GetNumeros();
}

std::vector<uint32_t> TXiIPPosteConnecte::NumerosParTick() const {
  return FIndexTick->GetNumeros();
}

uint32_t TXiIPPosteConnecte::NumeroPlusAncien() const {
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
