/*
 * Creates, changes and deletes the records of secondary servers in the user base's table. Both
 * creation methods end in CreerServeur, reached through CreerAvecGUID, which checks the rights
 * first. The single-field changes share Modifier, which checks the right, reads a copy of the
 * record, lets a lambda alter it and writes it back. Deletion follows the same order of right,
 * record check and state before it removes anything. The object keeps no record between calls:
 * each operation looks the table up in the base again.
 */
#include "controller/servicesuti/serveurs/ServiceServeurSecondaire.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/base/Exception.h"
#include "framework/base/GUID.h"

namespace ql {

TXiServeurSecondaire& TServiceServeurSecondaire::ServeursSecondaires() const {
  return *GetBaseUTI()->GetTable<TXiServeurSecondaire>();
}

// Ties parameter names of the service's methods to the table their numbers belong to. The created
// number and the elements of the array point to secondary servers, while ANumeroServeurDonnees
// points to the data servers.
void TServiceServeurSecondaire::DeclarerProxies() {
  TXiServeurSecondaire* secondaires = &ServeursSecondaires();
  TXiServeurDonnees* serveurs = GetBaseUTI()->GetTable<TXiServeurDonnees>();
  DeclarerServiceUTI<IServiceServeurSecondaire>({
      {u"ANumeroServeurDonnees", serveurs},
      {u"ANumeroCree", secondaires},
      {u"ANumeroServeurSecondaire", secondaires},
      {u"ATableauServeursSecondaires.Elements", secondaires},
  });
}

// ---- Creation

uint32_t TServiceServeurSecondaire::CreerServeur(uint32_t ANumeroServeurDonnees, const String& AGUID,
                                                 TypeGenreServeurSecondaire AGenre, const String& ANomPublie,
                                                 const String& ARacine) {
  // No right is checked here, so a caller must have done it first, as CreerAvecGUID does.
  TXiServeurSecondaire& table = ServeursSecondaires();
  // Starting from the table's new content leaves every field not set below at the value the table
  // gives it.
  TypeServeurSecondaire serveur = table.NouveauContenu();
  // A given GUID is kept as given (the table's index refuses one already
  // held); none given, one is drawn that no secondary server holds.
  serveur.GUID = AGUID;
  if (serveur.GUID.empty()) {
    // A number of 0 means that no record holds the GUID. If the first draw belongs to record 12,
    // the search answers 12 and another is drawn; the first one that answers 0 is kept.
    do {
      serveur.GUID = CreerGUID().EnTexte();
    } while (table.ChercherNumeroParGUID(serveur.GUID) != 0);
  }
  serveur.NumeroServeurDonnees = ANumeroServeurDonnees;
  serveur.Genre = AGenre;
  serveur.NomPublie = ANomPublie;
  serveur.ParametresPublication.PortTcpEcoute = kPortEcouteServeurSecondaireInitial;
  serveur.ParametresPublication.Chiffre = false;
  serveur.ParametresPublication.Racine = ARacine;
  return table.CreerArticle(serveur);
}

void TServiceServeurSecondaire::Creer(uint32_t ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre,
                                      const String& ANomPublie, const String& ARacine, uint32_t& ANumeroCree) {
  // The empty GUID asks CreerServeur to draw one. The operation and the right checks are those of
  // CreerAvecGUID, so none are opened here.
  CreerAvecGUID(ANumeroServeurDonnees, String(), AGenre, ANomPublie, ARacine, ANumeroCree);
}

void TServiceServeurSecondaire::CreerAvecGUID(uint32_t ANumeroServeurDonnees, const String& AGUID,
                                              TypeGenreServeurSecondaire AGenre, const String& ANomPublie,
                                              const String& ARacine, uint32_t& ANumeroCree) {
  Operation<&IServiceServeurSecondaire::CreerAvecGUID>({}, [&] {
    IDroitGestionServeur& droit = *GetBaseUTI()->GetDroitGestionServeur();
    // A publication shows its data server's planning: only who administers
    // that data server attaches one to it.
    VerifierDroit(droit.PeutCreerServeur() && droit.PeutModifierServeurDonnees(ANumeroServeurDonnees));
    // Assigned only once the record exists: if CreerServeur throws, the caller's variable is not
    // written here.
    ANumeroCree = CreerServeur(ANumeroServeurDonnees, AGUID, AGenre, ANomPublie, ARacine);
  });
}

// ---- Changes

template <auto AMethode, class F>
void TServiceServeurSecondaire::Modifier(uint32_t ANumeroServeurSecondaire, F&& AChangement) {
  // AMethode tells Operation which interface method is running, so each caller must pass its own
  // method and not that of a neighbour.
  Operation<AMethode>({}, [&] {
    VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutModifierServeurSecondaire(ANumeroServeurSecondaire));
    TXiServeurSecondaire& table = ServeursSecondaires();
    VerifierArticleModifiable(table, ANumeroServeurSecondaire);
    // AChangement works on this copy. If it throws, ModifierArticle is not reached and the table's
    // record stays as it was; SupprimerAssociationPosteHote relies on this to refuse.
    TypeServeurSecondaire serveur = table.GetArticle(ANumeroServeurSecondaire);
    AChangement(serveur);
    table.ModifierArticle(ANumeroServeurSecondaire, serveur);
  });
}

