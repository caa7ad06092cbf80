/*
 * Pins down the behaviour of TStringList: splitting and joining text, sorting, name and value
 * pairs, change notifications and streams. Most tests fill a list through Remplir or a setter,
 * read it back with LignesDe and compare the bracketed form that Afficher gives. Several reuse one
 * list from step to step, so sorting, duplicate, delimiter and encoding settings carry over and
 * the order of the statements matters. The file tests work in a temporary folder made by a
 * fixture, and compare raw bytes where marks and line ends count.
 */
#include "framework/base/ListeChaines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "framework/base/Flux.h"
#include "framework/base/QLStringList.h"

namespace ql::test_ListeChaines {
namespace {

using Octets = std::vector<uint8_t>;
using Lignes = std::vector<String>;

Lignes LignesDe(const TStringList& AListe) {
  Lignes lignes;
  for (int i = 0; i < AListe.Count(); ++i) lignes.push_back(AListe[i]);
  return lignes;
}

void Remplir(TStringList& AListe, const Lignes& ALignes) {
  for (const String& ligne : ALignes) AListe.Add(ligne);
}

// The brackets keep line boundaries and empty lines visible in a comparison: no line gives an
// empty text, one empty line gives "[]".
String Afficher(const Lignes& ALignes) {
  String texte;
  for (const String& ligne : ALignes) texte += u"[" + ligne + u"]";
  return texte;
}

TEST(ListeChaines, TextSplitsAtEveryKindOfLineBreak) {
  // CR LF is one break, but LF CR is two and leaves an empty line between them. A break at the
  // very end adds no further line. The last case passes its length, 5, because the text holds a
  // null character that would otherwise end it.
  const std::pair<String, Lignes> cas[] = {
      {u"a\r\nb", {u"a", u"b"}},
      {u"a\r\nb\r\n", {u"a", u"b"}},
      {u"a\n\nb", {u"a", u"", u"b"}},
      {u"a\r\rb", {u"a", u"", u"b"}},
      {u"a\n\rb", {u"a", u"", u"b"}},
      {u"\r\n", {u""}},
      {u"", {}},
      {String(u"a\0b\nc", 5), {String(u"a\0b", 3), u"c"}},
  };
  TStringList liste;
  for (const auto& [texte, attendu] : cas) {
    liste.SetText(texte);
    EXPECT_EQ(Afficher(LignesDe(liste)), Afficher(attendu)) << StringVersUtf8(texte);
  }
  // Every line ends with CR LF when joined.
  liste.SetText(u"a\nb");
  EXPECT_EQ(liste.Text(), u"a\r\nb\r\n");
  liste.Clear();
  EXPECT_EQ(liste.Text(), u"");
  // A text taken from the list's own line.
  liste.Add(u"x\ny");
  // Add kept the break inside a single line; it is SetText that splits it in two.
  liste.SetText(liste[0]);
  EXPECT_EQ(Afficher(LignesDe(liste)), u"[x][y]");
}

TEST(ListeChaines, DelimitedTextQuotesWhatWouldSplit) {
  TStringList liste;
  Remplir(liste, {u"a", u"b c", u"d\"e", u"", u"f,g", u"h\ti", u"€"});
  // A space, a tab, a comma or a quote in a line makes it quoted, and an inner quote is doubled,
  // so d"e is written "d""e". The empty line between two others stays bare.
  EXPECT_EQ(liste.CommaText(), u"a,\"b c\",\"d\"\"e\",,\"f,g\",\"h\ti\",€");
  EXPECT_EQ(liste.DelimitedText(), liste.CommaText());

  liste.SetDelimiter(u';');
  liste.SetQuoteChar(u'\'');
  liste.SetStrictDelimiter(true);
  // Nothing is quoted here: spaces and tabs no longer split in strict mode, the comma is not the
  // delimiter, and the double quote is not the quote character.
  EXPECT_EQ(liste.DelimitedText(), u"a;b c;d\"e;;f,g;h\ti;€");
  // CommaText keeps its own settings whatever the list's.
  EXPECT_EQ(liste.CommaText(), u"a,\"b c\",\"d\"\"e\",,\"f,g\",\"h\ti\",€");

  // A lone empty line has to be written as two quotes, otherwise its text would be the same as
  // that of an empty list.
  TStringList seule;
  seule.Add(u"");
  EXPECT_EQ(seule.CommaText(), u"\"\"");
  seule.Clear();
  EXPECT_EQ(seule.CommaText(), u"");
}

TEST(ListeChaines, SettingDelimitedText) {
  struct Cas {
    String Texte;
    bool Strict;
    Lignes Attendu;
  };
  // Outside strict mode, spaces also separate values and those around a value are dropped; in
  // strict mode they belong to it. A closing delimiter adds an empty last line, but "a, " gives
  // only "a". A quote left open runs to the end of the text.
  const Cas cas[] = {
      {u" a , \"b, c\" ,d,", false, {u"a", u"b, c", u"d", u""}},
      {u"\"x\"\"y\"z", false, {u"x\"y", u"z"}},
      {u"a,,b", false, {u"a", u"", u"b"}},
      {u"a, ", false, {u"a"}},
      {u"a b,c", false, {u"a", u"b", u"c"}},
      {u"\"abc", false, {u"abc"}},
      {u"\"\"", false, {u""}},
      {u"", false, {}},
      {u" a b,c,", true, {u" a b", u"c", u""}},
      {u"\"a,b\",c", true, {u"a,b", u"c"}},
  };
  TStringList liste;
  for (const Cas& c : cas) {
    // The mode has to be set before the text, since the text is split as it is assigned.
    liste.SetStrictDelimiter(c.Strict);
    liste.SetDelimitedText(c.Texte);
    EXPECT_EQ(Afficher(LignesDe(liste)), Afficher(c.Attendu)) << StringVersUtf8(c.Texte);
  }
  // What CommaText writes, it reads back.
  const Lignes difficiles{u"", u" lead", u"x\"\"y", u"a,b", u"\x01", u"trail ", u""};
  TStringList source;
  Remplir(source, difficiles);
  // The lines chosen would be lost or altered without quoting: empty ones at both ends, leading
  // and trailing spaces, doubled quotes, a control character.
  liste.SetCommaText(source.CommaText());
  EXPECT_EQ(Afficher(LignesDe(liste)), Afficher(difficiles));
}

TEST(ListeChaines, SortedListsAndDuplicates) {
  TStringList liste;
  liste.SetSorted(true);
  Remplir(liste, {u"pomme", u"Banane", u"cerise"});
  EXPECT_EQ(Afficher(LignesDe(liste)), u"[Banane][cerise][pomme]");

  // Case-insensitive by default: "BANANE" is the line already there.
  EXPECT_EQ(liste.Add(u"BANANE"), 0);
  EXPECT_EQ(liste.Count(), 3);
  EXPECT_EQ(liste.IndexOf(u"CERISE"), 1);
  EXPECT_EQ(liste.IndexOf(u"kiwi"), -1);
  int index = -1;
  EXPECT_FALSE(liste.Find(u"kiwi", index));
  // When the text is absent, Find still gives the place where it would be inserted: kiwi falls
  // between cerise at 1 and pomme at 2.
  EXPECT_EQ(index, 2);

  liste.SetDuplicates(dupError);
  try {
    liste.Add(u"pomme");
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), u"Liste de chaînes n'autorise pas les doublons");
  }
  liste.SetDuplicates(dupAccept);
  liste.Add(u"POMME");
  EXPECT_EQ(liste.Count(), 4);
  // pomme and POMME compare equal and occupy 2 and 3; the search must give the first of them, not
  // just one that matches.
  EXPECT_EQ(liste.IndexOf(u"pomme"), 2);

