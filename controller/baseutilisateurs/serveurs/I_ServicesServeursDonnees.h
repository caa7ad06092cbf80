// The remote contracts through which callers inside and outside the
// controller change data servers, secondary servers, data-server models and
// the users data servers declare, and through which running server
// processes report their state. The user-base services implement them; the
// identifiers, the order of the operations and their parameters are the
// protocol remote clients speak, so none of them changes.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/Types_BaseUtilisateurs.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

// Data servers: ANumeroCree answers the new server's number.
struct IServiceServeurDonnees : virtual IInterface {
  // Identifies this contract to remote callers. Two interfaces sharing one value could not be told
  // apart, so an interface made by copying this one needs a new identifier.
  static constexpr TGUID IID = QL_GUID("{BDA51CA6-C2B0-4474-AC85-D051EC15A47E}");

  // ADevenirAdmin: the caller becomes the new server's administrator.
  virtual void Creer(const String& ANomSysteme, bool ADevenirAdmin, uint32_t& ANumeroCree) = 0;
  // Takes neither a name nor ADevenirAdmin, so the caller cannot ask here to become administrator;
  // Creer is the operation that carries that choice.
  virtual void CreerSansNom(uint32_t& ANumeroCree) = 0;
  // The GUID travels as text, as in IServiceLicenceServeur, whereas
  // IServiceUtilisateurServeurDonnees::Creer takes a TGUID.
  virtual void CreerAvecGUID(const String& AGUID, uint32_t& ANumeroCree) = 0;
  // ARecupererUtilisateurs: the copy keeps the original's users.
  virtual void Dupliquer(uint32_t ANumeroServeurDonnees, bool ARecupererUtilisateurs, uint32_t& ANumeroCree) = 0;
  // From here on no operation of this contract answers a value, so a refusal can reach the caller
  // only as an exception. Each setting has its own call: changing an address and its port takes
  // two, and nothing in the contract joins them.
  virtual void ModifierNomSysteme(uint32_t ANumeroServeurDonnees, const String& ANomSysteme) = 0;
  // The system name can be given at creation through Creer; the published name has no parameter
  // there and is set only by this later call.
  virtual void ModifierNomPublie(uint32_t ANumeroServeurDonnees, const String& ANomPublie) = 0;
  // Has the same signature as ModifierAdresseIpEcouteAdmin, so the compiler does not notice one
  // called in place of the other.
  virtual void ModifierAdresseIpEcoute(uint32_t ANumeroServeurDonnees, const String& AAdresseIp) = 0;
  // The type bounds the port to 0..65535. A wider integer is narrowed before the call: 70000
  // arrives as 4464 (70000 - 65536), so a range check has to be made by the caller on the wide
  // value.
  virtual void ModifierPortTcpEcoute(uint32_t ANumeroServeurDonnees, uint16_t APort) = 0;
  virtual void ModifierAdresseIpEcouteAdmin(uint32_t ANumeroServeurDonnees, const String& AAdresseIp) = 0;
  // Separate from the port of ModifierPortTcpEcoute: when both ports move, both calls are needed.
  virtual void ModifierPortTcpEcouteAdmin(uint32_t ANumeroServeurDonnees, uint16_t APort) = 0;
  // A list, unlike the single listening address, since a machine can have several addresses. A
  // lone address is still sent as a vector of one element.
  virtual void ModifierAdressesIpLocales(uint32_t ANumeroServeurDonnees, const std::vector<String>& AAdressesIp) = 0;
  // A launched server reports the same two kinds of value, host name and local addresses, in one
  // call through ServeurDonneesLance.
  virtual void ModifierNomMachineLocale(uint32_t ANumeroServeurDonnees, const String& ANomMachine) = 0;
  // The public address and port are set apart from the listening ones, so a server can be reached
  // at one address and port while it listens on others.
  virtual void ModifierAdressePublique(uint32_t ANumeroServeurDonnees, const String& AAdresse) = 0;
  virtual void ModifierPortTcpPublic(uint32_t ANumeroServeurDonnees, uint16_t APort) = 0;
  // The caller gives only the server's number, not the station it is tied to. The server itself is
  // removed by Supprimer.
  virtual void SupprimerAssociationPosteHote(uint32_t ANumeroServeurDonnees) = 0;
  virtual void Supprimer(uint32_t ANumeroServeurDonnees) = 0;
  // Carries several numbers in one call instead of one Supprimer for each server. Nothing is
  // answered per element, so after an exception the caller has to read the servers again to learn
  // which ones remain.
  virtual void SupprimerTableau(const std::vector<uint32_t>& ATableauServeursDonnees) = 0;
  // Two uint32_t side by side, the server first and the model second; swapped arguments still
  // compile. To apply model 3 to server 12 the call is (12, 3), while (3, 12) would aim model 12
  // at server 3.
  virtual void AppliquerUnModele(uint32_t ANumeroServeurDonnees, uint32_t ANumeroModeleServeurDonnees) = 0;
};
// The quoted lists name the parameters in declaration order, with "out" before one that answers a
// value: Creer has two inputs and one output. A changed signature must be followed here, and a new
// operation also needs its entry in the rights list below.
QL_SERVICE_INVOCABLE(IServiceServeurDonnees, (Creer, "ANomSysteme, ADevenirAdmin, out ANumeroCree"),
                     (CreerSansNom, "out ANumeroCree"), (CreerAvecGUID, "AGUID, out ANumeroCree"),
                     (Dupliquer, "ANumeroServeurDonnees, ARecupererUtilisateurs, out ANumeroCree"),
                     (ModifierNomSysteme, "ANumeroServeurDonnees, ANomSysteme"),
                     (ModifierNomPublie, "ANumeroServeurDonnees, ANomPublie"),
                     (ModifierAdresseIpEcoute, "ANumeroServeurDonnees, AAdresseIp"),
                     (ModifierPortTcpEcoute, "ANumeroServeurDonnees, APort"),
                     (ModifierAdresseIpEcouteAdmin, "ANumeroServeurDonnees, AAdresseIp"),
                     (ModifierPortTcpEcouteAdmin, "ANumeroServeurDonnees, APort"),
                     (ModifierAdressesIpLocales, "ANumeroServeurDonnees, AAdressesIp"),
                     (ModifierNomMachineLocale, "ANumeroServeurDonnees, ANomMachine"),
                     (ModifierAdressePublique, "ANumeroServeurDonnees, AAdresse"),
                     (ModifierPortTcpPublic, "ANumeroServeurDonnees, APort"),
                     (SupprimerAssociationPosteHote, "ANumeroServeurDonnees"), (Supprimer, "ANumeroServeurDonnees"),
                     (SupprimerTableau, "ATableauServeursDonnees"),
                     (AppliquerUnModele, "ANumeroServeurDonnees, ANumeroModeleServeurDonnees"))
