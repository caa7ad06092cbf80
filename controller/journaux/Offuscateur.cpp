/*
 * Replaces folder paths by placeholders in a string, or in the text nodes of an XML tree, through
 * the directory manager.
 */
#include "controller/journaux/Offuscateur.h"

namespace ql {

TOffuscateur::TOffuscateur(IPtr<IGestionnaireRepertoire> AGestionnaireRepertoire)
    : TImplemente(true), FGestionnaireRepertoire(std::move(AGestionnaireRepertoire)) {}

void TOffuscateur::OffusquerDocument(TNoeudDOM ANoeud) {
  // A null node is accepted and does nothing.
  if (!ANoeud) return;
  for (TNoeudDOM texte : ANoeud.SelectionnerNoeuds("*//text()")) {
    String valeur = Utf8VersString(texte.Valeur());
    OffusquerChaine(valeur);
    texte.SetTexte(StringVersUtf8(valeur));
  }
}

void TOffuscateur::OffusquerChaine(String& AChaine) {
  AChaine = FGestionnaireRepertoire->RemplacerCheminsParBalises(AChaine, true);
}

}  // namespace ql
