/*
 * Exercises the static helpers of TXMLUtils, and the free function ValeurXsdBoolean, on small
 * documents built in memory. A typical test creates a document with NouveauDocumentAvecRacine,
 * fills it through the Ajouter and Affecter calls, then either reads it straight back or sends it
 * through the formatter, a file or a stream first. Table-driven tests give the readers a default
 * that differs from the stored value, so a silent fallback shows up. Near the end of the
 * formatting part, a seeded generator produces random trees, and Decrire flattens them to lines so
 * that trees before and after formatting can be compared. The date test changes the TZ variable of
 * the process and has to call tzset after doing so.
 */
#include "framework/configuration/XMLUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "framework/base/Flux.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictXmllint.h"

namespace ql::test_XMLUtils {
namespace {

// Binary mode keeps the byte order mark and the CR LF pairs as they are on disk, which the byte
// comparisons depend on. A file that cannot be opened gives an empty string rather than an error.
std::string LireOctets(const std::filesystem::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  std::ostringstream texte;
  texte << flux.rdbuf();
  return texte.str();
}

TEST(XMLUtils, NoeudsEtAttributs) {
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"Options");
  TNoeudDOM racine = document->ElementRacine();
  ASSERT_FALSE(racine.EstNul());
  EXPECT_EQ(racine.Nom(), "Options");

  TNoeudDOM fils = TXMLUtils::AjouterNoeudFils(racine, u"Réglage");
  // The value holds the characters that need escaping in XML. In the DOM they stay plain, so the
  // reader must give back the same text with no entity in it.
  TXMLUtils::AffecterAttribut(fils, u"valeur", u"a<b & \"c\"");
  EXPECT_EQ(TXMLUtils::ValeurAttribut(fils, u"valeur"), u"a<b & \"c\"");
  // A missing attribute reads as an empty string, so this reader cannot tell "absent" from
  // "empty"; AAttribut is what tells them apart.
  EXPECT_EQ(TXMLUtils::ValeurAttribut(fils, u"absent"), u"");
  TXMLUtils::AffecterAttribut(fils, u"valeur", u"2");
  EXPECT_EQ(TXMLUtils::ValeurAttribut(fils, u"valeur"), u"2");

  EXPECT_EQ(TXMLUtils::SelectionnerNoeud(racine, u"Réglage"), fils);
  EXPECT_TRUE(TXMLUtils::SelectionnerNoeud(racine, u"Autre").EstNul());
  // A null context node is accepted and selects nothing, so callers may chain selections without
  // testing the intermediate result.
  EXPECT_TRUE(TXMLUtils::SelectionnerNoeud(TNoeudDOM(), u"Réglage").EstNul());

  TXMLUtils::SupprimerNoeud(fils);
  EXPECT_TRUE(TXMLUtils::SelectionnerNoeud(racine, u"Réglage").EstNul());
  TXMLUtils::SupprimerNoeud(fils);  // already detached: nothing happens
}

// A value from outside selects only by equality: quotes in it cannot widen
// the selection.
TEST(XMLUtils, ValeurExterneEnVariableXPath) {
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TNoeudDOM racine = document->ElementRacine();
  TXMLUtils::AffecterAttribut(TXMLUtils::AjouterNoeudFils(racine, u"compte"), u"nom", u"alice");
  TXMLUtils::AffecterAttribut(TXMLUtils::AjouterNoeudFils(racine, u"compte"), u"nom", u"bob");
  // Pasted into the path, this text would give compte[@nom='x' or '1'='1'], which is true for both
  // accounts. Bound to $nom it is one string compared with "alice" and "bob", and matches neither.
  EXPECT_TRUE(TXMLUtils::SelectionnerNoeud(racine, u"compte[@nom=$nom]", {{"nom", "x' or '1'='1"}}).EstNul());
  // The positive case proves that the variable really is bound; without it, the null result above
  // could just as well come from an expression that fails to evaluate.
  TNoeudDOM bob = TXMLUtils::SelectionnerNoeud(racine, u"compte[@nom=$nom]", {{"nom", "bob"}});
  ASSERT_FALSE(bob.EstNul());
  EXPECT_EQ(TXMLUtils::ValeurAttribut(bob, u"nom"), u"bob");
}

TEST(XMLUtils, SauverDocumentEnUtf8AvecMarqueEtDeclaration) {
  std::random_device alea;
  // The random suffix keeps runs that share the temporary directory apart, which the count of
  // directory entries below relies on.
  const std::filesystem::path dossier =
      std::filesystem::temp_directory_path() / ("ql-xmlutils-" + std::to_string(alea()));
  std::filesystem::create_directories(dossier);
  const std::filesystem::path fichier = dossier / "doc.xml";

  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TXMLUtils::AffecterAttribut(TXMLUtils::AjouterNoeudFils(document->ElementRacine(), u"Noeud"), u"texte", u"été");
  // The target must already exist, so that the save has to replace a file and not merely create
  // one. The unnamed stream is destroyed at the end of the statement, so the old content is
  // flushed and closed before SauverDocument runs.
  std::ofstream(fichier) << "ancien contenu plus long que le nouveau peut-être, à remplacer entièrement";
  TXMLUtils::SauverDocument(document, Utf8VersString(fichier.string()));

  const std::string contenu = LireOctets(fichier);
  // rfind with position 0 is a "starts with" test: it can match at offset 0 and nowhere else. The
  // three bytes EF BB BF are the UTF-8 byte order mark, expected ahead of the declaration.
  EXPECT_EQ(contenu.rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << contenu;
  EXPECT_NE(contenu.find("?>\r\n<ROOT>\r\n\t<Noeud texte=\"été\"/>\r\n</ROOT>"), std::string::npos) << contenu;
  EXPECT_EQ(contenu.find("ancien"), std::string::npos);
  // Nothing left beside it (the temporary file was renamed).
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier), std::filesystem::directory_iterator()), 1);

  EXPECT_ANY_THROW(TXMLUtils::SauverDocument(document, Utf8VersString((dossier / "absent" / "x.xml").string())));
  // Asked to, a missing folder is created with its parents; the bytes written are answered.
  const std::filesystem::path profond = dossier / "absent" / "sous" / "x.xml";
  // This has to come after the failing save above: it creates the folder "absent", and that save
  // would then no longer meet a missing folder.
  const std::string ecrit = TXMLUtils::SauverDocument(document, Utf8VersString(profond.string()), true);
  EXPECT_EQ(ecrit, LireOctets(profond));
  // A folder that cannot be created (a file holds its name) fails the save.
  EXPECT_THROW(TXMLUtils::SauverDocument(document, Utf8VersString((fichier / "x.xml").string()), true), EFCreateError);
  std::filesystem::remove_all(dossier);
}

