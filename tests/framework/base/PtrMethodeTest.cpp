/*
 * Tests a method pointer that pairs an object with one of its member functions. A bound one calls
 * the member, an empty one tests false and may still be called, and two are equal only when both
 * object and member match.
 */
#include "framework/base/PtrMethode.h"

#include <gtest/gtest.h>

#include "framework/base/Chaine.h"

namespace ql::test_PtrMethode {

struct TNotifTexte : TPtrMethode<TNotifTexte, String&> {};

namespace {

class TRecepteur {
 public:
  void Ajouter(String& ATexte) { ATexte += u"+"; }
  // Two member functions the optimiser may find identical.
  void RienA(String&) {}
  void RienB(String&) {}
};

TEST(PtrMethode, CallsTheMemberAndComparesByObjectAndMember) {
  TRecepteur a, b;
  const auto ajouterA = TNotifTexte::De<&TRecepteur::Ajouter>(&a);
  String texte = u"x";
  ajouterA(texte);
  EXPECT_EQ(texte, u"x+");
  TNotifTexte{}(texte);  // an empty method pointer does nothing
  EXPECT_FALSE(TNotifTexte{});

  EXPECT_EQ(ajouterA, TNotifTexte::De<&TRecepteur::Ajouter>(&a));
  EXPECT_FALSE(ajouterA == TNotifTexte::De<&TRecepteur::Ajouter>(&b));
  EXPECT_FALSE(ajouterA == TNotifTexte::De<&TRecepteur::RienA>(&a));
  // Both bodies are empty and may end up at one address, yet the two pointers must still differ.
  EXPECT_FALSE(TNotifTexte::De<&TRecepteur::RienA>(&a) == TNotifTexte::De<&TRecepteur::RienB>(&a));
}

}  // namespace
}  // namespace ql::test_PtrMethode
