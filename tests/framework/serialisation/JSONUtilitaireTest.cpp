/*
 * Exercises the JSON helpers: parsing a text into an object, adding and reading members by dotted
 * path, reading typed variables, and writing back to text. Results are compared as text from ToStr
 * or as pointers, which must lie inside the document and not in a copy. Getter outputs are preset
 * to a value that a refusal must not leave in place, so a getter that fails without clearing its
 * output is caught. The escapes are also read back by the external jq program.
 */
#include "framework/serialisation/JSONUtilitaire.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "framework/serialisation/resultats/RefJsonObject.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_JSONUtilitaire {
namespace {

using TJson = TJSONUtilitaire::TJson;

// EXPECT is used because gtest's ASSERT macros need a function returning void. A text that does
// not parse is reported, but the null pointer still reaches the test.
std::unique_ptr<TValeurJson> Objet(const char* ATexte) {
  std::unique_ptr<TValeurJson> objet = TJSONUtilitaire::Parse(Utf8VersString(ATexte));
  EXPECT_TRUE(objet) << ATexte;
  return objet;
}

std::unique_ptr<TValeurJson> Valeur(TJson AValeur) { return std::make_unique<TValeurJson>(std::move(AValeur)); }

// What a child process writes on its standard output.
std::string SortieDe(const std::string& ACommande) {
  // With pclose as the deleter, the child is waited for when the function returns. unique_ptr does
  // not call it when popen gave null, and the result is then an empty text.
  std::unique_ptr<FILE, int (*)(FILE*)> sortie(popen(ACommande.c_str(), "r"), pclose);
  std::string texte;
  if (!sortie) return texte;
  char tampon[256];
  for (size_t lus; (lus = fread(tampon, 1, sizeof tampon, sortie.get())) > 0;) texte.append(tampon, lus);
  return texte;
}

TEST(JSONUtilitaire, AddPairWalksAndCreatesTheDottedPath) {
  auto objet = Objet(R"({"a":1,"z":{"y":true}})");
  // The spaces around the path are dropped. "a" holds the number 1, which cannot have members, so
  // an object takes its place. The pointer returned is the object that received the last name, not
  // the new value.
  TJson* recu = TJSONUtilitaire::AddPair(objet.get(), u" a.b ", Valeur(2));
  ASSERT_NE(recu, nullptr);
  EXPECT_EQ(recu, &(*objet)["a"]);
  EXPECT_EQ(TJSONUtilitaire::ToStr(objet.get()), uR"({"a":{"b":2},"z":{"y":true}})");
  // An object on the way is kept; the last member is replaced.
  EXPECT_EQ(TJSONUtilitaire::AddPair(objet.get(), u"z.y", Valeur("x")), &(*objet)["z"]);
  EXPECT_EQ(TJSONUtilitaire::AddPair(objet.get(), u"z.x.w", Valeur(nullptr)), &(*objet)["z"]["x"]);
  EXPECT_EQ(TJSONUtilitaire::ToStr(objet.get()), uR"({"a":{"b":2},"z":{"x":{"w":null},"y":"x"}})");
  // Nothing added for a blank name, a nil object or value, a non-object.
  const String avant = TJSONUtilitaire::ToStr(objet.get());
  EXPECT_EQ(TJSONUtilitaire::AddPair(objet.get(), u" \t ", Valeur(1)), nullptr);
  EXPECT_EQ(TJSONUtilitaire::AddPair(objet.get(), u"", Valeur(1)), nullptr);
  EXPECT_EQ(TJSONUtilitaire::AddPair(objet.get(), u"n", nullptr), nullptr);
  EXPECT_EQ(TJSONUtilitaire::AddPair(nullptr, u"n", Valeur(1)), nullptr);
  TJson tableau = TJson::array();
  EXPECT_EQ(TJSONUtilitaire::AddPair(&tableau, u"n", Valeur(1)), nullptr);
  EXPECT_EQ(TJSONUtilitaire::ToStr(objet.get()), avant);
}

TEST(JSONUtilitaire, SettersAndBuilders) {
  TJson objet = TJson::object();
  // Line ends are stored as a single LF: CR LF becomes one and a lone CR becomes one, but LF CR
  // counts as two, hence the empty line between "d" and "e".
  EXPECT_EQ(TJSONUtilitaire::SetString(&objet, u"s", u"a\r\nb\rc\nd\n\re"), &objet);
  TJSONUtilitaire::SetInteger(&objet, u"i", -7);
  TJSONUtilitaire::SetCardinal(&objet, u"c", 4294967295u);
  TJson* tableau = TJSONUtilitaire::CreerTableau(&objet, u" t.u ");
  ASSERT_NE(tableau, nullptr);
  tableau->push_back(1);
  EXPECT_EQ(TJSONUtilitaire::CreerTableau(&objet, u" "), nullptr);
  EXPECT_EQ(TJSONUtilitaire::AjouterTableau(&objet, u"v", nullptr), &objet);
  EXPECT_EQ(TJSONUtilitaire::AjouterTableau(&objet, u"v", Valeur(TJson::array({true}))), &objet);
  EXPECT_EQ(TJSONUtilitaire::ToStr(&objet),
            uR"({"c":4294967295,"i":-7,"s":"a\nb\nc\nd\n\ne","t":{"u":[1]},"v":[true]})");

  // A negative Genre or Position and an empty Libelle leave their member out, while 0 is a value
  // and is written: 0, "" and -5 give only "G".
  struct TCas {
    int32_t Genre;
    const char16_t* Libelle;
    int32_t Position;
    const char16_t* Attendu;
  };
  for (const TCas& c : {TCas{3, u"x\r\ny", 0, uR"({"G":3,"L":"x\ny","P":0})"}, TCas{-1, u"", -1, u"{}"},
                        TCas{0, u"", -5, uR"({"G":0})"}}) {
    EXPECT_EQ(TJSONUtilitaire::ToStr(TJSONUtilitaire::CreerObjet(c.Genre, c.Libelle, c.Position).get()), c.Attendu);
  }
}

TEST(JSONUtilitaire, GettersReadOnlyTheirKind) {
  auto objet = Objet(R"({"n":-1,"g":4294967296,"h":9223372036854775808,"f":1.5,"i":2147483647,"j":-2147483649,
      "s":"ab\r\ncd","t":"x\ry\nz","b":true,"o":{"p":{"q":"r"}},"a":[1,"2",{"k":1},2.5,4294967296,{"l":2},null]})");
  struct TCas {
    const char16_t* Nom;
    bool Integer;
    int32_t ValeurInteger;
    bool Cardinal;
    uint32_t ValeurCardinal;
    bool Native;
  };
  // The numbers sit at the edges of the integer types: 2147483647 fits both, -2147483649 is one
  // below the smallest int32_t. 4294967296 is expected to pass as a cardinal with the value 0, its
  // low 32 bits, and 2^63 to be refused. "s.x" fails because the path would go through a string.
  const TCas cas[] = {
      {u"n", true, -1, false, 0, false},
      {u"g", false, 0, true, 0, false},
      {u"h", false, 0, false, 0, false},
      {u"f", false, 0, false, 0, false},
      {u"i", true, 2147483647, true, 2147483647, false},
      {u"j", false, 0, false, 0, false},
      {u"s", false, 0, false, 0, true},
      {u"b", false, 0, false, 0, false},
      {u"o.p.q", false, 0, false, 0, true},
      {u"o.x.q", false, 0, false, 0, false},
      {u"s.x", false, 0, false, 0, false},
      {u"absent", false, 0, false, 0, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Nom));
    // 99 and "avant" must be gone after a refusal, which resets the output to 0 or to the empty
    // text.
    int32_t entier = 99;
    uint32_t cardinal = 99;
    String texte = u"avant";
    EXPECT_EQ(TJSONUtilitaire::GetInteger(objet.get(), c.Nom, entier), c.Integer);
    EXPECT_EQ(entier, c.ValeurInteger);
    EXPECT_EQ(TJSONUtilitaire::GetCardinal(objet.get(), c.Nom, cardinal), c.Cardinal);
    EXPECT_EQ(cardinal, c.ValeurCardinal);
    EXPECT_EQ(TJSONUtilitaire::GetStringNative(objet.get(), c.Nom, texte), c.Native);
    if (!c.Native) {
      EXPECT_EQ(texte, u"");
    }
  }
  bool booleen = true;
  EXPECT_FALSE(TJSONUtilitaire::GetBoolean(objet.get(), u"n", booleen));
  EXPECT_FALSE(booleen);
  EXPECT_TRUE(TJSONUtilitaire::GetBoolean(objet.get(), u"b", booleen));
  EXPECT_TRUE(booleen);
  EXPECT_TRUE(TJSONUtilitaire::GetBoolean(objet.get(), u"b"));
  EXPECT_FALSE(TJSONUtilitaire::GetBoolean(objet.get(), u"absent"));
  EXPECT_FALSE(TJSONUtilitaire::GetBoolean(nullptr, u"b"));

  TJson* trouve = nullptr;
  EXPECT_TRUE(TJSONUtilitaire::GetObjet(objet.get(), u"o.p", trouve));
  EXPECT_EQ(trouve, &(*objet)["o"]["p"]);
  // trouve still points at "p" from the call above, so the null shows that a refusal resets it.
  EXPECT_FALSE(TJSONUtilitaire::GetObjet(objet.get(), u"a", trouve));
  EXPECT_EQ(trouve, nullptr);
  EXPECT_TRUE(TJSONUtilitaire::GetTableau(objet.get(), u"a", trouve));
  EXPECT_EQ(TJSONUtilitaire::GetTableau(objet.get(), u"o"), nullptr);
  EXPECT_EQ(TJSONUtilitaire::GetItemsObject(trouve).size(), 2u);
  EXPECT_EQ(TJSONUtilitaire::GetItemsObject(trouve)[1], &(*trouve)[5]);
  EXPECT_TRUE(TJSONUtilitaire::GetItemsObject(nullptr).empty());
  // A number keeps its place even when it is no int32_t: 1 stays, 2.5 and 4294967296 become 0. The
  // text, the objects and the null are skipped.
  EXPECT_TRUE(TJSONUtilitaire::GetTableauListeInteger(trouve) == (TypeListe<int32_t>{1, 0, 0}));
  EXPECT_TRUE(TJSONUtilitaire::GetTableauListeString(trouve) == (TypeListe<String>{u"2"}));
  EXPECT_EQ(TJSONUtilitaire::GetTableauListeInteger(nullptr).Nombre(), 0);
}

