/*
 * Checks the XML formatter in both directions. Sections become elements, values become text, and
 * an empty comment separates values that follow one another in one element. The written text is
 * compared with literals, judged by xmllint, or given to a second formatter that reads it back.
 * Reads must follow the order of the writes, because nodes are consumed in sequence. The remaining
 * tests cover what is refused: malformed documents, DTDs, characters and names that XML forbids,
 * and counts larger than the content.
 */
#include "framework/serialisation/formateurs/FormateurXml.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/base/Exception.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/parametres/ParametreString.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VerdictXmllint.h"

namespace ql::test_FormateurXml {
namespace {

// A UTF-8 byte order mark, then the declaration with no line end, so the root follows at once. The
// '<' is no hexadecimal digit, which ends the \xBF escape there.
constexpr std::string_view kDebut = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// A record of every kind of value, each in its own section: what the XML
// formatter reads back.
class TReleveXml : public TObjetSerialisable {
  QL_CLASSE(TReleveXml, TObjetSerialisable)

 public:
  using TObjetSerialisable::TObjetSerialisable;

  // The base class goes first, then the sections, in the same order as in Deserialiser.
  // LireDebutSection fails on an element of another name, so a field added here must be read at
  // the same place there.
  void Serialiser(IFormatter& F, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Serialiser(F, AFormat);
    Section(F, u"Nom", [&] { F.EcrireString(Nom); });
    Section(F, u"Vide", [&] { F.EcrireString(Vide); });
    Section(F, u"Blancs", [&] { F.EcrireString(Blancs); });
    Section(F, u"Actif", [&] { F.EcrireBooleen(Actif); });
    Section(F, u"Compte", [&] { F.EcrireInteger(Compte); });
    Section(F, u"Grand", [&] { F.EcrireInt64(Grand); });
    Section(F, u"Octet", [&] { F.EcrireByte(Octet); });
    Section(F, u"Reel", [&] { F.EcrireDouble(Reel); });
    Section(F, u"Date", [&] { F.EcrireDateTime(Date, true); });
    Section(F, u"Lettre", [&] { F.EcrireChar(Lettre); });
    Section(F, u"Id", [&] { F.EcrireGUID(Id); });
    Section(F, u"Donnees", [&] { F.EcrireBytes(Donnees); });
    Section(F, u"Tableau", [&] { F.EcrireTableauIntegers(Tableau); });
  }
  void Deserialiser(IFormatter& F, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Deserialiser(F, AFormat);
    Lecture(F, u"Nom", [&] { Nom = F.LireString(); });
    Lecture(F, u"Vide", [&] { Vide = F.LireString(); });
    Lecture(F, u"Blancs", [&] { Blancs = F.LireString(); });
    Lecture(F, u"Actif", [&] { Actif = F.LireBooleen(); });
    Lecture(F, u"Compte", [&] { Compte = F.LireInteger(); });
    Lecture(F, u"Grand", [&] { Grand = F.LireInt64(); });
    Lecture(F, u"Octet", [&] { Octet = F.LireByte(); });
    Lecture(F, u"Reel", [&] { Reel = F.LireDouble(); });
    Lecture(F, u"Date", [&] { Date = F.LireDateTime(true); });
    Lecture(F, u"Lettre", [&] { Lettre = F.LireChar(); });
    Lecture(F, u"Id", [&] { Id = F.LireGUID(); });
    Lecture(F, u"Donnees", [&] { Donnees = F.LireBytes(); });
    Lecture(F, u"Tableau", [&] { Tableau = F.LireTableauIntegers(); });
  }

  String Nom, Vide, Blancs;
  // These defaults differ from what Releve() sets, so a field that was not read back shows up as a
  // difference.
  bool Actif = false;
  int32_t Compte = 0;
  int64_t Grand = 0;
  uint8_t Octet = 0;
  double Reel = 0;
  TDateTime Date = 0;
  char16_t Lettre = 0;
  TGUID Id;
  std::vector<uint8_t> Donnees;
  std::vector<int32_t> Tableau;

