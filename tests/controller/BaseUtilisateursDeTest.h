// Test helper: the user base (TBaseXiUTI) with its tables at hand, and small
// builders of their records.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/BaseXiUTI.h"
#include "controller/RelationFamilleBU.h"
#include "controller/TablesReferenceBU.h"
#include "controller/TablesUtilisateursBU.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// Creates a whole user base and keeps direct pointers to its tables, which belong to Base and must
// not be used after it. The builders return the number CreerArticle gives, and that number is what
// the later calls take: a family's goes to CreerSousFamille, then both go to Placer.
struct TBaseUtilisateursDeTest {
  explicit TBaseUtilisateursDeTest(uint8_t AOptionsGroupes = 0)
      : Base(CreerBaseXi<TBaseXiUTI>(0, nullptr, nullptr, 0, AOptionsGroupes)),
        Familles(Base->GetTable<TXiFamilleBU>()),
        Groupes(Base->GetTable<TXiGroupeUtilisateurs>()),
        ModelesServeursDonnees(Base->GetTable<TXiModeleServeurDonnees>()),
        Pays(Base->GetTable<TXiPaysBU>()),
        Regions(Base->GetTable<TXiRegionBU>()),
        SousFamilles(Base->GetTable<TXiSousFamilleBU>()),
        Villes(Base->GetTable<TXiVilleBU>()),
        Utilisateurs(Base->GetTable<TXiUtilisateur>()),
        Modeles(Base->GetTable<TXiModeleAffectationUtilisateur>()),
        Relations(Base->GetTable<TXiRelationFamilleBU>()),
        Requetes(Base->GetRequetesVisuFamilleBU()) {}

  uint32_t CreerFamille(String ANom, TypeGenresFamillesBU AGenres, uint32_t AGUID) {
    TypeFamilleBU famille;
    // Only D1 is set, which is enough to tell records apart as long as each caller passes a
    // different AGUID.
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
    // The defaults go in first: called after the assignments below, this could overwrite the name,
    // kind and origin asked for.
    Groupes->PreparerNouvelArticle(&groupe);
    groupe.Nom = std::move(ANom);
    groupe.Autorisations = AAutorisation;
    groupe.OrigineCreation = AOrigine;
    return Groupes->CreerArticle(groupe);
  }
  uint32_t CreerUtilisateur(String ANom, TypeFonctionsUtilisateur AFonctions = {}) {
    // The values go in by position, so a change in the order of TypeUtilisateur's fields must be
    // followed here.
    return Utilisateurs->CreerArticle(TypeUtilisateur{0, std::move(ANom), {}, AFonctions});
  }
  uint32_t CreerModeleServeurDonnees(String ANom) {
    return ModelesServeursDonnees->CreerArticle(TypeModeleServeurDonnees{0, std::move(ANom)});
  }
  // The three numbers have the same type, so the compiler does not notice two of them swapped.
  uint32_t Affecter(uint32_t AModele, uint32_t AGroupe, uint32_t AUtilisateur) {
    return Modeles->CreerArticle(TypeModeleAffectationUtilisateur{0, AModele, AGroupe, AUtilisateur, false});
  }
  // AElement is a number in the table that AGenre designates, a user's or a profile's; one that
  // this table does not hold throws EExceptionReferencementInvalide.
  uint32_t Placer(TypeGenreFamilleBU AGenre, uint32_t AElement, uint32_t AFamille, uint32_t ASousFamille) {
    return Relations->CreerArticle(TypeRelationFamilleBU{0, AGenre, AElement, AFamille, ASousFamille});
  }

  // Must stay the first member: members are initialised in the order of their declaration, and all
  // the others are obtained through Base.
  std::unique_ptr<TBaseXiUTI> Base;
  TXiFamilleBU* Familles;
  TXiGroupeUtilisateurs* Groupes;
  TXiModeleServeurDonnees* ModelesServeursDonnees;
  TXiPaysBU* Pays;
  TXiRegionBU* Regions;
  TXiSousFamilleBU* SousFamilles;
  TXiVilleBU* Villes;
  TXiUtilisateur* Utilisateurs;
  TXiModeleAffectationUtilisateur* Modeles;
  TXiRelationFamilleBU* Relations;
  TRequetesVisuFamilleBU& Requetes;
};

}  // namespace ql
