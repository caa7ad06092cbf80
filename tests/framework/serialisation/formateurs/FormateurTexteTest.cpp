/*
 * Checks the text formatter, which writes one token per line and shows nesting by indentation
 * alone. Opening a section writes its name and adds one indentation unit; closing it removes that
 * unit and writes nothing. The tests compare the exact bytes held in the formatter's memory
 * stream, then show that reading gives empty tokens without touching the stream.
 */
#include "framework/serialisation/formateurs/FormateurTexte.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/base/Exception.h"
#include "framework/serialisation/parametres/ParametreString.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_FormateurTexte {
namespace {

IPtr<TFormateurTexte> Formateur(StringView AEntete = u"") {
  // No stream is given, so the formatter writes to a memory stream of its own, which the cast in
  // Texte relies on. The last argument is the indentation unit, two spaces.
  return Creer<TFormateurTexte>(TEncoding::UTF8(), nullptr, true, AEntete, u"  ");
}

std::string Texte(const IPtr<TFormateurTexte>& AFormateur) {
  const std::vector<uint8_t> octets = static_cast<TMemoryStream*>(AFormateur->GetFlux())->Bytes();
  return std::string(octets.begin(), octets.end());
}

// A string parameter named X holding abc, in the trace format: nine lines.
TEST(FormateurTexte, ParametreEnTrace) {
  IPtr<TFormateurTexte> f = Formateur();
  IPtr<ICustomParametre> parametre(Creer<TParametreString>(u"X", u"abc").Get());
  f->EcrireObjet(IPtr<IInterface>(parametre.Get()), TFSPourTrace::Classe());
  EXPECT_EQ(Texte(f),
            "Objet\r\n"
            "  NomMetaInfo\r\n"
            "    TPARAMETRESTRING\r\n"
            "  Nom\r\n"
            "    X\r\n"
            "  LibererValeur\r\n"
            "    false\r\n"
            "  Valeur\r\n"
            "    abc\r\n");
  EXPECT_EQ(f->Indentation(), u"");
}

TEST(FormateurTexte, LignesEtIndentation) {
  IPtr<TFormateurTexte> f = Formateur(u"# trace\r\n");
  f->EcrireDebutSection(u"A");
  f->EcrireString(u"");  // a line of indentation alone
  f->EcrireDebutSection(u"B");
  f->EcrireLongInt(-5);
  f->EcrireFinSection();
  f->EcrireFinSection();
  f->EcrireFinSection();  // nothing left to cut
  f->EcrireBooleen(true);
  // The header is written as given, with its own line end. The surplus section end changed
  // nothing, so the last value stands at column zero.
  EXPECT_EQ(Texte(f), "# trace\r\nA\r\n  \r\n  B\r\n    -5\r\ntrue\r\n");
}

// Nothing written is read back: every token reads as empty.
TEST(FormateurTexte, LectureVide) {
  // The stream holds a real token, so a position still at 0 at the end proves that nothing was
  // consumed.
  IPtr<TFormateurTexte> f = Creer<TFormateurTexte>(TEncoding::UTF8(), new TBytesStream({'a', '\r', '\n'}), true,
                                                   u"", u"  ");
  f->LireDebutSection(u"A");
  EXPECT_EQ(f->Indentation(), u"  ");
  EXPECT_EQ(f->LireString(), u"");
  // An empty token is neither a boolean nor an integer, so typed reads raise an error where
  // LireString returns an empty text.
  EXPECT_EQ(MessageLeve([&] { f->LireBooleen(); }), u"'' n'est pas une valeur booléenne");
  EXPECT_EQ(MessageLeve([&] { f->LireInteger(); }), u"'' n'est pas une valeur entière correcte");
  f->LireFinSection();
  EXPECT_EQ(f->Indentation(), u"");
  EXPECT_EQ(f->GetFlux()->GetPosition(), 0);
}

}  // namespace
}  // namespace ql::test_FormateurTexte
