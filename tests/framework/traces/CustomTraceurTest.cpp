/*
 * Checks a tracer that turns each text into lines, writes them to a stream and returns exactly
 * what it wrote. The stream is a file when a path is given and can be opened, otherwise memory.
 * Settings such as indentation, numbering and the active flag hold from one call to the next, so
 * the tests change them between calls and compare both the returned text and the stream.
 */
#include "framework/traces/CustomTraceur.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/commun/RegexDeTest.h"
#include "tests/framework/traces/DossierTemporaireTraces.h"

namespace ql::test_CustomTraceur {
namespace {

using CustomTraceur = DossierTemporaireTraces;

std::string ContenuMemoire(TCustomTraceur& ATraceur) {
  // The cast to a reference throws std::bad_cast if the tracer writes to something else, so this
  // helper also proves that the stream is in memory.
  const auto& flux = dynamic_cast<TMemoryStream&>(ATraceur.Stream());
  const std::vector<uint8_t> octets = flux.Bytes();
  return std::string(octets.begin(), octets.end());
}

TEST_F(CustomTraceur, IndentsEveryLineOfAText) {
  TCustomTraceur traceur;
  traceur.SetIndentation(1);
  // Indentation is applied after the inner line break too, and a final line break is added.
  EXPECT_EQ(traceur.TracerChaine(u"a\r\nb"), u"  a\r\n  b\r\n");
  traceur.SetIndentation(0);
  EXPECT_EQ(traceur.TracerChaine(u"c\r\nd"), u"c\r\nd\r\n");
  EXPECT_EQ(ContenuMemoire(traceur), std::string(kBom) + "  a\r\n  b\r\nc\r\nd\r\n");
  // The counter goes up once per call, not per line: two calls wrote four lines.
  EXPECT_EQ(traceur.LigneCourante(), 2);
}

TEST_F(CustomTraceur, NumbersDatesAndFormatsLines) {
  TCustomTraceur traceur;
  traceur.SetAvecNumerosDeLigne(true);
  // The number is right-aligned over six characters.
  EXPECT_EQ(traceur.TracerChaine(u"un"), u"[     1 ] un\r\n");
  EXPECT_EQ(traceur.TracerChaine(u"%s-%d", u"deux", 2), u"[     2 ] deux-2\r\n");
  traceur.SetAvecNumerosDeLigne(false);
  traceur.SetAvecDateEtHeure(true);
  const std::string ligne = StringVersUtf8(traceur.TracerChaine(u"daté"));
  EXPECT_TRUE(test::TRegexDeTest(R"(^\d{2}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} \| daté\r\n$)").Correspond(ligne)) << ligne;
}

TEST_F(CustomTraceur, InactiveOrEmptyWritesNothing) {
  TCustomTraceur traceur;
  EXPECT_EQ(traceur.TracerChaine(u""), u"");
  traceur.SetActif(false);
  EXPECT_EQ(traceur.TracerChaine(u"rien"), u"");
  EXPECT_EQ(traceur.LigneCourante(), 0);
  // The byte order mark comes with the first line written, so a tracer that wrote nothing has an
  // empty stream.
  EXPECT_EQ(traceur.Stream().GetSize(), 0);
}

TEST_F(CustomTraceur, ParagraphsAndAttributes) {
  TCustomTraceur traceur;
  traceur.TracerDebutParagraphe(u"Section", u"Envoi");
  traceur.TracerAttribut(u"Serveur", u"127.0.0.1");
  traceur.TracerFinParagraphe(u"Section");
  // Only the title of the paragraph is written; its name, Section, does not appear, and ending the
  // paragraph adds nothing.
  EXPECT_EQ(ContenuMemoire(traceur), std::string(kBom) + "Envoi\r\nServeur = 127.0.0.1\r\n");
}

TEST_F(CustomTraceur, KeepsIndentationInRange) {
  TCustomTraceur traceur;
  // Values out of range are brought to the nearest bound instead of being refused: indentation
  // starts at 0, and its size runs from 1 to 8.
  traceur.SetIndentation(-3);
  EXPECT_EQ(traceur.Indentation(), 0);
  traceur.SetTailleIndent(0);
  EXPECT_EQ(traceur.TailleIndent(), 1);
  traceur.SetTailleIndent(12);
  EXPECT_EQ(traceur.TailleIndent(), 8);
}

TEST_F(CustomTraceur, TellsEachLineToItsEvent) {
  TCustomTraceur traceur;
  std::vector<String> recues;
  traceur.SetOnTraceChangeEvent([&](TCustomTraceur* ASender, const String& ALigne) {
    EXPECT_EQ(ASender, &traceur);
    recues.push_back(ALigne);
  });
  traceur.TracerChaine(u"EHLO");
  traceur.TracerChaine(u"");
  // The event receives the line with its line break, and an empty text raises no event.
  EXPECT_EQ(recues, std::vector<String>{u"EHLO\r\n"});
}

TEST_F(CustomTraceur, MarksNewFilesOnlyAndAppendsToExistingOnes) {
  {
    // The inner block destroys the first tracer before the second one opens the same file.
    TCustomTraceur traceur(Chemin("nouveau.log"));
    traceur.TracerChaine(u"é");
  }
  {
    TCustomTraceur traceur(Chemin("nouveau.log"));
    traceur.TracerChaine(u"suite");
  }
  EXPECT_EQ(Lire("nouveau.log"), std::string(kBom) + "é\r\nsuite\r\n");

  Ecrire(FDossier / "existant.log", "avant\r\n");
  {
    TCustomTraceur traceur(Chemin("existant.log"));
    traceur.TracerChaine(u"après");
  }
  // The existing file had no mark at its start, and appending must not put one in the middle.
  EXPECT_EQ(Lire("existant.log"), "avant\r\naprès\r\n");
}

TEST_F(CustomTraceur, FallsBackToMemoryWhenTheFileCannotBeMade) {
  // The parent folder does not exist and the tracer does not create it, so the opening fails. The
  // trace is kept in memory, mark included, and the caller sees no error.
  TCustomTraceur traceur(Chemin("absent/x.log"));
  EXPECT_EQ(traceur.TracerChaine(u"en mémoire"), u"en mémoire\r\n");
  EXPECT_EQ(ContenuMemoire(traceur), std::string(kBom) + "en mémoire\r\n");
}

}  // namespace
}  // namespace ql::test_CustomTraceur
