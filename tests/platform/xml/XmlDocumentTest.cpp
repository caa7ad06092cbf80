/*
 * Parses, builds, edits and saves small XML documents, then compares the serialised text, node
 * lists, error messages and exceptions with exact expectations. Most tests get a document from
 * Charge, take node handles out of it and check Xml() or Enfants() after a change, so the steps
 * inside a test build on the ones before it. The two failure paths differ: a refused load returns
 * false and fills ErreurAnalyse, while a refused edit throws ErreurXml. EnUtf16, RefuseDeuxFois
 * and ElementAvecAttributs prepare inputs for the loading tests, where text and bytes enter
 * through ChargerTexte and ChargerOctets.
 */
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace ql::platform::test_XmlDocument {
namespace {

namespace fs = std::filesystem;

// Ends with its line break, so an expected string goes on directly with the root element.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A failed parse is recorded by EXPECT_TRUE without stopping the test, which then goes on with a
// document that has no root. The blank option is set before the load because the load is what
// keeps or drops blank text.
TDocumentXml Charge(const std::string& ATexte, bool APreserver = false) {
  TDocumentXml document;
  document.SetPreserverEspaces(APreserver);
  EXPECT_TRUE(document.ChargerTexte(ATexte)) << document.ErreurAnalyse().Message;
  return document;
}

// ---- Building and saving ----

TEST(XmlDocument, ConstruitEtEcritUnDocumentIndente) {
  TDocumentXml document;
  // A new document has no root, and asking for it gives a null handle rather than an exception.
  EXPECT_TRUE(document.ElementRacine().EstNul());
  TNoeudXml racine = document.CreerElement("Reglages", "urn:ql:reglages");
  document.SetElementRacine(racine);
  // AjouterEnfant returns the node it attached, which lets creation, insertion and further edits
  // be chained.
  TNoeudXml serveur = racine.AjouterEnfant(document.CreerElement("Serveur", "urn:ql:reglages"));
  serveur.SetAttribut("port", "21200");
  // Holds the characters an attribute value needs escaped. The tab is among them because a parser
  // turns a raw tab in an attribute into a space; written as &#9; it comes back as a tab at the
  // end of this test.
  serveur.SetAttribut("nom", "a\"b<c>&d\te");
  serveur.SetTexte("x<y & z");
  racine.AjouterEnfant(document.CreerCommentaire(" fin "));

  // Serveur stays on one line although indentation is on: line breaks added next to its text would
  // change its content. The namespace is declared once, on the root, since the child has the same
  // one.
  EXPECT_EQ(document.EnTexte(),
            std::string(kDeclaration) +
                "<Reglages xmlns=\"urn:ql:reglages\">\n"
                "  <Serveur port=\"21200\" nom=\"a&quot;b&lt;c&gt;&amp;d&#9;e\">x&lt;y &amp; z</Serveur>\n"
                "  <!-- fin -->\n"
                "</Reglages>\n");
  // Without indentation two line breaks remain, the one after the declaration and the one after
  // the root.
  EXPECT_EQ(document.EnTexte(false), std::string(kDeclaration) +
                                         "<Reglages xmlns=\"urn:ql:reglages\"><Serveur port=\"21200\" "
                                         "nom=\"a&quot;b&lt;c&gt;&amp;d&#9;e\">x&lt;y &amp; z</Serveur>"
                                         "<!-- fin --></Reglages>\n");

  // Read back: the same names, namespace, values.
  TDocumentXml relu = Charge(document.EnTexte());
  TNoeudXml serveurRelu = relu.ElementRacine().PremierElement("Serveur");
  ASSERT_FALSE(serveurRelu.EstNul());
  EXPECT_EQ(serveurRelu.EspaceNoms(), "urn:ql:reglages");
  EXPECT_EQ(serveurRelu.Attribut("nom"), "a\"b<c>&d\te");
  EXPECT_EQ(serveurRelu.Texte(), "x<y & z");
  EXPECT_EQ(serveurRelu.Ligne(), 3);
}

TEST(XmlDocument, NomsTypesEtValeursDesNoeuds) {
  // One element with a prefixed and a plain attribute, and one child of each kind besides an
  // element: text, CDATA, comment and processing instruction.
  TDocumentXml document = Charge("<p:a xmlns:p='urn:p' p:x='1' y='2'>t<![CDATA[c<]]><!--k--><?pi d?></p:a>");
  const TNoeudXml a = document.ElementRacine();
  EXPECT_EQ(a.Type(), TTypeNoeudXml::Element);
  EXPECT_EQ(a.Nom(), "p:a");
  EXPECT_EQ(a.NomLocal(), "a");
  EXPECT_EQ(a.Prefixe(), "p");
  EXPECT_EQ(a.EspaceNoms(), "urn:p");
  // Texte joins text and CDATA and passes over the comment and the instruction: "t" and "c<" give
  // "tc<". The element's own Valeur stays empty.
  EXPECT_EQ(a.Texte(), "tc<");
  EXPECT_EQ(a.Valeur(), "");
  // The root's parent is the document node, not a null handle; only detached nodes have a null
  // parent in these tests.
  EXPECT_EQ(a.Parent(), document.Noeud());
  EXPECT_EQ(document.Noeud().Type(), TTypeNoeudXml::Document);
  EXPECT_EQ(document.Noeud().Nom(), "#document");

  const std::vector<TNoeudXml> enfants = a.Enfants();
  ASSERT_EQ(enfants.size(), 4u);
  const struct {
    TTypeNoeudXml Type;
    const char* Nom;
    const char* Valeur;
  } attendus[] = {{TTypeNoeudXml::Texte, "#text", "t"},
                  {TTypeNoeudXml::SectionCData, "#cdata-section", "c<"},
                  {TTypeNoeudXml::Commentaire, "#comment", "k"},
                  {TTypeNoeudXml::InstructionTraitement, "pi", "d"}};
  // The order of the expected table is document order, which the sibling checks below rely on as
  // well.
  for (size_t i = 0; i < enfants.size(); ++i) {
    EXPECT_EQ(enfants[i].Type(), attendus[i].Type) << i;
    EXPECT_EQ(enfants[i].Nom(), attendus[i].Nom) << i;
    EXPECT_EQ(enfants[i].Valeur(), attendus[i].Valeur) << i;
    EXPECT_EQ(enfants[i].Parent(), a) << i;
  }
  EXPECT_EQ(a.PremierEnfant(), enfants[0]);
  EXPECT_EQ(a.DernierEnfant(), enfants[3]);
  EXPECT_EQ(enfants[1].Suivant(), enfants[2]);
  EXPECT_EQ(enfants[1].Precedent(), enfants[0]);

  // Namespace declarations are left out of the list: the element carries three name-value pairs in
  // the markup, but only p:x and y are counted.
  const std::vector<TNoeudXml> attributs = a.Attributs();
  ASSERT_EQ(attributs.size(), 2u);
  EXPECT_EQ(attributs[0].Type(), TTypeNoeudXml::Attribut);
  EXPECT_EQ(attributs[0].Nom(), "p:x");
  EXPECT_EQ(attributs[0].EspaceNoms(), "urn:p");
  EXPECT_EQ(attributs[0].Valeur(), "1");
  // An attribute is written with double quotes even though the source used single ones.
  EXPECT_EQ(attributs[0].Xml(), "p:x=\"1\"");
  EXPECT_EQ(attributs[1].Nom(), "y");
  EXPECT_EQ(a.Attribut("p:x"), "1");
  // Attribut compares the qualified name as written, so "x" does not find p:x. AttributNS goes by
  // namespace and local name, and an attribute without prefix has the empty namespace.
  EXPECT_EQ(a.Attribut("x"), "");
  EXPECT_EQ(a.AttributNS("urn:p", "x"), "1");
  EXPECT_EQ(a.AttributNS("", "y"), "2");
  // A declaration can still be read by its qualified name, although Attributs does not list it.
  EXPECT_EQ(a.Attribut("xmlns:p"), "urn:p");
  EXPECT_TRUE(a.AAttribut("xmlns:p"));
  EXPECT_FALSE(a.AAttribut("z"));
}

// LireTexte gives what Texte gives, whatever the element holds, into a
// buffer it reuses; an element without attributes has none by namespace.
TEST(XmlDocument, LireTexteDonneLeTexteDeTexte) {
  // Each child is a different shape: single text, empty, CDATA, text around an element, an entity,
  // a longer text, text split by a comment, and text with a namespaced attribute.
  TDocumentXml document = Charge(
      "<r xmlns:i='urn:i'><a>valeur</a><b/><c><![CDATA[x<y]]></c><d>t<e>u</e>v</d><f>a&amp;b</f>"
      "<g>0123456789abcdefghijklmnopqrstuvwxyz</g><h>1<!--k-->2</h><i i:nil='true'>z</i></r>");
  const TNoeudXml racine = document.ElementRacine();
  // Longer than the text of each element below, so characters left over from an earlier read would
  // show in the comparison. The empty element b must clear the buffer too.
  std::string texte = "un ancien texte plus long que tous les autres, qui ne doit rien laisser";
  size_t elements = 0;
  for (TNoeudXml element = racine.PremierEnfant(); element; element = element.Suivant()) {
    element.LireTexte(texte);
    EXPECT_EQ(texte, element.Texte()) << element.Nom();
    ++elements;
  }
  // Guards the loop itself: with a walk that stopped early, the comparisons would pass without
  // having covered the eight children.
  EXPECT_EQ(elements, 8u);
  // Three more kinds of node: an element whose children are all elements, the document node, and a
  // text node.
  for (const TNoeudXml noeud : {racine, document.Noeud(), racine.PremierEnfant().PremierEnfant()}) {
    noeud.LireTexte(texte);
    EXPECT_EQ(texte, noeud.Texte()) << noeud.Nom();
  }
  EXPECT_EQ(racine.PremierElement("a").AttributNS("urn:i", "nil"), "");
  EXPECT_EQ(racine.PremierElement("i").AttributNS("urn:i", "nil"), "true");
}

TEST(XmlDocument, AttributsCreesModifiesSupprimes) {
  TDocumentXml document = Charge("<a xmlns:p='urn:p'/>");
  TNoeudXml a = document.ElementRacine();
  a.SetAttribut("x", "1");
  // Setting an existing attribute replaces its value, so a single x with the value 2 is expected.
  a.SetAttribut("x", "2");
  a.SetAttribut("p:y", "3");
  // The prefix q is not declared yet; SetAttributNS adds the declaration to the element itself, as
  // the expected text shows.
  a.SetAttributNS("urn:q", "q:z", "4");
  a.SetAttribut("xmlns:r", "urn:r");
  // Declarations come before attributes whatever the order of the calls: xmlns:r was set last, yet
  // it is written before x.
  EXPECT_EQ(a.Xml(), "<a xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" xmlns:r=\"urn:r\" x=\"2\" p:y=\"3\" q:z=\"4\"/>");
  EXPECT_EQ(a.AttributNS("urn:p", "y"), "3");
  EXPECT_THROW(a.SetAttribut("s:y", "1"), ErreurXml);  // undeclared prefix
  EXPECT_THROW(a.SetAttribut("1x", "1"), ErreurXml);
  // An attribute without prefix belongs to no namespace, so urn:q cannot be expressed with the
  // bare name z.
  EXPECT_THROW(a.SetAttributNS("urn:q", "z", "1"), ErreurXml);

  // Taken before the removal, to check below that the handle outlives the attribute's place in the
  // element.
  TNoeudXml x = a.NoeudAttribut("x");
  a.SupprimerAttribut("x");
  a.SupprimerAttributNS("urn:q", "z");
  // Removing an attribute that does not exist does nothing and does not throw.
  a.SupprimerAttribut("absent");
  EXPECT_FALSE(a.AAttribut("x"));
  // Of x, p:y and q:z only p:y is left; the three declarations are not counted.
  EXPECT_EQ(a.Attributs().size(), 1u);
  // The removed attribute's handle stays usable.
  EXPECT_EQ(x.Valeur(), "2");
  EXPECT_TRUE(x.Parent().EstNul());
}

// ---- Tree changes ----

TEST(XmlDocument, DeplaceSupprimeRemplaceEtGardeLesPoigneesValides) {
  TDocumentXml document = Charge("<r><a><b/></a><c/></r>");
  TNoeudXml r = document.ElementRacine();
  TNoeudXml a = r.PremierElement("a");
  TNoeudXml b = a.PremierElement("b");
  TNoeudXml c = r.PremierElement("c");

  // Moving b after c: removed from a, appended to r.
  r.AjouterEnfant(b);
  EXPECT_EQ(r.Xml(), "<r><a/><c/><b/></r>");
  // The node to insert comes first and the reference second. As b already is a child of r, this is
  // a move within the same parent, not a copy.
  r.InsererAvant(b, a);
  EXPECT_EQ(r.Xml(), "<r><b/><a/><c/></r>");

  // Two texts side by side stay two nodes (no merge that would free one).
  TNoeudXml t1 = c.AjouterEnfant(document.CreerTexte("1"));
  TNoeudXml t2 = c.AjouterEnfant(document.CreerTexte("2"));
  EXPECT_EQ(c.Enfants().size(), 2u);
  EXPECT_EQ(t1.Valeur() + t2.Valeur(), "12");

  // The removed node is returned detached, with its document still holding it, so it can be edited
  // and put back as the next lines do.
  EXPECT_EQ(r.SupprimerEnfant(a), a);
  EXPECT_EQ(r.Xml(), "<r><b/><c>12</c></r>");
  EXPECT_TRUE(a.Parent().EstNul());
  a.SetAttribut("ok", "1");
  // New child first, old child second; the old one is returned with its own children intact.
  EXPECT_EQ(r.RemplacerEnfant(a, c), c);
  EXPECT_EQ(r.Xml(), "<r><b/><a ok=\"1\"/></r>");
  EXPECT_EQ(c.Texte(), "12");

  // SetTexte detaches the children; their handles live on.
  a.AjouterEnfant(c);
  a.SetTexte("&");
  EXPECT_EQ(a.Xml(), "<a ok=\"1\">&amp;</a>");
  // t2 is two levels below a, inside c, so detaching c must leave the whole subtree alive and not
  // just c.
  EXPECT_EQ(t2.Valeur(), "2");

  TNoeudXml copie = r.Cloner(true);
  EXPECT_TRUE(copie.Parent().EstNul());
  EXPECT_EQ(copie.Xml(), r.Xml());
  // A shallow copy of r leaves its children b and a behind.
  EXPECT_EQ(r.Cloner(false).Xml(), "<r/>");
}

// A node of one document copied into another: its namespaces declared on
// the copy, even those its source took from an ancestor.
TEST(XmlDocument, ImportedNodeKeepsItsNamespacesAndContent) {
  // The prefix p is declared on the root only, so p:a depends on its ancestor for its namespace.
  TDocumentXml source = Charge("<p:r xmlns:p='urn:p'><p:a q='1'>t<![CDATA[c<]]><!--k--><?pi d?><b/></p:a></p:r>");
  TDocumentXml cible = Charge("<x/>");
  const TNoeudXml a = source.ElementRacine().PremierEnfant();
  TNoeudXml copie = cible.Importer(a, true);
  EXPECT_TRUE(copie.Parent().EstNul());
  cible.ElementRacine().AjouterEnfant(copie);
  EXPECT_EQ(cible.ElementRacine().Xml(), "<x><p:a xmlns:p=\"urn:p\" q=\"1\">t<![CDATA[c<]]><!--k--><?pi d?><b/></p:a></x>");
  EXPECT_EQ(copie.EspaceNoms(), "urn:p");
  // A shallow import keeps the attributes and the namespace declaration and drops the children.
  EXPECT_EQ(cible.Importer(a, false).Xml(), "<p:a xmlns:p=\"urn:p\" q=\"1\"/>");
  // The source is unchanged; a document or attribute node is refused.
  EXPECT_EQ(a.Parent(), source.ElementRacine());
  EXPECT_THROW(cible.Importer(source.Noeud(), true), ErreurXml);
  EXPECT_THROW(cible.Importer(a.NoeudAttribut("q"), true), ErreurXml);
}

// A child freed at once leaves the tree and is not kept for its handles,
// unlike one that is only removed.
TEST(XmlDocument, AFreedChildIsNotKeptUntilTheDocumentEnds) {
  TDocumentXml document = Charge("<r><a><b>t</b></a><c/></r>");
  TNoeudXml r = document.ElementRacine();
  // The checks below compare with this starting count, so they do not depend on what loading may
  // already have detached.
  const size_t avant = document.NombreNoeudsDetaches();
  // Handles to a or to nodes below it must not be used after this call, since the subtree is not
  // kept for them.
  r.LibererEnfant(r.PremierElement("a"));
  EXPECT_EQ(r.Xml(), "<r><c/></r>");
  EXPECT_EQ(document.NombreNoeudsDetaches(), avant);
  // The returned handle is dropped on purpose. The node still counts as detached, hence one more
  // than before.
  static_cast<void>(r.SupprimerEnfant(r.PremierElement("c")));
  EXPECT_EQ(document.NombreNoeudsDetaches(), avant + 1);
  // Rewritten again and again, a subtree costs one copy.
  for (int i = 0; i < 100; ++i) {
    // The first pass finds no list and the other 99 free the previous one. With SupprimerEnfant in
    // its place, those 99 would be added to the detached count checked below.
    if (TNoeudXml ancien = r.PremierElement("liste")) r.LibererEnfant(ancien);
    r.AjouterEnfant(document.CreerElement("liste")).AjouterEnfant(document.CreerElement("x")).SetTexte("v");
  }
  EXPECT_EQ(r.Xml(), "<r><liste><x>v</x></liste></r>");
  EXPECT_EQ(document.NombreNoeudsDetaches(), avant + 1);
  // x is a grandchild of r: LibererEnfant accepts direct children only, not any descendant.
  TNoeudXml x = r.PremierElement("liste").PremierElement("x");
  EXPECT_THROW(r.LibererEnfant(x), ErreurXml);  // not a child
  EXPECT_THROW(r.LibererEnfant(TNoeudXml()), ErreurXml);
}

TEST(XmlDocument, RefuseLesInsertionsImpossibles) {
  TDocumentXml document = Charge("<r><a><b/></a></r>");
  TDocumentXml autre = Charge("<x/>");
  TNoeudXml r = document.ElementRacine();
  TNoeudXml a = r.PremierElement("a");
  TNoeudXml b = a.PremierElement("b");
  EXPECT_THROW(b.AjouterEnfant(a), ErreurXml);  // an ancestor
  EXPECT_THROW(a.AjouterEnfant(a), ErreurXml);
  // A node belongs to one document; Importer makes the copy that another document can take.
  EXPECT_THROW(r.AjouterEnfant(autre.ElementRacine()), ErreurXml);
  // The document node already has r as its root element, and it takes no text either.
  EXPECT_THROW(document.Noeud().AjouterEnfant(document.CreerElement("second")), ErreurXml);
  EXPECT_THROW(document.Noeud().AjouterEnfant(document.CreerTexte("t")), ErreurXml);
  EXPECT_THROW(r.AjouterEnfant(TNoeudXml()), ErreurXml);
  EXPECT_THROW(r.AjouterEnfant(r.NoeudAttribut("absent")), ErreurXml);
  // The roles are reversed here: a is the parent of b, not its child.
  EXPECT_THROW(b.SupprimerEnfant(a), ErreurXml);
  EXPECT_THROW(document.CreerElement("a b"), ErreurXml);
  EXPECT_THROW(document.CreerElement("p:a"), ErreurXml);  // a prefix without namespace
  // Comparing the whole tree after these refusals shows that none of them left a half-made change,
  // such as a node removed from its old place before the check failed.
  EXPECT_EQ(r.Xml(), "<r><a><b/></a></r>");

  // The root can be replaced.
  TNoeudXml nouvelle = document.CreerElement("n");
  // Unlike AjouterEnfant on the document node, this accepts a document that already has a root and
  // detaches the old one.
  document.SetElementRacine(nouvelle);
  EXPECT_EQ(document.ElementRacine(), nouvelle);
  EXPECT_TRUE(r.Parent().EstNul());
}

TEST(XmlDocument, TexteNonRepresentableRefuse) {
  TDocumentXml document = Charge("<r/>");
  TNoeudXml r = document.ElementRacine();
  // In order: a control character, a null (the length 3 keeps the string from ending there), a
  // UTF-8 sequence cut short, an encoded surrogate, and U+FFFE. XML 1.0 allows none of them, and
  // escaping would not help, so they are refused when set and not when saved.
  for (const std::string& texte : {std::string("a\x01"), std::string("a\0b", 3), std::string("\xC3"),
                                   std::string("\xED\xA0\x80"), std::string("\xEF\xBF\xBE")}) {
    EXPECT_THROW(r.SetTexte(texte), ErreurXml);
    EXPECT_THROW(r.SetAttribut("x", texte), ErreurXml);
    EXPECT_THROW(document.CreerTexte(texte), ErreurXml);
  }
  // Comments and CDATA have no escape mechanism: a double hyphen is not allowed inside a comment,
  // and ]]> would end the section early.
  EXPECT_THROW(document.CreerCommentaire("a--b"), ErreurXml);
  EXPECT_THROW(document.CreerSectionCData("]]>"), ErreurXml);
  // Carriage returns survive a round trip, in text and attributes.
  r.SetTexte("a\r\nb");
  r.SetAttribut("v", "c\r\nd");
  TDocumentXml relu = Charge(document.EnTexte());
  EXPECT_EQ(relu.ElementRacine().Texte(), "a\r\nb");
  EXPECT_EQ(relu.ElementRacine().Attribut("v"), "c\r\nd");
}

// Checks the namespaces after saving and reading back, because the saved declarations decide what
// another reader sees.
TEST(XmlDocument, EspacesDeNomsReconciliesAuDeplacement) {
  TDocumentXml document;
  TNoeudXml racine = document.CreerElement("r", "urn:defaut");
  document.SetElementRacine(racine);
  // An element without namespace under a default namespace keeps none.
  racine.AjouterEnfant(document.CreerElement("libre"));
  // An element with a prefix declared higher up is moved elsewhere.
  TNoeudXml p = racine.AjouterEnfant(document.CreerElement("p:x", "urn:p"));
  // p:y is created under p:x, where the prefix is in scope, then moved next to it under a root
  // that does not declare p. The moved element needs a declaration of its own.
  TNoeudXml enfant = p.AjouterEnfant(document.CreerElement("p:y", "urn:p"));
  racine.AjouterEnfant(enfant);

  TDocumentXml relu = Charge(document.EnTexte());
  const std::vector<TNoeudXml> enfants = relu.ElementRacine().Enfants();
  ASSERT_EQ(enfants.size(), 3u);
  EXPECT_EQ(enfants[0].EspaceNoms(), "");
  EXPECT_EQ(enfants[1].EspaceNoms(), "urn:p");
  EXPECT_EQ(enfants[2].NomLocal(), "y");
  EXPECT_EQ(enfants[2].EspaceNoms(), "urn:p");
}

// ---- Loading ----

TEST(XmlDocument, ChargementMalFormeDonneUneErreurPlacee) {
  // One document serves for the whole loop, so each failure must also leave it without a root, and
  // the success at the end must clear the last error.
  TDocumentXml document;
  const struct {
    const char* Texte;
    // Zero means the line is not checked, as for the empty text, which has no place to point at.
    int64_t Ligne;
  } cas[] = {{"<a>\n<b></a>", 2}, {"", 0}, {"<a/><b/>", 1}, {"<p:a/>", 1}, {"texte", 1}};
  for (const auto& c : cas) {
    EXPECT_FALSE(document.ChargerTexte(c.Texte)) << c.Texte;
    EXPECT_FALSE(document.ErreurAnalyse().Message.empty()) << c.Texte;
    if (c.Ligne > 0) {
      EXPECT_EQ(document.ErreurAnalyse().Ligne, c.Ligne) << c.Texte;
    }
    EXPECT_TRUE(document.ElementRacine().EstNul()) << c.Texte;
  }
  EXPECT_TRUE(document.ChargerTexte("<a/>"));
  EXPECT_EQ(document.ErreurAnalyse().Message, "");
}

// No DTD is ever read: a DOCTYPE, whatever it declares, refuses the document
// before any entity is expanded or any file or host is reached.
TEST(XmlDocument, DoctypeEtEntitesRefuses) {
  // An external entity, an external parameter entity, an external subset, nested entities and a
  // bare DOCTYPE. In the nested case c is ten times b and b ten times a, so &c; would expand to 10
  // x 10 x 10 = 1000 characters.
  const char* cas[] = {
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;]><r/>",
      "<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/x.dtd\"><r/>",
      ("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><r>&c;</r>"),
      "<!DOCTYPE r><r/>",
  };
  for (const char* texte : cas) {
    TDocumentXml document;
    EXPECT_FALSE(document.ChargerTexte(texte)) << texte;
    // The message must name the DOCTYPE: a failure over an unresolved entity or an unreachable
    // file would mean that the declaration had been processed.
    EXPECT_NE(document.ErreurAnalyse().Message.find("DOCTYPE"), std::string::npos) << texte;
    EXPECT_TRUE(document.ElementRacine().EstNul());
    EXPECT_FALSE(document.ChargerOctets(texte, std::char_traits<char>::length(texte))) << texte;
  }
  // An entity reference without declaration is an error, not a lookup.
  TDocumentXml document;
  EXPECT_FALSE(document.ChargerTexte("<r>&e;</r>"));
  // XInclude is never processed.
  TDocumentXml inclusion =
      Charge("<r xmlns:xi='http://www.w3.org/2001/XInclude'><xi:include href='file:///etc/passwd' parse='text'/></r>");
  // The include stays an ordinary empty element, so the root has no text.
  EXPECT_EQ(inclusion.ElementRacine().Texte(), "");
}

// The same text in UTF-16LE, with its byte-order mark.
std::string EnUtf16(const std::string& AAscii) {
  // Takes ASCII only: each byte is followed by a zero high byte, which would give wrong characters
  // for multi-byte UTF-8. A null in the input becomes a null UTF-16 character.
  std::string octets = "\xFF\xFE";
  for (const char c : AAscii) {
    octets += c;
    octets += '\0';
  }
  return octets;
}

// Loading AOctets both as text and as bytes; false when either accepts it.
// The error is the one of the load as bytes.
bool RefuseDeuxFois(const std::string& AOctets, TErreurXml& AErreur) {
  TDocumentXml document;
  // Both loads run before the result is combined, so the second is not skipped when the first
  // fails. They share the document, and the second overwrites the error of the first.
  const bool texte = document.ChargerTexte(AOctets);
  const bool octets = document.ChargerOctets(AOctets.data(), AOctets.size());
  AErreur = document.ErreurAnalyse();
  return !texte && !octets && document.ElementRacine().EstNul();
}

// What follows the root element is markup or white space, or an error: a null
// character does not end the document silently.
TEST(XmlDocument, RienNeSuitLaRacineEnSilence) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded nulls; a plain literal turned into a string would stop at the
  // first one and leave a valid document.
  for (const std::string& texte : {"<r/>\0<s/>"s, "<r/>\0"s, "<r/>\n\n\0<!-- x -->"s, "<r>é</r>\0\0\0\0"s}) {
    TErreurXml erreur;
    EXPECT_TRUE(RefuseDeuxFois(texte, erreur)) << texte;
    EXPECT_NE(erreur.Message.find("after the end"), std::string::npos) << erreur.Message;
  }
  TDocumentXml document;
  // UTF-16 has meaning only as bytes, so this case loads once instead of going through
  // RefuseDeuxFois.
  const std::string utf16 = EnUtf16("<r a='x'/>"s + "\0<s/>"s);
  EXPECT_FALSE(document.ChargerOctets(utf16.data(), utf16.size()));
  for (const std::string& texte : {"<r/> \n\t"s, "<r/><!-- fin --><?pi x?>\n"s}) {
    EXPECT_TRUE(document.ChargerTexte(texte)) << document.ErreurAnalyse().Message;
    EXPECT_TRUE(document.ChargerOctets(texte.data(), texte.size())) << document.ErreurAnalyse().Message;
  }
}

