/*
 * Tests a text trace with levels: a line is written when its level is not above the trace's
 * current one, and level 0 writes nothing at all. The fixture builds traces on files of a
 * temporary folder; the tests set the level with Activer, trace, and compare the file's content.
 * The same operations exist at class level, where a trace is found by its name for as long as it
 * lives.
 */
#include "framework/traces/TraceSimple.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/commun/RegexDeTest.h"
#include "tests/framework/traces/DossierTemporaireTraces.h"

namespace ql::test_TraceSimple {
namespace {

class TraceSimple : public DossierTemporaireTraces {
 protected:
  // The flags ask for dated lines and for lines telling each change of level. These traces share
  // one name, so a test that looks a trace up by name builds its own.
  std::unique_ptr<TTraceSimple> Creer(const std::string& AFichier, bool ADatee = false, bool AControle = false) {
    return std::make_unique<TTraceSimple>(u"TraceDeTest", Chemin(AFichier), ADatee, 2, AControle);
  }
};

TEST_F(TraceSimple, WritesLinesUpToItsLevelWithoutMarkOrDate) {
  auto trace = Creer("t.traces");
  trace->Tracer(u"inactive", 1);  // level 0 writes nothing, even a line of level 0
  trace->Tracer(u"niveau zéro", 0);
  EXPECT_FALSE(std::filesystem::exists(FDossier / "t.traces"));

  // At level 1 the two lines of level 2 and the one whose condition is false are left out, so
  // three of the six that follow are written.
  trace->Activer(1);
  trace->Tracer(u"un", 1);
  trace->Tracer(u"deux", 2);
  trace->TracerSi(u"si faux", false, 1);
  trace->TracerSi(u"si vrai", true, 1);
  trace->FormatterEtTracer(1, u"%s = %d", u"x", 12);
  trace->FormatterEtTracer(2, u"%s = %d", u"y", 13);
  EXPECT_TRUE(trace->EstActive(1));
  EXPECT_FALSE(trace->EstActive(2));
  EXPECT_EQ(Lire("t.traces"), "un\r\nsi vrai\r\nx = 12\r\n");
}

TEST_F(TraceSimple, ControlLinesTellEachChangeOfLevel) {
  auto trace = Creer("c.traces", false, true);
  // The level goes 0, 1, 2, 2, 0, 0, 1 and back to 0 at the destruction. That makes five real
  // changes, hence five control lines around the text.
  trace->Activer(1);
  trace->Activer(2);
  trace->Activer(2);  // unchanged: nothing
  trace->Tracer(u"texte", 2);
  trace->Desactiver();
  trace->Desactiver();  // already inactive: nothing
  trace->Activer(1);
  trace.reset();  // destruction deactivates
  EXPECT_EQ(Lire("c.traces"),
            "Trace activée (1).\r\nTrace activée (2).\r\ntexte\r\nTrace désactivée.\r\n"
            "Trace activée (1).\r\nTrace désactivée.\r\n");
}

TEST_F(TraceSimple, IndentsBySteps) {
  auto trace = Creer("i.traces");
  trace->Activer(1);
  trace->Desindenter();  // at 0: unchanged
  EXPECT_EQ(trace->NiveauIndentation(), 0);
  // Each step is two spaces: two steps put four before "quatre", and one step back leaves two
  // before "deux".
  trace->Indenter();
  trace->Indenter();
  trace->Tracer(u"quatre", 1);
  trace->Desindenter();
  trace->Tracer(u"deux", 1);
  EXPECT_EQ(Lire("i.traces"), "    quatre\r\n  deux\r\n");
}

TEST_F(TraceSimple, DatedLinesCarryTheLocalTime) {
  auto trace = Creer("d.traces", true);
  trace->Activer(1);
  trace->Indenter();
  trace->Tracer(u"daté", 1);
  // Three spaces follow the colon, one from the separator and two from the indentation, which
  // therefore stands after the date.
  const test::TRegexDeTest forme(R"(^\d{2}/\d{2}/\d{4} \d{2}:\d{2}:\d{2}:\d{3} :   daté\r\n$)");
  EXPECT_TRUE(forme.Correspond(Lire("d.traces"))) << Lire("d.traces");
}

TEST_F(TraceSimple, CreatesMissingFoldersAndNeverFails) {
  auto trace = Creer("a/b/n.traces");
  trace->Activer(1);
  trace->Tracer(u"ligne", 1);
  EXPECT_EQ(Lire("a/b/n.traces"), "ligne\r\n");

  // A folder that cannot be made (a file stands in its way): nothing
  // written, nothing raised.
  Ecrire(FDossier / "bloque", "x");
  auto bloquee = Creer("bloque/sous/n.traces");
  bloquee->Activer(1);
  EXPECT_NO_THROW(bloquee->Tracer(u"perdue", 1));
  EXPECT_FALSE(std::filesystem::exists(FDossier / "bloque" / "sous"));

  // The second Effacer below finds no file left and must not raise either.
  trace->Effacer();
  EXPECT_FALSE(std::filesystem::exists(FDossier / "a/b/n.traces"));
  EXPECT_NO_THROW(trace->Effacer());
}

TEST_F(TraceSimple, ClassLevelOperationsFindTheTraceByExactName) {
  // Held by pointer so that the test can destroy it and check that its name is no longer found.
  auto trace = std::make_unique<TTraceSimple>(u"ParNom", Chemin("nom.traces"), false, 2, false);
  EXPECT_EQ(TTraceSimple::Trouver(u"ParNom"), trace.get());
  // Upper and lower case count in the name.
  EXPECT_EQ(TTraceSimple::Trouver(u"parnom"), nullptr);

  TTraceSimple::Activer(u"ParNom", 2);
  TTraceSimple::Indenter(u"ParNom");
  TTraceSimple::Tracer(u"ParNom", u"un", 2);
  TTraceSimple::Desindenter(u"ParNom");
  TTraceSimple::FormatterEtTracer(u"ParNom", 1, u"n%d", 2);
  TTraceSimple::TracerSi(u"ParNom", u"trois", true, 1);
  // An unknown name is passed over: no line, no exception, and EstActive answers false for it.
  TTraceSimple::Tracer(u"Inconnue", u"rien", 1);
  EXPECT_TRUE(TTraceSimple::EstActive(u"ParNom", 2));
  EXPECT_FALSE(TTraceSimple::EstActive(u"Inconnue", 1));
  TTraceSimple::Desactiver(u"ParNom");
  EXPECT_FALSE(TTraceSimple::EstActive(u"ParNom", 1));
  EXPECT_EQ(Lire("nom.traces"), "  un\r\nn2\r\ntrois\r\n");

  TTraceSimple::Effacer(u"ParNom");
  EXPECT_FALSE(std::filesystem::exists(FDossier / "nom.traces"));
  trace.reset();
  EXPECT_EQ(TTraceSimple::Trouver(u"ParNom"), nullptr);
}

TEST_F(TraceSimple, ExchangeFormatTraceIsDatedWithTwoLevelsAndControl) {
  TTraceFormatEchanges trace(u"FormatEchanges", Chemin("f.traces"));
  EXPECT_EQ(trace.NbNiveaux(), 2);
  EXPECT_EQ(trace.NomFichier(), Chemin("f.traces"));
  // The activation itself writes the one line expected, since this type turns dates and control
  // lines on by itself.
  trace.Activer(2);
  const test::TRegexDeTest forme(R"(^\d{2}/\d{2}/\d{4} \d{2}:\d{2}:\d{2}:\d{3} : Trace activée \(2\)\.\r\n$)");
  EXPECT_TRUE(forme.Correspond(Lire("f.traces"))) << Lire("f.traces");
}

}  // namespace
}  // namespace ql::test_TraceSimple
