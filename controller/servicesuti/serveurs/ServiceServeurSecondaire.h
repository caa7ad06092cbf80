// The remote service that creates, re-addresses and deletes the secondary
// servers of the user base: the publications (web server, web-service
// server, relay, data-exchange client) attached to one data server.
//
// Every change of a secondary server asks the session's IDroitGestionServeur
// whether the caller may change it (he administers its data server), then
// writes the record with the values as given: nothing is trimmed. Creation
// asks PeutCreerServeur, and also PeutModifierServeurDonnees of the data
// server it attaches to: nobody publishes a planning he does not
// administer. A new secondary server is stopped, listens on port 80, not
// encrypted, under the root given; it announces no state. A secondary
// server loses its host station or is deleted only while stopped.
//
//   CreerService<TServiceServeurSecondaire>(liste, base, netBase);
//   GetServiceBaseUTI<IServiceServeurSecondaire>(*base)->Creer(serveur, GSS_ServeurHttp, u"Web", u"web", numero);
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

class TXiServeurSecondaire;
struct TypeServeurSecondaire;

QL_RESOURCESTRING(ServiceServeurSecondaire_RS_AssociationPosteHoteNonArretee,
                  u"Impoosible de supprimer l'association au poste hôte si la publication n'est pas arrêtée")
QL_RESOURCESTRING(ServiceServeurSecondaire_RS_SuppressionPublicationUtilisee,
                  u"Suppression impossible : cette publication est utilisée.")

// The listen port of a new secondary server.
inline constexpr uint16_t kPortEcouteServeurSecondaireInitial = 80;

class TServiceServeurSecondaire : public TImplemente<TServiceBaseUtilisateurs, IServiceServeurSecondaire> {
  QL_CLASSE(TServiceServeurSecondaire, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // A drawn GUID that no secondary server holds.
  void Creer(uint32_t ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre, const String& ANomPublie,
             const String& ARacine, uint32_t& ANumeroCree) override;
  // AGUID kept as given; empty: drawn as by Creer.
  void CreerAvecGUID(uint32_t ANumeroServeurDonnees, const String& AGUID, TypeGenreServeurSecondaire AGenre,
                     const String& ANomPublie, const String& ARacine, uint32_t& ANumeroCree) override;
  void ModifierNomPublie(uint32_t ANumeroServeurSecondaire, const String& ANomPublie) override;
  void ModifierAdresseIpEcouteDonnees(uint32_t ANumeroServeurSecondaire, const String& AAdresseIp) override;
  void ModifierPortTcpEcouteDonnees(uint32_t ANumeroServeurSecondaire, uint16_t APort) override;
  void ModifierAdresseIpEcouteAdminDonnees(uint32_t ANumeroServeurSecondaire, const String& AAdresseIp) override;
  void ModifierPortTcpEcouteAdminDonnees(uint32_t ANumeroServeurSecondaire, uint16_t APort) override;
  void ModifierChiffre(uint32_t ANumeroServeurSecondaire, bool AChiffre) override;
  void ModifierRacine(uint32_t ANumeroServeurSecondaire, const String& ARacine) override;
  void ModifierAdressesIpLocalesDonnees(uint32_t ANumeroServeurSecondaire,
                                        const std::vector<String>& AAdressesIp) override;
  void ModifierNomMachineLocaleDonnees(uint32_t ANumeroServeurSecondaire, const String& ANomMachine) override;
  // Normalised as a URL; stored empty when it is the local URL the record
  // already gives. A text that is not a URL raises the URL layer's error.
  void ModifierUrlPubliqueDonnees(uint32_t ANumeroServeurSecondaire, const String& AUrl) override;
  void ModifierPortTcpPublicDonnees(uint32_t ANumeroServeurSecondaire, uint16_t APort) override;
  // Empties the local addresses and the station name; refused unless stopped.
  void SupprimerAssociationPosteHote(uint32_t ANumeroServeurSecondaire) override;
  // Refused unless stopped.
  void Supprimer(uint32_t ANumeroServeurSecondaire) override;
  // Supprimer for each number; the failures are left out silently.
  void SupprimerTableau(const std::vector<uint32_t>& ATableauServeursSecondaires) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiServeurSecondaire& ServeursSecondaires() const;
  uint32_t CreerServeur(uint32_t ANumeroServeurDonnees, const String& AGUID, TypeGenreServeurSecondaire AGenre,
                        const String& ANomPublie, const String& ARacine);
  // The change of one record by the operation AMethode: its right and the
  // right on the record, the record read, changed by AChangement and
  // written back.
  template <auto AMethode, class F>
  void Modifier(uint32_t ANumeroServeurSecondaire, F&& AChangement);
};

}  // namespace ql