  try {
    liste.Insert(0, u"abricot");
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), u"Opération non autorisée sur une liste triée");
  }
  EXPECT_THROW(liste.SetStrings(0, u"x"), EStringListError);

  // Case-sensitive from now on: sorted again, and "BANANE" is new.
  liste.SetDuplicates(dupIgnore);
  liste.SetCaseSensitive(true);
  const int avant = liste.Count();
  liste.Add(u"BANANE");
  EXPECT_EQ(liste.Count(), avant + 1);

  // Unsorted lists keep order and duplicates, whatever Duplicates says.
  TStringList libre;
  libre.SetDuplicates(dupError);
  Remplir(libre, {u"b", u"a", u"b"});
  EXPECT_EQ(Afficher(LignesDe(libre)), u"[b][a][b]");
  // An index equal to Count() is accepted and appends.
  libre.Insert(3, u"c");
  EXPECT_EQ(libre.IndexOf(u"B"), 0);
  libre.Sort();
  EXPECT_EQ(Afficher(LignesDe(libre)), u"[a][b][b][c]");
}

TEST(ListeChaines, SortingCarriesObjectsAndKeepsOrder) {
  TStringList liste;
  // Only the addresses serve, as markers; the integers are never read.
  int objets[3];
  liste.AddObject(u"c", &objets[2]);
  liste.AddObject(u"a", &objets[0]);
  liste.AddObject(u"b", &objets[1]);
  liste.Sort();
  // Each line was given the object whose index is the rank of its letter, so after sorting, line i
  // must carry object i.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(liste.Objects(i), &objets[i]);

  // The comparison receives two indexes, not two texts, and reads the lines through the list;
  // negating the result gives descending order.
  liste.CustomSort([](TStringList& L, int A, int B) { return -L[A].compare(L[B]); });
  EXPECT_EQ(Afficher(LignesDe(liste)), u"[c][b][a]");

  // Many lines, many equal ones: a sorted result, nothing lost.
  std::mt19937 aleatoire(12345);
  Lignes lignes;
  // With 2000 lines drawn from at most 300 values, repeats are certain, and the fixed seed makes a
  // failure reproducible.
  for (int i = 0; i < 2000; ++i) lignes.push_back(u"l" + Latin1VersString(std::to_string(aleatoire() % 300)));
  TStringList grande;
  Remplir(grande, lignes);
  grande.CustomSort([](TStringList& L, int A, int B) { return L[A].compare(L[B]); });
  std::sort(lignes.begin(), lignes.end());
  EXPECT_EQ(LignesDe(grande), lignes);
}

