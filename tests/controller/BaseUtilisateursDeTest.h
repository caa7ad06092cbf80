// Test helper: the user base's tables created in the order the user base
// creates them, with its kind associations and its declared references, and
// small builders of their records.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/RelationFamilleBU.h"
#include "controller/TablesReferenceBU.h"
#include "controller/TablesUtilisateursBU.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

struct TBaseUtilisateursDeTest {
  explicit TBaseUtilisateursDeTest(uint8_t AOptionsGroupes = 0)
      : Familles(Creer<TXiFamilleBU>()),
        Groupes(Creer<TXiGroupeUtilisateurs>(AOptionsGroupes)),
        ModelesServeursDonnees(Creer<TXiModeleServeurDonnees>()),
        Pays(Creer<TXiPaysBU>()),
        Regions(Creer<TXiRegionBU>()),
        SousFamilles(Creer<TXiSousFamilleBU>(Familles.Get())),
        Villes(Creer<TXiVilleBU>()),
        Utilisateurs(Creer<TXiUtilisateur>()),
        Modeles(Creer<TXiModeleAffectationUtilisateur>(Groupes.Get(), ModelesServeursDonnees.Get(),
                                                        Utilisateurs.Get())),
        Relations(Creer<TXiRelationFamilleBU>(Familles.Get(), Groupes.Get(), SousFamilles.Get(), Utilisateurs.Get())),
        Requetes(Familles.Get(), SousFamilles.Get(), Relations.Get()) {
    Genres.Associer(GFBU_Utilisateur, Utilisateurs.Get());
    Genres.Associer(GFBU_GroupeUtilisateurs, Groupes.Get());
    for (TXiClientServeur_* table : Tables()) table->SetAssocGenres(&Genres);
    for (TXiClientServeur_* table : Tables()) table->DeclarerReferencements();
  }

  std::vector<TXiClientServeur_*> Tables() const {
    return {Familles.Get(),     Groupes.Get(),      ModelesServeursDonnees.Get(), Pays.Get(),
            Regions.Get(),      SousFamilles.Get(), Villes.Get(),                 Utilisateurs.Get(),
            Modeles.Get(),      Relations.Get()};
  }

  uint32_t CreerFamille(String ANom, TypeGenresFamillesBU AGenres, uint32_t AGUID) {
    TypeFamilleBU famille;
    famille.GUID.D1 = AGUID;
    famille.Nom = std::move(ANom);
    famille.GenresFamilles = AGenres;
    return Familles->CreerArticle(famille);
  }
  uint32_t CreerSousFamille(uint32_t AFamille, String ANom, uint32_t AGUID) {
    TypeSousFamilleBU sousFamille;
    sousFamille.GUID.D1 = AGUID;
    sousFamille.Nom = std::move(ANom);
    sousFamille.NumeroFamille = AFamille;
    return SousFamilles->CreerArticle(sousFamille);
  }
  // A new profile (the table's defaults) with that name, kind and origin.
  uint32_t CreerGroupe(String ANom, TypeGenreAutorisation AAutorisation = GA_Modif,
                       TypeOrigineCreationGroupeUtilisateur AOrigine = OCGU_Utilisateur) {
    TypeGroupeUtilisateurs groupe;
    Groupes->PreparerNouvelArticle(&groupe);
    groupe.Nom = std::move(ANom);
    groupe.Autorisations = AAutorisation;
    groupe.OrigineCreation = AOrigine;
    return Groupes->CreerArticle(groupe);
  }
  uint32_t CreerUtilisateur(String ANom) { return Utilisateurs->CreerArticle(TypeUtilisateur{0, std::move(ANom)}); }
  uint32_t CreerModeleServeurDonnees(String ANom) {
    return ModelesServeursDonnees->CreerArticle(TypeModeleServeurDonnees{0, std::move(ANom)});
  }
  uint32_t Affecter(uint32_t AModele, uint32_t AGroupe, uint32_t AUtilisateur) {
    return Modeles->CreerArticle(TypeModeleAffectationUtilisateur{0, AModele, AGroupe, AUtilisateur, false});
  }
  uint32_t Placer(TypeGenreFamilleBU AGenre, uint32_t AElement, uint32_t AFamille, uint32_t ASousFamille) {
    return Relations->CreerArticle(TypeRelationFamilleBU{0, AGenre, AElement, AFamille, ASousFamille});
  }

  IPtr<TXiFamilleBU> Familles;
  IPtr<TXiGroupeUtilisateurs> Groupes;
  IPtr<TXiModeleServeurDonnees> ModelesServeursDonnees;
  IPtr<TXiPaysBU> Pays;
  IPtr<TXiRegionBU> Regions;
  IPtr<TXiSousFamilleBU> SousFamilles;
  IPtr<TXiVilleBU> Villes;
  IPtr<TXiUtilisateur> Utilisateurs;
  IPtr<TXiModeleAffectationUtilisateur> Modeles;
  IPtr<TXiRelationFamilleBU> Relations;
  TAssocParGenreValeurEtTable Genres;
  TRequetesVisuFamilleBU Requetes;
};

}  // namespace ql