// This reader is strict: it is case-sensitive, trims nothing and throws on other input.
// TXMLUtils::ValeurBool is the lenient counterpart, which takes "TRUE" and does not throw on
// "yes".
TEST(XMLUtils, ValeurXsdBooleanLitLesQuatreFormesEtRefuseLesAutres) {
  EXPECT_TRUE(ValeurXsdBoolean(u"true"));
  EXPECT_TRUE(ValeurXsdBoolean(u"1"));
  EXPECT_FALSE(ValeurXsdBoolean(u"false"));
  EXPECT_FALSE(ValeurXsdBoolean(u"0"));
  for (const char16_t* texte : {u"oui", u"TRUE", u" true", u"", u"01", u"2"}) {
    // The message quotes the refused text unchanged, so for the empty string it begins with the
    // space before "n'est".
    EXPECT_EQ(MessageLeve<EConvertError>([&] { ValeurXsdBoolean(texte); }),
              String(texte) + u" n'est pas une valeur correcte pour un type xsd:boolean.")
        << StringVersUtf8(texte);
  }
}

// Values of child elements: what a written value reads back as, and the
// default for what is missing, empty or not of the type.
TEST(XMLUtils, ValeursDesNoeudsFils) {
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"Racine");
  TNoeudDOM racine = document->ElementRacine();
  TXMLUtils::AjouterNoeudInt(racine, u"Entier", -42);
  // 4294967295 is the largest 32-bit unsigned value and does not fit an int32_t, so a detour
  // through a signed integer would be noticed.
  TXMLUtils::AjouterNoeudCard(racine, u"Cardinal", 4294967295u);
  TXMLUtils::AjouterNoeudBool(racine, u"Vrai", true);
  TXMLUtils::AjouterNoeudBool(racine, u"Faux", false);
  TXMLUtils::AjouterNoeudTexte(racine, u"Vide", u"");
  TXMLUtils::AjouterNoeudTexte(racine, u"Texte", u"a<b");
  TXMLUtils::AffecterAttribut(racine, u"attribut", u"7");

  // The default passed to these readers is the opposite of, or different from, what was stored, so
  // a lookup that misses cannot pass for a correct read.
  EXPECT_EQ(TXMLUtils::ValeurInt(racine, u"Entier", 0), -42);
  EXPECT_EQ(TXMLUtils::ValeurCardinal(racine, u"Cardinal", 0), 4294967295u);
  EXPECT_TRUE(TXMLUtils::ValeurBool(racine, u"Vrai", false));
  EXPECT_FALSE(TXMLUtils::ValeurBool(racine, u"Faux", true));
  EXPECT_EQ(TXMLUtils::ValeurTexte(racine, u"Texte", u"d"), u"a<b");
  // An empty element and a missing one read as the default.
  EXPECT_EQ(TXMLUtils::ValeurTexte(racine, u"Vide", u"d"), u"d");
  EXPECT_TRUE(TXMLUtils::ValeurBool(racine, u"Vide", true));
  EXPECT_EQ(TXMLUtils::ValeurInt(racine, u"Absent", 5), 5);
  EXPECT_EQ(TXMLUtils::ValeurTexte(TNoeudDOM(), u"Texte", u"d"), u"d");
  // An attribute reads as its value; an empty path reads the node itself.
  EXPECT_EQ(TXMLUtils::ValeurInt(racine, u"@attribut", 0), 7);
  EXPECT_EQ(TXMLUtils::ValeurInt(TXMLUtils::SelectionnerNoeud(racine, u"Entier"), u"", 0), -42);
  EXPECT_NE(document->EnTexte(false).find("<Vide/>"), std::string::npos);
}

TEST(XMLUtils, ValeursMalFormeesDonnentLeDefaut) {
  // One text with what three readers must make of it. The integer readers fall back to their
  // default when the number does not fit: 2147483648 is one above INT32_MAX, so ValeurInt gives 11
  // while ValeurCardinal still reads it; 4294967296 is one above the unsigned limit, so both fall
  // back. "-1" gives 22 as a cardinal instead of wrapping round to 4294967295.
  struct Cas {
    const char* Texte;
    int32_t Int;
    uint32_t Cardinal;
    bool Bool;
  };
  // Defaults: 11, 22, and a Boolean that only "true" in any case or "1" turns true.
  const Cas cas[] = {
      {"TRUE", 11, 22, true},       {"True", 11, 22, true},        {"1", 1, 1, true},
      {"yes", 11, 22, false},       {"0", 0, 0, false},            {"-1", -1, 22, false},
      {"4294967296", 11, 22, false}, {"2147483648", 11, 2147483648u, false},
      {"-2147483648", INT32_MIN, 22, false}, {" 3", 11, 22, false}, {"3x", 11, 22, false},
      {"+3", 3, 3, false},
  };
  for (const Cas& c : cas) {
    TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"R");
    TXMLUtils::AjouterNoeudTexte(document->ElementRacine(), u"V", Utf8VersString(c.Texte));
    // The DOM drops a text made of white space only; " 3" keeps its space.
    const TNoeudDOM racine = document->ElementRacine();
    EXPECT_EQ(TXMLUtils::ValeurInt(racine, u"V", 11), c.Int) << c.Texte;
    EXPECT_EQ(TXMLUtils::ValeurCardinal(racine, u"V", 22), c.Cardinal) << c.Texte;
    // The default here is false, so this column cannot separate "read as false" from "fell back".
    // The attribute reader in OtherReaders is tested with a true default and shows the difference.
    EXPECT_EQ(TXMLUtils::ValeurBool(racine, u"V", false), c.Bool) << c.Texte;
  }
}