TEST(ListeChaines, IndexesOutOfTheList) {
  TStringList liste;
  liste.Add(u"a");
  try {
    (void)liste[1];
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), u"Index de liste hors limites (1)");
  }
  EXPECT_THROW(liste.Delete(-1), EStringListError);
  // Insertion accepts one index more than access does: with a single line, 1 is valid and 2 is
  // refused.
  EXPECT_THROW(liste.Insert(2, u"x"), EStringListError);
  EXPECT_THROW(liste.Objects(1), EStringListError);
  EXPECT_THROW(liste.Exchange(0, 1), EStringListError);
  liste.Insert(1, u"b");
  liste.Exchange(0, 1);
  EXPECT_EQ(Afficher(LignesDe(liste)), u"[b][a]");
}

TEST(ListeChaines, NamesAndValues) {
  TStringList liste;
  // The first separator ends the name, so "calcul=a=b" has the value "a=b". A line without one has
  // neither name nor value, yet stays in the list.
  Remplir(liste, {u"nom=Dupont", u"ville=Paris", u"sans valeur", u"calcul=a=b"});
  EXPECT_EQ(liste.Values(u"NOM"), u"Dupont");
  EXPECT_EQ(liste.Values(u"absent"), u"");
  EXPECT_EQ(liste.Values(u"sans valeur"), u"");
  EXPECT_EQ(liste.Names(0), u"nom");
  EXPECT_EQ(liste.Names(2), u"");
  EXPECT_EQ(liste.ValueFromIndex(2), u"");
  EXPECT_EQ(liste.ValueFromIndex(3), u"a=b");
  // Reading a value at -1 gives an empty text, where operator[] and Delete raise an error for an
  // index out of range.
  EXPECT_EQ(liste.ValueFromIndex(-1), u"");
  EXPECT_EQ(liste.IndexOfName(u"ville"), 1);

  // An existing name is changed in place, an unknown one is appended, and an empty value removes
  // the line, here "nom=Dupont".
  liste.SetValues(u"ville", u"Lyon");
  liste.SetValues(u"pays", u"France");
  liste.SetValues(u"nom", u"");
  EXPECT_EQ(Afficher(LignesDe(liste)), u"[ville=Lyon][sans valeur][calcul=a=b][pays=France]");
  liste.SetValueFromIndex(1, u"oui");
  liste.SetValueFromIndex(-1, u"seul");
  liste.SetValueFromIndex(0, u"");
  EXPECT_EQ(Afficher(LignesDe(liste)), u"[=oui][calcul=a=b][pays=France][=seul]");

  liste.SetNameValueSeparator(u':');
  liste.SetText(u"clé:valeur");
  EXPECT_EQ(liste.Values(u"CLÉ"), u"valeur");
}