// An element with ANombre attributes, APrefixe before each and '>' in each
// value.
std::string ElementAvecAttributs(size_t ANombre, const std::string& APrefixe = "<r") {
  // The names a0, a1 and so on are distinct, so no duplicate error can come first. The '>' in the
  // values would mislead a check that took the first one as the end of the tag.
  std::string texte = APrefixe;
  for (size_t i = 0; i < ANombre; ++i) texte += " a" + std::to_string(i) + "='>'";
  return texte + "/>";
}

TEST(XmlDocument, AuPlus256AttributsParElement) {
  TDocumentXml document;
  // 255 attributes and one namespace declaration make 256, the highest number allowed.
  // Declarations count towards the limit, although Attributs then reports 255.
  const std::string permis = ElementAvecAttributs(255, "<r xmlns:p='urn:p'");
  ASSERT_TRUE(document.ChargerTexte(permis)) << document.ErreurAnalyse().Message;
  EXPECT_EQ(document.ElementRacine().Attributs().size(), 255u);
  const std::string enUtf16 = EnUtf16(permis);
  EXPECT_TRUE(document.ChargerOctets(enUtf16.data(), enUtf16.size())) << document.ErreurAnalyse().Message;

  // Beyond, however the attributes are hidden from a reader of the markup
  // that would follow quotes or skip what it takes for comments.
  const std::string trop[] = {
      ElementAvecAttributs(257),
      ElementAvecAttributs(256, "<r xmlns:p='urn:p'"),
      "<r>\n<a>" + ElementAvecAttributs(300, "<b") + "</a></r>",
      "<r><a \">" + ElementAvecAttributs(300, "<b") + "</r>",
      "<r><a x=\"" + ElementAvecAttributs(300, "<b") + "\"/></r>",
      "<r><?pi \x01 " + ElementAvecAttributs(300, "<b") + "?></r>",
      "<r><!x " + ElementAvecAttributs(300, "<b") + "</r>",
      "<!-- x " + ElementAvecAttributs(300, "<b") + " -->",
  };
  for (const std::string& texte : trop) {
    TErreurXml erreur;
    EXPECT_TRUE(RefuseDeuxFois(texte, erreur)) << texte.substr(0, 40);
    EXPECT_NE(erreur.Message.find("more than 256 attributes"), std::string::npos) << erreur.Message;
  }
  TErreurXml erreur;
  EXPECT_TRUE(RefuseDeuxFois("<r>\n\n" + ElementAvecAttributs(400, "<b") + "</r>", erreur));
  EXPECT_EQ(erreur.Ligne, 3);

  // The check reads what the parser reads: the decoded text.
  const std::string utf16 = EnUtf16(ElementAvecAttributs(300));
  EXPECT_FALSE(document.ChargerOctets(utf16.data(), utf16.size()));
  EXPECT_NE(document.ErreurAnalyse().Message.find("more than 256"), std::string::npos);
  std::string utf7 = "<?xml version='1.0' encoding='UTF-7'?><r";
  // UTF-7 writes the equals sign as +AD0-, so a count over the raw bytes would not see these 300
  // attributes.
  for (int i = 0; i < 300; ++i) utf7 += " a" + std::to_string(i) + "+AD0-''";
  utf7 += "/>";
  EXPECT_FALSE(document.ChargerOctets(utf7.data(), utf7.size()));
  EXPECT_NE(document.ErreurAnalyse().Message.find("more than 256"), std::string::npos);
}

