// The remote service that creates and deletes data-server models: named
// sets of assignments of users to groups, applied to a data server later. A
// model made from a data server is named "Modèle" and the server's system
// name and takes one model assignment per assignment of that server; the
// service asks nothing of a name, the table's unique index on it refuses a
// name already taken. The model assignments are written and deleted through
// the sibling IServiceModeleAffectationUtilisateur, so its checks apply.
// Creating from a server and deleting run in one transaction, so that a
// failure leaves neither a half-copied model nor a model stripped of its
// assignments. Every operation asks the session's IDroitGestionServeur
// whether it may create servers; nothing is announced to the data servers.
//
//   uint32_t modele = 0;
//   GetServiceModeleServeurDonnees(*base)->CreerDepuisServeurDonnees(serveur, modele);
#pragma once

#include <cstdint>

#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

class TXiModeleServeurDonnees;

QL_RESOURCESTRING(ServiceModeleServeurDonnees_RS_PrefixeModele, u"Modèle")

class TServiceModeleServeurDonnees : public TImplemente<TServiceBaseUtilisateurs, IServiceModeleServeurDonnees> {
  QL_CLASSE(TServiceModeleServeurDonnees, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // A model named ANom as given.
  void Creer(const String& ANom, uint32_t& ANumeroCree) override;
  // The missing-article result for an unknown data server.
  void CreerDepuisServeurDonnees(uint32_t ANumeroServeurDonnees, uint32_t& ANumeroCree) override;
  void CreerDepuisServeurDonneesEtNom(uint32_t ANumeroServeurDonnees, const String& ANom,
                                      uint32_t& ANumeroCree) override;
  // Its model assignments first, then the model.
  void Supprimer(uint32_t ANumeroModeleServeurDonnees) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiModeleServeurDonnees& Modeles() const;
  // The right's question every operation asks.
  void VerifierPeutCreerServeur() const;
  // The data server's system name; the missing-article result when none.
  String NomSystemeServeur(uint32_t ANumeroServeurDonnees) const;
  uint32_t CreerModele(const String& ANom);
  uint32_t CreerDepuisServeur(uint32_t ANumeroServeurDonnees, const String& ANom);
};

}  // namespace ql
