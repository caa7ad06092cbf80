// The common block and the security page's block: the keys each page gets,
// against the lists of tests/fixtures/web/traductions/cles-communes.txt, the
// texts they carry, what the browser builds from them, and a language
// module's texts taking their place.
#include "web/traductions/BlocTraductionHttpCommunes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/application/DictionnaireTraductions.h"
#include "framework/base/Format.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/web/traductions/TraductionsDeTest.h"
#include "web/traductions/BlocTraductionHttpAdminSecurite.h"

namespace ql::test_BlocTraductionHttpCommunes {
namespace {

using TJson = nlohmann::json;
using test::TSectionClesTraductions;

// The sections of the common block (named by their number) and the one of
// the security page.
struct TListes {
  // Kept in the order of the list file, so that index i holds the section named i + 1. The
  // accessibility test relies on this when it takes index 24 for section "25".
  std::vector<TSectionClesTraductions> Communes;
  TSectionClesTraductions Securite;
};

// Sorts the sections by name: "AdminSecurite" goes to Securite and the others are appended to
// Communes without being reordered. Comparisons with the written keys depend on that order.
TListes LireListes() {
  TListes listes;
  for (TSectionClesTraductions& section : test::LireClesTraductions("cles-communes.txt")) {
    if (section.Nom == u"AdminSecurite")
      listes.Securite = std::move(section);
    else
      listes.Communes.push_back(std::move(section));
  }
  return listes;
}

// The names of the sections written for AFichiers.
std::vector<String> SectionsEcrites(const std::vector<TSectionClesTraductions>& ASections,
                                    const TListeFichiersTraduction& AFichiers) {
  // Works from the lists alone, without generating a block, so its result can be held against
  // section numbers written by hand. The names come out in list order, which is why "3" stands
  // between "1" and "15" in the expected values.
  std::vector<String> noms;
  for (const TSectionClesTraductions& section : ASections)
    if (section.EcriteAvec(AFichiers)) noms.push_back(section.Nom);
  return noms;
}

// Every script file the sections name, lower-cased.
TListeFichiersTraduction TousLesFichiers(const std::vector<TSectionClesTraductions>& ASections) {
  // The lists spell names as "ObjetWAI" while the pages in these tests use "objetwai", hence the
  // lower-casing.
  TListeFichiersTraduction fichiers;
  for (const TSectionClesTraductions& section : ASections)
    for (const String& fichier : section.Fichiers) fichiers.Add(EnMinuscules(fichier));
  return fichiers;
}

// Puts one key on each line, so that a failed comparison shows a line-by-line difference instead
// of two long vectors. Order and repeated keys still count in the comparison.
std::string Texte(const std::vector<String>& ACles) {
  std::string texte;
  for (const String& cle : ACles) texte += StringVersUtf8(cle) + "\n";
  return texte;
}

// GoogleTest builds a new fixture for each test, so the registration, the lists and the saved
// debug option are set up before each body runs. The destructor restores the option even when an
// ASSERT leaves the body early.
class BlocTraductionHttpCommunes : public ::testing::Test {
 protected:
  // Generates the text from a new block on each call, with no cache between, so a changed option
  // or file list shows at once. It is static but still needs the application information
  // registered in the process: without it the call throws.
  static String Bloc(const TListeFichiersTraduction& AFichiers, const String& ANomApplication = u"VELMORA") {
    return TBlocTraductionHttp::GenererBloc(std::make_unique<TBlocTraductionHttpCommunes>(ANomApplication), 1,
                                            u"Console", AFichiers);
  }
  // Each key line of the text by its key; a key written twice keeps its last.
  static std::map<String, String> Lignes(StringView AScript) {
    // Suits checks on a key's text, not on order or repetition: the seven "Jours" lines, for
    // example, end up as one entry. Tests that count lines or compare their order use the list
    // from the test helpers instead.
    std::map<String, String> lignes;
    for (auto& [cle, ligne] : test::LignesTraductions(AScript)) lignes[cle] = std::move(ligne);
    return lignes;
  }

