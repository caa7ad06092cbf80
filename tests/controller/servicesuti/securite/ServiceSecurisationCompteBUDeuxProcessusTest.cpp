// The account-securing service served by another process over TCP on
// 127.0.0.1 and called as a client application calls it: the serving
// process holds a user base on a real file, its session manager holding the
// controller's maker and filler of the base's users, the user service and
// the account-securing service whose callbacks travel with the base's
// commands; the calling process holds its own copy of the base, following
// those commands, and lends its own callback objects. A callback hears of
// success only once the copy holds the change, of a refusal with its
// message; the call itself raises only for a session without the right.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/logins/InstanciateurQuiAdministratif.h"
#include "controller/servicesuti/securite/ServiceSecurisationCompteBU.h"
#include "controller/servicesuti/utilisateurs/ServiceUtilisateur.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/transactions/InvocateursCommandesNotifications.h"
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"
#include "framework/boucle/ServicesApplication.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::test_ServiceSecurisationCompteBUDeuxProcessus {
namespace {

// The users of both bases, by Ident: Dupont secures his account, Martin's
// session lacks the security right.
constexpr uint32_t kIdentDupont = 1;
constexpr uint32_t kIdentMartin = 2;

void CreerUtilisateursSecurisation(test::TBaseUTISurFichierDeTest& ABase) {
  static_cast<void>(ABase.CreerUtilisateur(kIdentDupont, TBaseUtilisateursDeTest::UtilisateurNomme(u"Dupont")));
  static_cast<void>(ABase.CreerUtilisateur(kIdentMartin, TBaseUtilisateursDeTest::UtilisateurNomme(u"Martin")));
}

// "<mode ordinal> <typed labels of Dupont's devices>" in ABase.
std::string EtatDupont(const test::TBaseUTISurFichierDeTest& ABase) {
  const uint32_t dupont = ABase.Numero(kIdentDupont);
  std::string etat =
      std::to_string(static_cast<int>(ABase.Utilisateurs->GetArticle(dupont).GestionDoubleAuthentification.Mode));
  const TXiSourceConnexionConnue& sources = *ABase.Base->GetBaseUTI()->GetTable<TXiSourceConnexionConnue>();
  for (const uint32_t source : sources.GetNumerosParUtilisateur(dupont))
    etat += " " + StringVersUtf8(sources.DechiffrerChaine(sources.GetArticle(source).LibelleSaisi));
  return etat;
}

// The serving process: its user base with a password policy of 8
// characters, the sessions of Dupont and Martin (from which the security
// right is taken away), the user service and the account-securing service.
// It tells its address, its interlocutor's identifier and both sessions,
// and once its client has come and gone, Dupont's state.
TEST(ServiceSecurisationCompteBUDeuxProcessusRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest serveur(point, kRolesInterlocuteurBaseUTI);
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypeClientControleur};
  const IPtr<TGestionSessionsUtilisateurs> sessions = test::CreerGestionSessionsDistantesDeTest();
  {
    test::TBaseUTISurFichierDeTest base(sessions, serveur.Interlocuteur);
    CreerUtilisateursSecurisation(base);
    base.CreerPolitiqueAdministrative(8);
    const IPtr<IGestionBaseUtilisateurs> gestionBase = Creer<TGestionBaseUtilisateursDeTest>(base.Base->GetBaseUTI());
    sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdministratif>(gestionBase));
    sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdministratifBaseUTIKX>(gestionBase));
    const IPtr<ISessionUtilisateur> dupont = test::SessionClientDeTest(*sessions, kIdentDupont);
    const IPtr<ISessionUtilisateur> martin = test::SessionClientDeTest(*sessions, kIdentMartin);
    ASSERT_TRUE(dupont->GetExtensions().Connait(IDroitGestionSecuriteUTI::IID));
    martin->GetExtensions().SupprimerExtension(IDroitGestionSecuriteUTI::IID);
    serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(sessions, true));
    TNetBaseUTI& netBase = *base.Base;
    base.DiffuserCommandesEtNotifications();
    TListeProxiesServicesInvocables* services = serveur.Interlocuteur->GetServices();
    static_cast<void>(CreerService<test::TServiceCiblesBaseUTIDeTest>(services, netBase));
    static_cast<void>(CreerService<TServiceUtilisateur>(services, netBase.GetBaseUTI(), &netBase));
    static_cast<void>(CreerService<TServiceSecurisationCompteBU>(
        services, netBase.GetBaseUTI(), &netBase,
        Creer<TFabriqueInvocateursCommandesNotificationsCallbacks>(netBase, kTypeClientControleur), nullptr));
    const auto filtre = netBase.CreerFiltreCiblesCommandes();
    serveur.Interlocuteur->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(filtre));
    serveur.Interlocuteur->ActiverConnecteur(true);
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(dupont->GetIdSession().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(martin->GetIdSession().EnTexte()));
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 60));
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 120));
    test::SignalerAuParent("etat " + EtatDupont(base));
    serveur.Interlocuteur->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(filtre));
    serveur.Interlocuteur->GetServices()->Vider();
    serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    serveur.Arreter();
    sessions->FermerToutesSessions();
  }
  sessions->Vider();
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// What a lent callback heard, with Dupont's state in the caller's copy
// when it heard of success, and whether the connection let it go.
struct TSuiviRappel {
  std::vector<std::string> Appels;
  std::string EtatAuSucces;
  bool Libere = false;
};

