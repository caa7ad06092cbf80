#include "controller/journaux/Offuscateur.h"

#include <gtest/gtest.h>

#include "framework/configuration/XMLUtils.h"

namespace ql::test_Offuscateur {
namespace {

// A registry that knows one folder, "/srv/donnees" under the code DONNEES.
class TRepertoiresEssai : public TImplemente<TObjetInterfacable, IGestionnaireRepertoire> {
 public:
  TRepertoiresEssai() : TImplemente(true) {}
  String GetChemin(StringView) override { return String(); }
  String RemplacerBalisesParChemins(StringView ATexte) override { return String(ATexte); }
  String RemplacerCheminsParBalises(StringView ATexte, bool AAvecRacine) override {
    EXPECT_TRUE(AAvecRacine);
    String texte(ATexte);
    for (size_t position; (position = texte.find(u"/srv/donnees")) != String::npos;)
      texte.replace(position, 12, u"|DONNEES|");
    return texte;
  }
};

TEST(Offuscateur, ConvertitUnTexteEtLesTextesSousLesElementsEnfants) {
  const IPtr<IOffuscateur> offuscateur = Creer<TOffuscateur>(Creer<TRepertoiresEssai>());
  String texte = u"Copie de /srv/donnees/base.profils vers /srv/donnees/copie";
  offuscateur->OffusquerChaine(texte);
  EXPECT_EQ(texte, u"Copie de |DONNEES|/base.profils vers |DONNEES|/copie");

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
