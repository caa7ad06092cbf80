/*
 * Moves the settings between a caller's variables and the node, keeping no state between calls.
 * Lire and Ecrire use the same element names, so what one writes the other reads, except that
 * blocks may come back merged and TCP details are lost while TCP is inactive.
 */
#include "controller/administration/StockageInfosAdministrationADistance.h"

#include "controller/parametres/NoeudsParametres.h"

namespace ql {

void TStockageInfosAdministrationADistance::Lire(IPersistanceParametresApplicatif& APersistance, String& ANom,
                                                 String& ADescription, bool& ATcpActif, String& AAdresseEcoute,
                                                 uint16_t& APortTcp, std::vector<TypeBlocIp>& ABlocsIpAutorisees) {
  const TNoeudDOM noeud = TrouverNoeudFichierOuModele(APersistance, kNoeud);
  if (!noeud) return;
  ANom = TXMLUtils::ValeurTexte(noeud, kElementNom, u"");
  ADescription = TXMLUtils::ValeurTexte(noeud, kElementDescriptif, u"");
  ATcpActif = TXMLUtils::ValeurBool(noeud, kElementTcpActif, false);
  AAdresseEcoute = TXMLUtils::ValeurTexte(noeud, kElementAdresseEcoute, u"");
  APortTcp = static_cast<uint16_t>(TXMLUtils::ValeurCardinal(noeud, kElementPortTcp, 0));
  std::vector<TypePlageIp> plages;
  // Selects the text inside each element, so an element without text yields nothing to parse.
  for (const TNoeudDOM& texte : TXMLUtils::SelectionnerNoeuds(noeud, u"ADRESSESAUTORISEES/text()")) {
    TypeBlocIp bloc;
    // An entry that does not parse is skipped and the others are kept.
    if (TryChaineEnBlocIp(TXMLUtils::ValeurTexte(texte, u"", u""), bloc)) AjouterPlageIp(plages, bloc.Plage);
  }
  ABlocsIpAutorisees = PlagesIpEnBlocs(plages);
}

void TStockageInfosAdministrationADistance::Ecrire(IPersistanceParametresApplicatif& APersistance, const String& ANom,
                                                   const String& ADescription, bool ATcpActif,
                                                   const String& AAdresseEcoute, uint16_t APortTcp,
                                                   const std::vector<TypeBlocIp>& ABlocsIpAutorisees) {
  const TNoeudDOM noeud = RecreerNoeudParametres(APersistance, kNoeud);
  TXMLUtils::AjouterNoeudTexte(noeud, kElementNom, ANom);
  TXMLUtils::AjouterNoeudTexte(noeud, kElementDescriptif, ADescription);
  // While TCP is inactive the address and port passed in are dropped, and Lire then gives false,
  // an empty address and 0.
  if (ATcpActif) {
    TXMLUtils::AjouterNoeudBool(noeud, kElementTcpActif, true);
    TXMLUtils::AjouterNoeudTexte(noeud, kElementAdresseEcoute, AAdresseEcoute);
    TXMLUtils::AjouterNoeudCard(noeud, kElementPortTcp, APortTcp);
  }
  for (const TypeBlocIp& bloc : ABlocsIpAutorisees)
    TXMLUtils::AjouterNoeudTexte(noeud, kElementAdressesAutorisees, BlocIpEnChaine(bloc));
}

}  // namespace ql