class TRappelClient : public TImplemente<TObjetInterfacable, ICallbackStatutOperation> {
 public:
  TRappelClient(std::shared_ptr<TSuiviRappel> ASuivi, const test::TBaseUTISurFichierDeTest& ACopie)
      : TImplemente(true), FSuivi(std::move(ASuivi)), FCopie(ACopie) {}
  ~TRappelClient() override { FSuivi->Libere = true; }
  void SignalerSucces() override {
    FSuivi->Appels.emplace_back("SignalerSucces");
    FSuivi->EtatAuSucces = EtatDupont(FCopie);
  }
  void SignalerEchec(const String& AMessage) override {
    FSuivi->Appels.push_back("SignalerEchec " + StringVersUtf8(AMessage));
  }
  void SignalerEchecCode(int32_t ACode, const String& AMessage) override {
    FSuivi->Appels.push_back("SignalerEchecCode " + std::to_string(ACode) + " " + StringVersUtf8(AMessage));
  }

 private:
  std::shared_ptr<TSuiviRappel> FSuivi;
  const test::TBaseUTISurFichierDeTest& FCopie;
};

// Dupont chooses notifications only and names his browser "Bureau".
TypeInfosSecurisationCompte ChoixDupont() {
  TypeInfosSecurisationCompte infos = TypeInfosSecurisationCompte::Create(TypeMotDePasseOffusque(u"id-navigateur"));
  infos.AjouterAction(AIHMSC_ChoixStrategie);
  infos.AjouterAction(AIHMSC_SaisieSourcePourNotifSeulement);
  infos.AffecterStrategieChoisie(MGDA_NotificationSeulement);
  infos.FGenreSourceConnexion = GSC_Navigateur;
  infos.FLibelleSysteme = TypeMotDePasseOffusque(u"Firefox");
  infos.FLibelleSaisi = TypeMotDePasseOffusque(u"Bureau");
  return infos;
}

TEST(ServiceSecurisationCompteBUDeuxProcessus, TheCallerHearsThroughItsCallbackOnceItsCopyHoldsTheChange) {
  TServicesApplication::Finaliser();
  const auto serveur = test::LancerRoleEnfant("ServiceSecurisationCompteBUDeuxProcessusRole.DISABLED_RoleServeur");
  const std::optional<std::string> adresse = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> id = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> dupont = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> martin = test::LigneRoleEnfant(*serveur);
  ASSERT_TRUE(adresse && id && dupont && martin);
  const TGUID sessionDupont = TGUID::DepuisTexte(Utf8VersString(*dupont));
  const TGUID sessionMartin = TGUID::DepuisTexte(Utf8VersString(*martin));
  std::string etatCopie;
  {
    test::TAppelantBaseUTIDeTest appelant(*adresse, TGUID::DepuisTexte(Utf8VersString(*id)));
    ASSERT_TRUE(appelant.Connecte);
    CreerUtilisateursSecurisation(*appelant.Copie);
    appelant.OuvrirSessions({sessionDupont, sessionMartin});
    appelant.SuivreCommandes();
    const IPtr<IServiceSecurisationCompteBU> service = appelant.Service<IServiceSecurisationCompteBU>();
    ASSERT_TRUE(service);
    const test::TBaseUTISurFichierDeTest& copie = *appelant.Copie;
    const std::string avant = EtatDupont(copie);
    EXPECT_EQ(avant, std::to_string(static_cast<int>(MGDA_PasEncoreChoisi)));
    const auto appeler = [&](const TypeInfosSecurisationCompte& AInfos) {
      auto suivi = std::make_shared<TSuiviRappel>();
      service->EnregistrerChoixUtilisateur(Creer<TRappelClient>(suivi, copie), AInfos);
      EXPECT_TRUE(appelant.Pomper([&] { return suivi->Libere; }));
      return suivi;
    };

    // Refused choices: the message through the callback, nothing written.
    TypeInfosSecurisationCompte refuse = ChoixDupont();
    refuse.AjouterAction(AIHMSC_PersonnalisationMotDePasse);
    refuse.FMotDePassePersonnalise = TypeMotDePasseOffusque(u"court");
    const auto echec = appeler(refuse);
    EXPECT_EQ(echec->Appels,
              std::vector<std::string>{"SignalerEchec Ce mot de passe ne satisfait pas les contraintes de sécurité"});
    EXPECT_EQ(EtatDupont(copie), avant);

    // Accepted: the copy held the mode and the device when success came.
    const auto succes = appeler(ChoixDupont());
    const std::string apres = std::to_string(static_cast<int>(MGDA_NotificationSeulement)) + " Bureau";
    EXPECT_EQ(succes->Appels, std::vector<std::string>{"SignalerSucces"});
    EXPECT_EQ(succes->EtatAuSucces, apres);

    // Without the right the call raises, and its callback hears nothing.
    appelant.Activer(sessionMartin);
    auto refusDroit = std::make_shared<TSuiviRappel>();
    try {
      service->EnregistrerChoixUtilisateur(Creer<TRappelClient>(refusDroit, copie), ChoixDupont());
      ADD_FAILURE() << "refus attendu";
    } catch (const Exception& e) {
      EXPECT_EQ(typeid(e), typeid(EExceptionDroitsInsuffisants));
      EXPECT_EQ(e.Message(), u"Droits insuffisants");
    }
    // A later call's callback comes after anything the refused one could
    // have heard.
    appelant.Activer(sessionDupont);
    EXPECT_EQ(appeler(ChoixDupont())->Appels, std::vector<std::string>{"SignalerSucces"});
    EXPECT_TRUE(refusDroit->Appels.empty());
    etatCopie = EtatDupont(copie);
    EXPECT_EQ(etatCopie, apres);
  }
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "etat " + etatCopie);
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "fin");
  EXPECT_EQ(serveur->Attendre(), 0);
  TServicesApplication::Finaliser();
}

}  // namespace
}  // namespace ql::test_ServiceSecurisationCompteBUDeuxProcessus