TEST(ListeChaines, ChangesNotifyOncePerUpdate) {
  TStringList liste;
  int avant = 0;
  int apres = 0;
  liste.OnChanging = [&](TStringList&) { ++avant; };
  liste.OnChange = [&](TStringList&) { ++apres; };
  liste.Add(u"a");
  EXPECT_EQ(apres, 1);
  // Replacing one line with three counts as a single change.
  liste.SetText(u"a\nb\nc");
  EXPECT_EQ(apres, 2);
  liste.BeginUpdate();
  liste.Delete(0);
  liste.Add(u"d");
  EXPECT_EQ(apres, 2);
  liste.EndUpdate();
  // The three notifications are those of Add, of SetText and of the whole block between
  // BeginUpdate and EndUpdate.
  EXPECT_EQ(avant, 3);
  EXPECT_EQ(apres, 3);
}

TEST(ListeChaines, AssignAndAddStrings) {
  TStringList source(dupError, true, true);
  Remplir(source, {u"b", u"a"});
  source.SetDelimiter(u'|');
  TStringList copie;
  copie.Add(u"vieux");
  // Assign drops the earlier content and takes over the settings too: sorting, the duplicate rule
  // and the delimiter, as the next checks show.
  copie.Assign(source);
  EXPECT_EQ(Afficher(LignesDe(copie)), u"[a][b]");
  EXPECT_TRUE(copie.Sorted());
  EXPECT_EQ(copie.Duplicates(), dupError);
  EXPECT_EQ(copie.DelimitedText(), u"a|b");
  // Both lines are already there, and the copied dupError turns the first repeat into an error.
  EXPECT_THROW(copie.AddStrings(source), EStringListError);

  TStringList libre;
  libre.Add(u"x");
  // The source grows while it is being read, so the copy must stop at the count it had at the
  // start: one line becomes two, not an endless series.
  libre.AddStrings(libre);
  EXPECT_EQ(Afficher(LignesDe(libre)), u"[x][x]");
}

TEST(ListeChaines, StreamsTakeTheEncodingFromTheMark) {
  TStringList liste;
  TBytesStream unicode({0xFF, 0xFE, 'a', 0, 0xE9, 0, '\r', 0, '\n', 0, 'b', 0});
  liste.LoadFromStream(unicode);
  EXPECT_EQ(Afficher(LignesDe(liste)), u"[aé][b]");
  EXPECT_EQ(liste.Encoding(), TEncoding::Unicode());
  // Saved again in the encoding it was read in.
  TMemoryStream sortie;
  liste.SaveToStream(sortie);
  // The last line had no break when read; saving ends it with CR LF like the others.
  EXPECT_EQ(sortie.Bytes(), (Octets{0xFF, 0xFE, 'a', 0, 0xE9, 0, '\r', 0, '\n', 0, 'b', 0, '\r', 0, '\n', 0}));

  // No mark: the given encoding, else the default one (ANSI); from the
  // stream's position on.
  TBytesStream ansi({'x', 0xE9, 0x80});
  // Skips the x, which must not appear in the result; the bytes E9 and 80 that remain are é and €
  // in ANSI.
  ansi.SetPosition(1);
  liste.LoadFromStream(ansi);
  EXPECT_EQ(liste.Text(), u"é€\r\n");
  EXPECT_EQ(liste.Encoding(), TEncoding::ANSI());
  TBytesStream utf8({0xC3, 0xA9});
  liste.LoadFromStream(utf8, TEncoding::UTF8());
  EXPECT_EQ(liste.Text(), u"é\r\n");
  TBytesStream vide;
  liste.LoadFromStream(vide);
  EXPECT_EQ(liste.Count(), 0);

  // An encoding of the caller's own is copied, not kept.
  {
    const std::unique_ptr<TEncoding> cp850 = TEncoding::GetEncoding(850);
    liste.SetDefaultEncoding(cp850.get());
    TBytesStream oem({0x82});
    liste.LoadFromStream(oem);
  }
  // The encoding object was destroyed with the block above, so this check and the save below rely
  // on the list's own copy. Byte 0x82 is é in code page 850.
  EXPECT_EQ(liste.Text(), u"é\r\n");
  EXPECT_EQ(liste.Encoding()->CodePage(), 850u);
  TMemoryStream sortieOem;
  liste.SetWriteBOM(false);
  liste.SaveToStream(sortieOem);
  EXPECT_EQ(sortieOem.Bytes(), (Octets{0x82, '\r', '\n'}));
}