  // The debug option goes back to what it was.
  ~BlocTraductionHttpCommunes() override { OptionsLibrairies().debug = FDebug; }

  // Read while the fixture is being built, before a test body can change the option, so the
  // destructor has the earlier value to put back.
  const bool FDebug = OptionsLibrairies().debug;
  // The process-wide information that the block needs while it is generated. The test that
  // withdraws the extension registers this same object again before it ends.
  test::TInformationApplicationEnregistree FEnregistree;
  const TListes FListes = LireListes();
};

TEST_F(BlocTraductionHttpCommunes, TheListsHoldEveryGroupOfTheBlockAndTheSecurityPage) {
  // Fatal, because the loop below and the tests that index Communes make sense only with the full
  // set of sections.
  ASSERT_EQ(FListes.Communes.size(), 56U);
  for (size_t i = 0; i < FListes.Communes.size(); ++i) {
    // Ties each name to its position: index 0 must be "1" and index 55 must be "56". Inserting a
    // section in the list file therefore means renumbering those after it and the section numbers
    // quoted in these tests.
    EXPECT_EQ(FListes.Communes[i].Nom, Format(u"%d", i + 1));
    EXPECT_FALSE(FListes.Communes[i].Cles.empty()) << i + 1;
  }
  EXPECT_EQ(FListes.Securite.Cles, (std::vector<String>{u"pageSecurite.viderBlackList", u"pageSecurite.fermerClient"}));
}

// Checks in two steps. The hand-written section numbers test the lists, then the lists test the
// block's output, so a wrong file name in the lists can't pass merely because the block agrees
// with it.
TEST_F(BlocTraductionHttpCommunes, EachPageGetsTheGroupsOfItsFilesInOrder) {
  const TListeFichiersTraduction tous = TousLesFichiers(FListes.Communes);
  struct TCas {
    const char* Nom;
    TListeFichiersTraduction Fichiers;
    // Left empty, it skips the comparison of section numbers; only "every file" does so, and its
    // count is checked after the loop.
    std::vector<String> Sections;  // the groups written, when the case names them
  };
  // Nine sections are written even for a page with no file: 1, 15, 23, 27, 28, 29, 34, 49 and 56.
  // The other named cases add to these nine: objetwai brings 25, objetfenetre_generationpdf 22,
  // objetmessage both 3 and 31, and lienpolitiquemotdepasse 40.
  const TCas cas[] = {
      {"no file", {}, {u"1", u"15", u"23", u"27", u"28", u"29", u"34", u"49", u"56"}},
      {"every file", tous, {}},
      // The accessibility texts without the scroll bars'.
      {"ObjetWAI alone", {u"objetwai"}, {u"1", u"15", u"23", u"25", u"27", u"28", u"29", u"34", u"49", u"56"}},
      {"ObjetFenetre_GenerationPdf",
       {u"objetfenetre_generationpdf"},
       {u"1", u"15", u"22", u"23", u"27", u"28", u"29", u"34", u"49", u"56"}},
      // One file, two separate groups.
      {"ObjetMessage", {u"objetmessage"}, {u"1", u"3", u"15", u"23", u"27", u"28", u"29", u"31", u"34", u"49", u"56"}},
      {"LienPolitiqueMotDePasse",
       {u"lienpolitiquemotdepasse"},
       {u"1", u"15", u"23", u"27", u"28", u"29", u"34", u"40", u"49", u"56"}},
      // A file no group names changes nothing.
      {"an unknown file", {u"objetinconnu"}, {u"1", u"15", u"23", u"27", u"28", u"29", u"34", u"49", u"56"}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    if (!c.Sections.empty()) {
      EXPECT_EQ(SectionsEcrites(FListes.Communes, c.Fichiers), c.Sections);
    }
    // Compares the complete key sequence, so a missing key, an extra one or two groups in the
    // wrong order all fail.
    EXPECT_EQ(Texte(test::ClesLignesTraductions(Bloc(c.Fichiers))),
              Texte(test::ClesAttendues(FListes.Communes, c.Fichiers)));
  }
  EXPECT_EQ(SectionsEcrites(FListes.Communes, tous).size(), 56U);
}

TEST_F(BlocTraductionHttpCommunes, EachScriptFileAloneShowsExactlyTheGroupsThatNameIt) {
  // A set, because one file can be named by several sections, as ObjetMessage is; each name is
  // then tried once.
  std::set<String> fichiers;
  for (const TSectionClesTraductions& section : FListes.Communes)
    for (const String& fichier : section.Fichiers) fichiers.insert(EnMinuscules(fichier));
  // With no names the loop would not run and the test would pass without checking anything.
  ASSERT_FALSE(fichiers.empty());
  for (const String& fichier : fichiers) {
    SCOPED_TRACE(StringVersUtf8(fichier));
    const TListeFichiersTraduction page{fichier};
    EXPECT_EQ(Texte(test::ClesLignesTraductions(Bloc(page))), Texte(test::ClesAttendues(FListes.Communes, page)));
  }
}

TEST_F(BlocTraductionHttpCommunes, TheLinkToThePasswordPolicyIsWrittenOnlyWithItsFile) {
  const String cle = u"LienPolitiqueMotDePasse.ConsulterNotrePolitiqueSecuriteMDP";
  // Counts in the list of written lines rather than in the map from Lignes, which would hide a key
  // written twice.
  const auto compte = [&cle](const TListeFichiersTraduction& AFichiers) {
    const std::vector<String> cles = test::ClesLignesTraductions(Bloc(AFichiers));
    return std::count(cles.begin(), cles.end(), cle);
  };
  EXPECT_EQ(compte({}), 0);
  // Two other password-related files on the page are not enough to bring the link in.
  EXPECT_EQ(compte({u"objetsaisiemotdepassecp", u"validationmotdepasse"}), 0);
  EXPECT_EQ(compte({u"lienpolitiquemotdepasse"}), 1);
}

TEST_F(BlocTraductionHttpCommunes, QuotedTextsAreWrittenAsTheyMustBe) {
  const TListeFichiersTraduction tous = TousLesFichiers(FListes.Communes);
  // The microphone messages name the product given to the block, the
  // attachment messages the process's.
  const std::map<String, String> lignes = Lignes(Bloc(tous, u"Atelier"));
  struct TCas {
    const char16_t* Cle;
    // Holds the text after script escaping: in the C++ literal, \\n stands for a backslash and an
    // n in the script, and \\\" for an escaped quote. Format marks such as %s stay unfilled,
    // except where the block inserts the product name itself.
    const char16_t* Valeur;  // as written between the double quotes
  };
  const TCas cas[] = {
      {u"PhotoDe_S", u"Photo de %s"},
      {u"PhotoNonAutoriseeDe_S", u"Photo de %s (non autorisée)"},
      {u"MsgConfirmSupprDe", u"Confirmez-vous la suppression de %s ?"},
      {u"MarqueurChampsObligatoires", u"*"},
      {u"principal.msgErreurSOAP",
       u"Une erreur de communication s'est produite (impossible de contacter le serveur). Veuillez prévenir les "
       u"services d'assistance d'QUORLANE. [Détail de l'échec : %s]"},
      {u"principal.messageEchecChargement", u"Le chargement de la page a échoué. "},
      {u"liste.doublonNom", u"\\\"%s\\\" est déjà dans la liste !"},
      {u"liste.wai.MsgRechercheXTrouveesPour_DDS", u"%d sur %d lignes trouvées pour \\\"%s\\\""},
      {u"liste.ElementsSelectionnes_D", u"%d éléments sélectionnés"},
      {u"FenetreMentionsLegales.informationCookieSuite",
       u"Ces cookies ne sont envoyés qu'au serveur %s auquel vous êtes connecté."},
      {u"EnregistrementAudio.echecFormat", u"Le fichier %s n'est pas dans un format audio autorisé"},
      {u"EnregistrementAudio.msgAutoriser",
       u"Atelier n'a pas accès à votre microphone.\\nVous devez lui donner l'autorisation."},
      {u"EnregistrementAudio.msgErreur",
       u"Atelier n'a pas accès à votre microphone.\\nVérifiez que le microphone est bien branché et que Atelier a "
       u"le droit de l'utiliser."},
      {u"FenetreSaisieVisiosCours.SaisirContenuToutesSeances",
       u"Editer un lien Visio pour toutes les seances de la progression (%d)"},
      {u"Fenetre_SelectionPublic.Cumul.Label", u"Classer par : "},
      {u"GenerationPDF.Lien.LienValidePendant", u"Ce lien est valide pendant %s secondes"},
      {u"infoSond.reponsesManquantesSurNbTotal", u"%s réponses manquantes / %s"},
      {u"FenetreDevoir.ValeurComprise", u"La valeur doit être comprise entre #1 et #2"},
      {u"inputFile.reductionTailleImage_SDDDDDD", u"Le fichier %s a été réduit : %dx%d (%d ko) -> %dx%d (%d ko)"},
      {u"date.separateurHeure", u"h"},
      {u"date.separateurMin", u"min"},
      {u"date.separateurMn", u"min"},
      {u"date.separateurJour", u"j"},
      {u"JourCourt", u"J"},
      {u"Dates.DuDateDebutAHeureDebutAuDateFinAHeureFin", u"du %0:s à %1:s au %2:s à %3:s"},
      {u"ImportExport.HintMauvaisEnumere", u"La valeur doit appartenir à la liste de valeurs suivantes :\\n%s"},
      {u"ImportExport.HintMauvaisFormatDate", u"Le format de date est incorrect.\\nExemple correct : %s"},
      {u"selecteurPJ.msgConfirmLien", u"Confirmez-vous la suppression du lien « %s » ?"},
      {u"PiedPage.Quorlane", u"QUORLANE"},
      {u"TransformationFlux.JoindreDocuments_S", u"Joindre %d document(s)"},
      {u"TransformationFlux.Legende",
       u"VELMORA propose d'optimiser vos pièces jointes : compression, transformation PDF, ..."},
      {u"TransformationFlux.FichierOriginalTransferable",
       u"Le fichier original peut être transféré directement vers VELMORA."},
      {u"PageNotes.WAINoteDe_S", u"Note de %s"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Cle));
    ASSERT_TRUE(lignes.contains(c.Cle));
    // Compares the whole line, for example a("JourCourt", "J"); and so needs the debug option off,
    // since debug mode ends that line with a marker.
    EXPECT_EQ(lignes.at(c.Cle), u"a(\"" + String(c.Cle) + u"\", \"" + c.Valeur + u"\");");
  }
}

TEST_F(BlocTraductionHttpCommunes, OnlyTheListedAccessibilityTextsEndWithASpace) {
  const std::set<String> avecEspace = {
      u"Navigation.Aide",
      u"Navigation.Tableau",
      u"Navigation.AvecValidation",
      u"Navigation.BarreOnglets",
      u"Navigation.NavigationHorizontal",
      u"Navigation.NavigationVertical",
      u"Navigation.NavigationHorizontalAvecValidation",
      u"Navigation.NavigationVerticalAvecValidation",
      u"Navigation.CalendrierNavigation",
      u"Navigation.CalendrierPrecedent",
      u"Navigation.CalendrierSuivant",
      u"Navigation.ValidezEvenement",
      u"Navigation.TitreDetailEvenement",
      u"Navigation.ItemDesactiver",
      u"Navigation.AvecEdition",
      u"Navigation.Tabulation",
      u"Navigation.Supprimer",
      u"Navigation.Fenetre",
      u"Navigation.NouvelElement",
      u"Navigation.BarreOngletsPrincipal",
      u"Navigation.SousOnglets",
      u"Navigation.RetourDebutFenetre",
      u"Navigation.AideRaccourcisClavier",
  };
  const std::map<String, String> lignes = Lignes(Bloc({u"objetwai"}));
  // Index 24 is section "25". The assertion on its files stops the test if the list has been
  // renumbered and another section now sits there.
  const TSectionClesTraductions& navigation = FListes.Communes.at(24);
  ASSERT_EQ(navigation.Fichiers, std::vector<String>{u"ObjetWAI"});
  for (const String& cle : navigation.Cles) {
    SCOPED_TRACE(StringVersUtf8(cle));
    ASSERT_TRUE(lignes.contains(cle));
    const String& ligne = lignes.at(cle);
    // Works both ways: a key in avecEspace must have its trailing space, and a key of the section
    // that is not in it must have none. Adding or dropping a space in one of these texts means
    // updating the set.
    EXPECT_EQ(ligne.ends_with(u" \");"), avecEspace.contains(cle));
    // Rules out two spaces at the end, which the check above would accept for a listed key.
    EXPECT_FALSE(ligne.ends_with(u"  \");"));
    EXPECT_FALSE(ligne.ends_with(u", \"\");"));
  }
}

TEST_F(BlocTraductionHttpCommunes, EveryKeyHasAText) {
  const TListeFichiersTraduction tous = TousLesFichiers(FListes.Communes);
  // Joins the two generated texts into one string, so that a single pass of Lignes covers the keys
  // of both blocks.
  const String script = Bloc(tous) + TBlocTraductionHttp::GenererBloc(
                                         std::make_unique<TBlocTraductionHttpAdminSecurite>(), 1, u"Console", tous);
  const std::map<String, String> lignes = Lignes(script);
  std::set<String> cles(FListes.Securite.Cles.begin(), FListes.Securite.Cles.end());
  for (const TSectionClesTraductions& section : FListes.Communes) cles.insert(section.Cles.begin(), section.Cles.end());
  // Both sides hold distinct keys, so a repeated key such as "Jours" counts once on each. Only the
  // totals are compared here; the names are checked by the tests on groups.
  EXPECT_EQ(lignes.size(), cles.size());
  for (const auto& [cle, ligne] : lignes) EXPECT_FALSE(ligne.ends_with(u", \"\");")) << StringVersUtf8(ligne);
}

TEST_F(BlocTraductionHttpCommunes, InDebugModeOnlyTheDayArraysCarryTheArrayMarker) {
  // Must be set before the block is generated, because the marker is part of the generated text.
  OptionsLibrairies().debug = true;
  const String bloc = Bloc(TousLesFichiers(FListes.Communes));
  std::vector<String> marquees;
  // Goes through the lines in written order and keeps repeats, so the seven lines of one array
  // give seven entries.
  for (const auto& [cle, ligne] : test::LignesTraductions(bloc))
    if (ligne.ends_with(u"\",1);")) marquees.push_back(cle);
  // Fifteen entries are expected: seven "Jours", one "JourCourt", then seven "JoursCourt".
  // "JourCourt" is marked too, although it has a single line.
  std::vector<String> jours(7, u"Jours");
  jours.push_back(u"JourCourt");
  jours.insert(jours.end(), 7, u"JoursCourt");
  EXPECT_EQ(marquees, jours);
}

TEST_F(BlocTraductionHttpCommunes, WithoutTheProcesssApplicationInformationTheBlockRaises) {
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IInformationApplication::IID);
  // A non-fatal check, so that a failure here still lets the next statement register the
  // information again.
  EXPECT_THROW((void)Bloc({}), EExtensionNonSupportee_GraveNePasIgnorer);
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IInformationApplication::IID,
                                                                                 FEnregistree.Information);
}

