/*
 * Gives the label of a postage choice, writes a postal recipient as child nodes of an XML node and
 * compares two print recipients. The three functions share no state and do not call each other;
 * each works from its argument and, for the methods, the fields of its object.
 */
#include "comm/courriel/Type_DestinatairesCourrier.h"

namespace ql {

// Two values share the "LettreVerte" label, so a label does not lead back to one value. A value
// outside the cases gets an empty string.
String LibelleAffranchissementMaileva(TypeAffranchissementMailevaQuorlane AAffranchissement) {
  switch (AAffranchissement) {
    case AMQL_LETTRE_GRAND_COMPTE:
      return ChargerChaineRessource(Type_DestinatairesCourrier_RS_EnvoiCourant);
    case AMQL_ECOPLI_GRAND_COMPTE:
      return ChargerChaineRessource(Type_DestinatairesCourrier_RS_EnvoiEconomique);
    case AMQL_LETTRE_VERTE:
    case AMQL_STD_LETTRE_PRIORITAIRE:
      return ChargerChaineRessource(Type_DestinatairesCourrier_RS_LettreVerte);
    case AMQL_ECOPLI_ECONOMIQUE:
      return ChargerChaineRessource(Type_DestinatairesCourrier_RS_EcopliEconomique);
  }
  return String();
}

// The table holds references to the fields, so no text is copied into it; the node names are not
// always the field names (CodePostal goes under "CP").
void TypeDestinataireMaileva::SaveToXMLNode(const TNoeudDOM& ANoeudPere) const {
  const struct {
    const char16_t* Nom;
    const String& Valeur;
  } textes[] = {{u"Civ", Civ},
                {u"Nom", Nom},
                {u"Prenom", Prenom},
                {u"Civ2", Civ2},
                {u"Nom2", Nom2},
                {u"Prenom2", Prenom2},
                {u"NomEntite", NomEntite},
                {u"AdrLigne1", AdresseLigne1},
                {u"AdrLigne2", AdresseLigne2},
                {u"AdrLigne3", AdresseLigne3},
                {u"AdrLigne4", AdresseLigne4},
                {u"CP", CodePostal},
                {u"Ville", Ville}};
  // These texts are passed on even when empty, whereas Pays below gets a node only when it has a
  // value.
  for (const auto& texte : textes) TXMLUtils::AjouterNoeudTexte(ANoeudPere, texte.Nom, texte.Valeur);
  if (!Pays.empty()) TXMLUtils::AjouterNoeudTexte(ANoeudPere, u"Pays", Pays);
  TXMLUtils::AjouterNoeudBool(ANoeudPere, u"Coul", EnCouleur);
  TXMLUtils::AjouterNoeudBool(ANoeudPere, u"Reduc", AvecReduction);
  TXMLUtils::AjouterNoeudBool(ANoeudPere, u"FPaysage", FormatPaysage);
  TXMLUtils::AjouterNoeudBool(ANoeudPere, u"RV", RectoVerso);
  TXMLUtils::AjouterNoeudBool(ANoeudPere, u"PND", PND);
  // The enumerator is stored as its number: renumbering the enumeration would change the meaning
  // of XML already written.
  TXMLUtils::AjouterNoeudInt(ANoeudPere, u"Affranchissement", static_cast<int32_t>(Affranchissement));
  TXMLUtils::AjouterNoeudBool(ANoeudPere, u"AjusterAffranchissement", AjusterAffranchissement);
  TXMLUtils::AjouterNoeudBool(ANoeudPere, u"AjoutPageGarde", AjoutPageDeGarde);
  TXMLUtils::AjouterNoeudCard(ANoeudPere, u"NPages", NombrePages);
  TXMLUtils::AjouterNoeudTexte(ANoeudPere, u"Email", Email);
  TXMLUtils::AjouterNoeudBool(ANoeudPere, u"Destinataire2AAfficherEnPremier", Destinataire2AAfficherEnPremier);
}

// Equality is that of the eleven fields listed. A field added to the type must be added here by
// hand, or two recipients that differ only in it compare equal.
bool TypeDestinataireImpressionCourrier::Equals(
    const TypeDestinataireImpressionCourrier& ADestinataireImpressionCourrier) const {
  const TypeDestinataireImpressionCourrier& autre = ADestinataireImpressionCourrier;
  return GenreIndividu == autre.GenreIndividu && Nom == autre.Nom && NumeroRessource == autre.NumeroRessource &&
         GenreCible == autre.GenreCible && NomCible == autre.NomCible && NomClasseCible == autre.NomClasseCible &&
         NumeroCible == autre.NumeroCible && EnvoyerMail == autre.EnvoyerMail &&
         NumeroSupport == autre.NumeroSupport && PremierePagePaysage == autre.PremierePagePaysage &&
         ClassDestinataire == autre.ClassDestinataire;
}

}  // namespace ql
