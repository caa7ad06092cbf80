// Test helper of the data-server service: the user bench (a real user base
// with the real user, assignment and model services) with the data-server
// services, the real sender-account, sender-information and sending-identity services, a
// stand-in of the secondary-server service that writes down each call and
// deletes the record, a subscriber writing down the state announcements, and
// a journal of the deletions of the tables a data server's deletion touches.
//
//   TBancServeursDonnees banc;
//   banc.OuvrirSession();
//   banc.Service->CreerSansNom(numero);
//   banc.Annonces;  // {"SurModificationEtatServeurDonnees(1, #0, [0,...])", "SurChangementEtatServeursUTI()"}
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/I_NotifieurCSModificationDonneesRAMUTI.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/baseutilisateurs/serveurs/I_NotifieurCSChangementEtatServeursUTI.h"
#include "controller/logins/DroitsAdministratifsUTI.h"
#include "controller/logins/QuiUTI.h"
#include "controller/servicesuti/expediteurs/ServiceCompteExpediteur.h"
#include "controller/servicesuti/expediteurs/ServiceInformationsExpediteur.h"
#include "controller/servicesuti/serveurs/ServiceServeurDonnees.h"
#include "controller/servicesuti/serveurs/ServiceServeurDonneesAsync.h"
#include "controller/servicesuti/utilisateurs/ServiceUtilisateurServeurDonnees.h"
#include "data/tables/I_PersistanceXi.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/controller/baseutilisateurs/serveurs/ServicesServeursDeTest.h"
#include "tests/controller/servicesuti/utilisateurs/ServiceUtilisateurDeTest.h"

namespace ql::test {

// The secondary-server service as a stand-in: each call written down,
// Supprimer also deleting the record.
class TServeurSecondaireSupprimantDeTest : public TServeurSecondaire {
 public:
  TServeurSecondaireSupprimantDeTest(TListeProxiesServicesInvocables* AListe, TJournalAppels& AJournal,
                                     TXiServeurSecondaire& ATable)
      : TServeurSecondaire(AListe, AJournal), FTable(ATable) {}
  void Supprimer(uint32_t A) override {
    TServeurSecondaire::Supprimer(A);
    static_cast<void>(FTable.SupprimerArticle(A));  // a refusal raises
  }

 private:
  TXiServeurSecondaire& FTable;
};

// Writes down each deletion asked of a table ("<name> <number>"), then
// carries it out as before.
class TJournalSuppressionsXi : public TImplemente<TObjetInterfacable, IPersistanceXi> {
 public:
  TJournalSuppressionsXi(TXiClientServeur_& ATable, std::string ANom, TJournalAppels& AJournal)
      : TImplemente(true),
        FTable(ATable),
        FDelegue(ATable.GetPersistance()),
        FNom(std::move(ANom)),
        FJournal(AJournal) {}

  void Installer() { FTable.SetPersistance(IPtr<IPersistanceXi>(this)); }
  void Retirer() { FTable.SetPersistance(FDelegue); }

  uint32_t CreerArticle(void* AContenu) override {
    Retirer();
    const uint32_t numero = FTable.CreerArticle(AContenu);
    Installer();
    return numero;
  }
  void ModifierArticle(uint32_t ANumero, void* AContenu) override {
    Retirer();
    FTable.ModifierArticle(ANumero, AContenu);
    Installer();
  }
  void SupprimerArticles(std::span<const uint32_t> ANumeros) override {
    for (const uint32_t numero : ANumeros) FJournal.push_back(FNom + " " + std::to_string(numero));
    Retirer();
    FTable.SupprimerArticles(ANumeros);
    Installer();
  }
  String GetNom() override { return u"journal"; }

 private:
  TXiClientServeur_& FTable;
  IPtr<IPersistanceXi> FDelegue;
  std::string FNom;
  TJournalAppels& FJournal;
};

class TBancServeursDonnees {
 public:
  // AOptions2: as the user bench's (bit 1: the creator of a data server
  // becomes its administrator).
  explicit TBancServeursDonnees(uint8_t AOptions2 = kOptionBaseUTIAdministrateursPotentielsSeuls)
      : Banc(AOptions2) {
    TBaseXiUTI* base = Banc.Base;
    Service = CreerService<TServiceServeurDonnees>(Banc.Services, base, Banc.NetBase.Get());
    Async = CreerService<TServiceServeurDonneesAsync>(Banc.Services, base, Banc.NetBase.Get());
    static_cast<void>(CreerService<TServiceCompteExpediteur>(Banc.Services, base, Banc.NetBase.Get()));
    static_cast<void>(CreerService<TServiceInformationsExpediteur>(Banc.Services, base, Banc.NetBase.Get()));
    static_cast<void>(CreerService<TServiceUtilisateurServeurDonnees>(Banc.Services, base, Banc.NetBase.Get()));
    static_cast<void>(CreerService<TServeurSecondaireSupprimantDeTest>(Banc.Services, Secondaires,
                                                                       *base->GetTable<TXiServeurSecondaire>()));
    Gestionnaire().GetInvocateur<INotifieurCSModificationDonneesRAMUTI>()->AjouterAbonne(IPtr<IInterface>(Abonne));
    Gestionnaire().GetInvocateur<INotifieurCSChangementEtatServeursUTI>()->AjouterAbonne(IPtr<IInterface>(Abonne));
  }
  ~TBancServeursDonnees() {
    Gestionnaire().GetInvocateur<INotifieurCSModificationDonneesRAMUTI>()->RetirerAbonne(IPtr<IInterface>(Abonne));
    Gestionnaire().GetInvocateur<INotifieurCSChangementEtatServeursUTI>()->RetirerAbonne(IPtr<IInterface>(Abonne));
  }
  TBancServeursDonnees(const TBancServeursDonnees&) = delete;
  TBancServeursDonnees& operator=(const TBancServeursDonnees&) = delete;