TEST(XMLUtils, SelectionDePlusieursNoeuds) {
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"R");
  TNoeudDOM racine = document->ElementRacine();
  TNoeudDOM liste = TXMLUtils::AjouterNoeudFils(racine, u"Liste");
  for (const char16_t* nom : {u"a", u"b", u"c"}) TXMLUtils::AffecterAttribut(TXMLUtils::AjouterNoeudFils(liste, u"E"), u"n", nom);
  const std::vector<TNoeudDOM> noeuds = TXMLUtils::SelectionnerNoeuds(racine, u"Liste/E");
  ASSERT_EQ(noeuds.size(), 3u);
  // Index 2 must be the last one added, which fixes that the selection comes back in document
  // order.
  EXPECT_EQ(TXMLUtils::ValeurAttribut(noeuds[2], u"n"), u"c");
  EXPECT_TRUE(TXMLUtils::SelectionnerNoeuds(TNoeudDOM(), u"Liste/E").empty());
  EXPECT_TRUE(TXMLUtils::ExisteNoeud(racine, u"Liste/E[@n=$n]", {{"n", "b"}}));
  EXPECT_FALSE(TXMLUtils::ExisteNoeud(racine, u"Liste/F"));
}

// ---- Formatting, saving and loading ----

TEST(XMLUtils, FormaterXMLIndentsElementContentOnly) {
  struct TCas {
    const char16_t* Texte;
    const char16_t* Attendu;
  };
  // The deciding rule is whether an element holds text of its own. Once it does, its whole subtree
  // is copied as it stands: in <a>x <b> <c/> </b> y</a> the inner b would be indented if it stood
  // alone, yet stays untouched because a is mixed. CDATA and xml:space="preserve" have the same
  // effect. Blanks that are the sole content, as in <b> </b>, count as a value. The output ends at
  // the last tag, so a final line break in the input disappears.
  const TCas cas[] = {
      // One element holding text under the root: three lines.
      {u"<r><a>texte</a></r>", u"<r>\r\n\t<a>texte</a>\r\n</r>"},
      // The white space between tags of element content is replaced.
      {u"<?xml version=\"1.0\"?>\n<r>\n  <a/>\n  <!-- c -->\n<b><c/></b></r>\n",
       u"<?xml version=\"1.0\"?>\r\n<r>\r\n\t<a/>\r\n\t<!-- c -->\r\n\t<b>\r\n\t\t<c/>\r\n\t</b>\r\n</r>"},
      // Text runs are kept byte for byte: blanks around a value, a value of
      // blanks, line breaks inside a value, mixed content, CDATA sections.
      {u"<r><a> x </a><b> </b><c>a&#13;\nb </c></r>",
       u"<r>\r\n\t<a> x </a>\r\n\t<b> </b>\r\n\t<c>a&#13;\nb </c>\r\n</r>"},
      {u"<r><a>hello<b/>world</a></r>", u"<r>\r\n\t<a>hello<b/>world</a>\r\n</r>"},
      {u"<r><a>x <b> <c/> </b> y</a></r>", u"<r>\r\n\t<a>x <b> <c/> </b> y</a>\r\n</r>"},
      {u"<r><a><![CDATA[ <x> ]]><b/></a></r>", u"<r>\r\n\t<a><![CDATA[ <x> ]]><b/></a>\r\n</r>"},
      {u"<r><a xml:space = 'preserve'> <b/> </a></r>", u"<r>\r\n\t<a xml:space = 'preserve'> <b/> </a>\r\n</r>"},
      // Markup inside quoted values, comments and instructions is not a tag.
      {u"<r a=\"x>y\"><!-- <b> -> --><?p a>b?></r>", u"<r a=\"x>y\">\r\n\t<!-- <b> -> -->\r\n\t<?p a>b?>\r\n</r>"},
      {u"<r></r>", u"<r></r>"},
      {u"", u""},
      {u"sans balise", u"sans balise"},
  };
  for (const TCas& c : cas)
    EXPECT_EQ(TXMLUtils::FormaterXML(c.Texte), c.Attendu) << StringVersUtf8(c.Texte);

  // Deep nesting: the indentation stops growing, the text stays whole.
  String profond;
  // Indentation grows with the square of the depth. The opening tags at depths 0 to 199 would need
  // 19900 tabs, the closing tags as many again and b another 200, so 40000 tabs for 401 tags. The
  // cap prevents that growth.
  for (int i = 0; i < 200; ++i) profond += u"<a>";
  profond += u"<b/>";
  for (int i = 0; i < 200; ++i) profond += u"</a>";
  const String formate = TXMLUtils::FormaterXML(profond);
  // The two checks together pin the cap: b is preceded by exactly kProfondeurMaxIndentationXml
  // tabs after a line break, and no run in the text is one tab longer.
  EXPECT_NE(formate.find(u"\r\n" + String(kProfondeurMaxIndentationXml, u'\t') + u"<b/>"), String::npos);
  EXPECT_EQ(formate.find(String(kProfondeurMaxIndentationXml + 1, u'\t')), String::npos);
}

