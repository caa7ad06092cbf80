// Test helper of the user service: a real user base on its database object
// (whose interlocutor's registry holds the services, so that the user
// service finds its siblings), announcing its resynchronisation needs to a
// recording subscriber; the user service and the real identifier-source,
// assignment and security-policy services created on it; a session the test
// opens with the rights it chooses, among them an account-security right
// whose answers the test sets and which writes down each question.
//
//   TBancUtilisateursDeTest banc;
//   banc.OuvrirSession();                          // the application's rights
//   const uint32_t dupont = banc.CreerUtilisateur(u"Dupont", {FU_UtilisateurBase});
//   banc.Service->ModifierNom(dupont, u"Durand");  // banc.Abonne->Appels: {"SurBesoinSynchroUtilisateurs"}
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/InstanciateurBaseUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/servicesuti/groupes/ServiceAffectationUtilisateur.h"
#include "controller/servicesuti/groupes/ServiceModeleAffectationUtilisateur.h"
#include "controller/servicesuti/securite/ServicePolitiqueSecurite.h"
#include "controller/servicesuti/utilisateurs/ServiceIdSourceIdentifiant.h"
#include "controller/servicesuti/utilisateurs/ServiceUtilisateur.h"
#include "data/netbase/NetBase.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/sessions/DroitsApi.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/servicesuti/groupes/ServicesGroupesDeTest.h"

namespace ql::test {

// An account-security right answering what the test sets: each question is
// refused for the users in its set, granted otherwise; written down with its
// arguments ("PeutAffecterMotDePasse 3 1").
class TDroitGestionSecuriteUTIDeTest : public TImplemente<TDroit, IDroitGestionSecuriteUTI> {
  QL_CLASSE(TDroitGestionSecuriteUTIDeTest, TDroit)

 public:
  bool PeutGererSecuriteCompte(uint32_t ANumeroUtilisateur) override {
    return Noter("PeutGererSecuriteCompte", ANumeroUtilisateur);
  }
  bool PeutReinitialiserSecurite() override {
    Questions.emplace_back("PeutReinitialiserSecurite");
    return Reinitialiser;
  }
  bool PeutModifierIdentification(uint32_t ANumeroUtilisateur) override {
    return Noter("PeutModifierIdentification", ANumeroUtilisateur);
  }
  bool PeutAffecterMotDePasse(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonnees) override {
    return Noter("PeutAffecterMotDePasse", ANumeroUtilisateur, ANumeroServeurDonnees);
  }
  bool PeutForcerChangementMotDePasse(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonnees) override {
    return Noter("PeutForcerChangementMotDePasse", ANumeroUtilisateur, ANumeroServeurDonnees);
  }
  bool PeutGererPolitiqueSecurite() override {
    Questions.emplace_back("PeutGererPolitiqueSecurite");
    return true;
  }

  // The users each question is refused for.
  std::set<uint32_t> Refuses;
  bool Reinitialiser = true;
  std::vector<std::string> Questions;