TEST(JSONUtilitaire, GetStringCutsAndEndsLinesWithCrLf) {
  auto objet = Objet(R"({"s":"ab\r\ncd","t":"x\ry\nz\n\r","l":"LONG"})");
  struct TCas {
    const char16_t* Nom;
    int32_t TailleMax;
    const char16_t* Attendu;
  };
  const String long10001 = String(10001, u'x');
  (*objet)["l"] = StringVersUtf8(long10001);
  // The table below keeps bare pointers into this string and the one before, so both have to
  // outlive it.
  const String long10000 = String(10000, u'x');
  // TailleMax counts a line end as one character although it comes out as CR LF: "s" cut at 3
  // keeps "ab" and its line end, four characters in the result. 0 means no limit, -1 a limit of
  // 10000, and -2 leaves nothing.
  const TCas cas[] = {
      {u"s", 3, u"ab\r\n"},       {u"s", 0, u"ab\r\ncd"},     {u"s", 5, u"ab\r\ncd"}, {u"s", 2, u"ab"},
      {u"t", 0, u"x\r\ny\r\nz\r\n\r\n"}, {u"t", 4, u"x\r\ny\r\n"}, {u"s", -2, u""},
      {u"l", -1, long10000.c_str()}, {u"l", 0, long10001.c_str()},
  };
  for (const TCas& c : cas) {
    String texte;
    EXPECT_TRUE(TJSONUtilitaire::GetString(objet.get(), c.Nom, texte, c.TailleMax))
        << StringVersUtf8(c.Nom) << " " << c.TailleMax;
    EXPECT_EQ(texte, c.Attendu) << StringVersUtf8(c.Nom) << " " << c.TailleMax;
  }
  String texte = u"avant";
  EXPECT_FALSE(TJSONUtilitaire::GetString(objet.get(), u"absent", texte, 3));
  EXPECT_EQ(texte, u"");
}