// Gives each test a folder named after it, created before the test and removed with its content
// afterwards, so that tests do not see each other's files.
class ListeChainesFichier : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = std::filesystem::temp_directory_path() /
               ("listechaines-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(FDossier);
  }
  void TearDown() override { std::filesystem::remove_all(FDossier); }

  String Chemin(const char* ANom) const { return Utf8VersString((FDossier / ANom).string()); }
  // Reads in binary mode, so that marks and CR LF reach the comparison untranslated.
  static Octets Lire(const String& AChemin) {
    std::ifstream fichier(StringVersUtf8(AChemin), std::ios::binary);
    return Octets((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
  }

  std::filesystem::path FDossier;
};

TEST_F(ListeChainesFichier, SavedAndLoadedWithAndWithoutMark) {
  const String nom = Chemin("lignes.txt");
  TStringList liste;
  Remplir(liste, {u"été", u"€"});

  liste.SaveToFile(nom, TEncoding::UTF8());
  EXPECT_EQ(Lire(nom), (Octets{0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 't', 0xC3, 0xA9, '\r', '\n', 0xE2, 0x82, 0xAC, '\r', '\n'}));
  TStringList relue;
  relue.LoadFromFile(nom);
  EXPECT_EQ(LignesDe(relue), LignesDe(liste));
  EXPECT_EQ(relue.Encoding(), TEncoding::UTF8());

  liste.SetWriteBOM(false);
  liste.SaveToFile(nom, TEncoding::UTF8());
  EXPECT_EQ(Lire(nom).front(), 0xC3);
  relue.LoadFromFile(nom);  // no mark: read as ANSI
  // In UTF-8, é is the two bytes C3 A9, which ANSI reads as the two characters Ã and ©.
  EXPECT_EQ(relue[0], u"Ã©tÃ©");
  relue.LoadFromFile(nom, TEncoding::UTF8());
  EXPECT_EQ(LignesDe(relue), LignesDe(liste));

  // Without an encoding: the default one, ANSI, which has no mark.
  TStringList ansi;
  Remplir(ansi, {u"é€"});
  ansi.SaveToFile(nom);
  EXPECT_EQ(Lire(nom), (Octets{0xE9, 0x80, '\r', '\n'}));

  EXPECT_THROW(liste.LoadFromFile(Chemin("absent.txt")), EFOpenError);
  // The folder "absent" does not exist, so the file cannot be created in it.
  EXPECT_THROW(liste.SaveToFile(Chemin("absent/x.txt")), EFCreateError);
}

TEST_F(ListeChainesFichier, QLStringListSavesInUtf8WithItsMark) {
  const String nom = Chemin("ql.txt");
  TQLStringList liste;
  TBytesStream ansi({0xE9});
  liste.LoadFromStream(ansi);
  // Shows that the list remembers ANSI from loading, so the UTF-8 file below cannot come from the
  // remembered encoding.
  ASSERT_EQ(liste.Encoding(), TEncoding::ANSI());
  liste.SaveToFile(nom);
  EXPECT_EQ(Lire(nom), (Octets{0xEF, 0xBB, 0xBF, 0xC3, 0xA9, '\r', '\n'}));
  // The form with an encoding stays the class library's.
  liste.SaveToFile(nom, TEncoding::Unicode());
  EXPECT_EQ(Lire(nom), (Octets{0xFF, 0xFE, 0xE9, 0, '\r', 0, '\n', 0}));
}

}  // namespace
}  // namespace ql::test_ListeChaines