TEST(XMLUtils, FormaterXMLRefusesBrokenMarkup) {
  struct TCas {
    const char16_t* Texte;
    const char16_t* Message;
  };
  // A '>' inside a quoted value does not end a tag, so <r a='>' is still open at the end of the
  // text. Unfinished CDATA sections and declarations share the message for tags, while comments
  // have their own. In <r/></r> the first tag leaves nothing open, so the closing tag is one too
  // many.
  const TCas cas[] = {
      {u"<r><a", u"Balise non fermée"},
      {u"<r a='>'", u"Balise non fermée"},
      {u"<r><![CDATA[x</r>", u"Balise non fermée"},
      {u"<?xml version='1.0'", u"Balise non fermée"},
      {u"<r><!-- x </r>", u"Commentaire non fermé"},
      {u"<r/></r>", u"Trop de balises fermantes"},
      {u"</r>", u"Trop de balises fermantes"},
  };
  for (const TCas& c : cas)
    EXPECT_EQ(MessageLeve<EExceptionXMLUtils>([&] { static_cast<void>(TXMLUtils::FormaterXML(c.Texte)); }),
              c.Message)
        << StringVersUtf8(c.Texte);
}

// What a saved file looks like, and the values that come back from it.
TEST(XMLUtils, SavedFileKeepsEveryValueAndPassesXmllint) {
  const TDossierTemporaireTest dossier;
  const String chemin = Utf8VersString((dossier.Chemin() / "valeurs.xml").string());
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  const TNoeudDOM racine = document->ElementRacine();
  // These values are the ones a save is likely to alter. An XML parser turns a literal CR or CR LF
  // into a single LF, so a CR comes back only if it was written as &#13;. The values made of
  // blanks must not be taken for indentation.
  const std::vector<String> valeurs = {u" x ", u"a\r\nb ", u" ", u"\t", u"a\rb", u"<&>\"'", u"été"};
  TNoeudDOM liste = TXMLUtils::AjouterNoeudFils(racine, u"Valeurs");
  for (const String& valeur : valeurs) TXMLUtils::AjouterNoeudTexte(liste, u"V", valeur);
  // Text, element, text: a line break put anywhere inside would become part of the content, so
  // this element has to stay on one line.
  TNoeudDOM mixte = TXMLUtils::AjouterNoeudTexte(racine, u"Mixte", u"hello");
  TXMLUtils::AjouterNoeudFils(mixte, u"b");
  mixte.AjouterEnfant(document->CreerTexte("world"));
  // A parser replaces a literal tab or line break in an attribute by a space. The value can
  // therefore survive reloading only when these characters are written as character references.
  TXMLUtils::AffecterAttribut(racine, u"attribut", u" a\tb\r\nc ");

  const std::string ecrit = TXMLUtils::SauverDocument(document, chemin);
  EXPECT_EQ(ecrit.rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT", 0), 0u) << ecrit;
  EXPECT_NE(ecrit.find("\r\n\t\t<V> x </V>\r\n"), std::string::npos) << ecrit;
  EXPECT_NE(ecrit.find("\r\n\t<Mixte>hello<b/>world</Mixte>\r\n"), std::string::npos) << ecrit;
  // Every line ends with CR LF, but inside the value that holds a line feed.
  std::string lignes = ecrit;
  // In this value the CR was written as &#13;, which leaves a bare line feed that would fail the
  // loop below. If the value were written in another form, find would return npos and erase would
  // throw out_of_range, failing the test.
  lignes.erase(lignes.find("a&#13;\nb "), 10);
  for (size_t i = lignes.find('\n'); i != std::string::npos; i = lignes.find('\n', i + 1))
    EXPECT_EQ(lignes[i - 1], '\r') << "a line ends without CR at " << i;
  EXPECT_EQ(ecrit.find("  <"), std::string::npos) << ecrit;
  EXPECT_EQ(tests::VerdictXmllint(ecrit), 0) << ecrit;

  const TDocumentDOM relu = TXMLUtils::ChargerDocument(chemin);
  const std::vector<TNoeudDOM> relues = TXMLUtils::SelectionnerNoeuds(relu->ElementRacine(), u"Valeurs/V");
  // Fatal on purpose: the loop below indexes relues with positions taken from valeurs.
  ASSERT_EQ(relues.size(), valeurs.size());
  for (size_t i = 0; i < valeurs.size(); ++i)
    EXPECT_EQ(TXMLUtils::ValeurTexte(relues[i], u"", u"défaut"), valeurs[i]) << StringVersUtf8(valeurs[i]);
  // Texte() joins the two text nodes around <b/>, and the absence of blanks between them shows
  // that the save added none.
  EXPECT_EQ(relu->ElementRacine().PremierElement("Mixte").Texte(), "helloworld");
  EXPECT_EQ(TXMLUtils::ValeurAttribut(relu->ElementRacine(), u"attribut"), u" a\tb\r\nc ");
  // Only elements between the elements: the indentation is gone.
  EXPECT_EQ(relu->ElementRacine().Enfants().size(), 2u);
  // Comparing the formatted strings covers the whole tree at once, and shows that loading and
  // formatting again does not pile up white space.
  EXPECT_EQ(TXMLUtils::DocumentEnChaine(relu, true), TXMLUtils::DocumentEnChaine(document, true));
}

TEST(XMLUtils, ChargerDocumentNamesTheFileWithoutItsFolder) {
  const TDossierTemporaireTest dossier;
  const std::filesystem::path casse = dossier.Chemin() / "casse.xml";
  std::ofstream(casse) << "<r><a></r>";
  // A malformed file and a missing one give the same message, so a caller cannot tell the two
  // apart by it.
  for (const std::filesystem::path& chemin : {casse, dossier.Chemin() / "absent.xml"}) {
    EXPECT_EQ(MessageLeve<EExceptionXMLUtils>(
                  [&] { static_cast<void>(TXMLUtils::ChargerDocument(Utf8VersString(chemin.string()))); }),
              u"Erreur de chargement de " + Utf8VersString(chemin.filename().string()));
  }
  // A file of another encoding reads by its declaration.
  const std::filesystem::path latin1 = dossier.Chemin() / "latin1.xml";
  // The byte E9 is é in ISO-8859-1, but followed by '<' it is not a valid UTF-8 sequence, so a
  // reader that ignored the declaration could not give é.
  std::ofstream(latin1) << "<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9</r>";
  EXPECT_EQ(TXMLUtils::ValeurTexte(TXMLUtils::ChargerDocument(Utf8VersString(latin1.string()))->ElementRacine(), u"",
                                   u""),
            u"é");
}

TEST(XMLUtils, SauverDocumentOnAStreamWritesNoMark) {
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"R");
  TXMLUtils::AjouterNoeudTexte(document->ElementRacine(), u"A", u"1");
  for (const bool formater : {true, false}) {
    TMemoryStream flux;
    // The two bytes written first show that the save continues from the current position: it
    // neither rewinds the stream nor clears it.
    flux.WriteBuffer("xy", 2);
    TXMLUtils::SauverDocument(document, flux, formater);
    const std::string octets(reinterpret_cast<const char*>(flux.Memory()), static_cast<size_t>(flux.GetSize()));
    // The two forms differ in their line ends. Formatted output uses CR LF and has no final line
    // break; unformatted output has a plain LF after the declaration and another at the end.
    EXPECT_EQ(octets, formater ? "xy<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<R>\r\n\t<A>1</A>\r\n</R>"
                               : "xy<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R><A>1</A></R>\n");
  }
}

