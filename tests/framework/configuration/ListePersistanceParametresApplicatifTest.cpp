/*
 * Checks that a list of settings objects holds one object per folder level: a lookup by level
 * gives back the very object that was added, a level nothing was added for gives null, and a
 * second object for a taken level raises an error.
 */
#include "framework/configuration/ListePersistanceParametresApplicatif.h"

#include <gtest/gtest.h>

#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_ListePersistanceParametresApplicatif {
namespace {

TEST(ListePersistanceParametresApplicatif, UnePersistanceParNiveau) {
  const TDossierTemporaireTest dossier;
  const auto ouvrir = [&](const char* ANom, TypeNiveauDossierSpecial ANiveau) -> IPtr<IPersistanceParametresApplicatif> {
    return Creer<TPersistanceParametresApplicatif>(Utf8VersString((dossier.Chemin() / ANom).string()), nullptr, u"1",
                                                   ANiveau);
  };
  const IPtr<IListePersistanceParametresApplicatif> liste = Creer<TListePersistanceParametresApplicatif>();
  const IPtr<IPersistanceParametresApplicatif> produit = ouvrir("produit.xcfg", NDS_Produit);
  liste->AjouterPersistance(produit);
  liste->AjouterPersistance(ouvrir("application.xcfg", NDS_Application));
  EXPECT_EQ(liste->GetPersistance(NDS_Produit).Get(), produit.Get());
  EXPECT_EQ(liste->GetPersistance(NDS_Societe), nullptr);
  // The refused object has a file name of its own, so the level alone makes it a duplicate. The
  // lookup that follows shows that the first object kept its place.
  EXPECT_EQ(MessageLeve([&] { liste->AjouterPersistance(ouvrir("autre.xcfg", NDS_Produit)); }),
            u"Doublons non autorisés");
  EXPECT_EQ(liste->GetPersistance(NDS_Produit).Get(), produit.Get());
}

}  // namespace
}  // namespace ql::test_ListePersistanceParametresApplicatif
