#include "data/tables/GestionSelection.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/tables/ChampsDerivesXi.h"
#include "data/tables/IndexXi.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/champs/ComparateurChamps.h"

namespace ql::test_GestionSelection {
namespace {

// A display line: shown by name, standing for a server (0 on the lines of
// its secondary servers) or for a secondary server (0 on a server's line).
struct TLigne {
  String Nom;
  uint32_t Serveur = 0;
  uint32_t Secondaire = 0;
  bool Visible = true;
};
QL_ARTICLE(TLigne, Nom, Serveur, Secondaire, Visible)

using TTable = TXi<TLigne>;
using TNumeros = std::vector<uint32_t>;
using TLignes = std::vector<int32_t>;

// A display table ordered by name (only the visible lines when APartiel),
// with a selection set the table frees.
struct TAffichage {
  explicit TAffichage(bool APartiel = false) {
    TFiltreIndexXi filtre = Table->CreerFiltreChampBool(APartiel ? u"Visible" : u"", false);
    Index = TIndexComparaison_::Creer(Table.Get(),
                                      TComparateurChamps::CreerDepuisChamps({u"Nom"}, *Table->GetInfosChamps()),
                                      filtre.Procedure, std::move(filtre.Filtre));
  }

  uint32_t Ajouter(const char16_t* ANom, uint32_t AServeur, uint32_t ASecondaire = 0) {
    return Table->Ajouter({ANom, AServeur, ASecondaire, true});
  }
  void Changer(uint32_t ANumero, auto AChanger) {
    TLigne ligne = *Table->Contenu(ANumero);
    AChanger(ligne);
    Table->Remplacer(ANumero, ligne);
  }
  TEnsembleNumerosArticles* NouvelEnsemble() { return new TEnsembleNumerosArticles(Table.Get()); }
  IPtr<IGestionSelectionAvecNumeroArticleExterne> Externe(StringView AChamp) {
    return CreerGestionSelectionExterne(AChamp, NouvelEnsemble(), Index);
  }

