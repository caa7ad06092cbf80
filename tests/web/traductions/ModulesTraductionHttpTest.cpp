/*
 * Checks the translation modules that a root block registers, and the labels and abbreviations of
 * TypeSexe. The modules are looked up by lower-case key in a newly built root block, then compared
 * by their properties or by the script they generate. Expected lines are matched with their
 * indentation and line ends, so the nesting of dotted keys is tested along with the texts. The
 * product name is read from the registered application information, which must therefore exist
 * before a root block is built.
 */
#include "web/traductions/ModulesTraductionHttp.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/web/traductions/TraductionsDeTest.h"
#include "web/traductions/LibellesTypeSexe.h"

namespace ql::test_ModulesTraductionHttp {
namespace {

class ModulesTraductionHttp : public ::testing::Test {
 protected:
  // The script of the module registered under ACle.
  String ScriptDe(const String& ACle) {
    // Builds a new root block on each call, so no state passes from one generated script to the
    // next.
    test::TBlocRacineDeTest bloc(FInformation);
    const auto module = bloc.GetModules().find(ACle);
    // An unknown key gives an empty script, which makes the caller's search for a line fail
    // instead of dereferencing end().
    if (module == bloc.GetModules().end()) return {};
    return module->second->GenererScript(0);
  }

  test::TInformationApplicationEnregistree FEnregistree;
  // Declared after FEnregistree because it is initialised from it; members are built in
  // declaration order.
  const IPtr<IInformationApplication> FInformation = FEnregistree.Information;
};

TEST_F(ModulesTraductionHttp, TheFourteenModulesAreRegisteredWithTheirIdentifiersAndExports) {
  struct TCas {
    const char16_t* Cle;
    const char16_t* Identifiant;
    const char16_t* Nom;
    bool Export;
  };
  // The three names are independent: the key textareamax goes with the identifier
  // QLHtml.Textareamax and the name TextareaMax. Only objetcalendrier and typesexe are not
  // exported.
  const TCas cas[] = {
      {u"date", u"ObjetDate", u"Date", true},
      {u"validationmotdepasse", u"ValidationMotDePasse", u"ValidationMotDePasse", true},
      {u"objetcalendrier", u"ObjetCalendrier", u"ObjetCalendrier", false},
      {u"typenote", u"TypeNote", u"TypeNote", true},
      {u"utilitairemajserveur", u"UtilitaireMAJServeur", u"UtilitaireMAJServeur", true},
      {u"textareamax", u"QLHtml.Textareamax", u"TextareaMax", true},
      {u"treeview", u"_ObjetDonneesTreeView", u"Treeview", true},
      {u"parametresemailcp", u"TraductionsParametresEMailCP", u"ParametresEMailCP", true},
      {u"objetfenetre_creationcomptebee", u"ObjetFenetre_CreationCompteBEE", u"ObjetFenetre_CreationCompteBEE", true},
      {u"objetcentralenotifications", u"ObjetCentraleNotifications", u"ObjetCentraleNotifications", true},
      {u"applimobile", u"TraductionsAppliMobile", u"AppliMobile", true},
      {u"doubleauth", u"TraductionsDoubleAuth", u"DoubleAuth", true},
      {u"donneesliste_emailsenvoyes", u"DonneesListe_EmailsEnvoyes", u"DonneesListe_EmailsEnvoyes", true},
      {u"typesexe", u"TypeSexe", u"TypeSexe", false},
  };
  test::TBlocRacineDeTest bloc(FInformation);
  // Equal sizes, together with finding each of the distinct keys below, prove that no other module
  // is registered. A new module needs a row here.
  ASSERT_EQ(bloc.GetModules().size(), std::size(cas));
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Cle));
    ASSERT_TRUE(bloc.GetModules().contains(c.Cle));
    const IPtr<TModuleTraductionHttp>& module = bloc.GetModules().at(c.Cle);
    EXPECT_EQ(module->GetIdentifiant(), c.Identifiant);
    EXPECT_EQ(module->GetNom(), c.Nom);
    EXPECT_EQ(module->GetExport(), c.Export);
  }
}