TEST_F(BlocTraductionHttpCommunes, TheSecurityPageBlockWritesItsTwoKeysForEveryPage) {
  // One page without files and one with a file foreign to this block: both must give the same two
  // keys in the same order.
  for (const TListeFichiersTraduction& fichiers : {TListeFichiersTraduction{}, TListeFichiersTraduction{u"objetwai"}}) {
    const String bloc =
        TBlocTraductionHttp::GenererBloc(std::make_unique<TBlocTraductionHttpAdminSecurite>(), 1, u"Console", fichiers);
    EXPECT_EQ(test::ClesLignesTraductions(bloc), FListes.Securite.Cles);
  }
}

// ---- In the browser ----

class BlocTraductionHttpCommunesNode : public BlocTraductionHttpCommunes {
 protected:
  // Builds a root block holding both blocks, takes its French text through a cache, runs it, and
  // returns the resulting object as JSON. The cache is local to the call, so each call generates
  // its text afresh.
  TJson Executer(const TListeFichiersTraduction& AFichiers) {
    TCacheTraductionHttp cache([this] {
      return std::make_unique<test::TBlocRacineDeTest>(FEnregistree.Information, [](test::TBlocRacineDeTest& ABloc) {
        ABloc.AjouterBloc(std::make_unique<TBlocTraductionHttpCommunes>(u"VELMORA"));
        ABloc.AjouterBloc(std::make_unique<TBlocTraductionHttpAdminSecurite>());
      });
    });
    std::string sortie;
    TJson objet =
        test::ExecuterTraductions(FDossier.Chemin(), cache.GetContenu(1, u"Console", AFichiers, u"fr"), &sortie);
    // An ASSERT can't be used in a function that returns a value, so this only records the
    // failure, with the output of the run. Callers repeat the check as an ASSERT before reading
    // members.
    EXPECT_TRUE(objet.is_object()) << sortie;
    return objet;
  }
  TDossierTemporaireTest FDossier;
};