// Random documents: the text nodes of the formatted document read back are
// those of the original, the white space between elements aside.
class TGenerateurDocumentXml {
 public:
  // With a fixed seed the run can be repeated, so a failing document comes up again at the same
  // iteration with the same standard library.
  explicit TGenerateurDocumentXml(uint32_t AGraine) : FAlea(AGraine) {}

  // Successive calls draw from the same engine, so the documents differ from one another, and a
  // given one depends on those generated before it.
  TDocumentDOM Document() {
    TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"racine");
    Remplir(document->ElementRacine(), 0);
    return document;
  }

 private:
  // Draws from 0 to ANombre - 1 inclusive. ANombre must be at least 1, because 0 - 1 wraps round
  // to the largest size_t. Tirage(2) serves as a coin toss.
  size_t Tirage(size_t ANombre) { return std::uniform_int_distribution<size_t>(0, ANombre - 1)(FAlea); }

  // Fills one element with attributes and children, calling itself for child elements. The handle
  // is passed by value, but the nodes are attached to the same document.
  void Remplir(TNoeudDOM AElement, int AProfondeur) {
    // Mixes blanks alone, carriage returns, markup characters, plain words and "]]>", a sequence
    // that XML does not allow literally in character data.
    static const char* const kTextes[] = {" x ", "a\r\nb ", " ", "\t", "\r", "\n  \n", "hello", "<&>\"", "été",
                                          "]]>", "a\rb", "  y"};
    static const char* const kNoms[] = {"a", "b", "c", "Valeur", "p:n"};
    if (Tirage(4) == 0) AElement.SetAttribut("attr", kTextes[Tirage(std::size(kTextes))]);
    if (Tirage(12) == 0) AElement.SetAttribut("xml:space", "preserve");
    // True while the last child added is a text or a CDATA section. It blocks a second one
    // straight after, and an element or a comment resets it.
    bool texteAvant = false;
    // Below depth 5 there are 0 to 4 draws; from there on, 0 or 1. A further level then needs that
    // one draw (1 in 2) and an element out of it (2 in 5), a chance of 1 in 5, so the recursion
    // dies out quickly without a hard limit.
    const size_t nombre = AProfondeur >= 5 ? Tirage(2) : Tirage(5);
    for (size_t i = 0; i < nombre; ++i) {
      TDocumentXmlAcces document(AElement.Document());
      switch (Tirage(5)) {
        case 0:
        case 1: {
          const char* nom = kNoms[Tirage(std::size(kNoms))];
          // The prefixed name needs a namespace to bind p to, hence the creation call with a URI.
          // The string_view makes this a comparison of characters, not of pointers.
          TNoeudDOM fils = AElement.AjouterEnfant(
              std::string_view(nom) == "p:n" ? document.Doc.CreerElement(nom, "urn:p") : document.Doc.CreerElement(nom));
          Remplir(fils, AProfondeur + 1);
          texteAvant = false;
          break;
        }
        case 2:
          // The break leaves the switch and not the loop: the draw is spent without adding a node,
          // so an element may end up with fewer children than nombre.
          if (texteAvant) break;
          AElement.AjouterEnfant(document.Doc.CreerTexte(kTextes[Tirage(std::size(kTextes))]));
          texteAvant = true;
          break;
        case 3:
          // Adjacent sections or texts would be read back as one node.
          if (texteAvant) break;
          AElement.AjouterEnfant(document.Doc.CreerSectionCData(Tirage(2) ? " " : "a<b"));
          texteAvant = true;
          break;
        default:
          AElement.AjouterEnfant(document.Doc.CreerCommentaire(Tirage(2) ? " c " : "<x>"));
          texteAvant = false;
          break;
      }
    }
  }

  // Holds a reference to the document that owns an element, since new nodes are created by the
  // document and then attached to the element. It owns nothing, so the document must outlive it.
  struct TDocumentXmlAcces {
    explicit TDocumentXmlAcces(platform::TDocumentXml& ADoc) : Doc(ADoc) {}
    platform::TDocumentXml& Doc;
  };

  std::mt19937 FAlea;
};

// Tests for the four white space characters of XML. An empty string counts as blank, while a
// no-break space does not.
bool EstBlanc(const std::string& ATexte) { return ATexte.find_first_not_of(" \t\r\n") == std::string::npos; }