void TServiceServeurSecondaire::ModifierNomPublie(uint32_t ANumeroServeurSecondaire, const String& ANomPublie) {
  Modifier<&IServiceServeurSecondaire::ModifierNomPublie>(
      ANumeroServeurSecondaire, [&](TypeServeurSecondaire& AServeur) { AServeur.NomPublie = ANomPublie; });
}

void TServiceServeurSecondaire::ModifierAdresseIpEcouteDonnees(uint32_t ANumeroServeurSecondaire,
                                                               const String& AAdresseIp) {
  Modifier<&IServiceServeurSecondaire::ModifierAdresseIpEcouteDonnees>(ANumeroServeurSecondaire,
           [&](TypeServeurSecondaire& AServeur) { AServeur.ParametresPublication.AdresseIPEcoute = AAdresseIp; });
}

// The type bounds the port to 0 to 65535; no value in that range, 0 included, is turned away here.
void TServiceServeurSecondaire::ModifierPortTcpEcouteDonnees(uint32_t ANumeroServeurSecondaire, uint16_t APort) {
  Modifier<&IServiceServeurSecondaire::ModifierPortTcpEcouteDonnees>(ANumeroServeurSecondaire,
           [&](TypeServeurSecondaire& AServeur) { AServeur.ParametresPublication.PortTcpEcoute = APort; });
}

void TServiceServeurSecondaire::ModifierAdresseIpEcouteAdminDonnees(uint32_t ANumeroServeurSecondaire,
                                                                    const String& AAdresseIp) {
  Modifier<&IServiceServeurSecondaire::ModifierAdresseIpEcouteAdminDonnees>(
      ANumeroServeurSecondaire, [&](TypeServeurSecondaire& AServeur) {
    AServeur.ParametresPublication.AdresseIPEcouteAdmin = AAdresseIp;
  });
}

// The administration port is held in PortTcpAdmin, apart from the PortTcpEcoute set by
// ModifierPortTcpEcouteDonnees.
void TServiceServeurSecondaire::ModifierPortTcpEcouteAdminDonnees(uint32_t ANumeroServeurSecondaire,
                                                                  uint16_t APort) {
  Modifier<&IServiceServeurSecondaire::ModifierPortTcpEcouteAdminDonnees>(ANumeroServeurSecondaire,
           [&](TypeServeurSecondaire& AServeur) { AServeur.ParametresPublication.PortTcpAdmin = APort; });
}

void TServiceServeurSecondaire::ModifierChiffre(uint32_t ANumeroServeurSecondaire, bool AChiffre) {
  Modifier<&IServiceServeurSecondaire::ModifierChiffre>(ANumeroServeurSecondaire,
           [&](TypeServeurSecondaire& AServeur) { AServeur.ParametresPublication.Chiffre = AChiffre; });
}

void TServiceServeurSecondaire::ModifierRacine(uint32_t ANumeroServeurSecondaire, const String& ARacine) {
  Modifier<&IServiceServeurSecondaire::ModifierRacine>(ANumeroServeurSecondaire,
           [&](TypeServeurSecondaire& AServeur) { AServeur.ParametresPublication.Racine = ARacine; });
}

