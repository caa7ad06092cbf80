// Test helper: a user base (on its database object, with its interlocutor's
// service registry) served by TServiceGroupeUtilisateurs under a session the
// test opens, the resynchronisation needs the base announces, and recording
// stand-ins of the sibling services the group service calls when it deletes
// a group: assignments, assignment templates and family relations. Each
// stand-in writes its calls into the bench's journal together with the
// transaction that was open (none: 0, else 1 for the first one seen, 2 for
// the next...), then deletes the records as the real service would; the one
// operation named in Echec ("Modeles.Supprimer") raises instead. The real
// assignment and template services may take the stand-ins' place; the
// family relations are the real service unless a test asks for the
// stand-in.
//
//   TBancGroupesDeTest banc(0);
//   banc.OuvrirSession(true);
//   const uint32_t groupe = banc.CreerGroupe(u"Profs");
//   const uint32_t affectation = banc.CreerMembre(groupe, u"Martin");
//   banc.Service->Supprimer(groupe);   // banc.Voisins.Journal: {"Affectations.Supprimer(<affectation>) T1"}
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/InstanciateurBaseUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/contrats/I_ServicesFamillesLieuxBU.h"
#include "controller/baseutilisateurs/contrats/I_ServicesGroupesAffectations.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/servicesuti/groupes/ServiceAffectationUtilisateur.h"
#include "controller/servicesuti/groupes/ServiceGroupeUtilisateurs.h"
#include "controller/servicesuti/groupes/ServiceModeleAffectationUtilisateur.h"
#include "controller/servicesuti/references/ServiceRelationFamilleBU.h"
#include "data/netbase/NetBase.h"
#include "framework/base/Exception.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"

namespace ql::test {

inline constexpr char16_t kEchecServiceVoisinDeTest[] = u"échec du service voisin";

// What the stand-ins share with their bench.
struct TEtatServicesVoisinsGroupes {
  TBaseXiUTI* Base = nullptr;
  std::vector<std::string> Journal;
  std::string Echec;
  std::map<const ITransactionBase*, int> Transactions;

  // "<service>.<operation>(<arguments>) T<n>"; raises when it is Echec.
  void Noter(const char* AService, const char* AOperation, const std::vector<std::string>& AArguments) {
    const std::string operation = std::string(AService) + "." + AOperation;
    std::string ligne = operation + "(";
    for (size_t i = 0; i < AArguments.size(); ++i) ligne += (i == 0 ? "" : ", ") + AArguments[i];
    const IPtr<ITransactionBase> transaction = Base->GetBaseTrans()->GetTransactionCourante();
    int rang = 0;
    if (transaction) rang = Transactions.emplace(transaction.Get(), static_cast<int>(Transactions.size()) + 1).first->second;
    Journal.push_back(ligne + ") T" + std::to_string(rang));
    if (operation == Echec) throw Exception(kEchecServiceVoisinDeTest);
  }
};

template <class I, class TEnregistreur>
class TServiceVoisinGroupesDeTest : public TImplemente<TServiceInvocable, I>, public TEnregistreur {
 public:
  TServiceVoisinGroupesDeTest(TListeProxiesServicesInvocables* AListe, TEtatServicesVoisinsGroupes* AEtat,
                              const char* ANom)
      : TImplemente<TServiceInvocable, I>(AListe), Etat(*AEtat), FNom(ANom) {}

 protected:
  void DeclarerProxies() override {
    this->DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<I>(), kTousTypesClients, false));
  }
  void Noter(const char* AOperation, std::vector<std::string> AArguments) override {
    Etat.Noter(FNom, AOperation, AArguments);
  }

  TEtatServicesVoisinsGroupes& Etat;

 private:
  const char* FNom;
};

class TServiceAffectationsGroupesDeTest
    : public TServiceVoisinGroupesDeTest<IServiceAffectationUtilisateur, TServiceAffectationUtilisateurEnregistreur> {
 public:
  TServiceAffectationsGroupesDeTest(TListeProxiesServicesInvocables* AListe, TEtatServicesVoisinsGroupes* AEtat)
      : TServiceVoisinGroupesDeTest(AListe, AEtat, "Affectations") {}
  void Supprimer(uint32_t ANumero) override {
    TServiceAffectationUtilisateurEnregistreur::Supprimer(ANumero);
    Etat.Base->GetTable<TXiAffectationUtilisateur>()->SupprimerArticle(ANumero);
  }
};