// The nodes of the tree in document order, one line each, without the
// white space that only separates elements: the text nodes made of white
// space in an element that holds no other text but holds other nodes,
// outside xml:space "preserve".
void Decrire(const TNoeudDOM& AElement, bool APreserve, std::vector<std::string>& ALignes) {
  // Inherited by the whole subtree: once an ancestor asks for "preserve", blanks below it are kept
  // in the description.
  const bool preserve = APreserve || AElement.Attribut("xml:space") == "preserve";
  // A first pass over the children is needed because the fate of a leading blank depends on what
  // follows it. In <a> <b/></a> the blank is dropped; in <a> <b/>x</a> it stays because of the x;
  // in <a> </a> it stays because there is no other node. A CDATA section counts as text even when
  // it is blank.
  bool texte = false;
  bool autres = false;
  for (const TNoeudDOM& enfant : AElement.Enfants()) {
    if (enfant.Type() == platform::TTypeNoeudXml::Texte)
      texte = texte || !EstBlanc(enfant.Valeur());
    else if (enfant.Type() == platform::TTypeNoeudXml::SectionCData)
      texte = true;
    else
      autres = true;
  }
  std::string element = "<" + AElement.Nom();
  // Attributes are listed in the order the DOM gives them, so a change of order counts as a
  // difference.
  for (const TNoeudDOM& attribut : AElement.Attributs()) element += " " + attribut.Nom() + "=" + attribut.Valeur();
  ALignes.push_back(element);
  for (const TNoeudDOM& enfant : AElement.Enfants()) {
    if (enfant.Type() == platform::TTypeNoeudXml::Element) {
      Decrire(enfant, preserve, ALignes);
    } else if (enfant.Type() != platform::TTypeNoeudXml::Texte || preserve || texte || !autres ||
               !EstBlanc(enfant.Valeur())) {
      ALignes.push_back(enfant.Nom() + ":" + enfant.Valeur());
    }
  }
  // The closing line makes nesting visible. With b inside a the lines are "<a", "<b", ">", ">";
  // with b after a they are "<a", ">", "<b", ">".
  ALignes.push_back(">");
}

// Where two descriptions part, for the failure message.
std::string PremiereDifference(const std::vector<std::string>& A, const std::vector<std::string>& B) {
  size_t i = 0;
  while (i < A.size() && i < B.size() && A[i] == B[i]) ++i;
  // When one list is the beginning of the other, the shorter side prints "end", which also avoids
  // reading past it.
  return "line " + std::to_string(i) + ": [" + (i < A.size() ? A[i] : "end") + "] / [" +
         (i < B.size() ? B[i] : "end") + "]";
}

std::vector<std::string> Description(const TDocumentDOM& ADocument) {
  std::vector<std::string> lignes;
  Decrire(ADocument->ElementRacine(), false, lignes);
  return lignes;
}

TEST(XMLUtils, FormattedDocumentsReadBackWithTheSameTexts) {
  const TDossierTemporaireTest dossier;
  const String chemin = Utf8VersString((dossier.Chemin() / "alea.xml").string());
  TGenerateurDocumentXml generateur(20250131);
  for (int i = 0; i < 3000; ++i) {
    const TDocumentDOM original = generateur.Document();
    const String formate = TXMLUtils::DocumentEnChaine(original, true);
    // Read back keeping every character: the formatter alone is judged.
    platform::TDocumentXml relu;
    relu.SetPreserverEspaces(true);
    ASSERT_TRUE(relu.ChargerTexte(StringVersUtf8(formate))) << StringVersUtf8(formate);
    // The expected lines come from the tree that was never turned into text, so the formatter has
    // no part in its own reference.
    const std::vector<std::string> attendu = Description(original);
    std::vector<std::string> lu;
    Decrire(relu.ElementRacine(), false, lu);
    // Compares with == inside ASSERT_TRUE so that a failure prints the first differing line and
    // the document, not two complete vectors.
    ASSERT_TRUE(lu == attendu) << PremiereDifference(lu, attendu) << "\n" << StringVersUtf8(formate);
    // Now and then the whole road, through a file.
    if (i % 100 == 0) {
      // Reached for i = 0, 100, up to 2900, so 30 of the 3000 documents go through the disk, each
      // replacing the previous file.
      static_cast<void>(TXMLUtils::SauverDocument(original, chemin));
      const std::vector<std::string> charge = Description(TXMLUtils::ChargerDocument(chemin));
      ASSERT_TRUE(charge == attendu) << PremiereDifference(charge, attendu) << "\n" << StringVersUtf8(formate);
    }
  }
}

// ---- Declarations and fragments ----

