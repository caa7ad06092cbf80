// Test helper of the assignment services: a real user base (its database
// object announcing the resynchronisation needs to a recording subscriber),
// the assignment and assignment-model services created on it, a session the
// test opens with the right object it chooses, a right of the data servers
// whose answers the test sets (and which writes down each question), and a
// spy on the writes of a table.
//
//   TBancAffectations banc;                      // bit 1 of the options set
//   banc.OuvrirSession(Creer<TDroitGestionServeurApplication>());
//   banc.Affectations->AffecterUtilisateurAuGroupe(serveur, utilisateur, groupe, numero);
//   EXPECT_EQ(banc.Abonne->Appels, TAppelsBesoins{"SurBesoinSynchroUtilisateurs"});
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/InstanciateurBaseUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/servicesuti/groupes/ServiceAffectationUtilisateur.h"
#include "controller/servicesuti/groupes/ServiceModeleAffectationUtilisateur.h"
#include "data/netbase/NetBase.h"
#include "data/tables/I_PersistanceXi.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/sessions/DroitsApi.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"

namespace ql::test {

using TAppelsBesoins = std::vector<std::string>;

// A right of the data servers answering what the test sets, writing down
// each question with its arguments ("PeutAffecterAuGroupe 3 5").
class TDroitGestionServeurDeTest : public TImplemente<TDroit, IDroitGestionServeur> {
  QL_CLASSE(TDroitGestionServeurDeTest, TDroit)

 public:
  explicit TDroitGestionServeurDeTest(bool AReponse) : Reponse(AReponse) {}

  bool PeutCreerServeur() override { return Noter("PeutCreerServeur"); }
  bool PeutGererAffectations(uint32_t ANumeroServeurDonnees) override {
    return Noter("PeutGererAffectations " + std::to_string(ANumeroServeurDonnees));
  }
  bool PeutAffecterAuGroupe(uint32_t ANumeroServeurDonnees, uint32_t ANumeroGroupe) override {
    return Noter("PeutAffecterAuGroupe " + std::to_string(ANumeroServeurDonnees) + " " +
                 std::to_string(ANumeroGroupe));
  }
  bool PeutModifierServeurDonnees(uint32_t) override { return Noter("PeutModifierServeurDonnees"); }
  bool PeutModifierServeurSecondaire(uint32_t) override { return Noter("PeutModifierServeurSecondaire"); }

  bool Reponse;
  std::vector<std::string> Questions;

 private:
  bool Noter(std::string AQuestion) {
    Questions.push_back(std::move(AQuestion));
    return Reponse;
  }
};

// Counts the writes of a table: once installed, each creation, change or
// deletion the table is asked for passes through it and is carried out as
// before (by the table's own delegate, or by the table when it has none).
class TEspionEcrituresXi : public TImplemente<TObjetInterfacable, IPersistanceXi> {
  QL_CLASSE(TEspionEcrituresXi, TObjetInterfacable)

 public:
  explicit TEspionEcrituresXi(TXiClientServeur_& ATable)
      : TImplemente(true), FTable(ATable), FDelegue(ATable.GetPersistance()) {}

  void Installer() { FTable.SetPersistance(IPtr<IPersistanceXi>(this)); }
  void Retirer() { FTable.SetPersistance(FDelegue); }

  uint32_t CreerArticle(void* AContenu) override {
    uint32_t numero = 0;
    Ecrire([&] { numero = FTable.CreerArticle(AContenu); });
    return numero;
  }
  void ModifierArticle(uint32_t ANumero, void* AContenu) override {
    Ecrire([&] { FTable.ModifierArticle(ANumero, AContenu); });
  }
  void SupprimerArticles(std::span<const uint32_t> ANumeros) override {
    Ecrire([&] { FTable.SupprimerArticles(ANumeros); });
  }
  String GetNom() override { return u"espion"; }

  int32_t Ecritures = 0;

 private:
  template <class F>
  void Ecrire(F&& AEcriture) {
    ++Ecritures;
    Retirer();
    try {
      AEcriture();
    } catch (...) {
      Installer();
      throw;
    }
    Installer();
  }