TEST(JSONUtilitaire, TypedVariables) {
  auto objet = Objet(R"({"v":{"_T":23,"V":"brut"},"n":{"_T":20,"V":12},"o":{"_T":3,"V":{"x":1}},
      "h":{"_T":259,"V":"bas"},"x":{"_T":28,"V":"hors"},"m":{"_T":-1,"V":"neg"},"sans":{"_T":3},"k":5})");
  TypeHttpVariable type = TypeHttpCategorie;
  EXPECT_TRUE(TJSONUtilitaire::GetTypeVariable(&(*objet)["v"], type));
  EXPECT_EQ(type, TypeHttpChaineBrute);
  // The low byte of the code names the kind.
  EXPECT_TRUE(TJSONUtilitaire::GetTypeVariable(&(*objet)["h"], type));
  // 259 is 0x103, whose low byte 3 is the code of TypeHttpString.
  EXPECT_EQ(type, TypeHttpString);
  EXPECT_FALSE(TJSONUtilitaire::GetTypeVariable(&(*objet)["x"], type));
  EXPECT_FALSE(TJSONUtilitaire::GetTypeVariable(&(*objet)["m"], type));
  EXPECT_FALSE(TJSONUtilitaire::GetTypeVariable(nullptr, type));
  EXPECT_EQ(TJSONUtilitaire::GetValueVariable(&(*objet)["sans"]), nullptr);
  EXPECT_EQ(TJSONUtilitaire::GetValueVariable(&(*objet)["o"]), &(*objet)["o"]["V"]);

  // Trouve is for the overload that gives the node, Texte for the one that gives its text. They
  // differ on "o": the type matches, so the node is found, but an object yields no text. "v" asked
  // for as TypeHttpString fails in both, since the type has to match.
  struct TCas {
    const char16_t* Nom;
    TypeHttpVariable Type;
    bool Trouve;
    bool Texte;
    const char16_t* Valeur;
  };
  const TCas cas[] = {
      {u"v", TypeHttpChaineBrute, true, true, u"brut"}, {u"v", TypeHttpString, false, false, u""},
      {u"n", TypeHttpInteger, true, true, u"12"},       {u"o", TypeHttpString, true, false, u""},
      {u"h", TypeHttpString, true, true, u"bas"},       {u"sans", TypeHttpString, false, false, u""},
      {u"k", TypeHttpCategorie, false, false, u""},     {u"absent", TypeHttpCategorie, false, false, u""},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Nom));
    TJson* valeur = nullptr;
    EXPECT_EQ(TJSONUtilitaire::GetVariable(objet.get(), c.Nom, c.Type, valeur), c.Trouve);
    EXPECT_EQ(valeur != nullptr, c.Trouve);
    String texte = u"avant";
    EXPECT_EQ(TJSONUtilitaire::GetVariable(objet.get(), c.Nom, c.Type, texte), c.Texte);
    EXPECT_EQ(texte, c.Valeur);
  }
  // An empty name: the object itself is the variable.
  String texte;
  EXPECT_TRUE(TJSONUtilitaire::GetVariable(&(*objet)["v"], u"", TypeHttpChaineBrute, texte));
  EXPECT_EQ(texte, u"brut");

  EXPECT_TRUE(TJSONUtilitaire::GetStringBrute(objet.get(), u"v", texte));
  EXPECT_EQ(texte, u"brut");
  // "h" is a variable of another type: the call succeeds with an empty text, whereas "k", which is
  // no variable, fails.
  EXPECT_TRUE(TJSONUtilitaire::GetStringBrute(objet.get(), u"h", texte));
  EXPECT_EQ(texte, u"");
  EXPECT_FALSE(TJSONUtilitaire::GetStringBrute(objet.get(), u"k", texte));
}

