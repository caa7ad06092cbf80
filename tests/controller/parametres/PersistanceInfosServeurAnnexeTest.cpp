/*
 * Checks how the element holding an annex server's data folder is named after its application
 * kind, and how that folder is then looked up through a list of stores. The expected values show
 * that the level under which a store is listed decides whether it is read, and that a gap on the
 * way gives an empty text instead of an error.
 */
#include "controller/parametres/PersistanceInfosServeurAnnexe.h"

#include <gtest/gtest.h>

#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_PersistanceInfosServeurAnnexe {
namespace {

// The name is the fixed prefix followed by the kind's identifier without KAP_, in capitals:
// KAP_Relais gives REPERTOIREDATA_RELAIS.
TEST(PersistanceInfosServeurAnnexe, TheChildIsNamedAfterTheEndOfTheApplicationKind) {
  struct TCas {
    TypeGenreApplicationQuorlane Application;
    const char16_t* Nom;
  };
  for (const TCas& c : {TCas{KAP_Relais, u"REPERTOIREDATA_RELAIS"},
                        TCas{KAP_ServeurDonnees, u"REPERTOIREDATA_SERVEURDONNEES"},
                        TCas{KAP_AdminClientEchangeData, u"REPERTOIREDATA_ADMINCLIENTECHANGEDATA"}})
    EXPECT_EQ(TPersistanceInfosServeurAnnexe::NomNoeudRepertoireData(c.Application), c.Nom);
}

// The folder is read from the application-level store of the list; a
// missing list, store or element answers an empty folder.
TEST(PersistanceInfosServeurAnnexe, TheDataFolderComesFromTheApplicationLevelStore) {
  const test::TFichierParametresDeTest fichier;
  // One element has a text, one is present but empty, and KAP_ServeurDonnees has none, which gives
  // the three outcomes checked below.
  fichier.Ecrire(
      "<ROOT><INFOSSERVEURANNEXE><REPERTOIREDATA_RELAIS>/var/lib/relais</REPERTOIREDATA_RELAIS>"
      "<REPERTOIREDATA_SERVEURHTTP/></INFOSSERVEURANNEXE></ROOT>");
  const IPtr<TListePersistanceParametresApplicatif> liste = Creer<TListePersistanceParametresApplicatif>();
  const IPtr<IListePersistanceParametresApplicatif> interfaceListe = liste;
  // The file is first listed under another level. It already holds the relay's folder, so the
  // empty answer can only be due to the level.
  liste->AjouterPersistance(Creer<TPersistanceParametresApplicatif>(
      Utf8VersString(fichier.Chemin().string()), nullptr, u"1.0", NDS_Societe));
  EXPECT_EQ(TPersistanceInfosServeurAnnexe::GetRepertoireData(interfaceListe, KAP_Relais), u"");
  liste->AjouterPersistance(Creer<TPersistanceParametresApplicatif>(
      Utf8VersString(fichier.Chemin().string()), nullptr, u"1.0", NDS_Application));
  EXPECT_EQ(TPersistanceInfosServeurAnnexe::GetRepertoireData(interfaceListe, KAP_Relais), u"/var/lib/relais");
  EXPECT_EQ(TPersistanceInfosServeurAnnexe::GetRepertoireData(interfaceListe, KAP_ServeurHttp), u"");
  EXPECT_EQ(TPersistanceInfosServeurAnnexe::GetRepertoireData(interfaceListe, KAP_ServeurDonnees), u"");
  EXPECT_EQ(TPersistanceInfosServeurAnnexe::GetRepertoireData(nullptr, KAP_Relais), u"");
}

}  // namespace
}  // namespace ql::test_PersistanceInfosServeurAnnexe
