// The association classes: sorted tables from keys to values, written once
// here and instantiated per key and value type (TAssociationCardinalCardinal,
// TAssociationStringCardinal, TAssociationStringObject).
//
// An association is an interfaced object created not to go at its last
// interface reference: its owner frees it (Nouveau + Free, or CreerPossede).
//
// Entries are kept in a TTableTriee (slot array, key order and, with the
// reverse lookup, value order, searched by binary search; arrays grow by 20).
// Keys are unique. An entry never holds the default value: assigning it to a
// key removes the key.
//
// Values may be released when they leave the association (objects it owns):
// a class that releases values overrides LibererValeur and empties the
// association in its own destructor, since the override is gone by the time
// this base's destructor runs. A value is released once, when the last entry
// holding it goes (by removal, Vider or destruction); a value replaced by
// another one under the same key is not released.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/containers/TablesTriees.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(TemplateAssociation_RS_ParcoursValeursSansRechercheInverse,
                  u"Parcours des valeurs impossible sans recherche inverse")

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
class TAssociationGenerique : public TObjetInterfacable {
 public:
  using TypeCle = TCle;
  using TypeValeur = TValeur;

  // The default value removes ACle (releasing its value when values are
  // released and no other key holds it). Any other value adds the entry, or
  // changes the value of ACle when it differs.
  void Affecter(const TCle& ACle, const TValeur& AValeur);
  // The value of ACle, or the default value when ACle is absent.
  TValeur Valeur(const TCle& ACle) const;
  bool ContientCle(const TCle& ACle) const {
    int32_t position;
    return FTable.ChercherCle(ACle, position);
  }

  // Iteration of the keys in ascending order; false at the end. CleSuivante
  // goes on after the key it is given, so the loop may remove that key.
  bool PremiereCle(TCle& ACle);
  bool CleSuivante(TCle& ACle);
  // Iteration of the distinct values in ascending order, the same way. Needs
  // the reverse lookup: raises ENotSupportedException without it.
  bool PremiereValeur(TValeur& AValeur);
  bool ValeurSuivante(TValeur& AValeur);

  // Empties the association, releasing each value once when values are
  // released, and ends both iterations.
  void Vider();

  // Live entries.
  int32_t Count() const { return FTable.Count(); }
  // Slots in use, live or free (the high-water mark of the slot array).
  int32_t NbAssocs() const { return FTable.NbAssocs(); }
  bool IndexInverse() const { return FTable.IndexInverse(); }
  bool LibererValeurs() const { return FLibererValeurs; }
  const TValeur& ValeurParDefaut() const { return FValeurParDefaut; }

 protected:
  TAssociationGenerique(const TValeur& AValeurParDefaut, bool AIndexInverse, bool ALibererValeurs)
      : TObjetInterfacable(false),
        FTable(PasCroissance, AIndexInverse),
        FLibererValeurs(ALibererValeurs),
        FValeurParDefaut(AValeurParDefaut) {}
  ~TAssociationGenerique() override { Vider(); }

  // Releases a value that leaves the association. Nothing for plain values.
  virtual void LibererValeur(TValeur& AValeur) { (void)AValeur; }

 private:
  static constexpr size_t PasCroissance = 20;

  bool EstDefaut(const TValeur& AValeur) const { return TOrdreValeur::Comparer(AValeur, FValeurParDefaut) == 0; }
  void VerifierIndexInverse() const;
  // The position after every entry of ACle (or AValeur) in its order.
  int32_t PositionApresCle(const TCle& ACle) const;
  int32_t PositionApresValeur(const TValeur& AValeur) const;
  void RetirerA(int32_t APositionCle);
  std::vector<TValeur> ValeursDistinctes() const;
  void LibererChacune(std::vector<TValeur>& AValeurs);