  TXiClientServeur_& FTable;
  IPtr<IPersistanceXi> FDelegue;
};

class TAbonneBesoinsAffectations : public TImplemente<TObjetInterfacable, INotifieurCSBesoinSynchroUTIBaseProduit>,
                                   public TNotifieurCSBesoinSynchroUTIBaseProduitEnregistreur {
 public:
  TAbonneBesoinsAffectations() : TImplemente(true) {}
  TAppelsBesoins Appels;

 protected:
  void Noter(const char* AOperation, std::vector<std::string>) override { Appels.emplace_back(AOperation); }
};

// The base, its services and what the tests build in it. AOptions2: the
// user base's second options byte (bit 1: GA_Admin groups take only
// potential administrators).
class TBancAffectations {
 public:
  explicit TBancAffectations(uint8_t AOptions2 = kOptionBaseUTIAdministrateursPotentielsSeuls)
      : Instanciateur(Creer<TInstanciateurBaseUTIAccesseurDeTest>(Accesseur, AOptions2)) {
    TBaseXi* base = nullptr;
    Instanciateur->InstancierBase(0, base, NetBase);
    NetBase->SetOptions(kOptionNetBaseAnnonceBesoinsSynchro);
    Base = static_cast<TBaseXiUTI*>(base);
    Invocateur()->AjouterAbonne(Abonne);
    Affectations = CreerService<TServiceAffectationUtilisateur>(&Liste, Base, NetBase.Get());
    Modeles = CreerService<TServiceModeleAffectationUtilisateur>(&Liste, Base, NetBase.Get());
  }
  ~TBancAffectations() {
    Invocateur()->RetirerAbonne(Abonne);
    Liste.Vider();
  }
  TBancAffectations(const TBancAffectations&) = delete;
  TBancAffectations& operator=(const TBancAffectations&) = delete;

  IPtr<IInvocateurMultipleInterface> Invocateur() const {
    return Base->GetGestionnaireInvocateursMultiples()->GetInvocateur<INotifieurCSBesoinSynchroUTIBaseProduit>();
  }
  // A session holding ADroit as its IDroitGestionServeur (none: a session
  // without that right).
  void OuvrirSession(const IPtr<IDroitGestionServeur>& ADroit) {
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
    if (ADroit) session->AjouterExtension(IDroitGestionServeur::IID, ADroit);
    Accesseur->Session = session;
  }

  TXiAffectationUtilisateur& TableAffectations() const { return *Base->GetTable<TXiAffectationUtilisateur>(); }
  TXiModeleAffectationUtilisateur& TableModeles() const {
    return *Base->GetTable<TXiModeleAffectationUtilisateur>();
  }
  uint32_t CreerGroupe(String ANom, TypeGenreAutorisation AAutorisation) {
    TXiGroupeUtilisateurs& groupes = *Base->GetTable<TXiGroupeUtilisateurs>();
    TypeGroupeUtilisateurs groupe;
    groupes.PreparerNouvelArticle(&groupe);
    groupe.Nom = std::move(ANom);
    groupe.Autorisations = AAutorisation;
    return groupes.CreerArticle(groupe);
  }
  uint32_t CreerUtilisateur(String ANom, TypeFonctionsUtilisateur AFonctions) {
    return Base->GetTable<TXiUtilisateur>()->CreerArticle(
        TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ANom), AFonctions));
  }
  uint32_t CreerServeurDonnees(String AGUID) {
    return Base->GetTable<TXiServeurDonnees>()->CreerArticle(
        TBaseUtilisateursDeTest::ServeurDonnees(AGUID, AGUID));
  }
  uint32_t CreerModeleServeurDonnees(String ANom) {
    return Base->GetTable<TXiModeleServeurDonnees>()->CreerArticle(TypeModeleServeurDonnees{0, std::move(ANom)});
  }
  // The group of the user's assignment on the data server; 0 when none.
  uint32_t GroupeSurServeur(uint32_t AServeur, uint32_t AUtilisateur) const {
    const uint32_t numero = TableAffectations().ChercherNumero(AServeur, AUtilisateur);
    return numero == 0 ? 0 : TableAffectations().GetArticle(numero).NumeroGroupeUtilisateurs;
  }

  IPtr<TAccesseurSessionDeTest> Accesseur = Creer<TAccesseurSessionDeTest>();
  IPtr<TInstanciateurBaseUTIAccesseurDeTest> Instanciateur;
  IPtr<TNetBase> NetBase;
  TBaseXiUTI* Base = nullptr;
  IPtr<TAbonneBesoinsAffectations> Abonne = Creer<TAbonneBesoinsAffectations>();
  TListeProxiesServicesInvocables Liste;
  IPtr<TServiceAffectationUtilisateur> Affectations;
  IPtr<TServiceModeleAffectationUtilisateur> Modeles;
};

}  // namespace ql::test