 private:
  // Wraps one value in its own element, which is why this record needs no separators except inside
  // the array. If AEcrire throws, the section stays open.
  static void Section(IFormatter& F, StringView ANom, const std::function<void()>& AEcrire) {
    F.EcrireDebutSection(ANom);
    AEcrire();
    F.EcrireFinSection();
  }
  // Counterpart of Section. The closing read is needed even after an empty value, otherwise the
  // next section would be looked for inside this one.
  static void Lecture(IFormatter& F, StringView ANom, const std::function<void()>& ALire) {
    F.LireDebutSection(ANom);
    ALire();
    F.LireFinSection();
  }
};

// Its constructor runs during static initialisation, so the class is declared before the tests
// here run.
struct TInitialisation {
  TInitialisation() { QL_DECLARER_META_INFO_CLASSE(TReleveXml); }
} const Initialisation;

// Without a stream the formatter writes to memory, which Texte depends on for its cast.
IPtr<TFormateurXml> Ecrivain() { return Creer<TFormateurXml>(); }

// The stream is handed over to the formatter; nothing here deletes it.
IPtr<TFormateurXml> Lecteur(std::string_view ATexte) {
  return Creer<TFormateurXml>(new TBytesStream(std::vector<uint8_t>(ATexte.begin(), ATexte.end())), true);
}

std::string Texte(const IPtr<TFormateurXml>& AFormateur) {
  const std::vector<uint8_t> octets = static_cast<TMemoryStream*>(AFormateur->GetFlux())->Bytes();
  return std::string(octets.begin(), octets.end());
}

using tests::VerdictXmllint;

IPtr<TReleveXml> Releve() {
  IPtr<TReleveXml> r = Creer<TReleveXml>(true);
  // Mixes markup characters, quotes, CR LF, a tab, an accented letter and an emoji that takes two
  // UTF-16 units.
  r->Nom = u"a<b & \"c\" > d\r\n\tfin é 😀";
  // Blanks alone are a value here and must not be dropped like the blanks between elements.
  r->Blancs = u"  ";
  r->Actif = true;
  r->Compte = -42;
  // This is 2^53 + 1, which a double cannot hold: a passage through floating point would give
  // ...992.
  r->Grand = 9007199254740993;
  r->Octet = 200;
  // The sum is 0.30000000000000004, not 0.3, so it comes back equal only if 17 significant digits
  // are written.
  r->Reel = 0.1 + 0.2;
  r->Date = HorodatageUtcMsEnDateTime(Iso8601EnHorodatageUtcMs(u"2025-01-01T10:00:00.123Z"), true);
  r->Lettre = u'<';
  r->Id = QL_GUID("{C69B3581-A8CD-40B4-A22A-2E1B4DFB30B3}");
  // The values wrap at 256: i = 85 gives 255 and i = 86 gives 258, stored as 2.
  for (int i = 0; i < 100; ++i) r->Donnees.push_back(static_cast<uint8_t>(i * 3));
  r->Tableau = {3, -1, 2147483647};
  return r;
}

// The string parameter of the text formatter's example, in the trace format.
TEST(FormateurXml, ParametreEnTrace) {
  IPtr<TFormateurXml> f = Ecrivain();
  IPtr<ICustomParametre> parametre(Creer<TParametreString>(u"X", u"abc").Get());
  f->EcrireObjet(IPtr<IInterface>(parametre.Get()), TFSPourTrace::Classe());
  // The trace format puts each value in an element of its own, so no empty comment is needed
  // between them.
  EXPECT_EQ(Texte(f), std::string(kDebut) +
                          "<Objet><NomMetaInfo>TPARAMETRESTRING</NomMetaInfo><Nom>X</Nom>"
                          "<LibererValeur>false</LibererValeur><Valeur>abc</Valeur></Objet>");
  // A verdict of 0 means the outside parser accepted the text; XmlMalForme expects another value
  // for two roots.
  EXPECT_EQ(VerdictXmllint(Texte(f)), 0);
}

// Written, checked by an outside parser, read back equal.
TEST(FormateurXml, ObjetRelu) {
  IPtr<TFormateurXml> f = Ecrivain();
  const IPtr<TReleveXml> original = Releve();
  f->EcrireObjet(IPtr<IInterface>(static_cast<IFSTout*>(original.Get())), TFSTout::Classe());
  const std::string texte = Texte(f);
  EXPECT_EQ(VerdictXmllint(texte), 0) << texte;
  // The carriage return is written as &#13; because an XML parser turns a literal CR LF into a
  // single LF. The line feed, the tab and the quotes can stand as they are in element text.
  EXPECT_NE(texte.find("<Nom>a&lt;b &amp; \"c\" &gt; d&#13;\n\tfin"), std::string::npos) << texte;
  EXPECT_NE(texte.find("<Vide></Vide>"), std::string::npos);
  // The first 3 is the element count, the second 3 is the first element.
  EXPECT_NE(texte.find("<Tableau>3<!---->3<!---->-1<!---->2147483647</Tableau>"), std::string::npos);

  IPtr<TFormateurXml> l = Lecteur(texte);
  IPtr<IInterface> lu = l->LireObjet(TFSTout::Classe(), TReleveXml::ClassInfo());
  auto* copie = dynamic_cast<TReleveXml*>(lu.Get());
  // Stops the test here on a wrong type, since the lines below dereference the pointer.
  ASSERT_NE(copie, nullptr);
  EXPECT_EQ(copie->Nom, original->Nom);
  EXPECT_EQ(copie->Vide, u"");
  EXPECT_EQ(copie->Blancs, u"  ");
  EXPECT_EQ(copie->Actif, true);
  EXPECT_EQ(copie->Compte, -42);
  EXPECT_EQ(copie->Grand, original->Grand);
  EXPECT_EQ(copie->Octet, 200);
  // Exact equality on purpose: the decimal text must give back the very same double.
  EXPECT_EQ(copie->Reel, original->Reel);
  EXPECT_EQ(copie->Date, original->Date);
  EXPECT_EQ(copie->Lettre, u'<');
  EXPECT_EQ(copie->Id, original->Id);
  EXPECT_EQ(copie->Donnees, original->Donnees);
  EXPECT_EQ(copie->Tableau, original->Tableau);
}

// Values written one after the other in one element stay apart: a string
// parameter in the general format reads back.
TEST(FormateurXml, ValeursConsecutives) {
  IPtr<TFormateurXml> f = Ecrivain();
  IPtr<ICustomParametre> parametre(Creer<TParametreString>(u"X", u"abc", true).Get());
  f->EcrireObjet(IPtr<IInterface>(parametre.Get()), TFSTout::Classe());
  // The general format writes name, flag and value with no section around them. Without the empty
  // comments they would merge into one text, Xtrueabc.
  EXPECT_EQ(Texte(f), std::string(kDebut) +
                          "<Objet><NomMetaInfo>TPARAMETRESTRING</NomMetaInfo>X<!---->true<!---->abc</Objet>");
  IPtr<IParametreString> lu;
  ASSERT_TRUE(Supports<IParametreString>(Lecteur(Texte(f))->LireObjet(TFSTout::Classe()), lu));
  EXPECT_EQ(lu->GetNom(), u"X");
  EXPECT_TRUE(lu->GetLibererValeur());
  EXPECT_EQ(lu->GetValeur(), u"abc");
}

TEST(FormateurXml, ChaineEchappeeEtSectionsSuivantes) {
  IPtr<TFormateurXml> f = Ecrivain();
  f->EcrireDebutSection(u"ROOT");
  f->EcrireDebutSection(u"A");
  f->EcrireString(u"x<y");
  f->EcrireFinSection();
  f->EcrireDebutSection(u"E");
  f->EcrireString(u"");
  f->EcrireFinSection();
  f->EcrireDebutSection(u"B");
  f->EcrireLongInt(7);
  f->EcrireFinSection();
  f->EcrireFinSection();
  EXPECT_EQ(Texte(f), std::string(kDebut) + "<ROOT><A>x&lt;y</A><E></E><B>7</B></ROOT>");
  // The refused call must also write nothing, because the same text is read back just below.
  EXPECT_EQ(MessageLeve([&] { f->EcrireFinSection(); }), u"Des balises XML ouvrantes et fermantes ne concordent pas.");

  IPtr<TFormateurXml> l = Lecteur(Texte(f));
  l->LireDebutSection(u"ROOT");
  l->LireDebutSection(u"A");
  EXPECT_EQ(l->LireString(), u"x<y");
  l->LireFinSection();
  l->LireDebutSection(u"E");
  // E holds no text node. The read gives an empty string and must leave the end of E in place, or
  // the sections after it would be out of step.
  EXPECT_EQ(l->LireString(), u"");
  l->LireFinSection();
  l->LireDebutSection(u"B");
  EXPECT_EQ(l->LireLongInt(), 7);
  l->LireFinSection();
  l->LireFinSection();
  // No node left.
  EXPECT_EQ(MessageLeve([&] { l->LireDebutSection(u"C"); }), u"Type de noeud inattendu");
}

TEST(FormateurXml, NoeudInattendu) {
  const std::string texte = std::string(kDebut) + "<A><B>1</B></A>";
  IPtr<TFormateurXml> l = Lecteur(texte);
  // Sections are not searched for: B exists, but the next node is A.
  EXPECT_EQ(MessageLeve([&] { l->LireDebutSection(u"B"); }), u"Type de noeud inattendu");
  IPtr<TFormateurXml> m = Lecteur(texte);
  m->LireDebutSection(u"A");
  EXPECT_EQ(m->LireString(), u"");  // the next node is an element
  // Names are compared with their case. Neither this refusal nor the empty read above consumes the
  // node, since B can still be opened afterwards.
  EXPECT_EQ(MessageLeve([&] { m->LireDebutSection(u"b"); }), u"Type de noeud inattendu");
  m->LireDebutSection(u"B");
  EXPECT_EQ(MessageLeve([&] { m->LireDebutSection(u"C"); }), u"Type de noeud inattendu");  // a text node
}

TEST(FormateurXml, XmlMalForme) {
  // Two sections at the top level: two roots.
  IPtr<TFormateurXml> f = Ecrivain();
  f->EcrireDebutSection(u"A");
  f->EcrireFinSection();
  f->EcrireDebutSection(u"B");
  f->EcrireFinSection();
  EXPECT_NE(VerdictXmllint(Texte(f)), 0);
  // In turn: two roots, an empty stream, an unclosed root, and an entity that is not declared.
  for (const std::string& texte : {Texte(f), std::string(), std::string("<A>"), std::string(kDebut) + "<A>&e;</A>"}) {
    IPtr<TFormateurXml> l = Lecteur(texte);
    // Three of the texts do begin with element A, yet opening it fails: the stream is read whole
    // at the first access, so an error further on already counts.
    EXPECT_EQ(MessageLeve([&] { l->LireDebutSection(u"A"); }), u"XML mal formé") << texte;
  }
}

// No DTD is read: its entities are never expanded, internal or external.
TEST(FormateurXml, DtdEtEntitesExternesRefusees) {
  // The last text uses no entity, so the DOCTYPE alone is enough for a refusal.
  for (const char* texte :
       {"<?xml version=\"1.0\"?><!DOCTYPE A [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><A>&e;</A>",
        "<!DOCTYPE A [<!ENTITY e \"interne\">]><A>&e;</A>", "<!DOCTYPE A SYSTEM \"file:///etc/passwd\"><A>x</A>"}) {
    IPtr<TFormateurXml> l = Lecteur(texte);
    EXPECT_EQ(MessageLeve([&] { l->LireDebutSection(u"A"); }), u"XML mal formé") << texte;
  }
}

// A document written by hand, indented: blanks between elements are no values.
TEST(FormateurXml, DocumentIndente) {
  // This text has no byte order mark, and the reader accepts it all the same.
  IPtr<TFormateurXml> l = Lecteur(
      "<?xml version=\"1.0\"?>\n<ROOT>\n  <A></A>\n  <B> deux </B>\n  <C><![CDATA[<cdata>]]></C>\n</ROOT>\n");
  l->LireDebutSection(u"ROOT");
  l->LireDebutSection(u"A");
  EXPECT_EQ(l->LireString(), u"");
  l->LireFinSection();
  l->LireDebutSection(u"B");
  // Blanks are dropped only between elements; around a text they belong to the value.
  EXPECT_EQ(l->LireString(), u" deux ");
  l->LireFinSection();
  l->LireDebutSection(u"C");
  // A CDATA section reads as plain text, with its markup characters left alone.
  EXPECT_EQ(l->LireString(), u"<cdata>");
  l->LireFinSection();
  l->LireFinSection();
}

TEST(FormateurXml, EcrituresRefusees) {
  IPtr<TFormateurXml> f = Ecrivain();
  f->EcrireDebutSection(u"A");
  // A control character, a NUL, a lone high surrogate, a low surrogate with no high one before it,
  // and U+FFFE: XML 1.0 allows none of them, even escaped. The NUL is built by count, as a literal
  // would end at it.
  for (const String& texte : {String(u"a\x01"), String(1, u'\0'), String(1, char16_t(0xD800)),
                              String(1, char16_t(0xDC00)) + u"x", String(1, char16_t(0xFFFE))})
    EXPECT_THROW(f->EcrireString(texte), EConvertError);
  EXPECT_EQ(MessageLeve([&] { f->EcrireChar(u'\x1F'); }), u"Le caractère U+001F ne peut pas être écrit en XML");
  // A space, an empty name, markup characters and a leading digit would each give a broken tag.
  for (const char16_t* nom : {u"a b", u"", u"<x", u"1a", u"a>b"})
    EXPECT_THROW(f->EcrireDebutSection(nom), Exception) << StringVersUtf8(nom);
  // One closing call is enough, so the refused names were not counted as open sections, and the
  // text below shows that the refused writes left nothing behind.
  f->EcrireFinSection();
  EXPECT_EQ(Texte(f), std::string(kDebut) + "<A></A>");
}

// A count larger than the nodes left is refused before anything is made.
TEST(FormateurXml, NombreLuVerifie) {
  // Announces two billion elements with a single node left. Reserving room for them first would
  // ask for about 8 GB.
  IPtr<TFormateurXml> l = Lecteur(std::string(kDebut) + "<T>2000000000<!---->1</T>");
  l->LireDebutSection(u"T");
  EXPECT_EQ(MessageLeve([&] { l->LireTableauIntegers(); }), u"Erreur de lecture du flux");
  // A generic count is checked against the nodes too, not against the
  // stream (read whole at the first access).
  IPtr<TFormateurXml> deux = Lecteur(std::string(kDebut) + "<T>2<!---->a<!---->b</T>");
  deux->LireDebutSection(u"T");
  // A count equal to the number of nodes left is still accepted: 2 announced, a and b present.
  EXPECT_EQ(LireNombreElements(*deux), 2);
  IPtr<TFormateurXml> trop = Lecteur(std::string(kDebut) + "<T>9<!---->a</T>");
  trop->LireDebutSection(u"T");
  EXPECT_THROW(LireNombreElements(*trop), EReadError);
}

}  // namespace
}  // namespace ql::test_FormateurXml
