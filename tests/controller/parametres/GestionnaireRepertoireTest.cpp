/*
 * Checks the folder manager, which maps codes to folders and swaps folder paths in a text for
 * placeholders such as |SOUS| and back. Each test gets its own temporary settings file, and
 * opening a second manager on that file plays the part of a restart. The tests go from in-memory
 * lookups and substitutions to what is saved, read back and reloaded through the settings store.
 * Folders are mostly added with the last argument true, which leaves the file alone, so that only
 * the tests about saving depend on its contents.
 */
#include "controller/parametres/GestionnaireRepertoire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/commun/MessageLeve.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_GestionnaireRepertoire {
namespace {

using test::TFichierParametresDeTest;

class GestionnaireRepertoire : public ::testing::Test {
 protected:
  // Makes a manager over a new store, so that nothing held in memory by an earlier manager can
  // reach it. The store is not handed back: a test that must drive it directly has to create both
  // itself.
  IPtr<TGestionnaireRepertoire> Ouvrir(const std::string& AModele = {}) {
    return Creer<TGestionnaireRepertoire>(FFichier.Ouvrir(AModele));
  }

  TFichierParametresDeTest FFichier;
};

TEST_F(GestionnaireRepertoire, FoldersInATextBecomeTheMostSpecificPlaceholder) {
  const IPtr<TGestionnaireRepertoire> repertoires = Ouvrir();
  repertoires->AjouterRepertoire(u"DONNEES", u"CATA", u"/data", true);
  // The closing slash is dropped when the folder is stored. If it were kept, "/data/sub/f.txt"
  // would become "|SOUS|f.txt" and lose its separator.
  repertoires->AjouterRepertoire(u"SOUS", u"CATB", u"/data/sub/", true);
  repertoires->AjouterRepertoire(u"PARTAGE1", u"", u"/srv", true);
  repertoires->AjouterRepertoire(u"PARTAGE2", u"", u"/srv", true);
  repertoires->AjouterRepertoire(u"CASSE1", u"", u"/opt/q", true);
  repertoires->AjouterRepertoire(u"CASSE2", u"", u"/opt/Q", true);
  repertoires->AjouterRepertoire(u"RELATIF", u"", u"rel/dir", true);
  EXPECT_EQ(repertoires->GetChemin(u"SOUS"), u"/data/sub");
  struct TCas {
    const char16_t* Texte;
    bool AvecRacine;
    const char16_t* Attendu;
  };
  // Where folders nest, the deepest one wins: "/data/sub/f.txt" starts with both "/data" and
  // "/data/sub" and must give |SOUS|, not "|DONNEES|/sub/f.txt". The choice is made afresh for
  // each path in a text, as the case with two paths shows.
  const TCas cas[] = {
      {u"/data/sub/f.txt", false, u"|SOUS|/f.txt"},
      {u"/data/x", true, u"|DONNEES|/x"},
      // Nothing is required of the character after the folder.
      {u"/database", false, u"|DONNEES|base"},
      {u"/data", false, u"|DONNEES|"},
      {u"copie de /data/x vers /data/sub/y", true, u"copie de |DONNEES|/x vers |SOUS|/y"},
      // Exact letter case; a relative folder has no drive to be found at.
      {u"/Data/x", true, u"/Data/x"},
      {u"rel/dir/x", true, u"rel/dir/x"},
      {u"/dat", true, u"/dat"},
      {u"", true, u""},
      // Two codes on one folder: "RACINE" with AAvecRacine, else the code
      // that sorts later.
      {u"/srv/a", true, u"|RACINE|/a"},
      {u"/srv/a", false, u"|PARTAGE2|/a"},
      // The same, letter case aside: "/opt/Q" sorts first, so that it keeps
      // its own code.
      {u"/opt/q/a", true, u"|RACINE|/a"},
      {u"/opt/Q/a", true, u"|CASSE2|/a"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Texte));
    EXPECT_EQ(repertoires->RemplacerCheminsParBalises(c.Texte, c.AvecRacine), c.Attendu);
  }
}

TEST_F(GestionnaireRepertoire, PlaceholdersFollowedByASeparatorTurnBackIntoTheirFolder) {
  const IPtr<TGestionnaireRepertoire> repertoires = Ouvrir();
  repertoires->AjouterRepertoire(u"A", u"", u"/data", true);
  repertoires->AjouterRepertoire(u"B", u"", u"/data/sub", true);
  struct TCas {
    const char16_t* Texte;
    const char16_t* Attendu;
  };
  // Codes match whatever their letter case, but a placeholder at the end of the text stays because
  // no separator follows it. In the third case |B| comes first in the text and is still left
  // alone: A is the code served, in both its spellings.
  const TCas cas[] = {
      {u"|B|/f.txt", u"/data/sub/f.txt"},
      {u"|a|/x", u"/data/x"},
      // Only the placeholders of the first code that has some.
      {u"|B|/y et |A|/x et |a|/z", u"|B|/y et /data/x et /data/z"},
      {u"fin |A|", u"fin |A|"},
      {u"|C|/x", u"|C|/x"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Texte));
    EXPECT_EQ(repertoires->RemplacerBalisesParChemins(c.Texte), c.Attendu);
  }
}

