// A data server loaded by a server process, as the product's server
// processes do it: this process serves the user base (its services, the
// launch watcher, sessions filled by the controller's makers) on its TCP end
// on 127.0.0.1; each child process connects as a data-server process of the
// server's administrator, under a session opened here for its interlocutor,
// and loads the server through the loading service when told to. The
// record, the subscribers of the base's notifications and the watcher are
// watched from here, down to the child's death.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BaseUTIClesFixes.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/I_NotifieurCSModificationDonneesRAMUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/serveurs/I_NotifieurCSChangementEtatServeursUTI.h"
#include "controller/baseutilisateurs/serveurs/I_ServiceLicenceServeur.h"
#include "controller/journaux/I_JournalException.h"
#include "controller/logins/InstanciateurQuiAdministratif.h"
#include "controller/servicesuti/serveurs/SurveillanceLancementServeursUTI.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/systeme/LigneDeCommande.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/LignesRoleEnfant.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/baseutilisateurs/serveurs/ServicesServeursDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"
#include "tests/controller/servicesuti/InstanciateurBaseUTIServieDeTest.h"

namespace ql::test_LancementServeursDeuxProcessus {
namespace {

const String kGuidServeur = u"{5E7A0C41-9B2D-4F63-8A1E-2C4B6D8F0A13}";
const String kPoste = u"POSTE-PLANNING";
const String kAdresseLocale = u"192.0.2.10";

// The calling process, as a data-server process: the image of the serving
// interlocutor, a copy of the base for the calls' context, and the session
// the server opened for it. Its lines: "id <its interlocutor>", then one
// answer per order read on its input ("ok" or "erreur <message>"); it
// reads its session first, then "charger" loads the server AArguments
// names, "fin" ends it.
TEST(LancementServeursDeuxProcessusRole, DISABLED_RoleServeurDonnees) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  String adresseTexte, idServeurTexte;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Adresse", adresseTexte));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Serveur", idServeurTexte));
  const std::string adresse = StringVersUtf8(adresseTexte);
  const TGUID idServeur = TGUID::DepuisTexte(idServeurTexte);
  {
    test::TAppelantBaseUTIDeTest appelant(adresse, idServeur);
    ASSERT_TRUE(appelant.Connecte);
    test::SignalerAuParent("id " + StringVersUtf8(appelant.Extremite.Interlocuteur->GetIdentifiant().EnTexte()));
    std::string ligne;
    ASSERT_TRUE(std::getline(std::cin, ligne));
    appelant.OuvrirSessions({TGUID::DepuisTexte(Utf8VersString(ligne))});
    IPtr<IServiceLicenceServeur> licence = appelant.Service<IServiceLicenceServeur>();
    ASSERT_TRUE(licence);
    while (std::getline(std::cin, ligne) && ligne != "fin") {
      ASSERT_EQ(ligne, "charger");
      try {
        licence->ChargerServeurDonnees(kGuidServeur, kPoste, {kAdresseLocale});
        test::SignalerAuParent("ok");
      } catch (const Exception& e) {
        test::SignalerAuParent("erreur " + StringVersUtf8(e.Message()));
      }
    }
  }
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

class TJournalExceptionLancement : public TImplemente<TObjetInterfacable, IJournalException> {
 public:
  TJournalExceptionLancement() : TImplemente(true) {}
  void JournaliserException(const std::exception& AException, StringView AOrigine) override {
    Entrees.push_back(std::string(AException.what()) + " @ " + StringVersUtf8(String(AOrigine)));
  }
  void JournaliserMessage(StringView, StringView) override {}
  std::vector<std::string> Entrees;
};

