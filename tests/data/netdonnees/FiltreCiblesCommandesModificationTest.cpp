/*
 * Checks a sorted list of command targets and the filter that uses it to allow or refuse a
 * notification. The filter and the test work on the same list: a target dropped through the filter
 * is also gone from the list held by the test. In the cases here the filter can withdraw a
 * permission but does not grant one that was already refused.
 */
#include "data/netdonnees/FiltreCiblesCommandesModification.h"

#include <gtest/gtest.h>

namespace ql::test_FiltreCiblesCommandesModification {
namespace {

const TGUID kA = QL_GUID("{00000001-0000-0000-0000-000000000000}");
const TGUID kB = QL_GUID("{00000002-0000-0000-0000-000000000000}");
const TGUID kC = QL_GUID("{00000003-0000-0000-0000-000000000000}");

TEST(FiltreCiblesCommandesModification, TargetsStaySortedWithoutDuplicatesNorTheEmptyGuid) {
  TCiblesCommandes cibles;
  // Five additions leave three entries: the empty identifier and the second kA are dropped, and
  // kC, added first, ends up last.
  for (const TGUID& id : {kC, kA, TGUID{}, kB, kA}) cibles.Ajouter(id);
  EXPECT_EQ(cibles.Liste(), (std::vector<TGUID>{kA, kB, kC}));
  // Removing an identifier that is not in the list changes nothing.
  cibles.Retirer(QL_GUID("{00000009-0000-0000-0000-000000000000}"));
  EXPECT_EQ(cibles.Liste().size(), 3u);
  cibles.Retirer(kB);
  EXPECT_EQ(cibles.Liste(), (std::vector<TGUID>{kA, kC}));
  EXPECT_TRUE(cibles.Contient(kC));
  EXPECT_FALSE(cibles.Contient(kB));
}

TEST(FiltreCiblesCommandesModification, CommandNotificationsReachOnlyRegisteredTargets) {
  TCiblesCommandes cibles;
  cibles.Ajouter(kA);
  cibles.Ajouter(kB);
  IPtr<TFiltreCiblesCommandesModification> filtre = Creer<TFiltreCiblesCommandesModification>(cibles);
  struct TCas {
    TGUID Cible;
    int32_t Autorisations;
    bool Avant;
    bool Apres;
  };
  // The 0x10 bit is there to show that other bits neither trigger the check nor disturb it.
  const TCas cas[] = {
      {kC, 0x10, true, true},                                       // without the bit: untouched
      {kC, 0x10, false, false},                                     //
      {kA, kAutorisationCommandesModification | 0x10, true, true},  // registered target
      {kC, kAutorisationCommandesModification, true, false},        // not registered
      {kA, kAutorisationCommandesModification, false, false},       // already refused
  };
  for (const TCas& c : cas) {
    bool autoriser = c.Avant;
    filtre->SurEnvoiNotification(nullptr, c.Cible, c.Autorisations, autoriser);
    EXPECT_EQ(autoriser, c.Apres) << c.Cible.D1 << " " << c.Autorisations;
  }
  // An image that disappears is no target any more.
  filtre->SurSuppressionIdentifiantImage(kA);
  // The same target and bit were accepted in the table above, so this refusal comes from the
  // removal alone.
  bool autoriser = true;
  filtre->SurEnvoiNotification(nullptr, kA, kAutorisationCommandesModification, autoriser);
  EXPECT_FALSE(autoriser);
  EXPECT_EQ(cibles.Liste(), (std::vector<TGUID>{kB}));
}

}  // namespace
}  // namespace ql::test_FiltreCiblesCommandesModification
