// Fields of a Xi table's articles derived from the others, and sets of
// article numbers that follow the table:
// - a rank field holding each article's place in an order (possibly a tree
//   order by a parent field, each parent before its children);
// - a Boolean field computed from each article (a parent before its
//   children when it follows a parent field);
// - a set of numbers (a selection) that forgets deleted articles and rolls
//   back with the table's transactions.
//
//   IPtr<IChampTri> rangs = TCustomXi::CreerChampTri(table, u"Rang", parNom);
//   rangs->MettreAJour();   // rewrites the ranks only when the order changed
//
// None of them updates on its own: its owner calls MettreAJour. The table
// outlives the derived fields; a number set dies with its table at the
// latest.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "data/tables/I_ChampTri.h"
#include "data/tables/I_MajChampBool.h"
#include "data/tables/XiObj.h"
#include "framework/containers/CollectionTransactionnelle.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TInfoChamp;

class TChampTri : public TImplemente<TObjetInterfacable, IChampTri> {
  QL_CLASSE(TChampTri, TObjetInterfacable)

 public:
  TChampTri(TCustomXi* AXi, const TInfoChamp* AChampRang, TComparateurContenu_ AComparateur);

  // With more than one article: checks the cached order in one pass (ranks
  // ascending, comparer agreeing, ties by number) and writes nothing when it
  // holds; otherwise sorts and writes the ranks from 1 through
  // RemplacerArticle. A refusal or a failing comparer propagates; ranks
  // already written stay.
  void MettreAJour() override;

 protected:
  TCustomXi* FXi;
  const TInfoChamp* FChampRang;
  TComparateurContenu_ FComparateur;
  std::vector<uint32_t> FOrdre;
};

class TChampTriAvecParente : public TChampTri {
  QL_CLASSE(TChampTriAvecParente, TChampTri)

 public:
  TChampTriAvecParente(TCustomXi* AXi, const TInfoChamp* AChampRang, const TInfoChamp* AChampParent,
                       TComparateurContenu_ AComparateur);

  void MettreAJour() override;
  // The tree order of two article contents: an ancestor before its
  // descendants; otherwise the first differing ancestors by the caller's
  // comparer, then by number. Parent links that loop are cut at the
  // smallest number of the loop, which counts as a root, so that the order
  // stays consistent.
  int32_t ComparerArbre(const void* A, const void* B);

 private:
  // A's number, then its ancestors up to its root.
  void Ascendance(const void* AContenu, std::vector<uint32_t>& AChaine) const;
  uint32_t Parent(uint32_t ANumero) const;

  TComparateurContenu_ FComparateurAppelant;
  int32_t FPlaceParent;
  std::vector<uint32_t> FListe1;
  std::vector<uint32_t> FListe2;
};

class TCalculChampBool : public TImplemente<TObjetInterfacable, IMajChampBool> {
  QL_CLASSE(TCalculChampBool, TObjetInterfacable)

 public:
  TCalculChampBool(TCustomXi* AXi, const TInfoChamp* AChampBool, TFiltreNumeroXi AFonction,
                   const void* AObjetFonction);

  // For every live number in ascending order: replaces the article only
  // when the computed value differs from the stored one.
  void MettreAJour() override;

 protected:
  // Computes article ANumero's value and stores it when it changed.
  void CalculerEtStocker(uint32_t ANumero);
  void RendreBuffer();

  TCustomXi* FXi;
  const TInfoChamp* FChampBool;
  TFiltreNumeroXi FFonction;
  const void* FObjetFonction;
  void* FBuffer = nullptr;
};

class TCalculChampBoolAvecParente : public TCalculChampBool {
  QL_CLASSE(TCalculChampBoolAvecParente, TCalculChampBool)

 public:
  TCalculChampBoolAvecParente(TCustomXi* AXi, const TInfoChamp* AChampBool, const TInfoChamp* AChampParent,
                              TFiltreNumeroXi AFonction, const void* AObjetFonction);

  // The same, a parent always computed before its children; an article met
  // again along a loop of parents is not visited twice.
  void MettreAJour() override;

 private:
  const TInfoChamp* FChampParent;
  std::vector<bool> FVisites;
  std::vector<uint32_t> FChaine;
};

class TEnsembleNumerosArticles;

// The hook that keeps a number set in step with its table. The table owns
// it; freed by the table, it frees the set it still holds.
class TWrapperCollection : public THookXi {
 public:
  TWrapperCollection(TCustomXi* AXi, TEnsembleNumerosArticles* AEnsemble) : THookXi(AXi), FEnsemble(AEnsemble) {}
  ~TWrapperCollection() override;

  void SurSuppression(std::span<const uint32_t> ANumeros) override;
  void SurVidage() override;
  std::unique_ptr<TEtatHookXi> OuvertureTransaction() override;
  void AnnulationTransaction(TEtatHookXi* AEtat) override;
  void ValidationTransaction(TEtatHookXi* AEtat) override;

 private:
  friend class TEnsembleNumerosArticles;

  TEnsembleNumerosArticles* FEnsemble;
};

// A set of article numbers of one table: deleted numbers leave it, and it
// follows the table's transactions. Created with new; freeing it detaches
// its hook from the table, and the table's destruction frees the sets still
// attached.
class TEnsembleNumerosArticles : public TEnsemble_Transactionnel {
 public:
  explicit TEnsembleNumerosArticles(TCustomXi* AXi);
  ~TEnsembleNumerosArticles() override;
  TEnsembleNumerosArticles(const TEnsembleNumerosArticles&) = delete;
  TEnsembleNumerosArticles& operator=(const TEnsembleNumerosArticles&) = delete;

  // None once the table is gone.
  TCustomXi* GetXi() const { return FHook != nullptr ? FHook->GetXi() : nullptr; }

 private:
  friend class TWrapperCollection;

  TWrapperCollection* FHook;
};

}  // namespace ql