  TGestionnaireInvocateursMultiplesCS& Gestionnaire() const {
    return *Banc.Base->GetGestionnaireInvocateursMultiples();
  }
  TXiServeurDonnees& Serveurs() const { return *Banc.Base->GetTable<TXiServeurDonnees>(); }
  TXiAffectationUtilisateur& Affectations() const { return *Banc.Base->GetTable<TXiAffectationUtilisateur>(); }
  TypeServeurDonnees Serveur(uint32_t ANumero) const { return Serveurs().GetArticle(ANumero); }

  // The bench's session with the application's rights and the right to use
  // the sent-mail base; its who-object, when given, stands for the caller.
  IPtr<TSessionUtilisateur> OuvrirSession(const TDroitsSessionUtilisateursDeTest& ADroits = {}) {
    const IPtr<TSessionUtilisateur> session = Banc.OuvrirSession(ADroits);
    session->AjouterExtension(IDroitBEE::IID, Creer<TDroitBEE>());
    return session;
  }
  // A session whose caller is the user AUtilisateur, holding ADroit as its
  // IDroitGestionServeur (none: the application's).
  void OuvrirSessionUtilisateur(uint32_t AUtilisateur, const IPtr<IDroitGestionServeur>& ADroit = nullptr) {
    TCreationSessionUtilisateur creation;
    creation.Qui = std::make_unique<TQuiUTI>(
        Gestion, static_cast<int32_t>(Banc.Base->GetTable<TXiUtilisateur>()->GetIdent(AUtilisateur)));
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
    session->AjouterExtension(IDroitGestionServeur::IID,
                              ADroit ? ADroit : IPtr<IDroitGestionServeur>(Creer<TDroitGestionServeurApplication>()));
    session->AjouterExtension(IDroitBEE::IID, Creer<TDroitBEE>());
    Banc.Accesseur->Session = session;
  }
  // The administrative right of the user AUtilisateur, as a console's session
  // holds it.
  IPtr<IDroitGestionServeur> DroitAdministratif(uint32_t AUtilisateur) {
    QuiDroits.push_back(std::make_unique<TQuiUTI>(
        Gestion, static_cast<int32_t>(Banc.Base->GetTable<TXiUtilisateur>()->GetIdent(AUtilisateur))));
    return Creer<TDroitGestionServeurAdministratifKX>(Gestion, QuiDroits.back().get());
  }
  uint32_t CreerServeur(String ANomSysteme, String ANomPublie = {}, TypeEtatServeur AEtat = ES_Arrete) {
    TypeServeurDonnees serveur = TBaseUtilisateursDeTest::ServeurDonnees(u"{" + ANomSysteme + u"}", ANomSysteme, AEtat);
    serveur.NomPublie = std::move(ANomPublie);
    return Serveurs().CreerArticle(serveur);
  }
  uint32_t Affecter(uint32_t AServeur, uint32_t AUtilisateur, uint32_t AGroupe) {
    TypeAffectationUtilisateur affectation = Affectations().NouveauContenu();
    affectation.NumeroServeurDonnees = AServeur;
    affectation.NumeroUtilisateur = AUtilisateur;
    affectation.NumeroGroupeUtilisateurs = AGroupe;
    return Affectations().CreerArticle(affectation);
  }
  // The (user, group) pairs of the server's assignments, in table order.
  std::vector<std::pair<uint32_t, uint32_t>> AffectationsDe(uint32_t AServeur) const {
    std::vector<std::pair<uint32_t, uint32_t>> paires;
    for (const uint32_t numero : Affectations().GetNumerosParServeurDonnees(AServeur)) {
      const TypeAffectationUtilisateur affectation = Affectations().GetArticle(numero);
      paires.emplace_back(affectation.NumeroUtilisateur, affectation.NumeroGroupeUtilisateurs);
    }
    return paires;
  }

  TBancUtilisateursDeTest Banc;
  IPtr<IGestionBaseUtilisateurs> Gestion = Creer<TGestionBaseUtilisateursDeTest>(Banc.Base);
  std::vector<std::unique_ptr<TQuiUTI>> QuiDroits;
  TJournalAppels Secondaires;
  IPtr<TAbonneEtatServeursDeTest> Abonne = Creer<TAbonneEtatServeursDeTest>();
  TJournalAppels& Annonces = Abonne->Appels;
  IPtr<TServiceServeurDonnees> Service;
  IPtr<TServiceServeurDonneesAsync> Async;
};

}  // namespace ql::test