// The right of each operation, checked before it runs; the right to create servers or to change that data server is
// the method's own check.
QL_DROITS_SERVICE_INVOCABLE(IServiceServeurDonnees,
                            (Creer, DroitDeSession<IDroitGestionServeur>()),
                            (CreerSansNom, DroitDeSession<IDroitGestionServeur>()),
                            (CreerAvecGUID, DroitDeSession<IDroitGestionServeur>()),
                            (Dupliquer, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierNomSysteme, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierNomPublie, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierAdresseIpEcoute, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierPortTcpEcoute, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierAdresseIpEcouteAdmin, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierPortTcpEcouteAdmin, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierAdressesIpLocales, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierNomMachineLocale, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierAdressePublique, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierPortTcpPublic, DroitDeSession<IDroitGestionServeur>()),
                            (SupprimerAssociationPosteHote, DroitDeSession<IDroitGestionServeur>()),
                            (Supprimer, DroitDeSession<IDroitGestionServeur>()),
                            (SupprimerTableau, DroitDeSession<IDroitGestionServeur>()),
                            (AppliquerUnModele, DroitDeSession<IDroitGestionServeur>()))

// The name of the base associated with a data server.
struct IServiceServeurDonneesAsync : virtual IInterface {
  // Shares its middle groups with the identifier of IServiceServeurDonnees, so compare the whole
  // value when telling the two apart.
  static constexpr TGUID IID = QL_GUID("{BBB51CA6-BBB0-4474-AC85-D051EC15AAAA}");

