// Results of refused operations on the table bodies of a base: a creation,
// a change or a deletion that the table refused. Each is an error that
// travels across remote calls; a creation or change refused by a unique
// index also names the index and is then a cancellation.
#pragma once

#include "framework/base/ChaineRessource.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

QL_RESOURCESTRING(NetResultat_RS_CreationImpossible, u"Cet article existe déjà")
QL_RESOURCESTRING(NetResultat_RS_ModificationImpossible, u"Modification impossible")
QL_RESOURCESTRING(NetResultat_RS_SuppressionImpossible, u"Suppression impossible")
QL_RESOURCESTRING(NetResultat_RS_DetailIndex, u": %s (%s)")
QL_RESOURCESTRING(NetResultat_RS_TableInconnue, u"???")

class TCustomNetDonnee;

// The base of the error results of base operations: an error with no
// message of its own.
class TResultatBase : public TErreur_ {
  QL_CLASSE(TResultatBase, TErreur_)
};

// Adds the table body concerned (not owned, not serialized).
class TResultatBaseOperationTable : public TResultatBase {
  QL_CLASSE(TResultatBaseOperationTable, TResultatBase)

 public:
  TCustomNetDonnee* GetNetXi() const { return FNetXi; }
  void SetNetXi(TCustomNetDonnee* ANetXi) { FNetXi = ANetXi; }

 protected:
  // The table body's name, "???" without one.
  String NomTable() const;

 private:
  TCustomNetDonnee* FNetXi = nullptr;
};

// Adds the description of the unique index that refused the operation
// (empty when no index is concerned), which a refusal with a description
// makes a cancellation.
class TResultatBaseInfosQuorlane : public TResultatBaseOperationTable {
  QL_CLASSE(TResultatBaseInfosQuorlane, TResultatBaseOperationTable)

 public:
  const String& GetDescriptionIndex() const { return FDescriptionIndex; }
  void SetDescriptionIndex(String ADescription) { FDescriptionIndex = std::move(ADescription); }

  bool EstAnnulation() override { return !FDescriptionIndex.empty(); }

  // What TResultat writes, then the description.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 protected:
  // AMessage, then with the library option debug and a description
  // ": <description> (<table>)".
  String TexteAvecIndex(String AMessage) const;

 private:
  String FDescriptionIndex;
};

class TResultatBaseCreationImpossible : public TResultatBaseInfosQuorlane {
  QL_CLASSE(TResultatBaseCreationImpossible, TResultatBaseInfosQuorlane)

 public:
  String GetTexte() override { return TexteAvecIndex(ChargerChaineRessource(NetResultat_RS_CreationImpossible)); }
};

class TResultatBaseModificationImpossible : public TResultatBaseInfosQuorlane {
  QL_CLASSE(TResultatBaseModificationImpossible, TResultatBaseInfosQuorlane)

 public:
  String GetTexte() override {
    return TexteAvecIndex(ChargerChaineRessource(NetResultat_RS_ModificationImpossible));
  }
};

class TResultatBaseSuppressionImpossible : public TResultatBaseOperationTable {
  QL_CLASSE(TResultatBaseSuppressionImpossible, TResultatBaseOperationTable)

 public:
  String GetTexte() override { return ChargerChaineRessource(NetResultat_RS_SuppressionImpossible); }
};

// A refusal result for ANetXi with the refusing index's description.
template <class T>
IPtr<T> CreerResultatRefus(TCustomNetDonnee* ANetXi, String ADescriptionIndex = String()) {
  IPtr<T> resultat = Creer<T>();
  resultat->SetNetXi(ANetXi);
  if constexpr (requires { resultat->SetDescriptionIndex(String()); })
    resultat->SetDescriptionIndex(std::move(ADescriptionIndex));
  return resultat;
}

}  // namespace ql
