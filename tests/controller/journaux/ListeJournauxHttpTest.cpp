// The list of an HTTP server's journals over a real settings file: names
// listed once, ordered by code points, activation kept and restored under
// "LOGS_<server>".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/journaux/JournauxHttp.h"
#include "controller/journaux/ListeJournauxHttp.h"
#include "framework/configuration/XMLUtils.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_ListeJournauxHttp {
namespace {

class ListeJournauxHttp : public ::testing::Test {
 protected:
  IPtr<IAdministrationJournal> Journal(const String& ANom, bool AActif) {
    const String chemin = Utf8VersString(FDossier.Chemin().string()) + u"/" + ANom + u"/.txt";
    IPtr<IAdministrationJournal> journal = Creer<TJournalHttpCommun>(ANom, chemin, 1, 1, 5, 1, u"");
    journal->SetActif(AActif);
    return journal;
  }

  TDossierTemporaireTest FDossier;
  test::TFichierParametresDeTest FParametres;
};

// A second journal under a listed name changes nothing: neither the journal
// nor its node name.
TEST_F(ListeJournauxHttp, ASecondJournalWithAListedNameChangesNothing) {
  const IPtr<IListeJournauxHttp> liste = CreerListeJournauxHttp(FParametres.Ouvrir(), u"Admin");
  const IPtr<IAdministrationJournal> premier = Journal(u"Traces", false);
  liste->AjouterJournal(premier, u"TRACES");
  liste->AjouterJournal(Journal(u"Traces", true), u"AUTRE");
  EXPECT_EQ(liste->GetJournal(u"Traces").Get(), premier.Get());
  EXPECT_EQ(liste->GetNomNoeudSauvegarde(u"Traces"), u"TRACES");
  EXPECT_EQ(liste->GetListe().size(), 1u);
  EXPECT_FALSE(liste->GetJournal(u"traces"));
  EXPECT_EQ(liste->GetNomNoeudSauvegarde(u"Absent"), u"");
}

// The journals come ordered by the code points of their names: a character
// beyond the basic plane after every one inside it.
TEST_F(ListeJournauxHttp, TheListIsOrderedByCodePoints) {
  const IPtr<IListeJournauxHttp> liste = CreerListeJournauxHttp(FParametres.Ouvrir(), u"Admin");
  for (const char16_t* nom : {u"\U0001F600", u"b", u"\uFF21", u"B", u"a", u"ab"}) {
    liste->AjouterJournal(Journal(nom, false), u"");
  }
  std::vector<String> noms;
  for (const IPtr<IAdministrationJournal>& journal : liste->GetListe()) noms.push_back(journal->GetNom());
  EXPECT_EQ(noms, (std::vector<String>{u"B", u"a", u"ab", u"b", u"\uFF21", u"\U0001F600"}));
}

// A journal added with a node name takes the activation the settings keep:
// active for an "ACTIF" above 0, inactive for "0", none or a text; its own
// state when the node is missing.
TEST_F(ListeJournauxHttp, AddedJournalTakesTheKeptActivation) {
  struct Cas {
    const char* Parametres;
    bool Avant;
    bool Apres;
  };
  const Cas cas[] = {
      {"<ROOT><LOGS_Admin><TRACES><ACTIF>1</ACTIF></TRACES></LOGS_Admin></ROOT>", false, true},
      {"<ROOT><LOGS_Admin><TRACES><ACTIF>0</ACTIF></TRACES></LOGS_Admin></ROOT>", true, false},
      {"<ROOT><LOGS_Admin><TRACES/></LOGS_Admin></ROOT>", true, false},
      {"<ROOT><LOGS_Admin><TRACES><ACTIF>oui</ACTIF></TRACES></LOGS_Admin></ROOT>", true, false},
      {"<ROOT><LOGS_Admin><AUTRE><ACTIF>1</ACTIF></AUTRE></LOGS_Admin></ROOT>", true, true},
      {"<ROOT><LOGS_Admin><AUTRE><ACTIF>1</ACTIF></AUTRE></LOGS_Admin></ROOT>", false, false},
      {"<ROOT><LOGS_Autre><TRACES><ACTIF>1</ACTIF></TRACES></LOGS_Autre></ROOT>", false, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Parametres);
    FParametres.Ecrire(c.Parametres);
    const IPtr<IListeJournauxHttp> liste = CreerListeJournauxHttp(FParametres.Ouvrir(), u"Admin");
    const IPtr<IAdministrationJournal> journal = Journal(u"Traces", c.Avant);
    liste->AjouterJournal(journal, u"TRACES");
    EXPECT_EQ(journal->GetActif(), c.Apres);
  }
}

// Saving writes "LOGS_<server>/<node>/ACTIF" = "1" for an active journal and
// an empty node for an inactive one, in the file; a new list reads it back.
TEST_F(ListeJournauxHttp, SavedActivationIsWrittenAndReadBack) {
  const IPtr<IPersistanceParametresApplicatif> parametres = FParametres.Ouvrir();
  const IPtr<IListeJournauxHttp> liste = CreerListeJournauxHttp(parametres, u"Admin");
  const IPtr<IAdministrationJournal> traces = Journal(u"Traces", false);
  const IPtr<IAdministrationJournal> evenements = Journal(u"Evenements", true);
  liste->AjouterJournal(traces, u"TRACES");
  liste->AjouterJournal(evenements, u"");  // not kept
  traces->SetActif(true);
  ASSERT_TRUE(liste->SauvegarderEtat(u"Traces"));
  ASSERT_TRUE(liste->SauvegarderEtat(u"Evenements"));
  ASSERT_TRUE(liste->SauvegarderEtat(u"Absent"));

  TDocumentDOM relu = TXMLUtils::ChargerDocument(Utf8VersString(FParametres.Chemin().string()));
  const TNoeudDOM racine(relu->ElementRacine());
  EXPECT_EQ(TXMLUtils::ValeurTexte(racine, u"LOGS_Admin/TRACES/ACTIF", u""), u"1");
  EXPECT_EQ(TXMLUtils::ValeurXPath(racine, u"LOGS_Admin/@VERSION"), u"1");
  EXPECT_EQ(TXMLUtils::SelectionnerNoeuds(racine, u"LOGS_Admin/*").size(), 1u);

  const IPtr<IAdministrationJournal> relue = Journal(u"Traces", false);
  CreerListeJournauxHttp(FParametres.Ouvrir(), u"Admin")->AjouterJournal(relue, u"TRACES");
  EXPECT_TRUE(relue->GetActif());

  // Switched off: the node is made again, empty, once.
  traces->SetActif(false);
  ASSERT_TRUE(liste->SauvegarderEtat(u"Traces"));
  relu = TXMLUtils::ChargerDocument(Utf8VersString(FParametres.Chemin().string()));
  EXPECT_EQ(TXMLUtils::SelectionnerNoeuds(TNoeudDOM(relu->ElementRacine()), u"LOGS_Admin/TRACES").size(), 1u);
  EXPECT_FALSE(TXMLUtils::ExisteNoeud(TNoeudDOM(relu->ElementRacine()), u"LOGS_Admin/TRACES/ACTIF"));
}

// The list belongs to the thread that first used it, as the settings it
// writes.
TEST_F(ListeJournauxHttp, ACallFromAnotherThreadStops) {
  const IPtr<IListeJournauxHttp> liste = CreerListeJournauxHttp(FParametres.Ouvrir(), u"Admin");
  liste->AjouterJournal(Journal(u"Traces", true), u"TRACES");
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([&] { static_cast<void>(liste->SauvegarderEtat(u"Traces")); }),
                           "thread [0-9]+\\.");
}

}  // namespace
}  // namespace ql::test_ListeJournauxHttp
