// Test helper: a client-server table named as in a database file, and the
// reader's base that finds it by that name (kNomContexteNetBase of a
// serialization context), for what writes tables by name and articles by
// Ident.
#pragma once

#include <span>

#include "data/netdonnees/CommandeModification.h"
#include "data/netdonnees/CustomNetDonnee.h"
#include "data/tables/I_GetCustomXi.h"
#include "data/tables/I_PersistanceXi.h"
#include "framework/base/Exception.h"
#include "framework/objets/ObjetInterfacable.h"
#include "tests/data/netdonnees/NetDonneeSansDonnees.h"

namespace ql::tests {

// A persistence delegate that gives the table its name in the file; the
// tests change their tables in memory before installing it.
class TPersistanceNommee : public TImplemente<TObjetInterfacable, IPersistanceXi> {
  QL_CLASSE(TPersistanceNommee, TObjetInterfacable)

 public:
  explicit TPersistanceNommee(String ANom) : TImplemente(true), FNom(std::move(ANom)) {}
  uint32_t CreerArticle(void*) override { throw Exception(u"inattendu"); }
  void ModifierArticle(uint32_t, void*) override { throw Exception(u"inattendu"); }
  void SupprimerArticles(std::span<const uint32_t>) override { throw Exception(u"inattendu"); }
  String GetNom() override { return FNom; }

 private:
  String FNom;
};

// The body of a table in the reader's base: an item of that name giving
// its table.
class TCorpsTableEssai : public TImplemente<TNetDonneeSansDonnees<>, IGetCustomXi> {
  QL_CLASSE(TCorpsTableEssai, TCustomNetDonnee)

 public:
  TCorpsTableEssai(String ANom, TCustomXi* ATable) : TImplemente(nullptr, std::move(ANom)), FTable(ATable) {}
  TCustomXi* GetCustomXi() override { return FTable; }

 private:
  TCustomXi* FTable;
};

class TListeCorps : public TImplemente<TObjetInterfacable, IListeNetDonnees> {
  QL_CLASSE(TListeCorps, TObjetInterfacable)

 public:
  explicit TListeCorps(TCustomNetDonnee* ACorps) : TImplemente(true), FCorps(ACorps) {}
  TCustomNetDonnee* TrouverNetDonnee(StringView ANom) override { return FCorps->GetNom() == ANom ? FCorps : nullptr; }

 private:
  TCustomNetDonnee* FCorps;
};

}  // namespace ql::tests
