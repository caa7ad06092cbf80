// The translations script against a real JavaScript engine: node runs it
// with an adder that does what the browser console's does
// (tests/fixtures/executer_traductions.js) and prints the object built, which
// must hold exactly the texts given.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/base/Format.h"
#include "framework/base/ValeurJson.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/web/traductions/TraductionsDeTest.h"
#include "web/traductions/ModulesTraductionHttp.h"
#include "web/traductions/TraductionHttp.h"

namespace ql::test_TraductionHttpNode {
namespace {

using TJson = nlohmann::json;

using test::TBlocRacineDeTest;

// A module holding one string member per text, "t0", "t1", ...
class TModuleTextes final : public TModuleTraductionHttp {
 public:
  // The script publishes this module as "$Textes", and writes it when "objettextes", the
  // identifier in lower case, is among the page's files.
  explicit TModuleTextes(std::vector<String> ATextes)
      : TModuleTraductionHttp(u"ObjetTextes", u"Textes"), FTextes(std::move(ATextes)) {}

 protected:
  // Each text goes in twice, as a member of "groupe" and as an array element, because the two
  // treat line breaks differently: "a\r\nb" comes back as "a\nb" from a member and unchanged from
  // the array.
  void ConstruireTraductions() override {
    for (size_t i = 0; i < FTextes.size(); ++i) AjouterChaine(u"groupe.t" + Format(u"%d", i), FTextes[i]);
    AjouterTableau(u"tableau", FTextes);
  }

 private:
  std::vector<String> FTextes;
};

class TraductionHttpNode : public ::testing::Test {
 protected:
  // The object node builds from the script, served with its byte-order mark.
  TJson Executer(const String& AScript) {
    // Node's raw output is kept for the failure message, since a discarded JSON value tells
    // nothing of what went wrong.
    std::string sortie;
    TJson objet = test::ExecuterTraductions(FDossier.Chemin(), AScript, &sortie);
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded and the
    // discarded value returned; the tests then stop at their own is_object check.
    EXPECT_FALSE(objet.is_discarded()) << sortie;
    return objet;
  }

  // Writes the script through a cache made for this call alone, so no text passes from one call to
  // the next. The factory holds its own copies of the key function and module pointer; a null
  // module adds nothing to the root block.
  String Script(TBlocRacineDeTest::TCles ACles, const TListeFichiersTraduction& AFichiers,
                IPtr<TModuleTraductionHttp> AModule = {}) {
    TCacheTraductionHttp cache([this, ACles, AModule] {
      auto bloc = std::make_unique<TBlocRacineDeTest>(FInformation, ACles);
      if (AModule) bloc->AjouterModule(AModule);
      return bloc;
    });
    return cache.GetContenu(1, u"Console", AFichiers, u"fr");
  }