  // The server is designated by number but the base by name. IServiceServeurDonnees has no such
  // operation, so a caller needs this second contract to change the associated base.
  virtual void ModifierNomBaseAssociee(uint32_t ANumeroServeurDonnees, const String& ANomBase) = 0;
};
QL_SERVICE_INVOCABLE(IServiceServeurDonneesAsync, (ModifierNomBaseAssociee, "ANumeroServeurDonnees, ANomBase"))
// The right of each operation, checked before it runs; the right to change that data server is the method's own
// check.
QL_DROITS_SERVICE_INVOCABLE(IServiceServeurDonneesAsync,
                            (ModifierNomBaseAssociee, DroitDeSession<IDroitGestionServeur>()))

// Secondary servers attached to a data server.
struct IServiceServeurSecondaire : virtual IInterface {
  // Supprimer and ModifierNomPublie, among others, also exist in IServiceServeurDonnees with the
  // same parameter types. The contract called therefore decides whether a number means a data
  // server or a secondary server.
  static constexpr TGUID IID = QL_GUID("{F8ACB6FC-5761-41FD-ABA9-C9E725C5EE16}");

  // The first number is the parent data server's, whereas the operations that modify or delete
  // take the secondary server's own number, answered here in ANumeroCree. ANomPublie and ARacine
  // are two neighbouring strings, so swapping them compiles.
  virtual void Creer(uint32_t ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre, const String& ANomPublie,
                     const String& ARacine, uint32_t& ANumeroCree) = 0;
  // The GUID sits between the parent's number and the kind, not at the end. The other values are
  // those of Creer, in the same order.
  virtual void CreerAvecGUID(uint32_t ANumeroServeurDonnees, const String& AGUID, TypeGenreServeurSecondaire AGenre,
                             const String& ANomPublie, const String& ARacine, uint32_t& ANumeroCree) = 0;
  virtual void ModifierNomPublie(uint32_t ANumeroServeurSecondaire, const String& ANomPublie) = 0;
  // Despite the ending of the method's name, the number expected is a secondary server's; a data
  // server's number has the same type and would compile.
  virtual void ModifierAdresseIpEcouteDonnees(uint32_t ANumeroServeurSecondaire, const String& AAdresseIp) = 0;
  // The type admits 0, so a caller holding an unset port is not stopped by the compiler.
  virtual void ModifierPortTcpEcouteDonnees(uint32_t ANumeroServeurSecondaire, uint16_t APort) = 0;
  virtual void ModifierAdresseIpEcouteAdminDonnees(uint32_t ANumeroServeurSecondaire, const String& AAdresseIp) = 0;
  // Completes the listening settings: an address and a port, each in an ordinary and an
  // administration form. Moving all of them takes four calls.
  virtual void ModifierPortTcpEcouteAdminDonnees(uint32_t ANumeroServeurSecondaire, uint16_t APort) = 0;
  // Passes the wanted state and not a toggle, so sending the same value twice asks for the same
  // result. The creation operations have no such parameter, so the choice is made by a call after
  // them.
  virtual void ModifierChiffre(uint32_t ANumeroServeurSecondaire, bool AChiffre) = 0;
  // Changes the root given at creation. The signature is that of ModifierNomPublie, so only the
  // method's name tells the two strings apart.
  virtual void ModifierRacine(uint32_t ANumeroServeurSecondaire, const String& ARacine) = 0;
  // The addresses travel as one list; the contract has no operation to add or remove a single one.
  virtual void ModifierAdressesIpLocalesDonnees(uint32_t ANumeroServeurSecondaire,
                                                const std::vector<String>& AAdressesIp) = 0;
  virtual void ModifierNomMachineLocaleDonnees(uint32_t ANumeroServeurSecondaire, const String& ANomMachine) = 0;
  // Takes a URL where the data-server counterpart, ModifierAdressePublique, takes an address.
  virtual void ModifierUrlPubliqueDonnees(uint32_t ANumeroServeurSecondaire, const String& AUrl) = 0;
  // The port has its own call even though a URL can itself carry one, so a caller changing the
  // public access has both values to consider.
  virtual void ModifierPortTcpPublicDonnees(uint32_t ANumeroServeurSecondaire, uint16_t APort) = 0;
  virtual void SupprimerAssociationPosteHote(uint32_t ANumeroServeurSecondaire) = 0;
  // The secondary server's number is enough to designate it; the parent data server's number is
  // not asked for.
  virtual void Supprimer(uint32_t ANumeroServeurSecondaire) = 0;
  // Has exactly the signature of SupprimerTableau in IServiceServeurDonnees, so the vector must
  // hold secondary servers' numbers only.
  virtual void SupprimerTableau(const std::vector<uint32_t>& ATableauServeursSecondaires) = 0;
};
// Each list keeps its own method's order: AGenre is second in Creer but third in CreerAvecGUID,
// where AGUID comes before it.
QL_SERVICE_INVOCABLE(IServiceServeurSecondaire,
                     (Creer, "ANumeroServeurDonnees, AGenre, ANomPublie, ARacine, out ANumeroCree"),
                     (CreerAvecGUID, "ANumeroServeurDonnees, AGUID, AGenre, ANomPublie, ARacine, out ANumeroCree"),
                     (ModifierNomPublie, "ANumeroServeurSecondaire, ANomPublie"),
                     (ModifierAdresseIpEcouteDonnees, "ANumeroServeurSecondaire, AAdresseIp"),
                     (ModifierPortTcpEcouteDonnees, "ANumeroServeurSecondaire, APort"),
                     (ModifierAdresseIpEcouteAdminDonnees, "ANumeroServeurSecondaire, AAdresseIp"),
                     (ModifierPortTcpEcouteAdminDonnees, "ANumeroServeurSecondaire, APort"),
                     (ModifierChiffre, "ANumeroServeurSecondaire, AChiffre"),
                     (ModifierRacine, "ANumeroServeurSecondaire, ARacine"),
                     (ModifierAdressesIpLocalesDonnees, "ANumeroServeurSecondaire, AAdressesIp"),
                     (ModifierNomMachineLocaleDonnees, "ANumeroServeurSecondaire, ANomMachine"),
                     (ModifierUrlPubliqueDonnees, "ANumeroServeurSecondaire, AUrl"),
                     (ModifierPortTcpPublicDonnees, "ANumeroServeurSecondaire, APort"),
                     (SupprimerAssociationPosteHote, "ANumeroServeurSecondaire"),
                     (Supprimer, "ANumeroServeurSecondaire"), (SupprimerTableau, "ATableauServeursSecondaires"))