TEST_F(GestionnaireRepertoire, CodesCategoriesAndPlaceholdersAreLookedUp) {
  const IPtr<TGestionnaireRepertoire> repertoires = Ouvrir();
  // The two codes share a category and are added against their alphabetical order, so the lookup
  // below shows that the category answers with the code that sorts first, not with the one added
  // first.
  repertoires->AjouterRepertoire(u"BEESAUVEGARDE", u"CATBEE", u"/var/sauve", true);
  repertoires->AjouterRepertoire(u"BASEEMAILSENVOYES", u"CATBEE", u"/var/base", true);
  EXPECT_EQ(repertoires->GetBaliseCategorie(u"catbee"), u"|BASEEMAILSENVOYES|");
  EXPECT_EQ(repertoires->GetBaliseCategorie(u"AUTRE"), u"");
  EXPECT_EQ(repertoires->GetChemin(u"INCONNU"), u"");
  EXPECT_TRUE(repertoires->GetCheminsAlternatifs(u"INCONNU").empty());
  EXPECT_EQ(repertoires->GetIndicateur(), 0);
  // A code is extracted only when the text opens with a bar and a second bar closes it. Anything
  // else gives an empty string rather than an exception, and so does "||", whose code is empty.
  for (const auto& [texte, code] : std::vector<std::pair<StringView, StringView>>{
           {u"|CODE|/x", u"CODE"}, {u"|CODE", u""}, {u"", u""}, {u"|", u""}, {u"x|y|", u""}, {u"||", u""}})
    EXPECT_EQ(repertoires->ExtraireCode(texte), code) << StringVersUtf8(texte);
}

TEST_F(GestionnaireRepertoire, AlternativesBelongToAKnownCodeAndGoWhenItIsSetAgain) {
  const IPtr<TGestionnaireRepertoire> repertoires = Ouvrir();
  repertoires->AjouterRepertoire(u"A", u"C", u"/a", true);
  const std::vector<String> alternatifs{u"/b", u"/c"};
  repertoires->GererRepertoiresAlternatif(u"A", alternatifs, true);
  EXPECT_EQ(repertoires->GetCheminsAlternatifs(u"A"), alternatifs);
  // Setting a code again replaces the whole entry, so alternatives have to be given after the
  // folder, and given again whenever the folder changes.
  repertoires->AjouterRepertoire(u"A", u"C", u"/a2", true);
  EXPECT_TRUE(repertoires->GetCheminsAlternatifs(u"A").empty());
  for (const char16_t* code : {u"X", u""}) {
    EXPECT_EQ(MessageLeve([&] { repertoires->GererRepertoiresAlternatif(code, alternatifs, true); }),
              u"GererRepertoiresAlternatif ne fonctionne que sur un code connu");
  }
}

TEST_F(GestionnaireRepertoire, ARemovedCodeKeepsItsDriveButNoLongerMatches) {
  const IPtr<TGestionnaireRepertoire> repertoires = Ouvrir();
  repertoires->AjouterRepertoire(u"A", u"", u"/data", true);
  repertoires->AjouterRepertoire(u"R", u"", u"relatif", true);
  repertoires->SupprimerRepertoire(u"A");
  repertoires->SupprimerRepertoire(u"ABSENT");
  EXPECT_EQ(repertoires->GetChemin(u"A"), u"");
  // Only "/" is listed: the relative folder never added a drive, and removing A did not take its
  // drive away. Removing the unknown code ABSENT is silently accepted.
  EXPECT_EQ(repertoires->Drives().Items(), std::vector<String>{u"/"});
  EXPECT_EQ(repertoires->RemplacerCheminsParBalises(u"/data/x", true), u"/data/x");
}

TEST_F(GestionnaireRepertoire, TheNodeIsSavedInCodeOrderAndReadBack) {
  {
    const IPtr<TGestionnaireRepertoire> repertoires = Ouvrir();
    // Z is added before A so that the order found in the file can only come from sorting.
    repertoires->AjouterRepertoire(u"Z", u"CZ", u"/z/", false);
    repertoires->AjouterRepertoire(u"A", u"", u"/a", false);
    repertoires->GererRepertoiresAlternatif(u"A", std::vector<String>{u"/a1", u"/a2"}, false);
    // Without saving: kept in memory only.
    repertoires->AjouterRepertoire(u"M", u"", u"/m", true);
  }
  const std::string octets = FFichier.Octets();
  // The fragment runs from the opening of the node to A's first alternative, which proves that A
  // is written first despite being added second. It also fixes the layout: CRLF line ends, tabs,
  // and an empty category written as an empty element.
  EXPECT_NE(octets.find("<REPERTOIRES VERSION=\"1\">\r\n\t\t<REPERTOIRE>\r\n\t\t\t<CODE>A</CODE>\r\n\t\t\t"
                        "<CATEGORIE/>\r\n\t\t\t<CHEMIN>/a</CHEMIN>\r\n\t\t\t<CHEMINALTERNATIF>/a1</CHEMINALTERNATIF>"),
            std::string::npos)
      << octets;
  EXPECT_EQ(octets.find("<CODE>M</CODE>"), std::string::npos);
  const IPtr<TGestionnaireRepertoire> relus = Ouvrir();
  EXPECT_EQ(relus->GetChemin(u"Z"), u"/z");
  EXPECT_EQ(relus->GetBaliseCategorie(u"CZ"), u"|Z|");
  EXPECT_EQ(relus->GetCheminsAlternatifs(u"A"), (std::vector<String>{u"/a1", u"/a2"}));
  EXPECT_EQ(relus->GetChemin(u"M"), u"");
  EXPECT_EQ(relus->RemplacerCheminsParBalises(u"/z/f", true), u"|Z|/f");
}

