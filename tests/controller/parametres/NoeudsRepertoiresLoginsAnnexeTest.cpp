// The settings nodes of the folders, the services' logins and the annex
// servers' folders, written once with sample values into a settings file
// compared byte for byte with tests/fixtures/parametres_repertoires_logins_annexe.xcfg
// (byte-order mark, tabs, CR LF, element order, "VERSION" = "1"), valid
// under xmllint, and read back into equal objects.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "controller/logins/MemorisationLoginsServices.h"
#include "controller/parametres/GestionnaireRepertoire.h"
#include "controller/parametres/PersistanceInfosServeurAnnexe.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/VerdictXmllint.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_NoeudsRepertoiresLoginsAnnexe {
namespace {

// A value obfuscated with a fixed salt, so that its storage form does not
// vary from one run to the next.
template <class TValeur>
TValeur ValeurSelFixe(StringView AClair, TCompareOptions AMode, uint8_t ASel) {
  // The caller picks only the first salt byte and the other three are constant. The calls below
  // use 5, 6, 7 and 8, so each sample value has its own salt and its own stored form.
  TValeur valeur;
  const std::string octets = StringVersUtf8(AClair);
  // The span points into the buffer of octets, so that string has to stay alive until the call
  // returns.
  valeur.ValeurOffusquee = OffusquerOctetsAvecSel(
      std::span(reinterpret_cast<const uint8_t*>(octets.data()), octets.size()), {ASel, 2, 3, 4});
  valeur.ModeComparaison = AMode;
  return valeur;
}

TEST(NoeudsRepertoiresLoginsAnnexe, TheNodesAreSavedAsTheFixtureAndReadBack) {
  // The writing half and the reading half share this one file, each through its own call to
  // Ouvrir.
  const test::TFichierParametresDeTest fichier;
  {
    // The store and its two managers end with this block. The reading half therefore starts from
    // new objects, and what it finds can only come from the file.
    const IPtr<IPersistanceParametresApplicatif> persistance = fichier.Ouvrir();
    const IPtr<TGestionnaireRepertoire> repertoires = Creer<TGestionnaireRepertoire>(persistance);
    // The trailing slash is deliberate: the path is expected back without it further down.
    repertoires->AjouterRepertoire(u"BEESAUVEGARDE", u"CATBEE", u"/var/lib/castellan/sauvegardes/", false);
    repertoires->AjouterRepertoire(u"BASEEMAILSENVOYES", u"CATBEE", u"/var/lib/castellan/courriers", false);
    // The empty text in the middle must keep its place among the alternatives, and the ampersand
    // must survive being escaped in the XML.
    repertoires->GererRepertoiresAlternatif(
        u"BASEEMAILSENVOYES", std::vector<String>{u"/srv/courriers", u"", u"/mnt/courriers & co"}, false);
    // A folder with no category and a relative path: the path must come back as given, not made
    // absolute.
    repertoires->AjouterRepertoire(u"DIVERS", u"", u"relatif/dossier", false);

    const IPtr<TMemorisationLoginsServices> logins = Creer<TMemorisationLoginsServices>(persistance);
    // The order of these calls matters, as it decides the order of the elements in the fixture.
    // Logins are given coIgnoreCase and the digests no option, so the stored comparison modes
    // differ too.
    logins->MemoriserInfosLoginServeurSecondaire(
        u"RELAIS-2", ValeurSelFixe<TypeLoginOffusque>(u"relais", TCompareOptions{coIgnoreCase}, 7),
        ValeurSelFixe<TypeMotDePasseOffusque>(u"empreinte-relais", TCompareOptions{}, 8));
    logins->MemoriserInfosLoginServeurDonnees(
        u"SERVEUR-A", ValeurSelFixe<TypeLoginOffusque>(u"Compte.Service", TCompareOptions{coIgnoreCase}, 5),
        ValeurSelFixe<TypeMotDePasseOffusque>(u"empreinte-a", TCompareOptions{}, 6));
    // An entry whose login and password were never set. It must still be written, because the
    // reading half expects to find it.
    logins->MemoriserInfosLoginServeurDonnees(u"SERVEUR-VIDE", TypeLoginOffusque(), TypeMotDePasseOffusque());

    // Written by the annex servers; the controller only reads it.
    const TNoeudDOM annexe =
        persistance->AjouterNoeud(TPersistanceInfosServeurAnnexe::kNoeudInfosServeurAnnexe, 1, true);
    // The child's name comes from the same function that GetRepertoireData is tested against, so
    // writer and reader agree on it.
    TXMLUtils::AjouterNoeudTexte(annexe, TPersistanceInfosServeurAnnexe::NomNoeudRepertoireData(KAP_Relais),
                                 u"/var/lib/relais");
    // The space and the accented letters check that the text goes through the UTF-8 file
    // unchanged.
    TXMLUtils::AjouterNoeudTexte(annexe, TPersistanceInfosServeurAnnexe::NomNoeudRepertoireData(KAP_ServeurDonnees),
                                 u"/var/lib/serveur données");
    ASSERT_TRUE(persistance->EcrireFichier());
  }
  // These bytes are kept for the last check of the test, which compares the file with them once
  // all the reading is done.
  const std::string octets = fichier.Octets();
  EXPECT_EQ(octets, test::ContenuFichier(DossierFixtures() / "parametres_repertoires_logins_annexe.xcfg"));
  // A verdict of 0 means that xmllint accepted the document.
  EXPECT_EQ(tests::VerdictXmllint(octets), 0);

  const IPtr<IPersistanceParametresApplicatif> relue = fichier.Ouvrir();
  const IPtr<TGestionnaireRepertoire> repertoires = Creer<TGestionnaireRepertoire>(relue);
  EXPECT_EQ(repertoires->GetChemin(u"BEESAUVEGARDE"), u"/var/lib/castellan/sauvegardes");
  // All three alternatives come back in their order, the empty one included, so a position in the
  // list keeps its meaning after a reload.
  EXPECT_EQ(repertoires->GetCheminsAlternatifs(u"BASEEMAILSENVOYES"),
            (std::vector<String>{u"/srv/courriers", u"", u"/mnt/courriers & co"}));
  EXPECT_EQ(repertoires->GetChemin(u"DIVERS"), u"relatif/dossier");
  // BEESAUVEGARDE was added under CATBEE as well, but the expected text holds only
  // BASEEMAILSENVOYES, the one added last and given alternatives.
  EXPECT_EQ(repertoires->GetBaliseCategorie(u"CATBEE"), u"|BASEEMAILSENVOYES|");

  const IPtr<TMemorisationLoginsServices> logins = Creer<TMemorisationLoginsServices>(relue);
  // The same object receives three lookups in a row, so each of them must overwrite what the
  // previous one left.
  TypeInfosLoginService infos;
  ASSERT_TRUE(logins->TrouverInfosLoginServeurDonnees(u"SERVEUR-A", {}, {}, infos));
  // The comparison mode ignores case, yet the stored login keeps its capitals.
  EXPECT_EQ(infos.Login.GetValeur(), u"Compte.Service");
  EXPECT_TRUE(infos.Empreinte.MemeValeurQue(u"empreinte-a"));
  ASSERT_TRUE(logins->TrouverInfosLoginServeurSecondaire(u"RELAIS-2", {}, {}, infos));
  EXPECT_EQ(infos.Login.GetValeur(), u"relais");
  ASSERT_TRUE(logins->TrouverInfosLoginServeurDonnees(u"SERVEUR-VIDE", {}, {}, infos));
  // The previous lookup left "relais" in this object. An undefined login here shows that the
  // lookup clears the old value as well as finding the entry.
  EXPECT_FALSE(infos.Login.EstDefinie());

  // GetRepertoireData takes a list of stores rather than one store, so the file is wrapped in a
  // list at the application level.
  const IPtr<TListePersistanceParametresApplicatif> liste = Creer<TListePersistanceParametresApplicatif>();
  liste->AjouterPersistance(Creer<TPersistanceParametresApplicatif>(Utf8VersString(fichier.Chemin().string()),
                                                                    nullptr, u"1.0", NDS_Application));
  const IPtr<IListePersistanceParametresApplicatif> interfaceListe = liste;
  EXPECT_EQ(TPersistanceInfosServeurAnnexe::GetRepertoireData(interfaceListe, KAP_ServeurDonnees),
            u"/var/lib/serveur données");
  // Reading never rewrites the file.
  EXPECT_EQ(fichier.Octets(), octets);
}

}  // namespace
}  // namespace ql::test_NoeudsRepertoiresLoginsAnnexe