  IPtr<TTable> Table = Creer<TTable>();
  TIndexComparaison_* Index;
};

TEST(GestionSelection, SelectedLinesFollowTheirArticlesThroughAResort) {
  TAffichage affichage;
  const uint32_t a = affichage.Ajouter(u"a", 1);
  affichage.Ajouter(u"b", 2);
  const uint32_t c = affichage.Ajouter(u"c", 3);
  affichage.Ajouter(u"d", 4);
  IPtr<IGestionSelection> selection = Creer<TGestionSelection>(affichage.NouvelEnsemble(), affichage.Index);
  EXPECT_EQ(selection->GetPremiereLigneSelectionnee(), 0);

  const int32_t lignes[] = {3, 1};
  selection->SetLignesSelectionnees(lignes);
  EXPECT_EQ(selection->GetLignesSelectionnees(), (TLignes{1, 3}));
  EXPECT_EQ(selection->GetNumerosSelectionnes(), (TNumeros{a, c}));

  // "a" goes last: the order is b, c, d, z.
  affichage.Changer(a, [](TLigne& ALigne) { ALigne.Nom = u"z"; });
  EXPECT_EQ(selection->GetLignesSelectionnees(), (TLignes{2, 4}));
  EXPECT_EQ(selection->GetNumerosSelectionnes(), (TNumeros{c, a}));
  EXPECT_EQ(selection->GetPremiereLigneSelectionnee(), 2);
  EXPECT_EQ(selection->GetNbSelectionnes(), 2);
  struct TCas {
    int32_t Ligne;
    bool Selectionnee;
  };
  for (const TCas cas : {TCas{2, true}, TCas{4, true}, TCas{1, false}, TCas{0, false}, TCas{5, false},
                         TCas{-1, false}}) {
    EXPECT_EQ(selection->EstLigneSelectionnee(cas.Ligne), cas.Selectionnee) << cas.Ligne;
  }

  // Positions that designate no line add nothing; the rest replaces the
  // selection.
  const int32_t horsLimites[] = {0, 5, -3, 1};
  selection->SetLignesSelectionnees(horsLimites);
  EXPECT_EQ(selection->GetLignesSelectionnees(), (TLignes{1}));
  EXPECT_EQ(selection->GetNbSelectionnes(), 1);
  selection->SetLignesSelectionnees({});
  EXPECT_EQ(selection->GetNbSelectionnes(), 0);
  EXPECT_EQ(selection->GetPremiereLigneSelectionnee(), 0);
}

TEST(GestionSelection, PurgeDropsTheNumbersThePartialIndexLeavesOut) {
  TAffichage affichage(true);
  const uint32_t a = affichage.Ajouter(u"a", 1);
  const uint32_t b = affichage.Ajouter(u"b", 2);
  const uint32_t c = affichage.Ajouter(u"c", 3);
  IPtr<IGestionSelection> selection = Creer<TGestionSelection>(affichage.NouvelEnsemble(), affichage.Index);
  const int32_t lignes[] = {1, 2, 3};
  selection->SetLignesSelectionnees(lignes);

  // Hidden: still selected, but no longer at any position.
  affichage.Changer(b, [](TLigne& ALigne) { ALigne.Visible = false; });
  EXPECT_EQ(selection->GetNbSelectionnes(), 3);
  EXPECT_EQ(selection->GetLignesSelectionnees(), (TLignes{1, 2}));
  EXPECT_EQ(selection->GetNumerosSelectionnes(), (TNumeros{a, c}));
  selection->PurgerSelection();
  EXPECT_EQ(selection->GetNbSelectionnes(), 2);
  // Shown again, it is not selected any more.
  affichage.Changer(b, [](TLigne& ALigne) { ALigne.Visible = true; });
  EXPECT_EQ(selection->GetLignesSelectionnees(), (TLignes{1, 3}));

  // A deleted line leaves the selection by itself.
  affichage.Table->SupprimerArticle(a);
  EXPECT_EQ(selection->GetNbSelectionnes(), 1);
  EXPECT_EQ(selection->GetLignesSelectionnees(), (TLignes{2}));
}

TEST(GestionSelection, ExternalNumbersSelectTheLinesOfTheirObjects) {
  TAffichage affichage;
  // Display order: a(10), b(0), c(20), d(0), e(10).
  const uint32_t a = affichage.Ajouter(u"a", 10);
  const uint32_t b = affichage.Ajouter(u"b", 0);
  const uint32_t c = affichage.Ajouter(u"c", 20);
  const uint32_t d = affichage.Ajouter(u"d", 0);
  const uint32_t e = affichage.Ajouter(u"e", 10);
  IPtr<IGestionSelectionAvecNumeroArticleExterne> selection = affichage.Externe(u"Serveur");
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->GetPremierNumeroExterne(), 0u);

  const uint32_t vingtEtDix[] = {20, 10, 20};
  selection->SetNumerosExternes(vingtEtDix);
  EXPECT_EQ(selection->GetNumerosSelectionnes(), (TNumeros{a, c, e}));
  EXPECT_EQ(selection->GetNumerosExternes(), (TNumeros{10, 20}));
  EXPECT_EQ(selection->GetNbNumerosExternes(), 2);
  EXPECT_EQ(selection->GetNumerosExternesOrdonnes(), (TNumeros{10, 20}));

  // The single value 0 keeps the selection; an empty array clears it.
  const uint32_t zero[] = {0};
  selection->SetNumerosExternes(zero);
  EXPECT_EQ(selection->GetNumerosSelectionnes(), (TNumeros{a, c, e}));
  selection->SetNumerosExternes({});
  EXPECT_EQ(selection->GetNbSelectionnes(), 0);

