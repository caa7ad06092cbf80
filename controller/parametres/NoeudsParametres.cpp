#include "controller/parametres/NoeudsParametres.h"

namespace ql {

TNoeudDOM TrouverNoeudFichier(IPersistanceParametresApplicatif& APersistance, StringView ANom) {
  TNoeudDOM noeud;
  bool modele = false;
  int32_t version = 0;
  if (!APersistance.AtteindreNoeud(ANom, noeud, modele, version) || modele) return {};
  return noeud;
}

TNoeudDOM TrouverNoeudFichierOuModele(IPersistanceParametresApplicatif& APersistance, StringView ANom) {
  TNoeudDOM noeud;
  bool modele = false;
  int32_t version = 0;
  if (!APersistance.AtteindreNoeud(ANom, noeud, modele, version)) return {};
  return noeud;
}

TNoeudDOM TrouverNoeudRacine(IPersistanceParametresApplicatif& APersistance, StringView ANom) {
  return TXMLUtils::SelectionnerNoeud(APersistance.GetNodeRoot(), ANom);
}

TNoeudDOM RecreerNoeudParametres(IPersistanceParametresApplicatif& APersistance, StringView ANom) {
  return APersistance.AjouterNoeud(ANom, kVersionNoeudParametres, true);
}

void EnregistrerParametres(IPersistanceParametresApplicatif& APersistance) {
  static_cast<void>(APersistance.EcrireFichier());
}

}  // namespace ql