TEST(JSONUtilitaire, ToStrEscapesAndJqReadsItBack) {
  TJson objet = TJson::object();
  TJSONUtilitaire::SetString(&objet, u"k", u"é\"\\/\b\t\n\f\u0001\u007F\u20AC\U0001F600");
  const String texte = TJSONUtilitaire::ToStr(&objet);
  EXPECT_EQ(texte, uR"({"k":"\u00E9\"\\/\b\t\n\f\u0001)" + String(1, u'\x7F') + uR"(\u20AC\uD83D\uDE00"})");
  EXPECT_EQ(TJSONUtilitaire::ToStr(nullptr), u"");
  // A string that is not UTF-8 cannot be written.
  TJson mauvais = TJson::object();
  mauvais["k"] = std::string("\xC3");
  EXPECT_EQ(TJSONUtilitaire::ToStr(&mauvais), u"");
  EXPECT_EQ(TJSONUtilitaire::ToStr(&objet["k"]).substr(0, 8), uR"("\u00E9\)");

  const TDossierTemporaireTest dossier;
  const std::filesystem::path fichier = dossier.Chemin() / "texte.json";
  // The unnamed stream is destroyed at the end of this statement, which closes the file before jq
  // opens it.
  std::ofstream(fichier, std::ios::binary) << StringVersUtf8(texte);
  // With -j, jq prints the decoded text without quotes or a final newline. Where jq is not
  // installed, the output is empty and the comparison fails.
  EXPECT_EQ(SortieDe("jq -j .k '" + fichier.string() + "'"), StringVersUtf8(u"é\"\\/\b\t\n\f\u0001\u007F\u20AC\U0001F600"));
  EXPECT_EQ(TJSONUtilitaire::Parse(texte)->dump(), objet.dump());
}