TEST_F(GestionnaireRepertoire, ReloadingAddsAndReplacesButNeverRemoves) {
  const IPtr<IPersistanceParametresApplicatif> persistance = FFichier.Ouvrir();
  const IPtr<TGestionnaireRepertoire> repertoires = Creer<TGestionnaireRepertoire>(persistance);
  repertoires->AjouterRepertoire(u"GARDE", u"", u"/garde", true);
  repertoires->AjouterRepertoire(u"CHANGE", u"", u"/avant", true);
  FFichier.Ecrire(
      "<?xml version=\"1.0\"?><ROOT><REPERTOIRES VERSION=\"1\">"
      "<REPERTOIRE><CODE>CHANGE</CODE><CHEMIN>/apres</CHEMIN></REPERTOIRE>"
      "<REPERTOIRE><CODE>NOUVEAU</CODE><CATEGORIE>N</CATEGORIE><CHEMIN>/nouveau</CHEMIN>"
      "<CHEMINALTERNATIF>/n1</CHEMINALTERNATIF><CHEMINALTERNATIF/></REPERTOIRE>"
      "</REPERTOIRES></ROOT>");
  // The manager shares this store, so the new text must be loaded into it before the manager takes
  // its folders from it again.
  persistance->LireFichier();
  repertoires->Recharger();
  EXPECT_EQ(repertoires->GetChemin(u"GARDE"), u"/garde");
  EXPECT_EQ(repertoires->GetChemin(u"CHANGE"), u"/apres");
  EXPECT_EQ(repertoires->GetChemin(u"NOUVEAU"), u"/nouveau");
  // An empty alternative element is kept as an empty string, so the list has two entries, not one.
  EXPECT_EQ(repertoires->GetCheminsAlternatifs(u"NOUVEAU"), (std::vector<String>{u"/n1", u""}));
}

TEST_F(GestionnaireRepertoire, TheNodeIsReadFromTheFileOnlyAndARepertoireWithoutCodeFails) {
  const std::string noeud =
      "<ROOT><REPERTOIRES><REPERTOIRE><CODE>M</CODE><CHEMIN>/modele</CHEMIN></REPERTOIRE></REPERTOIRES></ROOT>";
  // The same text serves first as the model alone, where its folder is ignored, then as the file,
  // where it is found.
  EXPECT_EQ(Ouvrir(noeud)->GetChemin(u"M"), u"");
  FFichier.Ecrire(noeud);
  EXPECT_EQ(Ouvrir(noeud)->GetChemin(u"M"), u"/modele");

  FFichier.Ecrire("<ROOT><REPERTOIRES><REPERTOIRE><CHEMIN>/sans/code</CHEMIN></REPERTOIRE></REPERTOIRES></ROOT>");
  // A missing code reads as an empty one, which is refused like an unknown code. The exception
  // leaves the opening itself, so no manager is obtained from such a file.
  EXPECT_EQ(MessageLeve([&] { Ouvrir(); }), u"GererRepertoiresAlternatif ne fonctionne que sur un code connu");
}

TEST_F(GestionnaireRepertoire, TheExportAndTheUnsupportedOperationFail) {
  const IPtr<TGestionnaireRepertoire> repertoires = Ouvrir();
  repertoires->AjouterRepertoire(u"A", u"CATBEE", u"/a", true);
  // Categories without any folder add nothing, which leaves an empty root. The export fails only
  // once a category has a folder, here "catbee", matched to CATBEE whatever the letter case.
  EXPECT_EQ(repertoires->ExporterRepertoiresXML(std::vector<String>{u"VIDE", u"AUTRE"}),
            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT/>\n");
  EXPECT_EQ(MessageLeve([&] { repertoires->ExporterRepertoiresXML(std::vector<String>{u"VIDE", u"catbee"}); }),
            u"Opération interdite");
  EXPECT_EQ(MessageLeve([&] { repertoires->OperationInterdite(); }), u"Opération interdite");
}

}  // namespace
}  // namespace ql::test_GestionnaireRepertoire