TEST(XmlDocument, EspacesBlancsSelonLOption) {
  const std::string texte = "<r>\n  <a> </a>\n  <b xml:space='preserve'> <c/> </b>\n</r>";
  TDocumentXml sans = Charge(texte);
  // The blanks between elements are dropped, and so is the one inside a. In b, xml:space keeps
  // blank, c, blank: 3 children.
  EXPECT_EQ(sans.ElementRacine().Enfants().size(), 2u);
  EXPECT_EQ(sans.ElementRacine().PremierElement("a").Texte(), "");
  EXPECT_EQ(sans.ElementRacine().PremierElement("b").Enfants().size(), 3u);
  TDocumentXml avec = Charge(texte, true);
  // Three blanks around the two elements make 5 children.
  EXPECT_EQ(avec.ElementRacine().Enfants().size(), 5u);
  EXPECT_EQ(avec.ElementRacine().PremierElement("a").Texte(), " ");
}

// xml:space is looked up only for elements holding blanks: an ancestor's
// "preserve" still keeps them, a nearer "default" drops them again, and
// text that is not only blanks stays.
TEST(XmlDocument, EspacesBlancsSelonXmlSpaceDesAncetres) {
  const std::string texte =
      "<r>\n  <b xml:space='preserve'> <c/> <d> <e/> <f xml:space='default'> <g/> </f></d></b>\n"
      "  <h>x <i/> </h>\n</r>";
  TDocumentXml sans = Charge(texte);
  EXPECT_EQ(sans.ElementRacine().Enfants().size(), 2u);
  const TNoeudXml b = sans.ElementRacine().PremierElement("b");
  // Blank, c, blank and d: the attribute on b itself applies. In d the same rule is inherited and
  // gives blank, e, blank, f, while f returns to the default and keeps only g.
  EXPECT_EQ(b.Enfants().size(), 4u);
  EXPECT_EQ(b.PremierElement("d").Enfants().size(), 4u);
  EXPECT_EQ(b.PremierElement("d").PremierElement("f").Enfants().size(), 1u);
  // "x " stays whole, trailing blank included, and the blank after i goes: this leaves the text
  // and i.
  EXPECT_EQ(sans.ElementRacine().PremierElement("h").Enfants().size(), 2u);
}