  // 0 among other values selects the lines without object.
  const uint32_t zeroEtVingt[] = {0, 20};
  selection->SetNumerosExternes(zeroEtVingt);
  EXPECT_EQ(selection->GetNumerosSelectionnes(), (TNumeros{b, c, d}));
  EXPECT_EQ(selection->GetNumerosExternes(), (TNumeros{20}));
  EXPECT_EQ(selection->GetPremierNumeroExterne(), 20u);
  // The ordered numbers keep 0 whatever accept zero says.
  EXPECT_EQ(selection->GetNumerosExternesOrdonnes(), (TNumeros{0, 20}));
  selection->SetAccepterZero(true);
  EXPECT_EQ(selection->GetNumerosExternes(), (TNumeros{0, 20}));
  EXPECT_EQ(selection->GetPremierNumeroExterne(), 0u);

  // Only lines without object: one 0 with accept zero, nothing without.
  const int32_t lignesSansObjet[] = {2, 4};
  selection->SetLignesSelectionnees(lignesSansObjet);
  EXPECT_EQ(selection->GetNumerosExternes(), (TNumeros{0}));
  EXPECT_EQ(selection->GetNbNumerosExternes(), 1);
  selection->SetAccepterZero(false);
  EXPECT_TRUE(selection->GetNumerosExternes().empty());
  EXPECT_EQ(selection->GetPremierNumeroExterne(), 0u);
}

// As a page with a server selection and a secondary selection over one
// table: it saves both as object numbers, rebuilds its lines (all numbers
// new), and selects the same objects again.
TEST(GestionSelection, APageKeepsItsSelectionThroughARebuild) {
  TAffichage affichage;
  // A rebuild empties the table and adds the lines again, here in the
  // other order, so that every line number designates another line.
  auto remplir = [&](bool AInverse) {
    affichage.Table->ViderTable();
    const TLigne lignes[] = {{u"Paris", 7}, {u"Paris web", 0, 31}, {u"Lyon", 8}, {u"Lyon relais", 0, 32}};
    for (int i = 0; i < 4; ++i) affichage.Table->Ajouter(lignes[AInverse ? 3 - i : i]);
  };
  remplir(false);
  IPtr<IGestionSelectionAvecNumeroArticleExterne> serveurs = affichage.Externe(u"Serveur");
  IPtr<IGestionSelectionAvecNumeroArticleExterne> secondaires = affichage.Externe(u"Secondaire");
  // Lyon, Lyon relais, Paris, Paris web: Paris's line and Lyon's relay.
  const int32_t lignes[] = {3, 2};
  serveurs->SetLignesSelectionnees(lignes);
  secondaires->SetLignesSelectionnees(lignes);
  const TNumeros serveursSauves = serveurs->GetNumerosExternes();
  const TNumeros secondairesSauves = secondaires->GetNumerosExternes();
  EXPECT_EQ(serveursSauves, (TNumeros{7}));
  EXPECT_EQ(secondairesSauves, (TNumeros{32}));

  const TNumeros anciennes = serveurs->GetNumerosSelectionnes();
  remplir(true);
  EXPECT_EQ(serveurs->GetNbSelectionnes(), 0);
  EXPECT_EQ(secondaires->GetNbSelectionnes(), 0);
  serveurs->SetNumerosExternes(serveursSauves);
  secondaires->SetNumerosExternes(secondairesSauves);
  EXPECT_EQ(serveurs->GetLignesSelectionnees(), (TLignes{3}));
  EXPECT_EQ(secondaires->GetLignesSelectionnees(), (TLignes{2}));
  EXPECT_NE(serveurs->GetNumerosSelectionnes(), anciennes);
}

TEST(GestionSelection, AnExternalManagerNeedsACardinalFieldOfTheRecord) {
  TAffichage affichage;
  struct TCas {
    const char16_t* Champ;
    bool Cree;
  };
  for (const TCas cas : {TCas{u"Serveur", true}, TCas{u"secondaire", true}, TCas{u"Absent", false},
                         TCas{u"Nom", false}, TCas{u"Visible", false}, TCas{u"", false}}) {
    EXPECT_EQ(affichage.Externe(cas.Champ) != nullptr, cas.Cree) << StringVersUtf8(cas.Champ);
  }
}

}  // namespace
}  // namespace ql::test_GestionSelection