class TServiceModelesGroupesDeTest
    : public TServiceVoisinGroupesDeTest<IServiceModeleAffectationUtilisateur,
                                         TServiceModeleAffectationUtilisateurEnregistreur> {
 public:
  TServiceModelesGroupesDeTest(TListeProxiesServicesInvocables* AListe, TEtatServicesVoisinsGroupes* AEtat)
      : TServiceVoisinGroupesDeTest(AListe, AEtat, "Modeles") {}
  void Supprimer(uint32_t ANumero) override {
    TServiceModeleAffectationUtilisateurEnregistreur::Supprimer(ANumero);
    Etat.Base->GetTable<TXiModeleAffectationUtilisateur>()->SupprimerArticle(ANumero);
  }
};

class TServiceRelationsGroupesDeTest
    : public TServiceVoisinGroupesDeTest<IServiceRelationFamilleBU, TServiceRelationFamilleBUEnregistreur> {
 public:
  TServiceRelationsGroupesDeTest(TListeProxiesServicesInvocables* AListe, TEtatServicesVoisinsGroupes* AEtat)
      : TServiceVoisinGroupesDeTest(AListe, AEtat, "Relations") {}
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ANumeros,
                                                 TypeOptionOperationTableau AOption) override {
    static_cast<void>(TServiceRelationFamilleBUEnregistreur::SupprimerTableau(ANumeros, AOption));
    for (const uint32_t numero : ANumeros) Etat.Base->GetTable<TXiRelationFamilleBU>()->SupprimerArticle(numero);
    return nullptr;
  }
};

// The announcements the base makes, by name.
class TAbonneBesoinsGroupesDeTest : public TImplemente<TObjetInterfacable, INotifieurCSBesoinSynchroUTIBaseProduit>,
                                    public TNotifieurCSBesoinSynchroUTIBaseProduitEnregistreur {
 public:
  TAbonneBesoinsGroupesDeTest() : TImplemente(true) {}
  std::vector<std::string> Appels;

 protected:
  void Noter(const char* AOperation, std::vector<std::string>) override { Appels.emplace_back(AOperation); }
};

// The assignment and template services the bench registers: the recording
// stand-ins, the real services, or none.
enum class TVoisinsGroupesDeTest { Enregistreurs, Reels, Aucun };
// The family relation service the bench registers: the real one, or the
// recording stand-in (for a test that makes it fail).
enum class TRelationsGroupesDeTest { Reelles, Enregistreur };

struct TBancGroupesDeTest {
  // AOptions2: the base's option byte (bit 0: a single administration group).
  explicit TBancGroupesDeTest(uint8_t AOptions2, TVoisinsGroupesDeTest AVoisins = TVoisinsGroupesDeTest::Enregistreurs,
                              TRelationsGroupesDeTest ARelations = TRelationsGroupesDeTest::Reelles)
      : Instanciateur(Creer<TInstanciateurBaseUTIAccesseurDeTest>(Accesseur, AOptions2)) {
    TBaseXi* base = nullptr;
    Instanciateur->InstancierBase(0, base, NetBase);
    NetBase->SetOptions(kOptionNetBaseAnnonceBesoinsSynchro);
    Base = static_cast<TBaseXiUTI*>(base);
    Voisins.Base = Base;
    Invocateur()->AjouterAbonne(Abonne);
    Services = NetBase->GetInterlocuteur()->GetServices();
    Service = CreerService<TServiceGroupeUtilisateurs>(Services, Base, NetBase.Get());
    if (AVoisins == TVoisinsGroupesDeTest::Enregistreurs) {
      static_cast<void>(CreerService<TServiceAffectationsGroupesDeTest>(Services, &Voisins));
      static_cast<void>(CreerService<TServiceModelesGroupesDeTest>(Services, &Voisins));
    } else if (AVoisins == TVoisinsGroupesDeTest::Reels) {
      static_cast<void>(CreerService<TServiceAffectationUtilisateur>(Services, Base, NetBase.Get()));
      static_cast<void>(CreerService<TServiceModeleAffectationUtilisateur>(Services, Base, NetBase.Get()));
    }
    if (ARelations == TRelationsGroupesDeTest::Enregistreur)
      static_cast<void>(CreerService<TServiceRelationsGroupesDeTest>(Services, &Voisins));
    else
      static_cast<void>(CreerService<TServiceRelationFamilleBU>(Services, Base, NetBase.Get()));
    ServeurDonnees = Base->GetTable<TXiServeurDonnees>()->CreerArticle(
        TBaseUtilisateursDeTest::ServeurDonnees(u"SD", u"SD"));
    ModeleServeurDonnees = Base->GetTable<TXiModeleServeurDonnees>()->CreerArticle(TypeModeleServeurDonnees{0, u"M"});
  }
  ~TBancGroupesDeTest() {
    Invocateur()->RetirerAbonne(Abonne);
    Services->Vider();
    Accesseur->Session = nullptr;
  }

