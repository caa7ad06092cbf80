// The remote service through which the console and the product's
// applications create, copy, rename, re-address and delete data servers, and
// apply a data-server model to one. Creating asks the session's
// IDroitGestionServeur PeutCreerServeur; every other single-server operation
// asks PeutModifierServeurDonnees about that server; SupprimerTableau only
// needs the right to be present and leaves the question to Supprimer.
//
// A new data server listens on port 21201, holds a GUID no data server holds
// (unless the caller gives one) and is announced stopped and unused to the
// base's subscribers. Its creator becomes an administrator of it (the first
// GA_Admin group by name), which the creation right allows even to a user
// who administers no server yet; a base without any GA_Admin group skips
// that assignment. The names the service makes itself ("Sans nom (2)",
// "Lycée - Copie (3)") are free in the table.
//
// Deleting is refused unless the data server is stopped, and removes, through
// the sibling services of the base, its assignments, secondary servers,
// sender information and sending identities before the record.
//
//   service->CreerSansNom(numero);
//   service->ModifierAdresseIpEcoute(numero, u" 10.0.0.5 ");  // stored "10.0.0.5"
//   service->Dupliquer(numero, true, copie);                   // "Sans nom - Copie"
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

class TXiServeurDonnees;
struct TypeServeurDonnees;

QL_RESOURCESTRING(ServiceServeurDonnees_RS_SansNom, u"Sans nom")
QL_RESOURCESTRING(ServiceServeurDonnees_RS_Copie_S, u"%0:s - Copie")
QL_RESOURCESTRING(ServiceServeurDonnees_RS_CopieNumero_SD, u"%0:s - Copie (%1:d)")
QL_RESOURCESTRING(ServiceServeurDonnees_RS_MonoServeur,
                  u"Impossible de créer plusieurs serveurs données en mono serveur !")
QL_RESOURCESTRING(ServiceServeurDonnees_RS_AssociationPosteHoteServeurNonArrete,
                  u"Impoosible de supprimer l'association au poste hôte si le Serveur n'est pas arrêté")
QL_RESOURCESTRING(ServiceServeurDonnees_RS_SuppressionPlanningUtilise,
                  u"Suppression impossible : ce planning est utilisé")

// The listen port of a new data server.
inline constexpr uint16_t kPortTcpEcouteNouveauServeurDonnees = 21201;

class TServiceServeurDonnees : public TImplemente<TServiceBaseUtilisateurs, IServiceServeurDonnees> {
  QL_CLASSE(TServiceServeurDonnees, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // ADevenirAdmin: the caller becomes an administrator of the new server
  // when bit 1 of the base's options is set.
  void Creer(const String& ANomSysteme, bool ADevenirAdmin, uint32_t& ANumeroCree) override;
  // The first free default name; the caller becomes an administrator.
  void CreerSansNom(uint32_t& ANumeroCree) override;
  // The first free default name; AGUID kept as given, a drawn one when empty.
  void CreerAvecGUID(const String& AGUID, uint32_t& ANumeroCree) override;
  // In one transaction: the publication parameters copied, free copy names
  // for the system and the published names, the caller an administrator,
  // and with ARecupererUtilisateurs the original's assignments. The copy is
  // announced once committed.
  void Dupliquer(uint32_t ANumeroServeurDonnees, bool ARecupererUtilisateurs, uint32_t& ANumeroCree) override;
  // The published name follows when it is still a default name.
  void ModifierNomSysteme(uint32_t ANumeroServeurDonnees, const String& ANomSysteme) override;
  // As given, spaces kept.
  void ModifierNomPublie(uint32_t ANumeroServeurDonnees, const String& ANomPublie) override;
  // The addresses and the station name are stored without the characters
  // of code 32 or less at both ends.
  void ModifierAdresseIpEcoute(uint32_t ANumeroServeurDonnees, const String& AAdresseIp) override;
  void ModifierPortTcpEcoute(uint32_t ANumeroServeurDonnees, uint16_t APort) override;
  void ModifierAdresseIpEcouteAdmin(uint32_t ANumeroServeurDonnees, const String& AAdresseIp) override;
  void ModifierPortTcpEcouteAdmin(uint32_t ANumeroServeurDonnees, uint16_t APort) override;
  void ModifierAdressesIpLocales(uint32_t ANumeroServeurDonnees, const std::vector<String>& AAdressesIp) override;
  void ModifierNomMachineLocale(uint32_t ANumeroServeurDonnees, const String& ANomMachine) override;
  // Trimmed, not normalised as a URL.
  void ModifierAdressePublique(uint32_t ANumeroServeurDonnees, const String& AAdresse) override;
  void ModifierPortTcpPublic(uint32_t ANumeroServeurDonnees, uint16_t APort) override;
  // Only for a stopped server: empties the station name and local addresses.
  void SupprimerAssociationPosteHote(uint32_t ANumeroServeurDonnees) override;
  // Only for a stopped server; opens no transaction of its own.
  void Supprimer(uint32_t ANumeroServeurDonnees) override;
  // Supprimer for each number; failures are left out without a word.
  void SupprimerTableau(const std::vector<uint32_t>& ATableauServeursDonnees) override;
  // The server's assignments are replaced by the model's.
  void AppliquerUnModele(uint32_t ANumeroServeurDonnees, uint32_t ANumeroModeleServeurDonnees) override;

  // The default name of a data server, as the translation gives it.
  static String NomParDefaut();
  // Whether ANomPublie is the default name, or it followed by " (n)".
  static bool EstNomParDefaut(const String& ANomPublie);

 protected:
  void DeclarerProxies() override;

 private:
  TXiServeurDonnees& Serveurs() const;
  [[nodiscard]] String GUIDLibre() const;
  [[nodiscard]] String NomSystemeParDefautLibre() const;
  // Creates the record (ADevenirAdmin: the caller is made an administrator
  // of it when bit 1 of the options is set) and announces it.
  [[nodiscard]] uint32_t CreerServeur(const String& ANom, const String& AGUID, bool ADevenirAdmin);
  // The caller's user number; 0 when the caller is no user of the base.
  [[nodiscard]] uint32_t NumeroUtilisateurAppelant() const;
  // The caller put into the first GA_Admin group on the server through the
  // assignment service, the session's right letting him join that group
  // there for the call (he does not administer the new server yet); nothing
  // in a base without such a group.
  void AffecterAppelantAdministrateur(uint32_t ANumeroServeurDonnees, uint32_t ANumeroUtilisateur);
  // The steps of Dupliquer run in its transaction; answers the copy.
  [[nodiscard]] uint32_t CopierServeur(uint32_t ANumeroServeurDonnees, bool ARecupererUtilisateurs);
  // Checks the right of the operation AMethode, reads the record, lets
  // AModification change it, writes it back.
  template <auto AMethode, class F>
  void Modifier(uint32_t ANumeroServeurDonnees, F&& AModification);
  void SupprimerUn(uint32_t ANumeroServeurDonnees);
};

}  // namespace ql