// The right of each operation, checked before it runs; the right to create servers or to change that server is the
// method's own check.
QL_DROITS_SERVICE_INVOCABLE(IServiceServeurSecondaire,
                            (Creer, DroitDeSession<IDroitGestionServeur>()),
                            (CreerAvecGUID, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierNomPublie, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierAdresseIpEcouteDonnees, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierPortTcpEcouteDonnees, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierAdresseIpEcouteAdminDonnees, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierPortTcpEcouteAdminDonnees, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierChiffre, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierRacine, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierAdressesIpLocalesDonnees, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierNomMachineLocaleDonnees, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierUrlPubliqueDonnees, DroitDeSession<IDroitGestionServeur>()),
                            (ModifierPortTcpPublicDonnees, DroitDeSession<IDroitGestionServeur>()),
                            (SupprimerAssociationPosteHote, DroitDeSession<IDroitGestionServeur>()),
                            (Supprimer, DroitDeSession<IDroitGestionServeur>()),
                            (SupprimerTableau, DroitDeSession<IDroitGestionServeur>()))

// The connection identifier of a stop asked on the controller's own
// authority: the check of the requesting station is skipped.
inline constexpr int32_t IDENT_CONNEXION_CONTROLEUR = 2147483647;

// Called by the running data-server processes as they stop, start and come
// into service.
struct IServiceEtatServeurDonnees : virtual IInterface {
  // These operations are reports and not requests, which is why they stand apart from
  // IServiceServeurDonnees, whose operations need a session right.
  static constexpr TGUID IID = QL_GUID("{A3D81DBA-1D83-4D69-9125-967F96BBC9F6}");

