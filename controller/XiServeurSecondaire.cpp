/*
 * Ties each secondary server to its data server, through a declared reference and a unique index
 * that begins with the data server's number.
 */
#include "controller/XiServeurSecondaire.h"

#include "controller/CreationIndexBU.h"

namespace ql {

TXiServeurSecondaire::TXiServeurSecondaire(TXiClientServeur_* ATableServeursDonnees)
    : FTableServeursDonnees(ATableServeursDonnees),
      FIndexCle(CreerIndex(this, true, {u"NumeroServeurDonnees", u"Genre", u"NomPublie"})) {}

void TXiServeurSecondaire::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroServeurDonnees", FTableServeursDonnees, false);
}

std::vector<uint32_t> TXiServeurSecondaire::GetNumerosParServeurDonnees(uint32_t ANumeroServeurDonnees) const {
  TypeServeurSecondaire cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  // The 1 limits the search to the first key field, so Genre and NomPublie can keep their defaults
  // in cle.
  return FIndexCle->ChercherNumeros(&cle, 1);
}

}  // namespace ql