TEST_F(ModulesTraductionHttp, QuotedTextsAreWrittenAsTheyMustBe) {
  const String p = FInformation->NomProduit();
  // With an empty name the expected lines would lose it too, and the test could pass without
  // showing that the product is named.
  ASSERT_FALSE(p.empty());
  // Shared by the three update messages MAJ_Prevue_S, MAJ_Imminente_Eleve_S and MAJ_Imminente_S,
  // which must carry it word for word.
  const String quelquesMinutes =
      u"Cette mise à jour ne prendra que quelques minutes, vous pourrez poursuivre votre travail juste après.";
  struct TCas {
    String Module;
    // The complete script line with its indentation: two spaces for a key directly in the module,
    // four for one inside a nested group, such as MinMax in typenote.
    String Ligne;
  };
  const TCas cas[] = {
      {u"validationmotdepasse", u"  a(`${b}.titre`, \"Le mot de passe doit\");"},
      {u"validationmotdepasse", u"  a(`${b}.longueurMDPMinMax`, \"contenir entre %s et %s caractères\");"},
      {u"validationmotdepasse", u"  a(`${b}.longueurMDPMin`, \"contenir au moins %s caractères\");"},
      {u"validationmotdepasse",
       u"  a(`${b}.special`, \"contenir au moins un caractère spécial \\n(ni lettre, ni chiffre)\");"},
      {u"typenote", u"    a(`${b}.MinMax`, \"La valeur doit être comprise entre %s et %s\");"},
      {u"typenote", u"    a(`${b}.NonNote`, \"N.Not\");"},
      {u"typenote", u"    a(`${b}.AbsentZero`, \"z\");"},
      {u"date",
       u"  a(`${b}.Mois`, [\"janvier\",\"février\",\"mars\",\"avril\",\"mai\",\"juin\",\"juillet\",\"août\","
       u"\"septembre\",\"octobre\",\"novembre\",\"décembre\"]);"},
      {u"date",
       u"  a(`${b}.MoisCourt`, [\"janv.\",\"févr.\",\"mars\",\"avr.\",\"mai\",\"juin\",\"juil.\",\"août\","
       u"\"sept.\",\"oct.\",\"nov.\",\"déc.\"]);"},
      {u"utilitairemajserveur", u"  a(`${b}.MAJ_Titre`, \"Mise à jour de " + p + u"\");"},
      {u"utilitairemajserveur", u"  a(`${b}.MAJ_Prevue_S`, \"<b>Le serveur " + p +
                                    u" de votre établissement sera mis à jour à %s ce qui entrainera votre "
                                    u"déconnexion.</b><br>" + quelquesMinutes +
                                    u"<br><b>Pensez à enregistrer régulièrement vos données.</b><br><br>Un second "
                                    u"message vous préviendra quelques minutes avant la coupure.\");"},
      {u"utilitairemajserveur", u"  a(`${b}.MAJ_Imminente_Eleve_S`, \"<b>Le serveur " + p +
                                    u" de votre établissement sera mis à jour dans %s minutes.</b><br><b>Vous allez "
                                    u"être déconnecté.</b><br>" + quelquesMinutes + u"\");"},
      {u"utilitairemajserveur", u"  a(`${b}.MAJ_Imminente_S`, \"<b>Le serveur " + p +
                                    u" de votre établissement sera mis à jour dans %s minutes.</b><br><b>Enregistrez "
                                    u"vos dernières saisies avant la déconnexion .</b><br>" +
                                    quelquesMinutes + u"\");"},
      {u"utilitairemajserveur",
       u"  a(`${b}.MAJ_Annulee`, \"La mise à jour du serveur " + p + u" a été reportée.\");"},
      {u"utilitairemajserveur", u"  a(`${b}.MAJ_Effectue`, \"Le serveur " + p + u" a été mis à jour.\");"},
      {u"textareamax", u"  a(`${b}.XCaracteresMax_D`, \"%d caractères maximum\");"},
      {u"parametresemailcp", u"  a(`${b}.ConfirmationPartage_S`, \"Je confirme la transformation du compte %0:s\");"},
      {u"parametresemailcp", u"    a(`${b}.Titre_S`, \"$R§Options avancées du compte %0:s\");"},
      {u"parametresemailcp",
       u"  a(`${b}.InformationComptePersonnel`, \"Ce compte vous est personnel.<br>Les e-mails que vous envoyez "
       u"partent de votre adresse.\");"},
      {u"objetfenetre_creationcomptebee",
       u"    a(`${b}.InformationsQuestionSecrete`, \"Tous les e-mails envoyés depuis ce compte seront chiffrés avec "
       u"une clé dont vous êtes le seul dépositaire. " +
           p + u" vous offre deux possibilités de la récupérer.\");"},
      {u"objetfenetre_creationcomptebee", u"    a(`${b}.Informations3`, \"Répondant à la question secrète de %0:s\");"},
      {u"objetcentralenotifications", u"  a(`${b}.Notifications_S`, \"%s notifications\");"},
      {u"objetcentralenotifications", u"  a(`${b}.HistoSectionTitre`, \"Historique de \\\"%s\\\"\");"},
      {u"doubleauth", u"  a(`${b}.WAI_SaisiePIN_D`, \"Vous devez saisir %d caractères à l'aide des boutons\");"},
      {u"doubleauth", u"  a(`${b}.NouvelAppareilTentatives`, \"Il vous reste %d tentatives\");"},
      {u"doubleauth", u"  a(`${b}.PinInsuffisant`, \"Le code PIN doit contenir au moins %d chiffres\");"},
      {u"typesexe", u"    a(`${b}.Libelle`, [\"Masculin\",\"Féminin\",\"Neutre\"]);"},
      {u"typesexe", u"    a(`${b}.Abreviation`, [\"M\",\"F\",\"N\"]);"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Ligne));
    const String script = ScriptDe(c.Module);
    // The line ends on both sides force a match on a whole line, so a wrong indent or extra text
    // after the semicolon fails. The full script is printed on failure.
    EXPECT_NE(script.find(u"\r\n" + c.Ligne + u"\r\n"), String::npos) << StringVersUtf8(script);
  }
}

