/*
 * Runs the model operations as lambdas handed to Operation, each of which checks the right to
 * create servers before it touches a row. Both ways of copying a server meet in
 * CreerDepuisServeur, which writes the model row and then replays the server's user and group
 * pairs under the new model number. Deletion goes the other way, assignments before model. The
 * private helpers check no right themselves, so a new caller has to do it first.
 */
#include "controller/servicesuti/serveurs/ServiceModeleServeurDonnees.h"

#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "data/resultats/NetResultat.h"
#include "framework/base/Format.h"

namespace ql {

TXiModeleServeurDonnees& TServiceModeleServeurDonnees::Modeles() const {
  return *GetBaseUTI()->GetTable<TXiModeleServeurDonnees>();
}

// The keys repeat the parameter names of the service's methods. A created number and a model
// number both belong to the models' table, a server number to the data servers' table.
void TServiceModeleServeurDonnees::DeclarerProxies() {
  DeclarerServiceUTI<IServiceModeleServeurDonnees>({
      {u"ANumeroCree", &Modeles()},
      {u"ANumeroModeleServeurDonnees", &Modeles()},
      {u"ANumeroServeurDonnees", GetBaseUTI()->GetTable<TXiServeurDonnees>()},
  });
}

void TServiceModeleServeurDonnees::VerifierPeutCreerServeur() const {
  VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutCreerServeur());
}

String TServiceModeleServeurDonnees::NomSystemeServeur(uint32_t ANumeroServeurDonnees) const {
  TypeServeurDonnees serveur;
  if (!GetBaseUTI()->GetTable<TXiServeurDonnees>()->LireArticle(ANumeroServeurDonnees, serveur)) {
    const IPtr<IResultat> resultat = ql::Creer<TResultatBaseArticleInexistant>();
    resultat->CreerException()->Lever();
  }
  return serveur.NomSysteme;
}

// Starting from NouveauContenu leaves every field but the name as the table sets it for a new row.
uint32_t TServiceModeleServeurDonnees::CreerModele(const String& ANom) {
  TypeModeleServeurDonnees modele = Modeles().NouveauContenu();
  modele.NomModeleServeurDonnees = ANom;
  return Modeles().CreerArticle(modele);
}

// Must run inside a transaction, as both callers arrange, because the model row is written before
// its assignments. A server holding the pairs (user 7, group 2) and (user 9, group 3) gives a
// model with those same two pairs.
uint32_t TServiceModeleServeurDonnees::CreerDepuisServeur(uint32_t ANumeroServeurDonnees, const String& ANom) {
  static_cast<void>(NomSystemeServeur(ANumeroServeurDonnees));  // the server must exist
  const uint32_t numero = CreerModele(ANom);
  TXiAffectationUtilisateur& affectations = *GetBaseUTI()->GetTable<TXiAffectationUtilisateur>();
  const IPtr<IServiceModeleAffectationUtilisateur> modeles = GetServiceModeleAffectationUtilisateur(*GetBaseUTI());
  for (const uint32_t numeroAffectation : affectations.GetNumerosParServeurDonnees(ANumeroServeurDonnees)) {
    const TypeAffectationUtilisateur affectation = affectations.GetArticle(numeroAffectation);
    // The call needs somewhere to put the number it creates; nothing here uses it.
    uint32_t numeroModeleAffectation = 0;
    modeles->AffecterUtilisateurAuGroupe(numero, affectation.NumeroUtilisateur, affectation.NumeroGroupeUtilisateurs,
                                         numeroModeleAffectation);
  }
  return numero;
}

void TServiceModeleServeurDonnees::Creer(const String& ANom, uint32_t& ANumeroCree) {
  // When the operation raises, the assignment below is not reached and the caller reads 0.
  ANumeroCree = 0;
  ANumeroCree = Operation<&IServiceModeleServeurDonnees::Creer>({}, [&] {
    VerifierPeutCreerServeur();
    return CreerModele(ANom);
  });
}

void TServiceModeleServeurDonnees::CreerDepuisServeurDonnees(uint32_t ANumeroServeurDonnees, uint32_t& ANumeroCree) {
  ANumeroCree = 0;
  ANumeroCree = Operation<&IServiceModeleServeurDonnees::CreerDepuisServeurDonnees>({.Transaction = true}, [&] {
    // The right comes before the server lookup, so a caller without it is refused in the same way
    // whether or not the number exists.
    VerifierPeutCreerServeur();
    // A server whose system name is "Compta" gives the model name "Modèle Compta".
    const String nom = Format(u"%s %s", ChargerChaineRessource(ServiceModeleServeurDonnees_RS_PrefixeModele),
                              NomSystemeServeur(ANumeroServeurDonnees));
    return CreerDepuisServeur(ANumeroServeurDonnees, nom);
  });
}

void TServiceModeleServeurDonnees::CreerDepuisServeurDonneesEtNom(uint32_t ANumeroServeurDonnees, const String& ANom,
                                                                  uint32_t& ANumeroCree) {
  ANumeroCree = 0;
  ANumeroCree = Operation<&IServiceModeleServeurDonnees::CreerDepuisServeurDonneesEtNom>({.Transaction = true}, [&] {
    VerifierPeutCreerServeur();
    return CreerDepuisServeur(ANumeroServeurDonnees, ANom);
  });
}

void TServiceModeleServeurDonnees::Supprimer(uint32_t ANumeroModeleServeurDonnees) {
  Operation<&IServiceModeleServeurDonnees::Supprimer>({.Transaction = true}, [&] {
    VerifierPeutCreerServeur();
    // Asked before the first assignment goes, so a model that may not be deleted is refused with
    // nothing yet removed.
    VerifierArticleSupprimable(Modeles(), ANumeroModeleServeurDonnees);
    const IPtr<IServiceModeleAffectationUtilisateur> modeles = GetServiceModeleAffectationUtilisateur(*GetBaseUTI());
    const std::vector<uint32_t> affectations =
        GetBaseUTI()->GetTable<TXiModeleAffectationUtilisateur>()->GetNumerosDuModele(ANumeroModeleServeurDonnees);
    for (const uint32_t numero : affectations) modeles->Supprimer(numero);
    Modeles().SupprimerArticle(ANumeroModeleServeurDonnees);
  });
}

}  // namespace ql