  test::TInformationApplicationEnregistree FEnregistree;
  // Must stay declared after FEnregistree, which it reads: members are initialised in the order of
  // their declaration.
  const IPtr<IInformationApplication> FInformation = FEnregistree.Information;
  TDossierTemporaireTest FDossier;
};

std::string Utf8(const char16_t* ATexte) { return StringVersUtf8(ATexte); }

TEST_F(TraductionHttpNode, TheModulesOfEveryScriptFileBuildTheirObjects) {
  const TJson objet = Executer(Script(nullptr, {u"objetdate", u"validationmotdepasse", u"objetcalendrier",
                                                u"typenote", u"utilitairemajserveur", u"qlhtml.textareamax",
                                                u"_objetdonneestreeview", u"traductionsparametresemailcp",
                                                u"objetfenetre_creationcomptebee", u"objetcentralenotifications",
                                                u"traductionsapplimobile", u"traductionsdoubleauth",
                                                u"donneesliste_emailsenvoyes", u"typesexe"}));
  // The test has to stop here without an object: operator[] on a const JSON value throws on other
  // types, and needs its key to exist.
  ASSERT_TRUE(objet.is_object()) << objet;
  const TJson& mois = objet["$Date"]["Mois"];
  ASSERT_TRUE(mois.is_array());
  ASSERT_EQ(mois.size(), 12U);
  for (const TJson& nom : mois) EXPECT_TRUE(nom.is_string());
  EXPECT_EQ(mois[0], "janvier");
  EXPECT_EQ(mois[11], Utf8(u"décembre"));
  EXPECT_EQ(objet["$Date"]["MoisCourt"][1], Utf8(u"févr."));
  EXPECT_EQ(objet["$ObjetCalendrier"]["ferieAbr"], "F");
  EXPECT_TRUE(objet["$ObjetCalendrier"]["WAI"]["SelecPeriode"].is_string());
  EXPECT_TRUE(objet["$ObjetCalendrier"]["WAI"]["MultiSelec"].is_string());
  EXPECT_EQ(objet["$ValidationMotDePasse"]["special"],
            Utf8(u"contenir au moins un caractère spécial \n(ni lettre, ni chiffre)"));
  EXPECT_EQ(objet["$TypeNote"]["CaractereAnnotation"]["NonRenduZero"], "w");
  // The outer parentheses keep the commas between the braces from splitting the macro's arguments.
  EXPECT_EQ(objet["$TypeSexe"]["TypeSexe"]["Abreviation"], (TJson{"M", "F", "N"}));
  EXPECT_EQ(objet["$DoubleAuth"].size(), 83U);
  EXPECT_EQ(objet["$ObjetFenetre_CreationCompteBEE"]["CreationEmail"].size() +
                objet["$ObjetFenetre_CreationCompteBEE"]["EMailRecup"].size(),
            32U);
  EXPECT_EQ(objet["$UtilitaireMAJServeur"].size(), 7U);
  // One object for each of the fourteen files asked for, so a module that is missing, or two
  // sharing a name, would show here.
  EXPECT_EQ(objet.size(), 14U);
}

TEST_F(TraductionHttpNode, HostileTextsEvaluateToExactlyWhatWasGiven) {
  // The backquotes and ${ matter because module lines write their keys as template literals: a
  // value must not be evaluated in the same way. The text ending in a lone CR and the empty one
  // cover the ends of the escaping loops.
  const std::vector<String> textes = {
      u"simple",
      u"\"guillemets\" et 'apostrophes'",
      u"barre \\ oblique \\\\ double \\\" et \\n",
      u"</script><script>alert(1)</script>",
      u"séparateurs \u2028 de ligne \u2029 et de paragraphe",
      u"CR seul \r au milieu",
      u"LF seul \n au milieu",
      u"CR LF \r\n au milieu",
      u"fin \r",
      u"`${b}` gabarit ${x}",
      u"tab\tbs\bff\f",
      u"",
  };
  std::vector<String> modules;
  for (const String& texte : textes) {
    // A module's members have their line breaks made LF.
    String normalise;
    for (size_t i = 0; i < texte.size(); ++i) {
      // A CR just before an LF is dropped and any other CR becomes LF: "CR LF \r\n au milieu"
      // keeps its LF alone, and "fin \r" becomes "fin \n".
      if (texte[i] == u'\r' && i + 1 < texte.size() && texte[i + 1] == u'\n') continue;
      normalise += texte[i] == u'\r' ? u'\n' : texte[i];
    }
    modules.push_back(normalise);
  }
  const TJson objet = Executer(Script(
      [&textes](TBlocRacineDeTest& ABloc) {
        for (size_t i = 0; i < textes.size(); ++i) ABloc.AjouterTraduction(u"cles.t" + Format(u"%d", i), textes[i]);
        // Repeating one key is how a root block fills an array: each line adds an element, in the
        // order written.
        for (const String& texte : textes) ABloc.AjouterTraductionTableau(u"tableau", texte);
      },
      {u"objettextes"}, Creer<TModuleTextes>(textes)));
  ASSERT_TRUE(objet.is_object()) << objet;
  TJson tableau = TJson::array();
  TJson tableauModule = TJson::array();
  for (size_t i = 0; i < textes.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string cle = "t" + std::to_string(i);
    // Key lines keep CR LF as LF: the escape makes one line feed of it.
    String attendu;
    for (size_t j = 0; j < textes[i].size(); ++j) {
      if (textes[i][j] == u'\r' && j + 1 < textes[i].size() && textes[i][j + 1] == u'\n') continue;
      // Unlike in a module's member, a lone CR survives here: "fin \r" is expected back as "fin
      // \r".
      attendu += textes[i][j];
    }
    EXPECT_EQ(objet["cles"][cle], StringVersUtf8(attendu));
    EXPECT_EQ(objet["$Textes"]["groupe"][cle], StringVersUtf8(modules[i]));
    tableau.push_back(StringVersUtf8(attendu));
    // A module's array keeps even CR LF as given, so the original text is expected and not one of
    // the two normalised forms.
    tableauModule.push_back(StringVersUtf8(textes[i]));
  }
  EXPECT_EQ(objet["tableau"], tableau);
  EXPECT_EQ(objet["$Textes"]["tableau"], tableauModule);
}

}  // namespace
}  // namespace ql::test_TraductionHttpNode
