/*
 * Gives the owners of settings nodes a common way to find, rebuild and save them. An owner looks
 * its node up with one of the three TrouverNoeud functions, then on a change calls
 * RecreerNoeudParametres, appends the children and ends with EnregistrerParametres.
 */
#include "controller/parametres/NoeudsParametres.h"

#include "framework/configuration/XMLUtils.h"

namespace ql {

TNoeudDOM TrouverNoeudFichier(IPersistanceParametresApplicatif& APersistance, StringView ANom) {
  TNoeudDOM noeud;
  bool modele = false;
  int32_t version = 0;
  // The flag modele is filled in by the call, so it has to be tested after it; a node found in the
  // model is answered as absent.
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
  // The result is dropped, so callers do not learn here whether the file was written.
  static_cast<void>(APersistance.EcrireFichier());
}

String LireNumeroHeberge(IListePersistanceParametresApplicatif* AListe) {
  if (!AListe) return String();
  const IPtr<IPersistanceParametresApplicatif> parametres = AListe->GetPersistance(NDS_Application);
  if (!parametres) return String();
  const TNoeudDOM racine = parametres->GetNodeRoot();
  // The element is looked for only once the root is known to exist.
  if (!racine || !TXMLUtils::ExisteNoeud(racine, kElementNumeroHeberge)) return String();
  return TXMLUtils::ValeurTexte(racine, kElementNumeroHeberge, u"");
}

}  // namespace ql