TEST(XMLUtils, AssurerDeclarationUTF8) {
  struct TCas {
    const char16_t* Texte;
    const char16_t* Attendu;
  };
  // An existing encoding is replaced between its own quotes, so the quote style and the spaces
  // around '=' stay. "utf-8" in lower case is accepted as it is. A missing one goes after the
  // version and before standalone, the order XML demands. Text without a declaration gets one
  // followed by CR LF, and a declaration that is not closed is left alone.
  const TCas cas[] = {
      {u"<?xml version=\"1.0\"?><r/>", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>"},
      {u"<?xml version=\"1.0\" encoding=\"utf-8\"?><r/>", u"<?xml version=\"1.0\" encoding=\"utf-8\"?><r/>"},
      {u"<r/>", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r/>"},
      {u"", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"},
      {u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>"},
      {u"<?xml version='1.0' encoding = 'latin1'?><r/>", u"<?xml version='1.0' encoding = 'UTF-8'?><r/>"},
      {u"<?xml?><r/>", u"<?xml encoding=\"UTF-8\"?><r/>"},
      {u"<?xml version=\"1.0\" standalone=\"yes\"?>", u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"},
      // The version of another instruction later in the text is not taken.
      {u"<?xml?><?p version=\"1\"?>", u"<?xml encoding=\"UTF-8\"?><?p version=\"1\"?>"},
      {u"<?xml version=\"1.0\"", u"<?xml version=\"1.0\""},
  };
  for (const TCas& c : cas) {
    // The function edits its argument in place, so the row's text is copied first.
    String texte = c.Texte;
    TXMLUtils::AssurerDeclarationUTF8(texte);
    EXPECT_EQ(texte, c.Attendu) << StringVersUtf8(c.Texte);
  }
}

TEST(XMLUtils, AjouterXMLAppendsTheChildrenOfTheRoot) {
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"R");
  TNoeudDOM racine = document->ElementRacine();
  // With true, the text is wrapped in a root element before parsing, so several top-level nodes
  // are allowed. With false, the text must bring its own single root, which is discarded: X below
  // does not appear in the result, but its children do.
  TXMLUtils::AjouterXML(racine, u"<A/>\n  <B>b</B>", true);
  TXMLUtils::AjouterXML(racine, u"<X><C a='1'> c </C><!--k--></X>", false);
  EXPECT_EQ(racine.Xml(), "<R><A/><B>b</B><C a=\"1\"> c </C><!--k--></R>");
  for (const auto& [texte, racineAjoutee] : {std::pair<const char16_t*, bool>{u"<A/><B/>", false},
                                             {u"<A>", true}, {u"<!DOCTYPE x><x/>", false}, {u"", false}}) {
    // The error quotes the text that was actually parsed, wrapper included: for <A> with true it
    // is <root><A></root>.
    const String analyse = racineAjoutee ? u"<root>" + String(texte) + u"</root>" : String(texte);
    EXPECT_EQ(MessageLeve<EExceptionXMLUtils>([&] { TXMLUtils::AjouterXML(racine, texte, racineAjoutee); }),
              u"xml non valide " + analyse);
  }
  // The four children are A, B, C and the comment, so the refused fragments left nothing behind.
  EXPECT_EQ(racine.Enfants().size(), 4u);
}

// ---- Values ----

TEST(XMLUtils, EmptyValuesRemove) {
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"R");
  TNoeudDOM racine = document->ElementRacine();
  TXMLUtils::AffecterAttribut(racine, u"a", u"1");
  TXMLUtils::AffecterAttribut(racine, u"a", u"");
  // Writing an empty value to an attribute that does not exist must not create it.
  TXMLUtils::AffecterAttribut(racine, u"b", u"");
  EXPECT_FALSE(racine.AAttribut("a"));
  EXPECT_FALSE(racine.AAttribut("b"));

  TNoeudDOM e = TXMLUtils::AjouterNoeudFils(racine, u"E");
  TXMLUtils::AffecterTexte(e, u"");
  EXPECT_FALSE(e.AEnfants());
  TXMLUtils::AffecterTexte(e, u"un");
  e.AjouterEnfant(document->CreerSectionCData("cdata"));
  e.AjouterEnfant(document->CreerTexte("deux"));
  // AffecterTexte changes the first text node and leaves the other children alone: "un" becomes
  // "UN", while the CDATA section and "deux" stay.
  TXMLUtils::AffecterTexte(e, u"UN");
  EXPECT_EQ(e.Xml(), "<E>UN<![CDATA[cdata]]>deux</E>");
  TXMLUtils::AffecterTexte(e, u"");
  EXPECT_EQ(e.Xml(), "<E><![CDATA[cdata]]>deux</E>");
  // With the first text removed, "deux" is now the first text node. The reader skips the CDATA
  // section to reach it, and AffecterBool below overwrites that same node.
  EXPECT_EQ(TXMLUtils::ValeurTexte(e, u"", u"d"), u"deux");
  TXMLUtils::AffecterBool(e, true);
  EXPECT_EQ(e.Xml(), "<E><![CDATA[cdata]]>true</E>");

  // A namespace attribute is declared when its prefix is not in scope.
  TXMLUtils::AffecterAttributNS(racine, u"urn:x", u"x:n", u"v");
  EXPECT_EQ(racine.AttributNS("urn:x", "n"), "v");
  TXMLUtils::AffecterAttributNS(racine, u"urn:x", u"x:n", u"");
  EXPECT_EQ(racine.AttributNS("urn:x", "n"), "");
  TNoeudDOM ns = TXMLUtils::AjouterNoeudFilsNS(racine, u"urn:y", u"y:f");
  EXPECT_EQ(ns.EspaceNoms(), "urn:y");
  EXPECT_EQ(TXMLUtils::AjouterNoeudFils(racine, document->CreerElement("Z")).Parent(), racine);
}

TEST(XMLUtils, OtherReaders) {
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"R");
  TNoeudDOM racine = document->ElementRacine();
  TXMLUtils::AffecterAttribut(racine, u"b", u"True");
  TXMLUtils::AffecterAttribut(racine, u"i", u"-12");
  TXMLUtils::AffecterAttribut(racine, u"x", u"oui");
  EXPECT_TRUE(TXMLUtils::ValeurAttributBool(racine, u"b", false));
  // A value that is present but not recognised reads as false even though the default is true; the
  // default serves for the absent attribute on the next line.
  EXPECT_FALSE(TXMLUtils::ValeurAttributBool(racine, u"x", true));
  EXPECT_TRUE(TXMLUtils::ValeurAttributBool(racine, u"absent", true));
  EXPECT_EQ(TXMLUtils::ValeurAttributInt(racine, u"i", 0), -12);
  EXPECT_EQ(TXMLUtils::ValeurAttributInt(racine, u"x", 7), 7);
  EXPECT_EQ(TXMLUtils::ValeurXPath(racine, u"@i"), u"-12");
  EXPECT_EQ(TXMLUtils::ValeurXPath(racine, u"."), u"");
  EXPECT_EQ(TXMLUtils::ValeurXPath(racine, u"absent"), u"");
  EXPECT_EQ(TXMLUtils::ValeurXPath(TNoeudDOM(), u"@i"), u"");

  struct TCas {
    const char16_t* Texte;
    int64_t Int64;
    uint64_t UInt64;
    uint32_t Cardinal;
  };
  // The defaults 4, 5 and 6 differ per reader, so a fallback names its source. 9223372036854775808
  // is 2^63, one above INT64_MAX, so the signed reader gives 4 while the unsigned one reads it.
  // 18446744073709551616 is 2^64 and fits none of them. A trailing blank or a lone sign is
  // refused.
  const TCas cas[] = {
      {u"-9223372036854775808", INT64_MIN, 5, 6},
      {u"9223372036854775807", INT64_MAX, 9223372036854775807u, 6},
      {u"9223372036854775808", 4, 9223372036854775808u, 6},
      {u"18446744073709551615", 4, UINT64_MAX, 6},
      {u"18446744073709551616", 4, 5, 6},
      {u"4294967295", 4294967295, 4294967295u, 4294967295u},
      {u"-1", -1, 5, 6},
      {u"+7", 7, 7, 7},
      {u"7 ", 4, 5, 6},
      {u"-", 4, 5, 6},
  };
  for (const TCas& c : cas) {
    TNoeudDOM v = TXMLUtils::AjouterNoeudTexte(racine, u"V", c.Texte);
    EXPECT_EQ(TXMLUtils::ValeurInt64(v, u"", 4), c.Int64) << StringVersUtf8(c.Texte);
    EXPECT_EQ(TXMLUtils::ValeurUInt64(v, u"", 5), c.UInt64) << StringVersUtf8(c.Texte);
    EXPECT_EQ(TXMLUtils::ValeurTexteUInt64(v, 5), c.UInt64) << StringVersUtf8(c.Texte);
    EXPECT_EQ(TXMLUtils::ValeurTexteCardinal(v, 6), c.Cardinal) << StringVersUtf8(c.Texte);
    TXMLUtils::SupprimerNoeud(v);
  }
  EXPECT_EQ(TXMLUtils::ValeurInt64(TXMLUtils::AjouterNoeudInt64(racine, u"G", INT64_MIN), u"", 0), INT64_MIN);
  EXPECT_EQ(TXMLUtils::ValeurTexteInt(TXMLUtils::AjouterNoeudInt(racine, u"I", -3), 0), -3);
}

// Date-times written then read, in UTC and in Paris time.
TEST(XMLUtils, DateTimesRoundTrip) {
  // 2025-01-15 10:30:00.123 and 2025-07-15 10:30:00.456, as date-times.
  const TDateTime hiver = 45672.0 + (10.5 * 3600 + 0.123) / 86400;
  // A TDateTime counts days, with the time of day as the fraction: 10:30 is 10.5 * 3600 = 37800
  // seconds, or 0.4375 of a day. The two dates are 181 days apart and fall on either side of the
  // change to summer time.
  const TDateTime ete = 45853.0 + (10.5 * 3600 + 0.456) / 86400;
  // Locale chooses the written form: true treats Valeur as local time and writes its offset, false
  // writes it as UTC with a Z. Relu is the local time expected back, so 10:30Z read in Paris in
  // winter becomes 11:30, one twenty-fourth of a day later.
  struct TCas {
    const char* Tz;
    TDateTime Valeur;
    bool Locale;
    const char16_t* Texte;
    TDateTime Relu;
  };
  const TCas cas[] = {
      {"UTC", hiver, false, u"2025-01-15T10:30:00.123Z", hiver},
      {"UTC", ete, true, u"2025-07-15T10:30:00.456Z", ete},
      {"Europe/Paris", hiver, true, u"2025-01-15T10:30:00.123+01:00", hiver},
      {"Europe/Paris", ete, true, u"2025-07-15T10:30:00.456+02:00", ete},
      // A UTC value reads back in local time.
      {"Europe/Paris", hiver, false, u"2025-01-15T10:30:00.123Z", hiver + 1.0 / 24},
      {"America/St_Johns", ete, true, u"2025-07-15T10:30:00.456-02:30", ete},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(std::string(c.Tz) + " " + StringVersUtf8(c.Texte));
    TVariableEnvironnementTemporaire tz("TZ", c.Tz);
    // The C library keeps its own copy of the time zone settings, and tzset makes it read TZ again
    // after the change.
    tzset();
    TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"R");
    TNoeudDOM d = TXMLUtils::AjouterNoeudDatetime(document->ElementRacine(), u"D", c.Valeur, c.Locale);
    EXPECT_EQ(TXMLUtils::ValeurTexte(d, u"", u""), c.Texte);
    // The tolerance is half a millisecond, 86400000 being the milliseconds in a day. The text
    // carries three decimals, and a double does not hold such fractions exactly.
    EXPECT_NEAR(TXMLUtils::ValeurDateTime(document->ElementRacine(), u"D", 0), c.Relu, 0.5 / 86400000);
  }
  // The object that set TZ ended with the last pass of the loop, so the library has to read the
  // variable again.
  tzset();
  // Other forms, and what is not a date.
  TVariableEnvironnementTemporaire tz("TZ", "Europe/Paris");
  tzset();
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"R");
  const TNoeudDOM racine = document->ElementRacine();
  // A zero date stands for "no date": the element is created but gets no text.
  EXPECT_TRUE(TXMLUtils::AjouterNoeudDatetime(racine, u"Zero", 0, true).PremierEnfant().EstNul());
  struct TForme {
    const char16_t* Texte;
    TDateTime Attendu;
  };
  const TDateTime midi = 45672.5;
  // The accepted forms are meant to give noon in Paris, which is at +01:00 in January: 11:00Z is
  // 12:00, and 05:30 at -05:30 is 11:00Z as well. A text without a zone is taken as local time.
  // The default of -1 marks the refused forms, among them a date alone, 30 February, a one-digit
  // offset hour, a point without digits and a trailing blank.
  const TForme formes[] = {
      {u"2025-01-15T12:00:00", midi},
      {u"2025-01-15T11:00:00Z", midi},
      {u"2025-01-15T11:00:00.5Z", midi + 0.5 / 86400},
      {u"2025-01-15T05:30:00.0000-05:30", midi},
      {u"", -1},
      {u"2025-01-15", -1},
      {u"2025-02-30T11:00:00Z", -1},
      {u"2025-01-15T11:00:00+1:00", -1},
      {u"2025-01-15T11:00:00.Z", -1},
      {u"2025-01-15T11:00:00 ", -1},
      {u"demain", -1},
  };
  for (const TForme& f : formes) {
    TXMLUtils::AffecterTexte(racine, f.Texte);
    EXPECT_NEAR(TXMLUtils::ValeurDateTime(racine, u"", -1), f.Attendu, 0.5 / 86400000) << StringVersUtf8(f.Texte);
  }
}

}  // namespace
}  // namespace ql::test_XMLUtils