  // The largest int32_t, 2147483647, is IDENT_CONNEXION_CONTROLEUR. An ordinary connection must
  // not carry that number, or its stop would be taken for the controller's own and skip the
  // station check.
  virtual void ServeurDonneesArrete(uint32_t ANumeroServeurDonnees, int32_t AIdentConnexion) = 0;
  // Host name and local addresses arrive together, so one report describes the station. No port is
  // given yet; it comes with ServeurDonneesEnService.
  virtual void ServeurDonneesLance(uint32_t ANumeroServeurDonnees, const String& ANomPosteHote,
                                   const std::vector<String>& AAdressesIPLocales) = 0;
  // Being launched and being in service are reported separately, and the port belongs to the
  // second report.
  virtual void ServeurDonneesEnService(uint32_t ANumeroServeurDonnees, uint16_t APort) = 0;
};
// No parameter is marked "out": the reports answer nothing to the process that sends them.
QL_SERVICE_INVOCABLE(IServiceEtatServeurDonnees, (ServeurDonneesArrete, "ANumeroServeurDonnees, AIdentConnexion"),
                     (ServeurDonneesLance, "ANumeroServeurDonnees, ANomPosteHote, AAdressesIPLocales"),
                     (ServeurDonneesEnService, "ANumeroServeurDonnees, APort"))
// The right of each operation, checked before it runs; the servers tell their own state.
QL_DROITS_SERVICE_INVOCABLE(IServiceEtatServeurDonnees,
                            (ServeurDonneesArrete, kDroitLibre),
                            (ServeurDonneesLance, kDroitLibre),
                            (ServeurDonneesEnService, kDroitLibre))

// The same for the secondary-server processes.
struct IServiceEtatServeurSecondaire : virtual IInterface {
  // Data servers and secondary servers report through different contracts because their numbers
  // have the same type and nothing in a number says which kind it designates.
  static constexpr TGUID IID = QL_GUID("{FC3718F3-0C7E-4854-B3D4-CA89040759F8}");

  // The server's number is unsigned and the connection signed, but both are 32-bit integers that
  // convert implicitly, so swapped arguments compile.
  virtual void ServeurSecondaireArrete(uint32_t ANumeroServeurSecondaire, int32_t AIdentConnexion) = 0;
  // ADepuisServeurLicences has no counterpart in ServeurDonneesLance. It comes second, before the
  // host name, so the arguments of one call cannot be reused as they stand for the other.
  virtual void ServeurSecondaireLance(uint32_t ANumeroServeurSecondaire, bool ADepuisServeurLicences,
                                      const String& ANomPosteHote, const std::vector<String>& AAdressesIPLocales) = 0;
  // Takes the connection where ServeurDonneesEnService takes a port. A port passed here by habit
  // would convert silently to int32_t and be read as a connection.
  virtual void ServeurSecondaireEnService(uint32_t ANumeroServeurSecondaire, int32_t AIdentConnexion) = 0;
};
QL_SERVICE_INVOCABLE(IServiceEtatServeurSecondaire,
                     (ServeurSecondaireArrete, "ANumeroServeurSecondaire, AIdentConnexion"),
                     (ServeurSecondaireLance,
                      "ANumeroServeurSecondaire, ADepuisServeurLicences, ANomPosteHote, AAdressesIPLocales"),
                     (ServeurSecondaireEnService, "ANumeroServeurSecondaire, AIdentConnexion"))
// The right of each operation, checked before it runs; the servers tell their own state.
QL_DROITS_SERVICE_INVOCABLE(IServiceEtatServeurSecondaire,
                            (ServeurSecondaireArrete, kDroitLibre),
                            (ServeurSecondaireLance, kDroitLibre),
                            (ServeurSecondaireEnService, kDroitLibre))

// Data-server models: named sets of assignments taken from a data server.
struct IServiceModeleServeurDonnees : virtual IInterface {
  // This contract creates and deletes models. Applying one to a server is done by
  // AppliquerUnModele of IServiceServeurDonnees, with the model's number as its second argument.
  static constexpr TGUID IID = QL_GUID("{3108EDBA-CA85-4D45-BB11-67E21C18FD82}");