// The serving side: the base served on this process's TCP end with its
// services and its launch watcher, a stopped data server, a user who
// administers it (a profile of administrators there), and sessions made and
// filled as the controller's.
class LancementServeursDeuxProcessus : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    const auto instanciateur = Creer<test::TInstanciateurBaseUTIServieDeTest>(Sessions, Serveur.Interlocuteur);
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    instanciateur->InstancierBase(0, base, netBase);
    Base = IPtr<TNetBaseUTI>(static_cast<TNetBaseUTI*>(netBase.Get()));
    Fichier.Creer(*Base);
    TBaseXiUTI& baseUTI = *Base->GetBaseUTI();
    Surveillance = TSurveillanceLancementServeursUTI::Creer(baseUTI, Journal);
    const IPtr<IGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateursDeTest>(&baseUTI);
    Sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdministratif>(gestion));
    Sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdministratifBaseUTIKX>(gestion));
    {
      const IPtr<ITransactionBase> transaction = Base->DemarrerTransaction(false);
      Numero = baseUTI.GetTable<TXiServeurDonnees>()->CreerArticle(
          TBaseUtilisateursDeTest::ServeurDonnees(kGuidServeur, u"planning"));
      TXiGroupeUtilisateurs& groupes = *baseUTI.GetTable<TXiGroupeUtilisateurs>();
      TypeGroupeUtilisateurs groupe;
      groupes.PreparerNouvelArticle(&groupe);
      groupe.Nom = u"Administrateurs du planning";
      groupe.Autorisations = GA_Admin;
      const uint32_t numeroGroupe = groupes.CreerArticle(groupe);
      TXiUtilisateur& utilisateurs = *baseUTI.GetTable<TXiUtilisateur>();
      const uint32_t utilisateur =
          utilisateurs.CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"admin", {FU_UtilisateurBase}));
      IdentAdministrateur = utilisateurs.GetArticle(utilisateur).Ident;
      baseUTI.GetTable<TXiAffectationUtilisateur>()->CreerArticle(
          TypeAffectationUtilisateur{0, Numero, numeroGroupe, utilisateur, false});
      transaction->Commit();
    }
    baseUTI.GetGestionnaireInvocateursMultiples()->GetInvocateur<INotifieurCSModificationDonneesRAMUTI>()->AjouterAbonne(
        IPtr<IInterface>(static_cast<INotifieurCSModificationDonneesRAMUTI*>(Abonne.Get())));
    baseUTI.GetGestionnaireInvocateursMultiples()->GetInvocateur<INotifieurCSChangementEtatServeursUTI>()->AjouterAbonne(
        IPtr<IInterface>(static_cast<INotifieurCSChangementEtatServeursUTI*>(Abonne.Get())));
    Serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(Sessions, true));
    Serveur.Interlocuteur->ActiverConnecteur(true);
  }
  void TearDown() override {
    if (Base) {
      TGestionnaireInvocateursMultiplesCS& invocateurs = *Base->GetBaseUTI()->GetGestionnaireInvocateursMultiples();
      invocateurs.GetInvocateur<INotifieurCSModificationDonneesRAMUTI>()->RetirerAbonne(
          IPtr<IInterface>(static_cast<INotifieurCSModificationDonneesRAMUTI*>(Abonne.Get())));
      invocateurs.GetInvocateur<INotifieurCSChangementEtatServeursUTI>()->RetirerAbonne(
          IPtr<IInterface>(static_cast<INotifieurCSChangementEtatServeursUTI*>(Abonne.Get())));
      Base = nullptr;
    }
    Serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    Serveur.Arreter();
    Sessions->FermerToutesSessions();
    Sessions->Vider();
    TServicesApplication::Finaliser();
  }

  // Runs this process's loop until APret holds (60 s at most).
  bool Pomper(const std::function<bool()>& APret) { return Serveur.Pomper(APret, 60); }
  // A child data-server process, connected, under a session of the
  // administrator opened here for its interlocutor, whose identifier goes
  // into AId.
  std::unique_ptr<test::TLignesRoleEnfant> LancerProcessus(TGUID& AId) {
    auto enfant = std::make_unique<test::TLignesRoleEnfant>(test::LancerRoleEnfant(
        "LancementServeursDeuxProcessusRole.DISABLED_RoleServeurDonnees",
        {"-Adresse", platform::AdresseEnTexte(Point->AdresseEcoute()), "-Serveur",
         StringVersUtf8(Serveur.Interlocuteur->GetIdentifiant().EnTexte())}));
    const std::optional<std::string> id = Ligne(*enfant);
    if (!id || id->rfind("id ", 0) != 0) {
      ADD_FAILURE() << "no identifier from the child";
      return enfant;
    }
    AId = TGUID::DepuisTexte(Utf8VersString(id->substr(3)));
    const IPtr<ISessionUtilisateur> session =
        test::SessionClientDeTest(*Sessions, IdentAdministrateur, KAP_ServeurDonnees, AId);
    EXPECT_TRUE(enfant->Ecrire(StringVersUtf8(session->GetIdSession().EnTexte())));
    return enfant;
  }
  std::optional<std::string> Ligne(test::TLignesRoleEnfant& AEnfant) {
    return AEnfant.Ligne([this](const std::function<bool()>& APret) { return Pomper(APret); });
  }
  std::optional<std::string> Charger(test::TLignesRoleEnfant& AEnfant) {
    EXPECT_TRUE(AEnfant.Ecrire("charger"));
    return Ligne(AEnfant);
  }
  TypeServeurDonnees Serveur_() const { return Base->GetBaseUTI()->GetTable<TXiServeurDonnees>()->GetArticle(Numero); }
  static std::vector<uint8_t> Octets(const TGUID& AId) {
    const auto octets = AId.EnOctets();
    return {octets.begin(), octets.end()};
  }

  const IPtr<TPointDAttacheServeurSockets> Point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest Serveur{Point, kRolesInterlocuteurBaseUTI};
  test::TTypeClientCanauxDeTest TypeClient{Serveur, kTypeClientControleur};
  const IPtr<TGestionSessionsUtilisateurs> Sessions = test::CreerGestionSessionsDistantesDeTest();
  const IPtr<TJournalExceptionLancement> Journal = Creer<TJournalExceptionLancement>();
  const IPtr<test::TAbonneEtatServeursDeTest> Abonne = Creer<test::TAbonneEtatServeursDeTest>();
  tests::TFichierProfilsDeTest Fichier;
  IPtr<TNetBaseUTI> Base;
  TSurveillanceLancementServeursUTI* Surveillance = nullptr;
  uint32_t Numero = 0;
  uint32_t IdentAdministrateur = 0;
};