TEST(XmlDocument, EncodagesALaLecture) {
  // UTF-8 text: its declaration is ignored.
  TDocumentXml texte = Charge("<?xml version='1.0' encoding='ISO-8859-1'?><r>é</r>");
  EXPECT_EQ(texte.ElementRacine().Texte(), "é");
  // Bytes follow their declaration or their byte-order mark.
  TDocumentXml octets;
  const std::string latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9</r>";
  ASSERT_TRUE(octets.ChargerOctets(latin1.data(), latin1.size()));
  EXPECT_EQ(octets.ElementRacine().Texte(), "é");
  const std::string bom = "\xEF\xBB\xBF<r>é</r>";
  ASSERT_TRUE(octets.ChargerOctets(bom.data(), bom.size()));
  EXPECT_EQ(octets.ElementRacine().Texte(), "é");
  // A byte-order mark in front of text is skipped and does not become content.
  ASSERT_TRUE(octets.ChargerTexte(bom));
  EXPECT_EQ(octets.ElementRacine().Texte(), "é");
  const std::string utf7 = "<?xml version='1.0' encoding='UTF-7'?><r a='+AGI-'/>";
  ASSERT_TRUE(octets.ChargerOctets(utf7.data(), utf7.size()));
  EXPECT_EQ(octets.ElementRacine().Attribut("a"), "b");
  const std::string utf16 = EnUtf16("<?xml version='1.0' encoding='UTF-16'?><r>x</r>");
  ASSERT_TRUE(octets.ChargerOctets(utf16.data(), utf16.size())) << octets.ErreurAnalyse().Message;
  EXPECT_EQ(octets.ElementRacine().Texte(), "x");
  // An encoding name that is not known, and a UTF-16 declaration on text with one byte per
  // character. Both must fail with an error about the encoding.
  for (const std::string& refuse : {std::string("<?xml version='1.0' encoding='X-INCONNU'?><r/>"),
                                    std::string("<?xml version='1.0' encoding='UTF-16'?><r/>")}) {
    EXPECT_FALSE(octets.ChargerOctets(refuse.data(), refuse.size())) << refuse;
    EXPECT_NE(octets.ErreurAnalyse().Message.find("encod"), std::string::npos) << octets.ErreurAnalyse().Message;
  }
}

