// Test helper of the sender services: a real user base whose interlocutor's
// registry holds the four sender services (so that each finds its siblings
// through the base), a stand-in service of the data servers' users that
// writes the user it is asked for into its table and notes the call, a
// session with or without IDroitBEE, and readers of the stored accounts with
// their address and key deciphered.
//
//   TBancExpediteursDeTest banc;
//   banc.Ajouter(banc.Dupont, u"A@B.fr", u"k");   // AjouterAsync on the bench's data server
//   banc.Comptes()                                // {{1, "", "a@b.fr", "k", false}}
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/InstanciateurBaseUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/servicesuti/expediteurs/ServiceCompteExpediteur.h"
#include "controller/servicesuti/expediteurs/ServiceInformationsExpediteur.h"
#include "data/netbase/NetBase.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test {

// The base's service of the data servers' users as far as the sender
// services use it: Creer writes the user into its table, each call noted
// ("Creer Agent Martin 2").
class TUtilisateursServeursDonneesExpediteursDeTest
    : public TImplemente<TServiceInvocable, IServiceUtilisateurServeurDonnees> {
  QL_CLASSE(TUtilisateursServeursDonneesExpediteursDeTest, TServiceInvocable)

 public:
  TUtilisateursServeursDonneesExpediteursDeTest(TListeProxiesServicesInvocables* AListe, TBaseXiUTI* ABase)
      : TImplemente(AListe), FBase(ABase) {}

  void Creer(const TGUID& AIdentifiant, const String& ANom, uint32_t ANumeroServeurDonnees,
             uint32_t& ANumeroCree) override {
    Appels.push_back("Creer " + StringVersUtf8(ANom) + " " + std::to_string(ANumeroServeurDonnees));
    TypeUtilisateurServeurDonnees utilisateur;
    utilisateur.Identifiant = AIdentifiant;
    utilisateur.Nom = ANom;
    utilisateur.NumeroServeurDonnees = ANumeroServeurDonnees;
    ANumeroCree = FBase->GetTable<TXiUtilisateurServeurDonnees>()->CreerArticle(utilisateur);
  }
  void Supprimer(uint32_t ANumero) override { Appels.push_back("Supprimer " + std::to_string(ANumero)); }

  std::vector<std::string> Appels;

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceUtilisateurServeurDonnees>(), kTousTypesClients, false));
  }

 private:
  TBaseXiUTI* FBase;
};

// An account as a test reads it: number, name, address and key in clear,
// shared.
using TypeCompteClairDeTest = std::tuple<uint32_t, String, String, String, bool>;

class TBancExpediteursDeTest {
 public:
  TBancExpediteursDeTest() {
    TBaseXi* base = nullptr;
    Instanciateur->InstancierBase(0, base, NetBase);
    Base = static_cast<TBaseXiUTI*>(base);
    Services = NetBase->GetInterlocuteur()->GetServices();
    ServiceComptes = CreerService<TServiceCompteExpediteur>(Services, Base, NetBase.Get());
    ServiceComptesAsync = CreerService<TServiceCompteExpediteurAsync>(Services, Base, NetBase.Get());
    ServiceInformations = CreerService<TServiceInformationsExpediteur>(Services, Base, NetBase.Get());
    ServiceInformationsAsync = CreerService<TServiceInformationsExpediteurAsync>(Services, Base, NetBase.Get());
    UtilisateursServeurs = CreerService<TUtilisateursServeursDonneesExpediteursDeTest>(Services, Base);
    Dupont = Base->GetTable<TXiUtilisateur>()->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"Dupont"));
    Martin = Base->GetTable<TXiUtilisateur>()->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"Martin"));
    Serveur = Base->GetTable<TXiServeurDonnees>()->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(u"S1", u"S1"));
    OuvrirSession(true);
  }
  ~TBancExpediteursDeTest() {
    Services->Vider();
    Accesseur->Session = nullptr;
  }
  TBancExpediteursDeTest(const TBancExpediteursDeTest&) = delete;
  TBancExpediteursDeTest& operator=(const TBancExpediteursDeTest&) = delete;

  // A session with the application's rights on users and servers, and
  // IDroitBEE when ABEE.
  void OuvrirSession(bool ABEE) {
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
    session->AjouterExtension(IDroitAdministrationUtilisateurs::IID, Creer<TDroitAdministrationUtilisateurs>());
    session->AjouterExtension(IDroitGestionServeur::IID, Creer<TDroitGestionServeurApplication>());
    if (ABEE) session->AjouterExtension(IDroitBEE::IID, Creer<TDroitBEE>());
    Accesseur->Session = session;
  }

  TXiCompteExpediteur& TableComptes() const { return *Base->GetTable<TXiCompteExpediteur>(); }
  TXiInformationsExpediteur& TableInformations() const { return *Base->GetTable<TXiInformationsExpediteur>(); }

  // Every account by number, deciphered.
  std::vector<TypeCompteClairDeTest> Comptes() const {
    std::vector<TypeCompteClairDeTest> comptes;
    for (const uint32_t numero : TableComptes().GetNumerosArticles()) {
      const TypeCompteExpediteur compte = TableComptes().GetArticle(numero);
      comptes.emplace_back(numero, compte.Nom.EstDefinie() ? compte.Nom.GetValeur() : String(u"<non défini>"),
                           TableComptes().DechiffrerChaine(compte.Adresse),
                           TableComptes().DechiffrerChaine(compte.CleRecuperation), compte.EstPartage);
    }
    return comptes;
  }
  // Every information by number: (number, account, user, kind, data server).
  std::vector<std::tuple<uint32_t, uint32_t, uint32_t, TypeGenreUtilisateur, uint32_t>> Informations() const {
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t, TypeGenreUtilisateur, uint32_t>> informations;
    for (const uint32_t numero : TableInformations().GetNumerosArticles()) {
      const TypeInformationsExpediteur article = TableInformations().GetArticle(numero);
      informations.emplace_back(numero, article.NumeroCompteExpediteur, article.NumeroUtilisateur,
                                article.GenreUtilisateur, article.NumeroServeurDonnees);
    }
    return informations;
  }

  void Ajouter(uint32_t AUtilisateur, StringView AAdresse, StringView ACle, bool AEstPartagee = false) {
    ServiceInformationsAsync->AjouterAsync(AUtilisateur, TypeLoginOffusque(AAdresse), TypeMotDePasseOffusque(ACle), AEstPartagee,
                        Serveur);
  }

  IPtr<TAccesseurSessionDeTest> Accesseur = Creer<TAccesseurSessionDeTest>();
  IPtr<TInstanciateurBaseUTIAccesseurDeTest> Instanciateur = Creer<TInstanciateurBaseUTIAccesseurDeTest>(Accesseur);
  IPtr<TNetBase> NetBase;
  TBaseXiUTI* Base = nullptr;
  TListeProxiesServicesInvocables* Services = nullptr;
  IPtr<TServiceCompteExpediteur> ServiceComptes;
  IPtr<TServiceCompteExpediteurAsync> ServiceComptesAsync;
  IPtr<TServiceInformationsExpediteur> ServiceInformations;
  IPtr<TServiceInformationsExpediteurAsync> ServiceInformationsAsync;
  IPtr<TUtilisateursServeursDonneesExpediteursDeTest> UtilisateursServeurs;
  uint32_t Dupont = 0;
  uint32_t Martin = 0;
  uint32_t Serveur = 0;
};

}  // namespace ql::test
