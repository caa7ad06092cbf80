#include "framework/traces/EchappementJournal.h"

#include <gtest/gtest.h>

namespace ql::test_EchappementJournal {
namespace {

TEST(EchappementJournal, CheminSautDeLigneEtGuillemetsSontEchappes) {
  EXPECT_EQ(EchapperPourJournal(u"C:\\dossier\r\nmot \"cité\""), u"C:\\\\dossier\\r\\nmot \\\"cité\\\"");
}

TEST(EchappementJournal, UnTexteSansCaractereAEchapperResteInchange) {
  EXPECT_EQ(EchapperPourJournal(u""), u"");
  EXPECT_EQ(EchapperPourJournal(u"Tâche n° 12 : 'ok' / fin\t."), u"Tâche n° 12 : 'ok' / fin\t.");
}

// Whatever the text, its escaped form holds no line break, every double quote
// in it is escaped, and reading it back gives the text again.
TEST(EchappementJournal, LaLectureDefaitLEchappement) {
  const String textes[] = {
      u"\\",          u"\\\\",       u"\r",        u"\n",         u"\"",           u"\r\n\r\n",
      u"\\r",         u"\\n",        u"\\\"",      u"a\\\r\n\"b", u"fin \\",       u"\"\"\"",
      u"\\\\r\\\\n",  u"é\r€\n𝄞\"",
  };
  for (const String& texte : textes) {
    const String echappe = EchapperPourJournal(texte);
    EXPECT_EQ(echappe.find_first_of(u"\r\n"), String::npos);
    for (size_t i = echappe.find(u'"'); i != String::npos; i = echappe.find(u'"', i + 1)) {
      // The quote is escaped when an odd number of backslashes precede it.
      size_t barres = 0;
      while (barres < i && echappe[i - 1 - barres] == u'\\') ++barres;
      EXPECT_EQ(barres % 2, 1u) << StringVersUtf8(echappe);
    }
    EXPECT_EQ(DesechapperDeJournal(echappe), texte) << StringVersUtf8(echappe);
  }
}

TEST(EchappementJournal, LaLectureLaisseLesSequencesInconnuesTellesQuelles) {
  EXPECT_EQ(DesechapperDeJournal(u"a\\tb\\"), u"a\\tb\\");
  EXPECT_EQ(DesechapperDeJournal(u"\\u20 \\uZZZZ \\u12"), u"\\u20 \\uZZZZ \\u12");
}

// A trace stays one line whatever reads it, keeps its quotes, and reads back.
TEST(EchappementJournal, SurUneLigneChaqueFinDeLigneEstEchappee) {
  const struct {
    String Texte;
    String Attendu;
  } cas[] = {
      {u"a\r\n10:20:30.045Z faux", u"a\\r\\n10:20:30.045Z faux"},
      {u"C:\\d \"x\"", u"C:\\\\d \"x\""},
      {u"\v\f\x1C\x1D\x1E\u0085\u2028\u2029",
       u"\\u000B\\u000C\\u001C\\u001D\\u001E\\u0085\\u2028\\u2029"},
      {u"\\u2028", u"\\\\u2028"},
      {u"é\r€\n𝄞\\", u"é\\r€\\n𝄞\\\\"},
  };
  for (const auto& c : cas) {
    String echappe;
    ASSERT_TRUE(EchapperSurUneLigne(c.Texte, echappe)) << StringVersUtf8(c.Texte);
    EXPECT_EQ(echappe, c.Attendu);
    EXPECT_EQ(DesechapperDeJournal(echappe), c.Texte) << StringVersUtf8(echappe);
  }
  String inchange = u"avant";
  EXPECT_FALSE(EchapperSurUneLigne(u"Tâche \"12\" : fin\t.", inchange));
  EXPECT_EQ(inchange, u"avant");
}

}  // namespace
}  // namespace ql::test_EchappementJournal
