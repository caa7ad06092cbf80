/*
 * Builds the indexes of the sender-account and sender-information tables and answers their
 * lookups. Each search fills a blank record with the indexed fields only and hands it to the
 * matching index, which returns one number or a list. The information table also declares which
 * tables its account, data server and user numbers point into, and gives new records their sending
 * defaults.
 */
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"

namespace ql {

TXiCompteExpediteur_Base::TXiCompteExpediteur_Base() : FIndexAdresse(CreerIndex(true, {u"Adresse"})) {}

uint32_t TXiCompteExpediteur_Base::ChercherNumeroParAdresse(const TypeChaineChiffree& AAdresse) const {
  TypeCompteExpediteur cle;
  cle.Adresse = AAdresse;
  return FIndexAdresse.ChercherNumero(cle, 0);
}

TXiInformationsExpediteur_Base::TXiInformationsExpediteur_Base(
    TXiCompteExpediteur_Base* ATableComptesExpediteurs, TXiServeurDonnees* ATableServeursDonnees,
    TXiUtilisateur* ATableUtilisateurs, TXiUtilisateurServeurDonnees* ATableUtilisateursServeursDonnees)
    : FTableComptesExpediteurs(ATableComptesExpediteurs),
      FTableServeursDonnees(ATableServeursDonnees),
      FTableUtilisateurs(ATableUtilisateurs),
      FTableUtilisateursServeursDonnees(ATableUtilisateursServeursDonnees),
      FIndexCle(CreerIndex(true, {u"NumeroCompteExpediteur", u"NumeroUtilisateur", u"GenreUtilisateur",
                                  u"NumeroServeurDonnees"})),
      FIndexCompteUtilisateur(
          CreerIndex(false, {u"NumeroCompteExpediteur", u"NumeroUtilisateur", u"GenreUtilisateur"})),
      FIndexUtilisateur(CreerIndex(false, {u"NumeroUtilisateur", u"GenreUtilisateur"})),
      FIndexServeurDonnees(CreerIndex(false, {u"NumeroServeurDonnees"})) {}

void TXiInformationsExpediteur_Base::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroCompteExpediteur", FTableComptesExpediteurs, false);
  DeclarerReferencementSimple(u"NumeroServeurDonnees", FTableServeursDonnees, false);
  // The final true lets the user number be 0, which the false on the two lines above refuses for
  // the account and the data server.
  DeclarerReferencementParGenre<TypeGenreUtilisateur>(u"NumeroUtilisateur", u"GenreUtilisateur", true);
}

uint32_t TXiInformationsExpediteur_Base::ChercherNumero(uint32_t ANumeroCompteExpediteur,
                                                        uint32_t ANumeroUtilisateur,
                                                        TypeGenreUtilisateur AGenreUtilisateur,
                                                        uint32_t ANumeroServeurDonnees) const {
  TypeInformationsExpediteur cle;
  cle.NumeroCompteExpediteur = ANumeroCompteExpediteur;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  // The kind is part of the key because user numbers come from two tables: user 7 of kind
  // GU_BaseUti and user 7 of kind GU_ServeurDonnees are different people and may both use the same
  // account.
  cle.GenreUtilisateur = AGenreUtilisateur;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  return FIndexCle.ChercherNumero(cle, 0);
}

std::vector<uint32_t> TXiInformationsExpediteur_Base::GetNumerosParCompteExpediteur(
    uint32_t ANumeroCompteExpediteur) const {
  TypeInformationsExpediteur cle;
  cle.NumeroCompteExpediteur = ANumeroCompteExpediteur;
  // The index has three fields but only the account is set here, so the 1 restricts the match to
  // that first field. With 0, as in the other searches, the blank user and kind would count as
  // part of the key.
  return FIndexCompteUtilisateur.ChercherNumeros(cle, 1);
}

std::vector<uint32_t> TXiInformationsExpediteur_Base::GetNumerosParUtilisateur(
    uint32_t ANumeroUtilisateur, TypeGenreUtilisateur AGenreUtilisateur) const {
  TypeInformationsExpediteur cle;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  cle.GenreUtilisateur = AGenreUtilisateur;
  return FIndexUtilisateur.ChercherNumeros(cle, 0);
}

std::vector<uint32_t> TXiInformationsExpediteur_Base::GetNumerosParServeurDonnees(
    uint32_t ANumeroServeurDonnees) const {
  TypeInformationsExpediteur cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  return FIndexServeurDonnees.ChercherNumeros(cle, 0);
}

void TXiInformationsExpediteur::InitialiserArticle(TypeInformationsExpediteur& AInformations) {
  // The base call clears the record, so it must come before the two assignments, which it would
  // otherwise undo.
  TXiInformationsExpediteur_Base::InitialiserArticle(AInformations);
  // The structure's own initializers leave both flags false, so a record built directly, without
  // passing through here, starts with neither option.
  AInformations.TousEnCopieCachee = true;
  AInformations.EnvoyerSurLeServeur = true;
}

}  // namespace ql
