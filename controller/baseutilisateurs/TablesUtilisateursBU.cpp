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

TXiServeurDonnees_Base::TXiServeurDonnees_Base()
    : FIndexGUID(CreerIndex(true, {u"GUID"})),
      FIndexNomSysteme(CreerIndex(true, {u"NomSysteme"})),
      FIndexNomPublie(CreerIndexAvecFiltre(TFiltreIndexXi{TProcModeIndex_{&ModeIndexNomPublie, this}, nullptr},
                                           {u"NomPublie"})) {}

TypeModeIndexation TXiServeurDonnees_Base::ModeIndexNomPublie(const void* ATable, const void* AContenu) {
  return static_cast<const TXiServeurDonnees_Base*>(ATable)->AvecNomPublie(
             *static_cast<const TypeServeurDonnees*>(AContenu))
             ? modeUnique
             : modeNonIndexe;
}

uint32_t TXiServeurDonnees_Base::ChercherNumeroParGUID(StringView AGUID) const {
  TypeServeurDonnees cle;
  cle.GUID = String(AGUID);
  return FIndexGUID.ChercherNumero(cle, 0);
}

uint32_t TXiServeurDonnees_Base::ChercherNumeroParNomSysteme(StringView ANomSysteme) const {
  TypeServeurDonnees cle;
  cle.NomSysteme = String(ANomSysteme);
  return FIndexNomSysteme.ChercherNumero(cle, 0);
}

uint32_t TXiServeurDonnees_Base::ChercherNumeroParNomPublie(StringView ANomPublie) const {
  if (ANomPublie.empty()) return 0;
  TypeServeurDonnees cle;
  cle.NomPublie = String(ANomPublie);
  return FIndexNomPublie.ChercherNumero(cle, 0);
}

void TXiServeurDonnees_Base::InitialiserArticle(TypeServeurDonnees& AServeur) {
  TXiClientServeur::InitialiserArticle(AServeur);
  AServeur.Synchronise = true;
}

TXiServeurDonnees::TXiServeurDonnees() { AjouterHook(new THookArticlesProteges(this)); }

bool TXiServeurDonnees::ArticleSupprimable(uint32_t ANumero) {
  return TXiServeurDonnees_Base::ArticleSupprimable(ANumero) && ANumero != NumeroServeurDonneesUnique();
}

void TXiServeurDonnees::ViderTable() {
  TXiServeurDonnees_Base::ViderTable();
  FNumeroServeurDonneesUnique.Valeur = 0;
}

TCustomXi* TXiServeurDonnees::DebutTransaction() {
  TCustomXi* table = TXiServeurDonnees_Base::DebutTransaction();
  FNumeroServeurDonneesUnique.Debut();
  return table;
}

TCustomXi* TXiServeurDonnees::ValiderTransaction() {
  TCustomXi* table = TXiServeurDonnees_Base::ValiderTransaction();
  FNumeroServeurDonneesUnique.Valider();
  return table;
}

TCustomXi* TXiServeurDonnees::AnnulerTransaction() {
  TCustomXi* table = TXiServeurDonnees_Base::AnnulerTransaction();
  FNumeroServeurDonneesUnique.Annuler();
  return table;
}

TXiServeurSecondaire_Base::TXiServeurSecondaire_Base(TXiClientServeur_* ATableServeursDonnees)
    : FTableServeursDonnees(ATableServeursDonnees),
      FIndexGUID(CreerIndex(true, {u"GUID"})),
      FIndexCle(CreerIndex(true, {u"NumeroServeurDonnees", u"Genre", u"NomPublie"})) {}

void TXiServeurSecondaire_Base::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroServeurDonnees", FTableServeursDonnees, false);
}

void TXiServeurSecondaire_Base::InitialiserArticle(TypeServeurSecondaire& AServeur) {
  TXiClientServeur::InitialiserArticle(AServeur);
  AServeur.Synchronise = true;
}

uint32_t TXiServeurSecondaire_Base::ChercherNumeroParGUID(StringView AGUID) const {
  TypeServeurSecondaire cle;
  cle.GUID = String(AGUID);
  return FIndexGUID.ChercherNumero(cle, 0);
}

uint32_t TXiServeurSecondaire_Base::ChercherNumeroParCle(uint32_t ANumeroServeurDonnees,
                                                         TypeGenreServeurSecondaire AGenre,
                                                         StringView ANomPublie) const {
  TypeServeurSecondaire cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  cle.Genre = AGenre;
  cle.NomPublie = String(ANomPublie);
  return FIndexCle.ChercherNumero(cle, 0);
}

std::vector<uint32_t> TXiServeurSecondaire_Base::GetNumerosParServeurDonnees(uint32_t ANumeroServeurDonnees) const {
  TypeServeurSecondaire cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  return FIndexCle.ChercherNumeros(cle, 1);
}

std::vector<uint32_t> TXiServeurSecondaire_Base::GetNumerosParServeurDonneesEtGenre(
    uint32_t ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre) const {
  TypeServeurSecondaire cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  cle.Genre = AGenre;
  return FIndexCle.ChercherNumeros(cle, 2);
}

}  // namespace ql
