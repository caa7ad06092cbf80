#include "framework/traces/EchappementJournal.h"

#include <gtest/gtest.h>

namespace ql {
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
}

}  // namespace
}  // namespace ql