TEST_F(BlocTraductionHttpCommunesNode, DaysAreArraysFromMondayAndTheMessageBoxAddsToTheMainTexts) {
  const TJson objet = Executer({u"objetdate", u"objetapplicationconsoles", u"objetmessage"});
  ASSERT_TRUE(objet.is_object());
  EXPECT_EQ(objet["Jours"], (TJson{"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"}));
  EXPECT_EQ(objet["JourCourt"], "J");
  EXPECT_EQ(objet["JoursCourt"], (TJson{"lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."}));
  ASSERT_TRUE(objet["principal"].is_object());
  // The next test finds 14 entries in this object with objetapplicationconsoles alone. The 19 here
  // show that groups from several files add to one object instead of replacing it.
  EXPECT_EQ(objet["principal"].size(), 19U);
  // JSON strings are UTF-8, so the expected text is converted first. The trailing space must
  // survive the run as well.
  EXPECT_EQ(objet["principal"]["messageEchecChargement"], StringVersUtf8(u"Le chargement de la page a échoué. "));
  EXPECT_EQ(objet["principal"]["oui"], "Oui");
  EXPECT_EQ(objet["date"]["separateurHeure"], "h");
  EXPECT_EQ(objet["genreBoiteMessage"]["Confirmation"], "Confirmation");
  EXPECT_TRUE(objet["pageSecurite"]["fermerClient"].is_string());
}

