// Selection managers of display tables: the selection is a number set bound
// to the table (deleted lines leave it by themselves), read and written as
// positions of the display index or, for the second kind, as the external
// numbers a field of each line holds.
//
//   auto* ensemble = new TEnsembleNumerosArticles(table);   // the table frees it
//   IPtr<IGestionSelectionAvecNumeroArticleExterne> selection =
//       CreerGestionSelectionExterne(u"NumeroServeur", ensemble, indexLignes);
//   const std::vector<uint32_t> serveurs = selection->GetNumerosExternes();
//   Remplir();                                   // every line gets a new number
//   selection->SetNumerosExternes(serveurs);     // the same servers selected again
//
// The set and the index belong to the display table's owner and outlive the
// managers; a manager keeps nothing else, so positions are computed at each
// call.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "data/tables/I_GestionSelection.h"
#include "framework/base/Chaine.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TCustomXi;
class TEnsembleNumerosArticles;
class TIndexComparaison_;
class TInfoChamp;

class TGestionSelection : public TImplemente<TObjetInterfacable, IGestionSelection> {
  QL_CLASSE(TGestionSelection, TObjetInterfacable)

 public:
  TGestionSelection(TEnsembleNumerosArticles* AEnsemble, TIndexComparaison_* AIndex);

  std::vector<int32_t> GetLignesSelectionnees() override;
  void SetLignesSelectionnees(std::span<const int32_t> ALignes) override;
  bool EstLigneSelectionnee(int32_t ALigne) override;
  int32_t GetPremiereLigneSelectionnee() override;
  int32_t GetNbSelectionnes() override;
  void PurgerSelection() override;
  std::vector<uint32_t> GetNumerosSelectionnes() override;

 protected:
  TEnsembleNumerosArticles* FEnsemble;
  TIndexComparaison_* FIndex;
};

class TGestionSelectionAvecNumeroArticleExterne
    : public TImplemente<TGestionSelection, IGestionSelectionAvecNumeroArticleExterne> {
  QL_CLASSE(TGestionSelectionAvecNumeroArticleExterne, TGestionSelection)

 public:
  // AChamp is a Cardinal field of ATable's record.
  TGestionSelectionAvecNumeroArticleExterne(TCustomXi* ATable, const TInfoChamp* AChamp,
                                            TEnsembleNumerosArticles* AEnsemble, TIndexComparaison_* AIndex);

  uint32_t GetPremierNumeroExterne() override;
  std::vector<uint32_t> GetNumerosExternes() override;
  int32_t GetNbNumerosExternes() override;
  void SetNumerosExternes(std::span<const uint32_t> ANumeros) override;
  std::vector<uint32_t> GetNumerosExternesOrdonnes() override;
  void SetAccepterZero(bool AValeur) override;

 private:
  uint32_t NumeroExterne(uint32_t ANumeroLigne) const;

  TCustomXi* FTable;
  bool FAccepterZero = false;
  const TInfoChamp* FChamp;
};

// A manager over the index's table and its Cardinal field ANomChamp; none
// when the record has no field of that name, or one of another type (it
// would read 0 on every line).
IPtr<IGestionSelectionAvecNumeroArticleExterne> CreerGestionSelectionExterne(StringView ANomChamp,
                                                                             TEnsembleNumerosArticles* AEnsemble,
                                                                             TIndexComparaison_* AIndex);

}  // namespace ql