  // Takes a name and no data server, so the call designates no server from which assignments could
  // be taken.
  virtual void Creer(const String& ANom, uint32_t& ANumeroCree) = 0;
  // The caller gives no name here; CreerDepuisServeurDonneesEtNom takes the same source server and
  // a chosen name.
  virtual void CreerDepuisServeurDonnees(uint32_t ANumeroServeurDonnees, uint32_t& ANumeroCree) = 0;
  // Each way of creating has its own name instead of being an overload, because the lists below
  // designate an operation by its bare name, which overloads would share.
  virtual void CreerDepuisServeurDonneesEtNom(uint32_t ANumeroServeurDonnees, const String& ANom,
                                              uint32_t& ANumeroCree) = 0;
  // Expects the model's number, not that of the data server it was taken from; both are uint32_t.
  virtual void Supprimer(uint32_t ANumeroModeleServeurDonnees) = 0;
};
QL_SERVICE_INVOCABLE(IServiceModeleServeurDonnees, (Creer, "ANom, out ANumeroCree"),
                     (CreerDepuisServeurDonnees, "ANumeroServeurDonnees, out ANumeroCree"),
                     (CreerDepuisServeurDonneesEtNom, "ANumeroServeurDonnees, ANom, out ANumeroCree"),
                     (Supprimer, "ANumeroModeleServeurDonnees"))
// The right of each operation, checked before it runs; the right to create servers is the method's own check.
QL_DROITS_SERVICE_INVOCABLE(IServiceModeleServeurDonnees,
                            (Creer, DroitDeSession<IDroitGestionServeur>()),
                            (CreerDepuisServeurDonnees, DroitDeSession<IDroitGestionServeur>()),
                            (CreerDepuisServeurDonneesEtNom, DroitDeSession<IDroitGestionServeur>()),
                            (Supprimer, DroitDeSession<IDroitGestionServeur>()))

// The users a data server declares on its own side.
struct IServiceUtilisateurServeurDonnees : virtual IInterface {
  // This contract and its Async companion ask for IDroitBEE, where the other contracts here that
  // need a session right ask for IDroitGestionServeur.
  static constexpr TGUID IID = QL_GUID("{57762292-4921-4AE2-9C3A-A44C78C723D2}");

  // The caller supplies the user's TGUID, and the number is answered in ANumeroCree. The server's
  // number comes third here, not first as in IServiceServeurSecondaire::Creer.
  virtual void Creer(const TGUID& AIdentifiant, const String& ANom, uint32_t ANumeroServeurDonnees,
                     uint32_t& ANumeroCree) = 0;
  // The number is the declared user's, not the data server's, and the server is not asked for.
  virtual void Supprimer(uint32_t ANumero) = 0;
};
QL_SERVICE_INVOCABLE(IServiceUtilisateurServeurDonnees,
                     (Creer, "AIdentifiant, ANom, ANumeroServeurDonnees, out ANumeroCree"), (Supprimer, "ANumero"))
QL_DROITS_SERVICE_INVOCABLE(IServiceUtilisateurServeurDonnees,
                            (Creer, DroitDeSession<IDroitBEE>()),
                            (Supprimer, DroitDeSession<IDroitBEE>()))

struct IServiceUtilisateurServeurDonneesAsync : virtual IInterface {
  // Needs its own identifier although its operation has the name and signature of Supprimer above:
  // the contract asked for is what selects between the two.
  static constexpr TGUID IID = QL_GUID("{9F48B859-3AAC-4321-BBE1-9491261FC8AB}");

  // Answers nothing to the caller. Creer, which answers a number, has no counterpart in this
  // contract.
  virtual void Supprimer(uint32_t ANumero) = 0;
};
// Both ways of deleting a declared user require the same right, so a change to one rights list has
// to be carried to the other to keep them in agreement.
QL_SERVICE_INVOCABLE(IServiceUtilisateurServeurDonneesAsync, (Supprimer, "ANumero"))
QL_DROITS_SERVICE_INVOCABLE(IServiceUtilisateurServeurDonneesAsync,
                            (Supprimer, DroitDeSession<IDroitBEE>()))

}  // namespace ql
