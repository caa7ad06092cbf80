/*
 * Answers the planning-server list from the user base's own tables, fetched again from FBase on
 * each call, so the view itself caches nothing.
 */
#include "controller/gestionbu/BaseServeursPlanningUTI.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"

namespace ql {

TBaseServeursPlanningUTI::TBaseServeursPlanningUTI(TBaseXiUTI& ABase) : TImplemente(true), FBase(ABase) {}

std::vector<uint32_t> TBaseServeursPlanningUTI::GetNumerosServeursDonnees() {
  return FBase.GetTable<TXiServeurDonnees>()->GetNumerosArticles();
}

bool TBaseServeursPlanningUTI::LireServeurDonnees(uint32_t ANumero, String& ANomSysteme, TypeEtatServeur& AEtat) {
  TypeServeurDonnees serveur;
  const bool existe = FBase.GetTable<TXiServeurDonnees>()->LireArticle(ANumero, serveur);
  // An unknown number overwrites both outputs as well, with an empty name and ES_Arrete; only the
  // returned flag tells it from a server that is really stopped.
  ANomSysteme = existe ? serveur.NomSysteme : String();
  AEtat = existe ? serveur.Etat : ES_Arrete;
  return existe;
}

TXiServeurSecondaire& TBaseServeursPlanningUTI::GetServeursSecondaires() {
  return *FBase.GetTable<TXiServeurSecondaire>();
}

}  // namespace ql
