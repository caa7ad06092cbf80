#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "framework/traces/TraceSimple.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/MessageLeve.h"
#include "web/OffuscateurJavascript.h"

namespace ql::test_OffuscateurJavascript {
namespace {

String Offusquer(StringView ATexte, TypeOptionsOffuscation AOptions, TypeLangageOffuscation ALangage = TLO_Javascript,
                 int32_t AMaxLigne = 0) {
  // No trace is attached here. The fixed name "test.js" given to the next call reappears in the
  // message of the exception checked further down.
  TOffuscateurJavascript offuscateur(ALangage, nullptr);
  return offuscateur.OffuscerChaine(ATexte, u"test.js", AOptions, AMaxLigne);
}

struct TCasOffuscation {
  const char16_t* Texte;
  TypeOptionsOffuscation Options;
  TypeLangageOffuscation Langage;
  const char16_t* Attendu;
};

// Runs without a line limit, as Offusquer's default is 0. Both sides are converted to UTF-8 so
// that a failure prints readable text, and the trace names the input of the failing row.
void VerifierCas(std::initializer_list<TCasOffuscation> ACas) {
  for (const TCasOffuscation& c : ACas) {
    SCOPED_TRACE(StringVersUtf8(c.Texte));
    EXPECT_EQ(StringVersUtf8(Offusquer(c.Texte, c.Options, c.Langage)), StringVersUtf8(c.Attendu));
  }
}

// Even without options the text is rebuilt: each "\n" comes out as "\r\n", also inside a template
// string, and the line break ending the CSS text is dropped. Tabs, blank lines and spaces at line
// ends stay.
TEST(OffuscateurJavascript, WithoutOptionsGivesTheTextBackWithCarriageReturns) {
  VerifierCas({
      {u"  var x = `a${b}\nc`; /* k */\n\n\tif (x) { y(); }  \n// fin",
       {},
       TLO_Javascript,
       u"  var x = `a${b}\r\nc`; /* k */\r\n\r\n\tif (x) { y(); }  \r\n// fin"},
      {u"a { color: red; }\n", {}, TLO_Css, u"a { color: red; }"},
  });
}

TEST(OffuscateurJavascript, RemovingACommentMovesItsSpaceToTheNextSection) {
  VerifierCas({
      {u"x = a /* c */b", {TOO_SupprimerCommentaires}, TLO_Javascript, u"x = a b"},
      {u"x = 1; // note\ny = 2;", {TOO_SupprimerCommentaires}, TLO_Javascript, u"x = 1;\r\ny = 2;"},
      {u"a;\n  // seule\nb; /*1*/ /*2*/ /*3*/c", {TOO_SupprimerCommentaires}, TLO_Javascript, u"a;\r\nb;   c"},
      {u"p { /* c */ color: red; }", {TOO_SupprimerCommentaires}, TLO_Css, u"p {  color: red; }"},
  });
}

TEST(OffuscateurJavascript, RemovesDebugZonesAndARunawayStartRemovesTheRest) {
  VerifierCas({
      {u"a();/*[IF DEBUG]*/b();/*[ENDIF DEBUG]*/c();", {TOO_SupprimerZoneDEBUG}, TLO_Javascript, u"a();c();"},
      {u"a();\n/*[DEFINE]*/\nb();\n/*[END]*/\nc();/*[IF DEBUG]*/d();/*[END]*/",
       {TOO_SupprimerZoneDEBUG},
       TLO_Javascript,
       u"a();\r\nc();"},
      {u"a();/*[IF DEBUG]*/b();/*[ENDIF DEBUG]*//*[IF DEBUG]*/c();/*[ENDIF DEBUG]*/d();",
       {TOO_SupprimerZoneDEBUG},
       TLO_Javascript,
       u"a();d();"},
      {u"a();/*[IF DEBUG]*/b();\nc();", {TOO_SupprimerZoneDEBUG}, TLO_Javascript, u"a();"},
      {u"a();/*[IF  DEBUG]*/b();/*[if debug]*/c();",
       {TOO_SupprimerZoneDEBUG},
       TLO_Javascript,
       u"a();/*[IF  DEBUG]*/b();/*[if debug]*/c();"},
      {u"p{}/*[IF DEBUG]*/q{}/*[ENDIF DEBUG]*/", {TOO_SupprimerZoneDEBUG}, TLO_Css, u"p{}"},
  });
}

TEST(OffuscateurJavascript, CommentsOutDebugZonesOnOneLineAndOverSeveral) {
  VerifierCas({
      {u"a();/*[IF DEBUG]*/b(); c();/*[ENDIF DEBUG]*/d();",
       {TOO_CommenterZoneDEBUG},
       TLO_Javascript,
       u"a();/*[IF DEBUG]*//*b(); c();*//*[ENDIF DEBUG]*/d();"},
      {u"a();\n/*[IF DEBUG]*/\nb();\n  c(); e();\n/*[ENDIF DEBUG]*/\nd();",
       {TOO_CommenterZoneDEBUG},
       TLO_Javascript,
       u"a();\r\n/*[IF DEBUG]*///\r\n//b();\r\n  //c(); e();\r\n/*[ENDIF DEBUG]*/\r\nd();"},
      {u"/*[IF DEBUG]*/x();/*[IF DEBUG]*/y();/*[ENDIF DEBUG]*/",
       {TOO_CommenterZoneDEBUG},
       TLO_Javascript,
       u"/*[IF DEBUG]*/x();/*[IF DEBUG]*//*y();*//*[ENDIF DEBUG]*/"},
  });
}

// The call is removed up to its matching parenthesis, so the nested ones in assert(f(a, (b))) do
// not end it early. Its semicolon stays, hence "x();;y();"; where the call had none, " ;" takes
// its place. A name after "." or after "function" is left alone, as is all CSS here. Calls to
// require.ressource depend on their own option.
TEST(OffuscateurJavascript, RemovesAssertCallsButNotMethodsOrDeclarations) {
  VerifierCas({
      {u"x();assert(a>0);y();", {TOO_SupprimerAssert}, TLO_Javascript, u"x();;y();"},
      {u"x();assert(f(a, (b)));\ny();", {TOO_SupprimerAssert}, TLO_Javascript, u"x();;\r\ny();"},
      {u"assert(a);\nx();", {TOO_SupprimerAssert}, TLO_Javascript, u";\r\nx();"},
      {u"x()\nassert(a)\ny();", {TOO_SupprimerAssert}, TLO_Javascript, u"x()\r\n ;\r\ny();"},
      {u"x();\nassert(a)", {TOO_SupprimerAssert}, TLO_Javascript, u"x();\r\n ;"},
      {u"obj.assert(a);function assert(a){}",
       {TOO_SupprimerAssert},
       TLO_Javascript,
       u"obj.assert(a);function assert(a){}"},
      {u"assert(a);", {TOO_SupprimerAssert}, TLO_Css, u"assert(a);"},
      {u"a();require.ressource('m');b();x.require.ressource(1);",
       {TOO_SupprimerRequireRessource},
       TLO_Javascript,
       u"a();;b();x.require.ressource(1);"},
      {u"assert(a);require.ressource(b);", {TOO_SupprimerAssert}, TLO_Javascript, u";require.ressource(b);"},
  });
}

TEST(OffuscateurJavascript, LeavesAnUnclosedAssertInPlaceAndTracesIt) {
  const std::filesystem::path dossier =
      std::filesystem::temp_directory_path() / ("offuscateur-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dossier);
  {
    // The trace lives in this inner block so that it is destroyed before its file is read back
    // below.
    TTraceSimple trace(u"TraceOffuscateurDeTest", Utf8VersString((dossier / "o.traces").string()), false, 1, false);
    trace.Activer(1);
    TOffuscateurJavascript offuscateur(TLO_Javascript, &trace);
    // The parenthesis opened in "assert(b;" is still open at the end of the text, so that call
    // stays, yet the complete one on the next line is removed. The traced line counts from zero:
    // "ligne 1" is the second line. The lengths count "\r\n" as two characters, so 27 becomes
    // 4+2+11+2+1 = 20.
    EXPECT_EQ(offuscateur.OffuscerChaine(u"a();\n  assert(b;\nassert(c);", u"o.js", {TOO_SupprimerAssert}, 0),
              u"a();\r\n  assert(b;\r\n;");
    EXPECT_EQ(offuscateur.OffuscerChaine(u"x = a /* c */b", u"p.js", {TOO_SupprimerCommentaires}, 0), u"x = a b");
  }
  EXPECT_EQ(test::ContenuFichier(dossier / "o.traces"),
            "Erreur assert : o.js ligne 1 colonne 9\r\nOffuscation o.js 27->20\r\nOffuscation p.js 14->7\r\n");
  std::filesystem::remove_all(dossier);
}

// Spacing goes only where the tokens stay apart: "a - -b" keeps one space, since "--" would be
// another operator. A "}" followed by more code keeps a space, as in "} else" and "} g()". A
// continued string is joined, while a line break in a template string becomes the escape \n, which
// keeps its value. The break after a kept "//" comment must remain, or the comment would swallow
// the next statement. CSS is left as it is.
TEST(OffuscateurJavascript, NormalisesSpacingSemicolonsAndLineBreaks) {
  const TypeOptionsOffuscation n = {TOO_SupprimerCaracteresInutile};
  VerifierCas({
      {u"if (a) {\n  b = c + d;\n}", n, TLO_Javascript, u"if(a){b=c+d;}"},
      {u"x = a - -b;", n, TLO_Javascript, u"x=a- -b;"},
      {u"if (a) {\n  b();\n} else if (c) {\n  d();\n}", n, TLO_Javascript, u"if(a){b();} else if(c){d();}"},
      {u"x();;y();", n, TLO_Javascript, u"x();y();"},
      {u"function f() {;\n}\ng();", n, TLO_Javascript, u"function f(){} g();"},
      {u"var   s = 'a\\\nb' + `c\nd`;  \n\n  t = x ?\n 1 :\n 2;", n, TLO_Javascript, u"var s='ab'+`c\\nd`;t=x?1:2;"},
      {u"if (a && !b) { return /x/.test(s); }\nz = [1, 2];", n, TLO_Javascript,
       u"if(a&&!b){return/x/.test(s);} z=[1,2];"},
      {u"a = b\n  .c;\nd = e\n  = f;", n, TLO_Javascript, u"a=b.c;d=e=f;"},
      {u"// c\n  x = 1; /* k */\ny = 2;", n, TLO_Javascript, u"// c\r\nx=1;/* k */\r\ny=2;"},
      // After a two-character operator only the white space goes, not the line break.
      {u"a = b ||\n  c;", n, TLO_Javascript, u"a=b||\r\nc;"},
      {u"let f = (a) => a;", n, TLO_Javascript, u"let f=(a) => a;"},
      {u"p { color : red; }", n, TLO_Css, u"p { color : red; }"},
  });
}

TEST(OffuscateurJavascript, BreaksLongLinesOnlyAfterASemicolon) {
  String instructions;
  for (int n = 0; n < 20; ++n) instructions += u"a1=1;";
  String attendu;
  // Sixteen times the five characters of "a1=1;" make exactly 80, so the seventeenth instruction
  // is the first to pass the limit and the break falls just before it.
  for (int n = 0; n < 16; ++n) attendu += u"a1=1;";
  attendu += u"\r\n";
  for (int n = 0; n < 4; ++n) attendu += u"a1=1;";
  EXPECT_EQ(Offusquer(instructions, {}, TLO_Javascript, 80), attendu);

  // At 207 characters this line is far over the limit, but it holds no semicolon and is therefore
  // left whole; commas are not break points.
  String liste = u"x = [";
  for (int n = 0; n < 40; ++n) liste += u"100, ";
  liste += u"1]";
  EXPECT_EQ(Offusquer(liste, {}, TLO_Javascript, 80), liste);

  // The candidate kept from an earlier line is the one broken.
  EXPECT_EQ(Offusquer(u"a;b\nccccc", {}, TLO_Javascript, 5), u"a;b\r\nccccc");
  // Six characters pass the limit of 5, where the five above do not. The long line has no
  // semicolon, so the break goes after "a;" on the line before, although that one is short enough.
  EXPECT_EQ(Offusquer(u"a;b\ncccccc", {}, TLO_Javascript, 5), u"a;\r\nb\r\ncccccc");
}

TEST(OffuscateurJavascript, RefusedTextsRaiseTheTokenizersException) {
  // The message quotes the string as read up to the line break, then the file name.
  EXPECT_EQ(MessageLeve<EExceptionParsing>([] { static_cast<void>(Offusquer(u"x = 'a\nb';", {})); }),
            u"Retour chariot dans une chaine : 'a : test.js");
}

TEST(Sections, AppendRemoveAndCutKeepTheListLinked) {
  TSections sections(u"l.js");
  std::vector<TSection*> s;
  for (const char16_t* t : {u"a", u"b", u"c", u"d"})
    s.push_back(sections.Ajouter(sections.Creer(t, u"", IDENT, false)));
  EXPECT_EQ(sections.Ajouter(nullptr), nullptr);
  // Asking for the successor of null gives the first section, so a walk can start from a null
  // pointer.
  EXPECT_EQ(sections.GetSuivant(nullptr), s[0]);
  EXPECT_EQ(sections.GetDernier(), s[3]);

  EXPECT_EQ(sections.Supprimer(s[0]), s[1]);  // the first: the new first
  EXPECT_EQ(sections.Supprimer(s[2]), s[1]);  // else the one before
  EXPECT_EQ(s[1]->Suivant, s[3]);
  EXPECT_EQ(s[3]->Precedent, s[1]);

  TSection* e = sections.Ajouter(sections.Creer(u"e", u" ", IDENT, true));
  // The cut detaches the given section with all that follow it: "d" and "e" leave together, and
  // "b" becomes the last one.
  TSection* chaine = sections.ExtraireAPartirDeSection(s[3]);
  EXPECT_EQ(chaine, s[3]);
  EXPECT_EQ(chaine->Precedent, nullptr);
  EXPECT_EQ(chaine->Suivant, e);
  EXPECT_EQ(sections.GetDernier(), s[1]);
  EXPECT_EQ(s[1]->Suivant, nullptr);

  sections.Ajouter(chaine);  // a detached chain goes back whole
  EXPECT_EQ(s[1]->Suivant, s[3]);
  // The end of the list is the tail of the chain put back, "e", not the section passed to Ajouter.
  EXPECT_EQ(sections.GetDernier(), e);
  // Creer was given no position, and the line reads -1.
  EXPECT_EQ(e->PositionInitiale.Ligne, -1);
}

}  // namespace
}  // namespace ql::test_OffuscateurJavascript
