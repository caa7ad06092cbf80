// The least of the user base's own tables that the reference tables and the
// family relations need: sub-families (with their keys and their family),
// and the users and data-server models as destinations of references. The
// user base's full tables take their place behind the same names.
#pragma once

#include <cstdint>

#include "controller/TablesReferenceBU.h"
#include "data/XiCS.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

// A sub-family of a family.
struct TypeSousFamilleBU {
  uint32_t Ident = 0;
  TGUID GUID;
  String Nom;
  uint32_t NumeroFamille = 0;
};
QL_ARTICLE(TypeSousFamilleBU, Ident, GUID, Nom, NumeroFamille)

class TXiSousFamilleBU : public TXiClientServeur<TypeSousFamilleBU> {
  QL_CLASSE(TXiSousFamilleBU, TXiClientServeur_)

 public:
  // Unique indexes on (NumeroFamille, Nom) and on GUID; the families table
  // is kept for the reference (not owned).
  explicit TXiSousFamilleBU(TXiFamilleBU* ATableFamilles);

  // Every sub-family belongs to a live family.
  void DeclarerReferencements() override;
  // By family, then by name.
  const TIndexComparaison_* GetIndexFamilleNom() const { return FIndexFamilleNom; }

 private:
  TXiFamilleBU* FTableFamilles;
  TIndexComparaison_* FIndexFamilleNom;
  TIndexComparaison_* FIndexGUID;
};

struct TypeUtilisateur {
  uint32_t Ident = 0;
  String Nom;
};
QL_ARTICLE(TypeUtilisateur, Ident, Nom)

class TXiUtilisateur : public TXiClientServeur<TypeUtilisateur> {
  QL_CLASSE(TXiUtilisateur, TXiClientServeur_)
};

struct TypeModeleServeurDonnees {
  uint32_t Ident = 0;
  String Nom;
};
QL_ARTICLE(TypeModeleServeurDonnees, Ident, Nom)

class TXiModeleServeurDonnees : public TXiClientServeur<TypeModeleServeurDonnees> {
  QL_CLASSE(TXiModeleServeurDonnees, TXiClientServeur_)
};

}  // namespace ql