TEST_F(ModulesTraductionHttp, KeysComeInTheirListedOrderAndDottedKeysNest) {
  // Compares the entire script, which fixes the order of the keys, the CRLF line ends and the
  // absence of a line end after the closing brace.
  EXPECT_EQ(ScriptDe(u"treeview"),
            u"(b) => {\r\n"
            u"  a(`${b}.interdit`, \"Action interdite\");\r\n"
            u"  a(`${b}.supprimer`, \"Supprimer\");\r\n"
            u"  a(`${b}.InclureDans`, \"Inclure dans\");\r\n"
            u"  a(`${b}.InclureDansRacine`, \"Inclure à la racine\");\r\n"
            u"  a(`${b}.Deplacer`, \"Déplacer\");\r\n"
            u"}");
  // A dotted key opens a nested function with its own b, so the same short name can be used in
  // several groups: Absent is "Abs" under Annotation and "a" under CaractereAnnotation. Each
  // search includes the first key of its group, which also fixes where that key stands.
  const String note = ScriptDe(u"typenote");
  const size_t annotation = note.find(u"  a(`${b}.Annotation`, (b) => {\r\n    a(`${b}.Absent`, \"Abs\");");
  const size_t caracteres = note.find(u"  a(`${b}.CaractereAnnotation`, (b) => {\r\n    a(`${b}.Absent`, \"a\");");
  const size_t saisie = note.find(u"  a(`${b}.InputNote`, (b) => {\r\n    a(`${b}.LabelChamps`, ");
  // npos is the largest size_t, so a missing group could still satisfy a "less than" check.
  // Requiring annotation and saisie to be found, with caracteres below saisie, proves that all
  // three are present and in order.
  ASSERT_NE(annotation, String::npos) << StringVersUtf8(note);
  EXPECT_LT(annotation, caracteres);
  EXPECT_LT(caracteres, saisie);
  EXPECT_NE(saisie, String::npos);
}

TEST(LibellesTypeSexe, LabelsAndAbbreviationsOfTheThreeValues) {
  struct TCas {
    TypeSexe Sexe;
    const char16_t* Libelle;
    const char16_t* Abreviation;
  };
  // The last row passes a number outside the three named values: both functions must then answer
  // as for TS_Neutre, with "Neutre" and "N", rather than return an empty text.
  const TCas cas[] = {{TS_Masculin, u"Masculin", u"M"},
                      {TS_Feminin, u"Féminin", u"F"},
                      {TS_Neutre, u"Neutre", u"N"},
                      {static_cast<TypeSexe>(7), u"Neutre", u"N"}};
  for (const TCas& c : cas) {
    EXPECT_EQ(SexeEnChaine(c.Sexe), c.Libelle);
    EXPECT_EQ(SexeEnAbreviation(c.Sexe), c.Abreviation);
  }
}

}  // namespace
}  // namespace ql::test_ModulesTraductionHttp