// Loaded by a process, the server is launched by its interlocutor, with its
// station and addresses, and the subscribers are told; loading it again from
// there tells nothing; another process is refused; the first process's
// death stops it and tells the subscribers, with no session of that
// process.
TEST_F(LancementServeursDeuxProcessus, AServerLoadedByAProcessIsStoppedWhenThatProcessDies) {
  TGUID idA{};
  const std::unique_ptr<test::TLignesRoleEnfant> a = LancerProcessus(idA);
  ASSERT_NE(idA, TGUID{});
  EXPECT_EQ(Charger(*a), "ok");
  TypeServeurDonnees serveur = Serveur_();
  EXPECT_EQ(serveur.Etat, ES_Lance);
  EXPECT_EQ(serveur.UtilisePar, idA);
  EXPECT_EQ(serveur.ParametresPublication.AdressesIPLocale, std::vector<String>{kAdresseLocale});
  EXPECT_EQ(serveur.ParametresPublication.NomMachineLocal, kPoste);
  const test::TJournalAppels lancement = {test::Appel("SurModificationEtatServeurDonnees", Numero, ES_Lance, Octets(idA)),
                                          "SurChangementEtatServeursUTI()"};
  EXPECT_EQ(Abonne->Appels, lancement);

  EXPECT_EQ(Charger(*a), "ok");
  EXPECT_EQ(Abonne->Appels, lancement);

  TGUID idB{};
  const std::unique_ptr<test::TLignesRoleEnfant> b = LancerProcessus(idB);
  EXPECT_EQ(Charger(*b), "erreur Ce planning est déjà utilisé");
  EXPECT_TRUE(b->Ecrire("fin"));
  EXPECT_EQ(Ligne(*b), "fin");
  EXPECT_EQ(b->Attendre(), 0);
  // B's going stopped nothing: it held nothing.
  EXPECT_EQ(Serveur_().UtilisePar, idA);

  a->Tuer();
  EXPECT_TRUE(Pomper([&] { return Serveur_().Etat == ES_Arrete; }));
  serveur = Serveur_();
  EXPECT_EQ(serveur.UtilisePar, TGUID{});
  test::TJournalAppels attendu = lancement;
  attendu.push_back(test::Appel("SurModificationEtatServeurDonnees", Numero, ES_Arrete, Octets(TGUID{})));
  attendu.push_back("SurChangementEtatServeursUTI()");
  EXPECT_EQ(Abonne->Appels, attendu);
  EXPECT_TRUE(Journal->Entrees.empty());
}

}  // namespace
}  // namespace ql::test_LancementServeursDeuxProcessus