  TTableTriee<TCle, TValeur, TOrdreCle, TOrdreValeur> FTable;
  int32_t FCurseurCles = -1;
  int32_t FCurseurValeurs = -1;
  bool FLibererValeurs;
  TValeur FValeurParDefaut;
};

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
void TAssociationGenerique<TCle, TValeur, TOrdreCle, TOrdreValeur>::Affecter(const TCle& ACle,
                                                                            const TValeur& AValeur) {
  int32_t position;
  const bool present = FTable.ChercherCle(ACle, position);
  if (EstDefaut(AValeur)) {
    if (present) RetirerA(position);
  } else if (!present) {
    FTable.AjouterA(position, ACle, AValeur);
  } else if (TOrdreValeur::Comparer(FTable.AssocParCle(position).Valeur, AValeur) != 0) {
    // The previous value is not released: the caller takes it back.
    FTable.ChangerValeurA(position, AValeur);
  }
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
TValeur TAssociationGenerique<TCle, TValeur, TOrdreCle, TOrdreValeur>::Valeur(const TCle& ACle) const {
  int32_t position;
  if (!FTable.ChercherCle(ACle, position)) return FValeurParDefaut;
  return FTable.AssocParCle(position).Valeur;
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
bool TAssociationGenerique<TCle, TValeur, TOrdreCle, TOrdreValeur>::PremiereCle(TCle& ACle) {
  FCurseurCles = Count() > 0 ? 0 : -1;
  if (FCurseurCles < 0) return false;
  ACle = FTable.AssocParCle(FCurseurCles).Cle;
  return true;
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
bool TAssociationGenerique<TCle, TValeur, TOrdreCle, TOrdreValeur>::CleSuivante(TCle& ACle) {
  if (FCurseurCles < 0) return false;
  const int32_t position = PositionApresCle(ACle);
  FCurseurCles = position < Count() ? position : -1;
  if (FCurseurCles < 0) return false;
  ACle = FTable.AssocParCle(FCurseurCles).Cle;
  return true;
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
bool TAssociationGenerique<TCle, TValeur, TOrdreCle, TOrdreValeur>::PremiereValeur(TValeur& AValeur) {
  VerifierIndexInverse();
  FCurseurValeurs = Count() > 0 ? 0 : -1;
  if (FCurseurValeurs < 0) return false;
  AValeur = FTable.AssocParValeur(FCurseurValeurs).Valeur;
  return true;
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
bool TAssociationGenerique<TCle, TValeur, TOrdreCle, TOrdreValeur>::ValeurSuivante(TValeur& AValeur) {
  VerifierIndexInverse();
  if (FCurseurValeurs < 0) return false;
  const int32_t position = PositionApresValeur(AValeur);
  FCurseurValeurs = position < Count() ? position : -1;
  if (FCurseurValeurs < 0) return false;
  AValeur = FTable.AssocParValeur(FCurseurValeurs).Valeur;
  return true;
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
void TAssociationGenerique<TCle, TValeur, TOrdreCle, TOrdreValeur>::Vider() {
  std::vector<TValeur> aLiberer;
  if (FLibererValeurs) aLiberer = ValeursDistinctes();
  // Emptied before the values are released, so that a released object that
  // looks at the association finds it consistent.
  FTable.Vider(false);
  FCurseurCles = -1;
  FCurseurValeurs = -1;
  LibererChacune(aLiberer);
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
void TAssociationGenerique<TCle, TValeur, TOrdreCle, TOrdreValeur>::VerifierIndexInverse() const {
  if (!FTable.IndexInverse()) {
    throw ENotSupportedException(ChargerChaineRessource(TemplateAssociation_RS_ParcoursValeursSansRechercheInverse));
  }
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
int32_t TAssociationGenerique<TCle, TValeur, TOrdreCle, TOrdreValeur>::PositionApresCle(const TCle& ACle) const {
  int32_t position;
  // Keys are unique: at most one entry to step over.
  if (FTable.ChercherCle(ACle, position)) ++position;
  return position;
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
int32_t TAssociationGenerique<TCle, TValeur, TOrdreCle, TOrdreValeur>::PositionApresValeur(
    const TValeur& AValeur) const {
  int32_t position;
  FTable.ChercherValeur(AValeur, position);
  while (position < Count() && TOrdreValeur::Comparer(FTable.AssocParValeur(position).Valeur, AValeur) == 0) {
    ++position;
  }
  return position;
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
void TAssociationGenerique<TCle, TValeur, TOrdreCle, TOrdreValeur>::RetirerA(int32_t APositionCle) {
  TValeur ancienne = FTable.RetirerA(APositionCle, FValeurParDefaut);
  // A value that another key still holds stays: it goes with the last one.
  if (FLibererValeurs && !EstDefaut(ancienne) && !FTable.ContientValeur(ancienne)) LibererValeur(ancienne);
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
std::vector<TValeur> TAssociationGenerique<TCle, TValeur, TOrdreCle, TOrdreValeur>::ValeursDistinctes() const {
  std::vector<TValeur> valeurs;
  valeurs.reserve(static_cast<size_t>(Count()));
  for (const int32_t slot : FTable.IndexParCle()) valeurs.push_back(FTable.Assocs()[static_cast<size_t>(slot)].Valeur);
  const auto avant = [](const TValeur& A, const TValeur& B) { return TOrdreValeur::Comparer(A, B) < 0; };
  const auto egales = [](const TValeur& A, const TValeur& B) { return TOrdreValeur::Comparer(A, B) == 0; };
  std::sort(valeurs.begin(), valeurs.end(), avant);
  valeurs.erase(std::unique(valeurs.begin(), valeurs.end(), egales), valeurs.end());
  return valeurs;
}

template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
void TAssociationGenerique<TCle, TValeur, TOrdreCle, TOrdreValeur>::LibererChacune(std::vector<TValeur>& AValeurs) {
  // One value that fails to go does not keep the others: the first failure
  // is raised once all were released.
  std::exception_ptr premiereErreur;
  for (TValeur& valeur : AValeurs) {
    try {
      LibererValeur(valeur);
    } catch (...) {
      if (!premiereErreur) premiereErreur = std::current_exception();
    }
  }
  if (premiereErreur) std::rethrow_exception(premiereErreur);
}

}  // namespace ql