TEST_F(BlocTraductionHttpCommunesNode, WithoutItsFilesAPageHoldsNeitherDaysNorMainTexts) {
  const TJson objet = Executer({u"objetapplicationconsoles"});
  ASSERT_TRUE(objet.is_object());
  // Uses contains because operator[] on a const nlohmann object requires the key to exist.
  EXPECT_FALSE(objet.contains("Jours"));
  EXPECT_FALSE(objet.contains("date"));
  EXPECT_EQ(objet["principal"].size(), 14U);
  EXPECT_FALSE(objet["principal"].contains("oui"));
  // "Dates" and "date" are separate objects whose names differ by case and a final s: this page
  // has the first and not the second.
  EXPECT_EQ(objet["Dates"]["LeDate"], "le %s");
  EXPECT_EQ(objet["modeSombre"].size(), 4U);
}

// ---- A language module ----

class BlocTraductionHttpCommunesLangue : public BlocTraductionHttpCommunes {
 protected:
  // Attached catalogues belong to the process, not to the fixture. Detaching before the test gives
  // it the default texts, and detaching after keeps its module from reaching later tests.
  void SetUp() override { DetacherCataloguesTraductions(); }
  void TearDown() override { DetacherCataloguesTraductions(); }

  // Takes the text with the same arguments that the test passes to GetCRC, so that text and tag
  // describe the same page.
  static String Script(TCacheTraductionHttp& ACache, const TListeFichiersTraduction& AFichiers) {
    return ACache.GetContenu(1, u"Console", AFichiers, u"fr");
  }
  // The function captures this and reads FEnregistree, a base class member, which is destroyed
  // only after this cache.
  TCacheTraductionHttp FCache{[this] {
    return std::make_unique<test::TBlocRacineDeTest>(FEnregistree.Information, [](test::TBlocRacineDeTest& ABloc) {
      ABloc.AjouterBloc(std::make_unique<TBlocTraductionHttpCommunes>(u"VELMORA"));
      ABloc.AjouterBloc(std::make_unique<TBlocTraductionHttpAdminSecurite>());
    });
  }};
  TDossierTemporaireTest FDossier;
};

