// The display lines behind the console's planning-servers list: each data
// server of the user base followed by its secondary servers, in tree order,
// with a state per line; refilled from the base, or brought up to date line
// by line as the controller reports changes. Two selection managers keep
// the page's selection as data-server and secondary-server numbers, so that
// it survives every refill:
//
//   IPtr<TAffichageListeServeurPlanning> liste = Creer<TAffichageListeServeurPlanning>(accesBase);
//   const std::vector<uint32_t> serveurs = liste->GetSelectionServeursDonnees()->GetNumerosExternes();
//   liste->Remplir();
//   liste->GetSelectionServeursDonnees()->SetNumerosExternes(serveurs);
//
// The selections designate the table's own sets and index: they must not
// outlive the table. Used on the main thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "controller/baseutilisateurs/Types_BaseUtilisateurs.h"
#include "controller/gestionbu/I_AccesBaseServeursPlanning.h"
#include "data/tables/I_ChampTri.h"
#include "data/tables/I_GestionSelection.h"
#include "data/tables/XiObj.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

QL_RESOURCESTRING(TableAffKX_ServeurPlanning_RS_ServiceWebParDefaut, u"Service Web VELMORA")

class TEnsembleNumerosArticles;
class TIndexComparaison_;

// One display line: a data server's (no parent, no secondary server) or a
// secondary server's (under its data server's line).
struct TypeAffichageServeurPlanning {
  int32_t FValeurTri = 0;           // place in the display order, written by the sort field
  uint32_t FNumeroArticlePere = 0;  // the data server's line; 0 for a data-server line
  uint32_t NumeroServeurDonnees = 0;
  uint32_t NumeroServeurDonneesPourSelection = 0;  // 0 on a secondary-server line
  String Nom;
  uint32_t NumeroServeurSecondaire = 0;  // 0 on a data-server line
  TypeGenreServeurSecondaire Genre = GSS_ServeurHttp;
  TypeEtatServeur EtatServeur = ES_Arrete;
};
QL_ARTICLE(TypeAffichageServeurPlanning, FValeurTri, FNumeroArticlePere, NumeroServeurDonnees,
           NumeroServeurDonneesPourSelection, Nom, NumeroServeurSecondaire, Genre, EtatServeur)

class TAffichageListeServeurPlanning : public TXi<TypeAffichageServeurPlanning> {
  QL_CLASSE(TAffichageListeServeurPlanning, TCustomXi)

 public:
  explicit TAffichageListeServeurPlanning(IPtr<IAccesBaseServeursPlanning> AAccesBase);
  ~TAffichageListeServeurPlanning() override;

  // Rebuilds every line from the base (none without a base); every line
  // number changes.
  void Remplir();
  // Brings the lines of these servers up to date: secondary servers first,
  // then data servers (a deleted data server takes its secondary servers'
  // lines with it). Nothing at all when both are empty; otherwise the order
  // is recomputed even when an update fails.
  void MettreAJour(std::span<const uint32_t> ANumerosServeursDonnees,
                   std::span<const uint32_t> ANumerosServeursSecondaires);

  // The line at display position ARang (from 1); a zero line when none.
  TypeAffichageServeurPlanning GetLigne(int32_t ARang) const;
  int32_t GetNbLignes() const;
  // The line of a data server (ANumeroServeurSecondaire 0) or of one of its
  // secondary servers; 0 when none.
  uint32_t ChercherLigne(uint32_t ANumeroServeurDonnees, uint32_t ANumeroServeurSecondaire) const;
  // 0 when none, and for 0.
  uint32_t ChercherLigneServeurSecondaire(uint32_t ANumeroServeurSecondaire) const;
  // Every line of a data server: its own and its secondary servers'.
  std::vector<uint32_t> GetLignesServeurDonnees(uint32_t ANumeroServeurDonnees) const;

  // The selection seen from the data servers (external number
  // NumeroServeurDonneesPourSelection) and from the secondary servers
  // (NumeroServeurSecondaire), both in display order.
  const IPtr<IGestionSelectionAvecNumeroArticleExterne>& GetSelectionServeursDonnees() const {
    return FSelectionServeursDonnees;
  }
  const IPtr<IGestionSelectionAvecNumeroArticleExterne>& GetSelectionServeursSecondaires() const {
    return FSelectionServeursSecondaires;
  }

 private:
  // Creates (ANumeroLigne 0) or changes a data server's line; its number.
  uint32_t AjouterLigneServeurDonnees(IBaseServeursPlanning& ABase, uint32_t ANumeroServeurDonnees,
                                      uint32_t ANumeroLigne);
  // Creates (ANumeroLigne 0) or changes a secondary server's line under
  // ANumeroLignePere; its number.
  uint32_t AjouterLigneServeurSecondaire(IBaseServeursPlanning& ABase, uint32_t ANumeroServeurSecondaire,
                                         uint32_t ANumeroServeurDonnees, uint32_t ANumeroLignePere,
                                         uint32_t ANumeroLigne);
  uint32_t EcrireLigne(const TypeAffichageServeurPlanning& ALigne, uint32_t ANumeroLigne);
  void MettreAJourLignes(std::span<const uint32_t> ANumerosServeursDonnees,
                         std::span<const uint32_t> ANumerosServeursSecondaires);

  IPtr<IAccesBaseServeursPlanning> FAccesBase;
  TIndexComparaison_* FIndexLignes;
  TIndexComparaison_* FIndexServeurs;
  TIndexComparaison_* FIndexSecondaires;
  IPtr<IChampTri> FChampTri;
  TEnsembleNumerosArticles* FEnsembleServeursDonnees;
  TEnsembleNumerosArticles* FEnsembleServeursSecondaires;
  IPtr<IGestionSelectionAvecNumeroArticleExterne> FSelectionServeursDonnees;
  IPtr<IGestionSelectionAvecNumeroArticleExterne> FSelectionServeursSecondaires;
};

}  // namespace ql
