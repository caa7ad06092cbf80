/*
 * Exercises the hooks that receive a group of users, first on the stock class and then on a
 * subclass. The stock hooks must leave the group's name and rights as they were, while the
 * subclass overrides one hook and writes straight into the group it is handed. One group goes
 * through both parts in turn, so the rights {7} that survive the first are what the second has to
 * replace.
 */
#include "controller/baseutilisateurs/InterventionsBaseUtilisateurs.h"

#include <gtest/gtest.h>

#include <vector>

#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_InterventionsBaseUtilisateurs {
namespace {

// Grants every administrators' group the rights its file kept for the
// first kind of client, as the product's subclass adapts rights.
class TInterventionsDeTest : public TInterventionsBaseUtilisateurs {
 public:
  using TInterventionsBaseUtilisateurs::TInterventionsBaseUtilisateurs;
  void SurGroupeAdministration(TNetBaseUTI&, TypeGroupeUtilisateurs& AGroupe,
                               const std::vector<uint8_t>& AAnciensDroitsClient1,
                               const std::vector<uint8_t>&) override {
    AGroupe.Droits = AAnciensDroitsClient1;
  }
};

TEST(InterventionsBaseUtilisateurs, TheDefaultChangesNothingASubclassChangesTheGroupInPlace) {
  TInstanciateurBaseUTIDeTest instanciateur(nullptr, nullptr);
  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  instanciateur.InstancierBase(1, base, netBase);
  // The cast is unchecked and relies on the instantiator having made a TNetBaseUTI.
  auto& netBaseUTI = static_cast<TNetBaseUTI&>(*netBase);
  // Differs from the group's own rights {7}, so a hook that copied it would show.
  const std::vector<uint8_t> anciens{0xFF, 0x01};

  TypeGroupeUtilisateurs groupe;
  groupe.Nom = u"Administration";
  groupe.Droits = {7};
  // Taken before the calls, because the group is passed by reference and may be changed in place.
  const TypeGroupeUtilisateurs original = groupe;
  IPtr<TInterventionsBaseUtilisateurs> defaut =
      Creer<TInterventionsBaseUtilisateurs>(netBaseUTI.GetBaseUTI(), true);
  IInterventionsBaseUtilisateurs& hooks = *defaut;
  hooks.SurGroupeAdministration(netBaseUTI, groupe, anciens, anciens);
  hooks.SurGroupeFormatAnterieur(netBaseUTI, groupe);
  hooks.SurGroupeFormatAnterieurA9(netBaseUTI, groupe, anciens, anciens);
  hooks.SurBaseOuverte(TypeVersion::Create({9, 0, 0}));
  EXPECT_EQ(groupe.Nom, original.Nom);
  EXPECT_EQ(groupe.Droits, original.Droits);
  EXPECT_EQ(defaut->GetBase(), netBaseUTI.GetBaseUTI());
  EXPECT_TRUE(defaut->EstControleur());

  IPtr<IInterventionsBaseUtilisateurs> produit =
      IPtr<IInterventionsBaseUtilisateurs>(Creer<TInterventionsDeTest>(netBaseUTI.GetBaseUTI(), true));
  // Only the first list is copied by the override: the rights go from {7} to {0xFF, 0x01}, and the
  // empty second list plays no part.
  produit->SurGroupeAdministration(netBaseUTI, groupe, anciens, {});
  EXPECT_EQ(groupe.Droits, anciens);
}

}  // namespace
}  // namespace ql::test_InterventionsBaseUtilisateurs
