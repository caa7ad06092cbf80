// Comparing records field by field in a given order, as the sorted indexes
// and the list screens do:
//
//   auto comparateur = TComparateurChamps::CreerDepuisChamps({u"!Nom^", u"Numero"}, *infos);
//   comparateur->ComparerArticles(&a, &b, 0);
//
// A name marked "!" sorts descending; a string field marked "^" compares
// without regard to case and accents, in the user's locale.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/Exception.h"
#include "framework/champs/InfoChamp.h"
#include "framework/champs/InfosChamps.h"
#include "framework/serialisation/AttributsRTTI.h"

namespace ql {

QL_RESOURCESTRING(
    ComparateurChamps_RS_ChampInexistant_S,
    u"Erreur lors de la création de l'index : Champ \"%s\" inexistant ou infos RTTI non renseignées ! :")
QL_RESOURCESTRING(ComparateurChamps_RS_PasDeComparateur_S,
                  u"Erreur lors de la création de l'index : pas de comparateur pour le champ \"%s\"")

// A record comparer could not be built.
QL_DECLARER_EXCEPTION(EExceptionErreurCreationIndex, Exception)

// One step of a comparison: a field, compared ascending or descending.
struct TypeComparateur {
  const TInfoChamp* FField = nullptr;  // not owned
  int32_t FOffset = 0;
  IPtr<IComparateurNonType> FComparateur;
  bool FInverse = false;

  // The field's comparer on the two records, negated when descending.
  int32_t AppliquerComparateur(const void* ARecord1, const void* ARecord2) const;
  // The field's name, "!" before it when descending; "(nil)" without a field.
  String ToString() const;
};

class TComparateurChamps : public TObject {
  QL_CLASSE(TComparateurChamps, TObject)

 public:
  // One step per name, in order, resolved through AInfosChamps. Raises
  // EExceptionErreurCreationIndex for an unknown name or a field without a
  // comparer.
  static std::unique_ptr<TComparateurChamps> CreerDepuisChamps(std::span<const String> AChamps,
                                                               const TInfosChamps& AInfosChamps);
  static std::unique_ptr<TComparateurChamps> CreerDepuisChamps(std::initializer_list<String> AChamps,
                                                               const TInfosChamps& AInfosChamps) {
    return CreerDepuisChamps(std::span<const String>(AChamps.begin(), AChamps.size()), AInfosChamps);
  }
  // One ascending step per description, with its own comparer. Raises
  // EExceptionErreurCreationIndex for a description without a comparer and
  // EArgumentException for a missing description.
  static std::unique_ptr<TComparateurChamps> CreerDepuisInfosChamps(
      std::span<const TInfoChamp* const> ATableauChamps);

  // Negative, zero or positive as ARecord1 sorts before, with or after
  // ARecord2 on the first ALevel steps (every step when ALevel <= 0 or
  // beyond the number of steps). The first non-zero step decides.
  int32_t ComparerArticles(const void* ARecord1, const void* ARecord2, int32_t ALevel) const;

  // The steps' fields, in order.
  std::vector<const TInfoChamp*> GetChamps() const;
  int32_t NbChamps() const { return FNbChamps; }
  // The offset of the only step when it compares a Cardinal field
  // ascending with the Cardinal comparer, so that a caller may compare the
  // two values itself; -1 otherwise.
  int32_t OffsetCardinalSeul() const { return FOffsetCardinalSeul; }

  // "[!Nom, Numero]".
  String ToString() const;

 private:
  TComparateurChamps() = default;

  // Counts the steps and finds the offset of OffsetCardinalSeul.
  void Terminer();

  std::vector<TypeComparateur> FComparateurs;
  int32_t FNbChamps = 0;
  int32_t FOffsetCardinalSeul = -1;
};

}  // namespace ql