TEST(JSONUtilitaire, ParseRefusesWithoutRaising) {
  const auto imbrique = [](size_t ANiveaux) {
    std::string texte;
    for (size_t i = 0; i < ANiveaux; ++i) texte += "{\"a\":";
    texte += "1";
    for (size_t i = 0; i < ANiveaux; ++i) texte += "}";
    return Utf8VersString(texte);
  };
  // "[1,2]" and "42" are valid JSON but not objects. The depth limit is tried one level past its
  // edge, then at 300000 levels, where recursion without a bound could exhaust the stack.
  for (const String& refuse : {String(u""), String(u"{"), String(u"{\"a\":}"), String(u"[1,2]"), String(u"42"),
                               String(u"{} x"), String(u"{\"a\":1,}"), imbrique(kProfondeurMaxRefJson + 1),
                               imbrique(300000), String(300000, u'[')}) {
    EXPECT_EQ(TJSONUtilitaire::Parse(refuse), nullptr) << StringVersUtf8(refuse.substr(0, 40));
  }
  const std::unique_ptr<TValeurJson> permis = TJSONUtilitaire::Parse(imbrique(kProfondeurMaxRefJson));
  ASSERT_NE(permis, nullptr);
  EXPECT_EQ(TJSONUtilitaire::ToStr(permis.get()), imbrique(kProfondeurMaxRefJson));
  // Unlike Parse, this function accepts an array at the root.
  EXPECT_NE(AnalyserJsonBorne("[1]"), nullptr);
  EXPECT_EQ(AnalyserJsonBorne("[1"), nullptr);
}

}  // namespace
}  // namespace ql::test_JSONUtilitaire
