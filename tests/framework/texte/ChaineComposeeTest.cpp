/*
 * Checks how a template with one pattern for one fragment, one for two and one for three or more
 * builds a list text. Composer feeds fragments to a template and returns the result. The second
 * test checks that Create throws when a marker is absent or out of order, quoting the pattern at
 * fault.
 */
#include "framework/texte/ChaineComposee.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ChaineComposee {
namespace {

// Adds to a copy, so one template serves several expectations and no fragment carries over from
// the call before.
String Composer(const TypeChaineComposee& AModele, const std::vector<String>& AFragments) {
  TypeChaineComposee c = AModele;
  for (const String& fragment : AFragments) c.AjouterFragment(fragment);
  return c.EnChaine();
}

TEST(ChaineComposee, FragmentsAreJoinedByThePatternOfTheirCount) {
  const TypeChaineComposee enumeration = TypeChaineComposee::Create(u"$1", u"$1 et $2", u"$1, $2 et $3");
  EXPECT_EQ(Composer(enumeration, {}), u"");
  EXPECT_EQ(Composer(enumeration, {u"A"}), u"A");
  EXPECT_EQ(Composer(enumeration, {u"A", u"B"}), u"A et B");
  EXPECT_EQ(Composer(enumeration, {u"A", u"B", u"C"}), u"A, B et C");
  // From four fragments on, the third pattern stretches: its text between $1 and $2 repeats,
  // giving ", " twice, and the text before $3 comes once, ahead of the last fragment.
  EXPECT_EQ(Composer(enumeration, {u"A", u"B", u"C", u"D"}), u"A, B, C et D");

  const TypeChaineComposee entoure = TypeChaineComposee::Create(u"[$1]", u"($1 + $2)", u"<$1; $2 & $3>");
  EXPECT_EQ(Composer(entoure, {u"A"}), u"[A]");
  EXPECT_EQ(Composer(entoure, {u"A", u"B"}), u"(A + B)");
  EXPECT_EQ(Composer(entoure, {u"A", u"B", u"C", u"D", u"E"}), u"<A; B; C; D & E>");
}

TEST(ChaineComposee, APatternWithAMissingOrMisplacedMarkerIsRefused) {
  struct Cas {
    String Un, Deux, Trois, Fautif;
  };
  // Each row spoils one pattern and leaves the two others valid; Fautif is the one the message
  // must quote.
  const Cas cas[] = {
      {u"$1", u"$2 et $1", u"$1, $2 et $3", u"$2 et $1"},
      {u"sans marqueur", u"$1 et $2", u"$1, $2 et $3", u"sans marqueur"},
      {u"$1", u"$1 et $2", u"$1, $3 et $2", u"$1, $3 et $2"},
      {u"$1", u"$1 et $2", u"$1 et $2", u"$1 et $2"},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(MessageLeve([&] { TypeChaineComposee::Create(c.Un, c.Deux, c.Trois); }),
              u"Erreur de format de chaine composée \"" + c.Fautif + u"\"");
}

}  // namespace
}  // namespace ql::test_ChaineComposee
