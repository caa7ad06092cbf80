#include "controller/journaux/Offuscateur.h"

#include <gtest/gtest.h>

#include "controller/parametres/GestionnaireRepertoire.h"
#include "framework/configuration/XMLUtils.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_Offuscateur {
namespace {

// The operations journal's texts go through the controller's registry of
// folders, which knows one folder, "/srv/donnees" under the code DONNEES.
TEST(Offuscateur, ConvertitUnTexteEtLesTextesSousLesElementsEnfants) {
  const test::TFichierParametresDeTest fichier;
  const IPtr<TGestionnaireRepertoire> repertoires = Creer<TGestionnaireRepertoire>(fichier.Ouvrir());
  repertoires->AjouterRepertoire(u"DONNEES", u"", u"/srv/donnees", true);
  const IPtr<IOffuscateur> offuscateur = Creer<TOffuscateur>(repertoires);
  String texte = u"Copie de /srv/donnees/base.profils vers /srv/donnees/copie";
  offuscateur->OffusquerChaine(texte);
  EXPECT_EQ(texte, u"Copie de |DONNEES|/base.profils vers |DONNEES|/copie");
  // With the root code: a folder two codes share gives "RACINE".
  repertoires->AjouterRepertoire(u"PARTAGE1", u"", u"/srv/partage", true);
  repertoires->AjouterRepertoire(u"PARTAGE2", u"", u"/srv/partage", true);
  String partage = u"/srv/partage/x";
  offuscateur->OffusquerChaine(partage);
  EXPECT_EQ(partage, u"|RACINE|/x");

  // Texts at any depth below the child elements change; the node's own
  // text and the attributes stay as they are.
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TNoeudDOM racine = document->ElementRacine();
  racine.SetTexte("/srv/donnees/racine");
  TNoeudDOM evenement = TXMLUtils::AjouterNoeudFils(racine, u"EVENT");
  TXMLUtils::AffecterAttribut(evenement, u"chemin", u"/srv/donnees/attribut");
  TXMLUtils::AjouterNoeudFils(evenement, u"MESSAGE").SetTexte("Ouverture de /srv/donnees/a & b");
  offuscateur->OffusquerDocument(racine);
  EXPECT_EQ(racine.Enfants().front().Valeur(), "/srv/donnees/racine");
  EXPECT_EQ(evenement.Attribut("chemin"), "/srv/donnees/attribut");
  EXPECT_EQ(evenement.PremierElement("MESSAGE").Texte(), "Ouverture de |DONNEES|/a & b");
  offuscateur->OffusquerDocument(TNoeudDOM());
}

}  // namespace
}  // namespace ql::test_Offuscateur