  IPtr<IInvocateurMultipleInterface> Invocateur() const {
    return Base->GetGestionnaireInvocateursMultiples()->GetInvocateur<INotifieurCSBesoinSynchroUTIBaseProduit>();
  }
  TXiGroupeUtilisateurs& Groupes() const { return *Base->GetTable<TXiGroupeUtilisateurs>(); }

  // A session holding the application's rights, and the right to edit users
  // when AAdministrationUtilisateurs.
  void OuvrirSession(bool AAdministrationUtilisateurs) {
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
    if (AAdministrationUtilisateurs)
      session->AjouterExtension(IDroitAdministrationUtilisateurs::IID, Creer<TDroitAdministrationUtilisateurs>());
    session->AjouterExtension(IDroitGestionServeur::IID, Creer<TDroitGestionServeurApplication>());
    session->AjouterExtension(IDroitGestionSecuriteUTI::IID, Creer<TDroitGestionSecuriteUTIApplication>());
    session->AjouterExtension(IDroitGestionNotifsApplicatives::IID,
                              Creer<TDroitGestionNotifsApplicativesApplication>());
    session->AjouterExtension(IDroitsImportExportBaseProduit::IID, Creer<TDroitsImportExportBaseProduitApplication>());
    Accesseur->Session = session;
  }

  // A group written straight into the table (the table's defaults).
  uint32_t CreerGroupe(String ANom, TypeGenreAutorisation AAutorisation = GA_Modif) {
    TypeGroupeUtilisateurs groupe;
    Groupes().PreparerNouvelArticle(&groupe);
    groupe.Nom = std::move(ANom);
    groupe.Autorisations = AAutorisation;
    return Groupes().CreerArticle(groupe);
  }
  // A new user assigned to the group on the bench's data server: the
  // assignment's number.
  uint32_t CreerMembre(uint32_t AGroupe, String ANom, TypeFonctionsUtilisateur AFonctions = {}) {
    const uint32_t utilisateur =
        Base->GetTable<TXiUtilisateur>()->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(ANom, AFonctions));
    return Base->GetTable<TXiAffectationUtilisateur>()->CreerArticle(
        TypeAffectationUtilisateur{0, ServeurDonnees, AGroupe, utilisateur, false});
  }
  std::vector<std::string> Annonces() const { return Abonne->Appels; }

  IPtr<TAccesseurSessionDeTest> Accesseur = Creer<TAccesseurSessionDeTest>();
  IPtr<TInstanciateurBaseUTIAccesseurDeTest> Instanciateur;
  IPtr<TNetBase> NetBase;
  TBaseXiUTI* Base = nullptr;
  IPtr<TAbonneBesoinsGroupesDeTest> Abonne = Creer<TAbonneBesoinsGroupesDeTest>();
  TEtatServicesVoisinsGroupes Voisins;
  TListeProxiesServicesInvocables* Services = nullptr;
  IPtr<TServiceGroupeUtilisateurs> Service;
  uint32_t ServeurDonnees = 0;
  uint32_t ModeleServeurDonnees = 0;
};

}  // namespace ql::test