TEST(XmlDocument, FichierEnregistreEtRelu) {
  // The random suffix keeps runs that overlap in the same temporary directory apart.
  const fs::path dossier = fs::temp_directory_path() / ("xml-" + std::to_string(std::random_device{}()));
  fs::create_directories(dossier);
  const std::string chemin = (dossier / "reglages.xml").string();
  {
    // This document is gone before the file is read, so the checks rest on the file alone.
    TDocumentXml document;
    TNoeudXml racine = document.CreerElement("r");
    document.SetElementRacine(racine);
    racine.SetAttribut("v", "é");
    document.EnregistrerFichier(chemin);
  }
  // Binary mode avoids line-break translation, which keeps the comparison exact on each platform.
  std::ifstream fichier(chemin, std::ios::binary);
  const std::string contenu((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
  EXPECT_EQ(contenu, std::string(kDeclaration) + "<r v=\"é\"/>\n");
  TDocumentXml relu;
  EXPECT_TRUE(relu.ChargerFichier(chemin));
  EXPECT_EQ(relu.ElementRacine().Attribut("v"), "é");
  // A missing file is reported like a parse error, by false and a message, not by an exception.
  EXPECT_FALSE(relu.ChargerFichier((dossier / "absent.xml").string()));
  EXPECT_FALSE(relu.ErreurAnalyse().Message.empty());
  fs::remove_all(dossier);
}

TEST(XmlDocument, DeplacementDuDocumentGardeLesNoeuds) {
  TDocumentXml source = Charge("<r><a/></r>");
  TNoeudXml a = source.ElementRacine().PremierElement("a");
  // Only the handle a and the new document are used from here on. The node must report the new
  // document's address, so moving has to update the link that handles follow to their owner.
  TDocumentXml cible(std::move(source));
  EXPECT_EQ(&a.Document(), &cible);
  EXPECT_EQ(a.Parent(), cible.ElementRacine());
}

}  // namespace
}  // namespace ql::platform::test_XmlDocument
