#include "controller/baseutilisateurs/TablesUtilisateursBU.h"

#include <algorithm>

#include "controller/baseutilisateurs/CreationIndexBU.h"

namespace ql {

TXiSousFamilleBU::TXiSousFamilleBU(TXiFamilleBU* ATableFamilles)
    : FTableFamilles(ATableFamilles),
      FIndexFamilleNom(CreerIndex(this, true, {u"NumeroFamille", u"Nom"})),
      FIndexGUID(CreerIndex(this, true, {u"GUID"})) {}

void TXiSousFamilleBU::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroFamille", FTableFamilles, false);
}

uint32_t TXiUtilisateur::ChercherPremierAvecFonction(TypeFonctionUtilisateur AFonction) const {
  TypeParcoursNumerosXi parcours;
  parcours.Debut(this);
  TypeUtilisateur utilisateur;
  while (parcours.Suivant()) {
    if (LireArticle(parcours.Courant, utilisateur) && utilisateur.FonctionsUtilisateur.Contient(AFonction)) {
      return parcours.Courant;
    }
  }
  return 0;
}

bool TXiUtilisateur::EstSuperAdministrateur(uint32_t ANumero) const {
  TypeUtilisateur utilisateur;
  return LireArticle(ANumero, utilisateur) && utilisateur.FonctionsUtilisateur.Contient(FU_SuperAdministrateur);
}

std::vector<uint32_t> TXiUtilisateur::ListerSuperAdministrateursActifs() const {
  std::vector<uint32_t> numeros;
  TypeParcoursNumerosXi parcours;
  parcours.Debut(this);
  TypeUtilisateur utilisateur;
  while (parcours.Suivant()) {
    if (LireArticle(parcours.Courant, utilisateur) && utilisateur.FonctionsUtilisateur.Contient(FU_SuperAdministrateur) &&
        !utilisateur.FonctionsUtilisateur.Contient(FU_Supprime))
      numeros.push_back(parcours.Courant);
  }
  return numeros;
}

void TXiUtilisateur::AjouterNumeroReserve(uint32_t ANumero) {
  const auto place = std::lower_bound(FNumerosReserves.begin(), FNumerosReserves.end(), ANumero);
  if (place == FNumerosReserves.end() || *place != ANumero) FNumerosReserves.insert(place, ANumero);
}

bool TXiUtilisateur::EstNumeroReserve(uint32_t ANumero) const {
  return std::binary_search(FNumerosReserves.begin(), FNumerosReserves.end(), ANumero);
}

TXiServeurDonnees::TXiServeurDonnees() : FIndexNomSysteme(CreerIndex(this, true, {u"NomSysteme"})) {}

uint32_t TXiServeurDonnees::ChercherNumeroParNomSysteme(StringView ANomSysteme) const {
  TypeServeurDonnees cle;
  cle.NomSysteme = String(ANomSysteme);
  return FIndexNomSysteme->ChercherNumero(&cle, 0);
}

TXiServeurSecondaire::TXiServeurSecondaire(TXiClientServeur_* ATableServeursDonnees)
    : FTableServeursDonnees(ATableServeursDonnees),
      FIndexCle(CreerIndex(this, true, {u"NumeroServeurDonnees", u"Genre", u"NomPublie"})) {}

void TXiServeurSecondaire::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroServeurDonnees", FTableServeursDonnees, false);
}

std::vector<uint32_t> TXiServeurSecondaire::GetNumerosParServeurDonnees(uint32_t ANumeroServeurDonnees) const {
  TypeServeurSecondaire cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  return FIndexCle->ChercherNumeros(&cle, 1);
}

}  // namespace ql
