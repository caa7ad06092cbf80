/*
 * Checks XPath queries on documents and nodes: namespace prefixes, variables, result order,
 * rejected expressions, and the text form of prefix declarations. Reglages supplies a small sample
 * document with two prefixes declared for selection. Those prefixes belong to the document, and
 * queries started from one of its nodes use them too.
 */
#include "platform/xml/XmlXPath.h"

#include <gtest/gtest.h>

#include "platform/xml/XmlDocument.h"

namespace ql::platform::test_XmlXPath {
namespace {

// The item elements have no prefix but are in the default namespace urn:ql:defaut. One login
// contains an apostrophe, so it could not be placed between single quotes in an XPath expression.
constexpr const char* kReglages =
    "<c:config xmlns:c='urn:ql:config' xmlns='urn:ql:defaut'>"
    "<c:user login='alice' role='admin'/>"
    "<c:user login=\"o'brien\" role='lecteur'/>"
    "<item>1</item><item>2</item>"
    "</c:config>";

TDocumentXml Reglages() {
  TDocumentXml document;
  EXPECT_TRUE(document.ChargerTexte(kReglages));
  // Prefixes are matched by their URI: d appears nowhere in the sample, yet d:item finds its item
  // elements. Both kinds of quotes are accepted.
  document.EspacesNomsSelection().Analyser("xmlns:c='urn:ql:config' xmlns:d=\"urn:ql:defaut\"");
  return document;
}

std::vector<std::string> Attributs(const std::vector<TNoeudXml>& ANoeuds, const char* ANom) {
  std::vector<std::string> valeurs;
  for (const TNoeudXml& noeud : ANoeuds) valeurs.push_back(noeud.Attribut(ANom));
  return valeurs;
}

TEST(XmlXPath, PrefixesDeclaresSelectionnentParEspaceDeNoms) {
  const TDocumentXml document = Reglages();
  EXPECT_EQ(Attributs(document.SelectionnerNoeuds("/c:config/c:user"), "login"),
            (std::vector<std::string>{"alice", "o'brien"}));
  // The default namespace needs a prefix of its own, as in every XPath 1.0.
  EXPECT_TRUE(document.SelectionnerNoeuds("//item").empty());
  EXPECT_EQ(document.SelectionnerNoeuds("//d:item").size(), 2u);
  // Relative to a node.
  const TNoeudXml racine = document.ElementRacine();
  EXPECT_EQ(racine.SelectionnerNoeud("d:item[2]").Texte(), "2");
  // A query without a match gives a null node and does not throw.
  EXPECT_TRUE(racine.SelectionnerNoeud("d:absent").EstNul());
  // Attributes are nodes too.
  const TNoeudXml role = racine.SelectionnerNoeud("c:user[1]/@role");
  EXPECT_EQ(role.Type(), TTypeNoeudXml::Attribut);
  EXPECT_EQ(role.Valeur(), "admin");
  // EvaluerTexte accepts expressions that yield a number and returns it as text.
  EXPECT_EQ(racine.EvaluerTexte("count(c:user)"), "2");
  // string() applied to several nodes takes the first in document order, so "1" and not "12".
  EXPECT_EQ(racine.EvaluerTexte("string(d:item)"), "1");
}

// Outside values travel as variables: quotes or brackets in them select
// nothing more than the exact value.
TEST(XmlXPath, VariablesSansConcatenation) {
  const TDocumentXml document = Reglages();
  const char* chemin = "//c:user[@login=$login]";
  EXPECT_EQ(Attributs(document.SelectionnerNoeuds(chemin, {{"login", "o'brien"}}), "role"),
            std::vector<std::string>{"lecteur"});
  // Pasted into the path, the first value would give [@login='' or '1'='1'], true for each user.
  // As a variable it is only compared with the login, and no login equals it.
  for (const char* attaque : {"' or '1'='1", "alice' or @role='admin", "\"] | //*[\"", "*"})
    EXPECT_TRUE(document.SelectionnerNoeuds(chemin, {{"login", attaque}}).empty()) << attaque;
  // alice matches by login and o'brien by role, hence two nodes.
  EXPECT_EQ(document.SelectionnerNoeuds("//c:user[@login=$a or @role=$b]", {{"a", "alice"}, {"b", "lecteur"}}).size(),
            2u);
}

TEST(XmlXPath, OrdreDuDocumentPourUneUnion) {
  TDocumentXml document;
  ASSERT_TRUE(document.ChargerTexte("<A><B>x</B><C><D>y</D></C>z</A>"));
  std::vector<std::string> noms;
  // Joining the two result lists end to end would give A, B, C, D, x, y, z. The expected order
  // places each text where it stands in the document.
  for (const TNoeudXml& noeud : document.SelectionnerNoeuds("//*|//text()"))
    noms.push_back(noeud.Type() == TTypeNoeudXml::Texte ? noeud.Valeur() : noeud.Nom());
  EXPECT_EQ(noms, (std::vector<std::string>{"A", "B", "x", "C", "D", "y", "z"}));
}

TEST(XmlXPath, ErreursDExpression) {
  const TDocumentXml document = Reglages();
  // In order: an undeclared prefix, an unclosed predicate, an unknown variable, a number instead
  // of nodes, an empty expression, and a variable used without a value.
  for (const char* expression : {"//x:user", "//c:user[", "$inconnue", "count(//c:user)", "", "//c:user[@login=$l]"})
    EXPECT_THROW(document.SelectionnerNoeuds(expression), ErreurXml) << expression;
  // The explicit length keeps the null character. Built from the literal alone, the string would
  // stop at "//a", a valid expression.
  EXPECT_THROW(document.SelectionnerNoeuds(std::string("//a\0b", 5)), ErreurXml);
  EXPECT_THROW(TNoeudXml().SelectionnerNoeuds("/"), ErreurXml);
}

TEST(XmlXPath, DeclarationsDesPrefixes) {
  TEspacesNomsXPath espaces;
  // The URI is stored unescaped, as urn:a&b, and EnTexte escapes it again while settling on double
  // quotes and single spaces.
  espaces.Analyser("  xmlns:a='urn:a&amp;b'\n xmlns:b=\"urn:b\" ");
  EXPECT_EQ(espaces.Liste(), (std::vector<std::pair<std::string, std::string>>{{"a", "urn:a&b"}, {"b", "urn:b"}}));
  EXPECT_EQ(espaces.EnTexte(), "xmlns:a=\"urn:a&amp;b\" xmlns:b=\"urn:b\"");
  // Such a namespace selects the elements that use it.
  TDocumentXml document;
  ASSERT_TRUE(document.ChargerTexte("<a:r xmlns:a='urn:a&amp;b'/>"));
  document.EspacesNomsSelection() = espaces;
  EXPECT_FALSE(document.SelectionnerNoeud("/a:r").EstNul());
  // The prefixes used for selection leave the document's own text unchanged: b is not written.
  EXPECT_EQ(document.EnTexte(false), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a:r xmlns:a=\"urn:a&amp;b\"/>\n");
  // Declaring a known prefix replaces its URI in place, so adding c makes three entries, not four,
  // and a stays first.
  espaces.Declarer("a", "urn:autre");
  espaces.Declarer("c", "urn:c");
  EXPECT_EQ(espaces.Liste().size(), 3u);
  EXPECT_EQ(espaces.Liste()[0].second, "urn:autre");
  // Refused, the list unchanged.
  for (const char* faux : {"xmlns='urn:d'", "a='1'", "xmlns:a='x'/><b", "xmlns:a=x"})
    EXPECT_THROW(espaces.Analyser(faux), ErreurXml) << faux;
  EXPECT_EQ(espaces.Liste().size(), 3u);
  EXPECT_THROW(espaces.Declarer("", "urn:x"), ErreurXml);
  // Analyser replaces the whole list, so an empty text clears the three entries.
  espaces.Analyser("");
  EXPECT_TRUE(espaces.EstVide());
  EXPECT_EQ(espaces.EnTexte(), "");
}

}  // namespace
}  // namespace ql::platform::test_XmlXPath