// The given list replaces the stored one as a whole: with two addresses stored and one given, one
// remains, and an empty list leaves none.
void TServiceServeurSecondaire::ModifierAdressesIpLocalesDonnees(uint32_t ANumeroServeurSecondaire,
                                                                 const std::vector<String>& AAdressesIp) {
  Modifier<&IServiceServeurSecondaire::ModifierAdressesIpLocalesDonnees>(ANumeroServeurSecondaire,
           [&](TypeServeurSecondaire& AServeur) { AServeur.ParametresPublication.AdressesIPLocale = AAdressesIp; });
}

void TServiceServeurSecondaire::ModifierNomMachineLocaleDonnees(uint32_t ANumeroServeurSecondaire,
                                                                const String& ANomMachine) {
  Modifier<&IServiceServeurSecondaire::ModifierNomMachineLocaleDonnees>(ANumeroServeurSecondaire,
           [&](TypeServeurSecondaire& AServeur) { AServeur.ParametresPublication.NomMachineLocal = ANomMachine; });
}

// Goes through SetAdressePublique instead of writing a field, unlike the other changes, because
// the address is adapted before it is stored.
void TServiceServeurSecondaire::ModifierUrlPubliqueDonnees(uint32_t ANumeroServeurSecondaire, const String& AUrl) {
  Modifier<&IServiceServeurSecondaire::ModifierUrlPubliqueDonnees>(ANumeroServeurSecondaire,
           [&](TypeServeurSecondaire& AServeur) { AServeur.ParametresPublication.SetAdressePublique(AUrl); });
}

void TServiceServeurSecondaire::ModifierPortTcpPublicDonnees(uint32_t ANumeroServeurSecondaire, uint16_t APort) {
  Modifier<&IServiceServeurSecondaire::ModifierPortTcpPublicDonnees>(ANumeroServeurSecondaire,
           [&](TypeServeurSecondaire& AServeur) { AServeur.ParametresPublication.PortTcpPublic = APort; });
}

void TServiceServeurSecondaire::SupprimerAssociationPosteHote(uint32_t ANumeroServeurSecondaire) {
  Modifier<&IServiceServeurSecondaire::SupprimerAssociationPosteHote>(
      ANumeroServeurSecondaire, [&](TypeServeurSecondaire& AServeur) {
    // The state is read from the record Modifier has just fetched, after the right was checked.
    // Any state but ES_Arrete refuses, so ES_Lance and ES_EnService both do.
    if (AServeur.Etat != ES_Arrete)
      throw Exception(ChargerChaineRessource(ServiceServeurSecondaire_RS_AssociationPosteHoteNonArretee));
    // The addresses and the station name go together, in one write of the record. The listening
    // and public addresses are kept.
    AServeur.ParametresPublication.AdressesIPLocale.clear();
    AServeur.ParametresPublication.NomMachineLocal.clear();
  });
}

// ---- Deletion

void TServiceServeurSecondaire::Supprimer(uint32_t ANumeroServeurSecondaire) {
  // Does not use Modifier, which would write the record back; the checks are repeated here with
  // the deletable test in place of the modifiable one.
  Operation<&IServiceServeurSecondaire::Supprimer>({}, [&] {
    VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutModifierServeurSecondaire(ANumeroServeurSecondaire));
    TXiServeurSecondaire& table = ServeursSecondaires();
    VerifierArticleSupprimable(table, ANumeroServeurSecondaire);
    // Tested before SupprimerArticle, so a publication that is not stopped keeps its record and
    // the caller gets the exception.
    if (table.GetArticle(ANumeroServeurSecondaire).Etat != ES_Arrete)
      throw Exception(ChargerChaineRessource(ServiceServeurSecondaire_RS_SuppressionPublicationUtilisee));
    table.SupprimerArticle(ANumeroServeurSecondaire);
  });
}

void TServiceServeurSecondaire::SupprimerTableau(const std::vector<uint32_t>& ATableauServeursSecondaires) {
  // Each number passes through Supprimer, which checks right and state for that server alone, so
  // no right is asked here for the array. With 4, 7 and 9 given and 7 still running, 7 is refused
  // and stays, while 4 and 9 are still tried.
  Operation<&IServiceServeurSecondaire::SupprimerTableau>({}, [&] {
    // The operation answers nothing: the failures stay in the partial result.
    static_cast<void>(ExecuterOperationTableau(ATableauServeursSecondaires, OOT_ContinuerSiErreur,
                                               TypeGenreResultatTableauPartiel::Suppression, &ServeursSecondaires(),
                                               [&](uint32_t ANumero) { Supprimer(ANumero); }));
  });
}

}  // namespace ql