 private:
  bool Noter(const char* AQuestion, uint32_t ANumeroUtilisateur) {
    Questions.push_back(std::string(AQuestion) + " " + std::to_string(ANumeroUtilisateur));
    return !Refuses.contains(ANumeroUtilisateur);
  }
  bool Noter(const char* AQuestion, uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonnees) {
    Questions.push_back(std::string(AQuestion) + " " + std::to_string(ANumeroUtilisateur) + " " +
                        std::to_string(ANumeroServeurDonnees));
    return !Refuses.contains(ANumeroUtilisateur);
  }
};

// The rights a bench session holds.
struct TDroitsSessionUtilisateursDeTest {
  bool AdministrationUtilisateurs = true;
  // Nil: the application's account-security right.
  IPtr<IDroitGestionSecuriteUTI> GestionSecurite;
  bool GestionServeur = true;
};

class TBancUtilisateursDeTest {
 public:
  // AOptions2: the user base's second options byte (bit 0: a single
  // administration group, bit 1: GA_Admin groups take only potential
  // administrators).
  explicit TBancUtilisateursDeTest(uint8_t AOptions2 = 0)
      : Instanciateur(Creer<TInstanciateurBaseUTIAccesseurDeTest>(Accesseur, AOptions2)) {
    TBaseXi* base = nullptr;
    Instanciateur->InstancierBase(0, base, NetBase);
    NetBase->SetOptions(kOptionNetBaseAnnonceBesoinsSynchro);
    Base = static_cast<TBaseXiUTI*>(base);
    Invocateur()->AjouterAbonne(Abonne);
    Services = NetBase->GetInterlocuteur()->GetServices();
    Service = CreerService<TServiceUtilisateur>(Services, Base, NetBase.Get());
    static_cast<void>(CreerService<TServiceIdSourceIdentifiant>(Services, Base, NetBase.Get()));
    static_cast<void>(CreerService<TServiceAffectationUtilisateur>(Services, Base, NetBase.Get()));
    static_cast<void>(CreerService<TServiceModeleAffectationUtilisateur>(Services, Base, NetBase.Get()));
    static_cast<void>(CreerService<TServicePolitiqueSecurite>(Services, Base, NetBase.Get()));
  }
  ~TBancUtilisateursDeTest() {
    Invocateur()->RetirerAbonne(Abonne);
    Services->Vider();
    Accesseur->Session = nullptr;
  }
  TBancUtilisateursDeTest(const TBancUtilisateursDeTest&) = delete;
  TBancUtilisateursDeTest& operator=(const TBancUtilisateursDeTest&) = delete;

  IPtr<IInvocateurMultipleInterface> Invocateur() const {
    return Base->GetGestionnaireInvocateursMultiples()->GetInvocateur<INotifieurCSBesoinSynchroUTIBaseProduit>();
  }
  TXiUtilisateur& Utilisateurs() const { return *Base->GetTable<TXiUtilisateur>(); }
  TypeUtilisateur Utilisateur(uint32_t ANumero) const { return Utilisateurs().GetArticle(ANumero); }

  // A session holding ADroits; its who-object, when given, stands for the
  // caller (owned by the session).
  IPtr<TSessionUtilisateur> OuvrirSession(const TDroitsSessionUtilisateursDeTest& ADroits = {}) {
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
    if (ADroits.AdministrationUtilisateurs)
      session->AjouterExtension(IDroitAdministrationUtilisateurs::IID, Creer<TDroitAdministrationUtilisateurs>());
    session->AjouterExtension(IDroitGestionSecuriteUTI::IID, ADroits.GestionSecurite
                                                                  ? ADroits.GestionSecurite
                                                                  : Creer<TDroitGestionSecuriteUTIApplication>());
    if (ADroits.GestionServeur)
      session->AjouterExtension(IDroitGestionServeur::IID, Creer<TDroitGestionServeurApplication>());
    Accesseur->Session = session;
    return session;
  }

  // A user written straight into the table: name and login ANom, those
  // functions, no password.
  uint32_t CreerUtilisateur(String ANom, TypeFonctionsUtilisateur AFonctions = {FU_UtilisateurBase}) {
    return Utilisateurs().CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ANom), AFonctions));
  }
  uint32_t CreerGroupe(String ANom, TypeGenreAutorisation AAutorisation) {
    TXiGroupeUtilisateurs& groupes = *Base->GetTable<TXiGroupeUtilisateurs>();
    TypeGroupeUtilisateurs groupe;
    groupes.PreparerNouvelArticle(&groupe);
    groupe.Nom = std::move(ANom);
    groupe.Autorisations = AAutorisation;
    return groupes.CreerArticle(groupe);
  }
  uint32_t CreerServeurDonnees(String AGUID) {
    return Base->GetTable<TXiServeurDonnees>()->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(AGUID, AGUID));
  }

  IPtr<TAccesseurSessionDeTest> Accesseur = Creer<TAccesseurSessionDeTest>();
  IPtr<TInstanciateurBaseUTIAccesseurDeTest> Instanciateur;
  IPtr<TNetBase> NetBase;
  TBaseXiUTI* Base = nullptr;
  IPtr<TAbonneBesoinsGroupesDeTest> Abonne = Creer<TAbonneBesoinsGroupesDeTest>();
  TListeProxiesServicesInvocables* Services = nullptr;
  IPtr<TServiceUtilisateur> Service;
};

}  // namespace ql::test
