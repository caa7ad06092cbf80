/*
 * Builds column descriptors, gathers several under one parent column, and orders a list of them. A
 * parent starts from its first child in CreateSurcol and can then take further children through
 * AjouterSouscolonne, which combines the flags with OR, so one visible child makes the parent
 * visible. The parent stores its own copies of the children, and Trier orders just the vector it
 * is given, not the Souscolonnes inside.
 */
#include "framework/dessin/Type_DescriptifColonne.h"

#include <algorithm>
#include <utility>

#include "framework/base/Format.h"

namespace ql {

TypeDescriptifColonne TypeDescriptifColonne::Create(const String& ANom, const String& ALibelleCourt,
                                                    const String& ALibelleLong, const String& AHint, bool AVisible,
                                                    bool AToujoursVisible, bool AFixe, int32_t ARang,
                                                    int32_t AIndexSurcolonne) {
  TypeDescriptifColonne colonne;
  colonne.Nom = ANom;
  colonne.LibelleCourt = ALibelleCourt;
  colonne.LibelleLong = ALibelleLong;
  colonne.Hint = AHint;
  colonne.Visible = AVisible;
  colonne.ToujoursVisible = AToujoursVisible;
  colonne.Fixe = AFixe;
  colonne.Rang = ARang;
  colonne.IndexSurcolonne = AIndexSurcolonne;
  colonne.Couleur = clNone;
  colonne.InfoTabulaFont = TypeInfoChar::Empty();
  return colonne;
}

TypeDescriptifColonne TypeDescriptifColonne::CreateSurcol(const String& ALibelle,
                                                          const TypeDescriptifColonne& APremiereSouscolonne) {
  TypeDescriptifColonne surcolonne =
      Create(Format(u"Surcol_%d", APremiereSouscolonne.IndexSurcolonne), ALibelle, ALibelle,
             APremiereSouscolonne.Hint, APremiereSouscolonne.Visible, APremiereSouscolonne.ToujoursVisible,
             APremiereSouscolonne.Fixe, APremiereSouscolonne.Rang, APremiereSouscolonne.IndexSurcolonne);
  // Create has no parameters for these two flags, so they are carried over separately.
  surcolonne.Cumulable = APremiereSouscolonne.Cumulable;
  surcolonne.Cumulee = APremiereSouscolonne.Cumulee;
  surcolonne.Souscolonnes.push_back(APremiereSouscolonne);
  return surcolonne;
}

void TypeDescriptifColonne::AjouterSouscolonne(TypeDescriptifColonne ASouscolonne) {
  const auto joindre = [](String& AValeur, const String& AAutre) { AValeur = Format(u"%s / %s", AValeur, AAutre); };
  // A parent without EstAutogen keeps its own name and labels, while the hint below is joined in
  // both cases.
  if (EstAutogen) {
    joindre(Nom, ASouscolonne.Nom);
    joindre(LibelleCourt, ASouscolonne.LibelleCourt);
    joindre(LibelleLong, ASouscolonne.LibelleLong);
  }
  joindre(Hint, ASouscolonne.Hint);
  Visible = Visible || ASouscolonne.Visible;
  ToujoursVisible = ToujoursVisible || ASouscolonne.ToujoursVisible;
  Fixe = Fixe || ASouscolonne.Fixe;
  Cumulable = Cumulable || ASouscolonne.Cumulable;
  Cumulee = Cumulee || ASouscolonne.Cumulee;
  // Moved last, because the lines above still read its fields.
  Souscolonnes.push_back(std::move(ASouscolonne));
}

void TUtilitaireDescriptifColonne::Trier(std::vector<TypeDescriptifColonne>& AColonnes) {
  std::sort(AColonnes.begin(), AColonnes.end(), [](const TypeDescriptifColonne& A, const TypeDescriptifColonne& B) {
    // FixedRight outweighs the rank: rank 1 with it goes after rank 9 without it. std::sort is not
    // stable, so columns equal on all three keys may come out in either order.
    if (A.FixedRight != B.FixedRight) return !A.FixedRight;
    if (A.Rang != B.Rang) return A.Rang < B.Rang;
    return A.Visible && !B.Visible;
  });
}

}  // namespace ql
