// The field descriptions of one record type, built from its declaration
// (QL_ARTICLE, TypeInfoArticle.h), so that generic code sorts, compares,
// shows and checks records of a type it does not know:
//
//   std::unique_ptr<TInfosChamps> infos = CreerInfosChamps(TypeInfo<TFiche>());
//   infos->GetInfoChamp(u"position.x")->Offset();
//   infos->StrContenuSimple(&fiche, mfStd);
//
// Descriptions are listed depth first: a field before its sub-fields and
// positions, siblings in declaration order. A field of record type gets its
// sub-fields ("Position.X"); a static array of one dimension gets one
// description per position ("Tab[0]", "Nb[tcRouge]", and "Tab[0].X" when the
// elements are records).
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/Valeur.h"
#include "framework/champs/InfoChamp.h"
#include "framework/containers/Generics.HashMap.h"

namespace ql {

// A field of a record as a list view shows it.
struct TValueAffichable {
  String AsString;  // StrContenuChamp
  TValue Value;
};

class TInfosChamps : public TObject {
  QL_CLASSE(TInfosChamps, TObject)

 public:
  TInfosChamps() = default;
  TInfosChamps(const TInfosChamps&) = delete;
  TInfosChamps& operator=(const TInfosChamps&) = delete;

  // The description named ANomChamp, case ignored; nil when none.
  const TInfoChamp* GetInfoChamp(StringView ANomChamp) const;
  const TInfoChamp* Items(StringView ANomChamp) const { return GetInfoChamp(ANomChamp); }
  // The descriptions a name stands for. "Nb[*].X" gives, for each position
  // name n of the array Nb in order, the description "Nb[n].X" (nil where
  // there is none); nothing when Nb is unknown or has no position names. A
  // name without "[*]" gives its one description (nil when unknown).
  std::vector<const TInfoChamp*> GetChamps(StringView ANomChamp) const;
  // Every description, in list order, and their names.
  std::vector<const TInfoChamp*> GetListeChamps() const;
  std::vector<String> GetNomChamps() const;

  // Views of a record at AData, keeping the descriptions that pass AFiltre,
  // in list order.
  std::vector<String> NomsChamps(TypeModeFiltreChamps AFiltre) const;
  std::vector<String> StrContenuSimple(const void* AData, TypeModeFiltreChamps AFiltre) const;
  std::vector<TValueAffichable> GetValuesAffichables(const void* AData, TypeModeFiltreChamps AFiltre) const;
  // "<>" for each: the row of a record that does not exist.
  std::vector<String> ContenuInexistant(TypeModeFiltreChamps AFiltre) const;

  // The ToString of every description, each followed by "; ".
  String ToString() const;

  // Gives one of these descriptions the comparer its owner chose (a table
  // compares its enciphered fields with its own cipher); comparers built
  // from the description afterwards use it.
  void SetComparateurChamp(const TInfoChamp* AChamp, IPtr<IComparateurNonType> AComparateur);

 private:
  friend std::unique_ptr<TInfosChamps> CreerInfosChamps(const TTypeInfo* ATypeInfo);

  // Lists the description and keys it by its lower-cased name; EListError
  // "Doublons non autorisés" when the name is taken.
  const TInfoChamp* Ajouter(std::unique_ptr<TInfoChamp> AInfoChamp);
  // Describes the fields of the record type ATypeInfo (nothing for another
  // type), their names prefixed with APrefixe, at AOffset.
  void AjouterChampsArticle(const TInfoChamp* AParent, const TTypeInfo* ATypeInfo, const String& APrefixe,
                            int32_t AOffset);
  // The positions of a static array of one dimension, with their sub-fields.
  void AjouterPositions(TInfoChamp& ATableau);

  template <class F>
  std::vector<std::invoke_result_t<F, const TInfoChamp&>> Filtrer(TypeModeFiltreChamps AFiltre, F AVue) const;

  THashMap<String, const TInfoChamp*> FChampsParNom;
  std::vector<std::unique_ptr<TInfoChamp>> FChamps;
};

// The descriptions of every field of the record type ATypeInfo; empty for a
// type that is not a declared record. The caller owns the result.
std::unique_ptr<TInfosChamps> CreerInfosChamps(const TTypeInfo* ATypeInfo);

// GetInfoChamp that also answers nil for no descriptions at all.
const TInfoChamp* GetInfoChamp(const TInfosChamps* AInfosChamps, StringView ANomChamp);

}  // namespace ql