TEST_F(BlocTraductionHttpCommunesLangue, ALanguageModulesTextsReplaceTheValuesAndChangeTheTag) {
  const TListeFichiersTraduction fichiers{u"objetfenetre_selectionpublic", u"objetfenetre_enregistrementaudio"};
  // Text and tag are taken before the module is attached, so the cache has already served this
  // page once. The later call must then give the new texts and not the earlier ones.
  const String avant = Script(FCache, fichiers);
  const String crcAvant = FCache.GetCRC(1, u"Console", fichiers, u"fr");
  // The msgid values are resource names, not the French texts. "Trier par :" is given without a
  // final space, yet the expected line ends with one, because the block adds it. The microphone
  // text keeps its %s for the product name.
  const std::string po =
      EnTetePo("1.0") +
      "msgid \"BlocTraductionHttpCommunes_RS_PhotoDe_S\"\nmsgstr \"Portrait de %s\"\n\n"
      "msgid \"BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_Cumul_Label\"\nmsgstr \"Trier par :\"\n\n"
      "msgid \"BlocTraductionHttpCommunes_RS_EnregistrementAudio_PasAccesMicro\"\n"
      "msgstr \"Le microphone est refusé à %s.\"\n\n"
      "msgid \"BlocTraductionHttpAdminSecurite_RS_fermerClient\"\nmsgstr \"Relancez le client.\"\n";
  // Fatal, because without the module the later comparisons would only set the default texts
  // against themselves.
  ASSERT_TRUE(test::AttacherLangueDeTest(FDossier.Chemin(), po));
  const String apres = Script(FCache, fichiers);
  const std::map<String, String> lignesAvant = Lignes(avant);
  const std::map<String, String> lignes = Lignes(apres);
  EXPECT_EQ(lignes.at(u"PhotoDe_S"), u"a(\"PhotoDe_S\", \"Portrait de %s\");");
  EXPECT_EQ(lignes.at(u"Fenetre_SelectionPublic.Cumul.Label"),
            u"a(\"Fenetre_SelectionPublic.Cumul.Label\", \"Trier par : \");");
  // Only the first sentence comes from the module, with VELMORA put in place of %s; the line break
  // and the second sentence keep their default text.
  EXPECT_EQ(lignes.at(u"EnregistrementAudio.msgAutoriser"),
            u"a(\"EnregistrementAudio.msgAutoriser\", \"Le microphone est refusé à VELMORA.\\nVous devez lui donner "
            u"l'autorisation.\");");
  EXPECT_EQ(lignes.at(u"pageSecurite.fermerClient"), u"a(\"pageSecurite.fermerClient\", \"Relancez le client.\");");
  // Everything else stays as it was.
  ASSERT_EQ(lignes.size(), lignesAvant.size());
  size_t changees = 0;
  // With equal sizes, and at() throwing on a key absent from the earlier map, both scripts are
  // shown to have the same keys. The four entries of the module change five lines: PhotoDe_S,
  // Cumul.Label, msgAutoriser, msgErreur and fermerClient.
  for (const auto& [cle, ligne] : lignes) changees += ligne != lignesAvant.at(cle) ? 1 : 0;
  EXPECT_EQ(changees, 5U);  // msgErreur starts with the same replaced text
  EXPECT_NE(FCache.GetCRC(1, u"Console", fichiers, u"fr"), crcAvant);
}

}  // namespace
}  // namespace ql::test_BlocTraductionHttpCommunes
