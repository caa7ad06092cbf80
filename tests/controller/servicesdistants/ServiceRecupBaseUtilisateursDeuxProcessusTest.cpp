// A server process fetching the controller's user base and having its
// secret blocks opened, across processes: another process serves its user
// base (fixed keys, on its file) with the user base's retrieval service and
// the secret-block service, whose secret manager finds every support block
// expired; its session manager opens client sessions of a data server and
// of a product client for the base's users. The test process calls both
// services over TCP on 127.0.0.1 under each of those sessions.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/BaseUTIClesFixes.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/ConnecteurServiceCommunication.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/logins/InstanciateurQuiAdministratif.h"
#include "controller/servicesdistants/ServiceChiffrementAsymSecretChiffrementSymetrique.h"
#include "controller/servicesdistants/ServiceRecupBaseUtilisateurs.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/netbase/NetBase.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/base/Flux.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/ImplGestionGlobaleEvenements.h"
#include "security/secretsbase/ExceptionBaseSAVPerimee.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"

namespace ql::test_ServiceRecupBaseUtilisateursDeuxProcessus {
namespace {

// The fixed-key instantiator, each base writing 10.0.0.1 as PQL_KX: both
// processes read each other's bases.
class TInstanciateurRecupDeuxProcessus : public bench::TInstanciateurBaseUTIClesFixes {
 public:
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    TInstanciateurBaseUTIClesFixes::InstancierBase(AGenre, ABase, ANetBase);
    TNetBaseUTI::DefinirProduitEtVersion(dynamic_cast<TNetBaseUTI&>(*ANetBase), PQL_KX, 1, 0);
  }
};

IPtr<TGestionBaseUtilisateurs> GestionRecup(const TDossierTemporaireTest& ADossier) {
  const IPtr<TGestionBaseUtilisateurs> gestion =
      Creer<TGestionBaseUtilisateurs>(nullptr, Creer<TInstanciateurRecupDeuxProcessus>(),
                                      Creer<TGestionGlobaleEvenements>(), Creer<TNotifieurEventImpactantSession>(),
                                      nullptr, u"", false);
  gestion->SetCheminFichier(Utf8VersString((ADossier.Chemin() / "Planning.profils").string()));
  gestion->InstancierBase();
  EXPECT_EQ(gestion->OuvrirFichier(false, false, false), 4);
  return gestion;
}

// Every support block has expired; nothing else is asked here.
class TSecretsPerimes : public TImplemente<TObjetInterfacable, IGestionChiffrementAsymSecretChiffrementSymetrique> {
 public:
  TSecretsPerimes() : TImplemente(true) {}
  void LireParametresRotation(bool&, int32_t&) override {}
  void GenererSecret(const TypeTableauTailleCles&, int32_t, TypeStrategieCertificatChiffrement, std::vector<uint8_t>&,
                     TypeTableauChiffreurs&, std::vector<uint8_t>&, std::vector<uint8_t>&) override {}
  void DechiffrerBlocClient(int32_t, const std::vector<uint8_t>&, const std::vector<uint8_t>&,
                            const TypeTableauTailleCles&, int32_t, std::vector<uint8_t>&, TDateTime&,
                            TypeTableauChiffreurs&) override {}
  void DechiffrerBlocSupport(int32_t, const std::vector<uint8_t>&, const TypeTableauTailleCles&, int32_t,
                             TypeTableauChiffreurs&) override {
    LeverBaseSAVPerimee();
  }
  std::vector<uint8_t> ReconstruireBlocSupport(const std::vector<uint8_t>&, const TypeTableauTailleCles&, int32_t,
                                               TDateTime) override {
    return {};
  }
  std::vector<uint8_t> MettreAJourBlocClient(TypeStrategieCertificatChiffrement, const std::vector<uint8_t>&,
                                             const std::vector<uint8_t>&, const TypeTableauTailleCles&, int32_t,
                                             std::vector<uint8_t>&) override {
    return {};
  }
  bool CertificatDifferent(const std::vector<uint8_t>&, TypeStrategieCertificatChiffrement) override { return false; }
  bool EstPosteSupport() override { return false; }
};

// The serving process: a base of two users (a super-administrator and a
// plain user) on its file, both services on its TCP end. It tells its
// address, its interlocutor's identifier and the sessions of a data server
// of the super-administrator, of a data server of the plain user and of a
// product client of the super-administrator; once its client has gone, the
// number of targets of the base's commands.
TEST(ServiceRecupBaseUtilisateursDeuxProcessusRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest serveur(point, kRolesInterlocuteurBaseUTI);
  // The calls come from a product's server process.
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypeClientControleur};
  const IPtr<TGestionSessionsUtilisateurs> sessions = test::CreerGestionSessionsDistantesDeTest();
  {
    TDossierTemporaireTest dossier;
    const IPtr<TGestionBaseUtilisateurs> gestion = GestionRecup(dossier);
    TXiUtilisateur& utilisateurs = *gestion->GetBase()->GetTable<TXiUtilisateur>();
    const uint32_t super = utilisateurs.GetIdent(
        utilisateurs.CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"super", {FU_SuperAdministrateur})));
    const uint32_t simple = utilisateurs.GetIdent(
        utilisateurs.CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"simple", {FU_UtilisateurBase})));
    ASSERT_TRUE(gestion->Enregistrer());
    sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdministratif>(IPtr<IGestionBaseUtilisateurs>(gestion)));
    const IPtr<ISessionUtilisateur> serveurSuper = test::SessionClientDeTest(*sessions, super, KAP_ServeurDonnees);
    const IPtr<ISessionUtilisateur> serveurSimple = test::SessionClientDeTest(*sessions, simple, KAP_ServeurDonnees);
    const IPtr<ISessionUtilisateur> clientSuper = test::SessionClientDeTest(*sessions, super);
    const IPtr<IAccesseurLectureSessionCourante> courante(sessions->GetAccesseurSessionCourante());
    serveur.Interlocuteur->GetServices()->SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(courante));
    static_cast<void>(CreerService<TServiceRecupBaseUtilisateurs>(
        serveur.Interlocuteur->GetServices(), courante, IPtr<IGestionNetBaseUtilisateurs>(gestion), nullptr));
    static_cast<void>(CreerService<TServiceChiffrementAsymSecretChiffrementSymetrique>(
        serveur.Interlocuteur->GetServices(), courante,
        IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>(Creer<TSecretsPerimes>())));
    serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(sessions, true));
    serveur.Interlocuteur->ActiverConnecteur(true);
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    for (const IPtr<ISessionUtilisateur>& session : {serveurSuper, serveurSimple, clientSuper})
      test::SignalerAuParent(StringVersUtf8(session->GetIdSession().EnTexte()));
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 60));
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 120));
    test::SignalerAuParent("cibles " + std::to_string(gestion->GetNetBase()->GetCiblesCommandes().size()));
    serveur.Interlocuteur->GetServices()->Vider();
    serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    serveur.Arreter();
    sessions->FermerToutesSessions();
    gestion->LibererBase();
  }
  sessions->Vider();
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

class TCallbackFinDeuxProcessus : public TImplemente<TObjetInterfacable, ICallbackFinFabricationFlux> {
 public:
  TCallbackFinDeuxProcessus() : TImplemente(true) {}
  void SurFinTraitementServeur() override { ++Nombre; }
  int Nombre = 0;
};

// The server process's side: the sessions the server opened and the two
// services it received.
struct TProcessusServeurRecup {
  TProcessusServeurRecup(const std::string& AAdresse, const TGUID& AIdServeur, const std::vector<TGUID>& ASessions)
      : Appelant(AAdresse, AIdServeur) {
    if (!Appelant.Connecte) return;
    Appelant.OuvrirSessions(ASessions, false);
    Recup = Appelant.Service<IServiceRecupBaseUtilisateurs>();
    Secrets = Appelant.Service<IServiceChiffrementAsymSecretChiffrementSymetrique>();
  }

  void Activer(const TGUID& AIdSession) { Appelant.Activer(AIdSession); }

  test::TAppelantBaseUTIDeTest Appelant;
  IPtr<IServiceRecupBaseUtilisateurs> Recup;
  IPtr<IServiceChiffrementAsymSecretChiffrementSymetrique> Secrets;
};

TEST(ServiceRecupBaseUtilisateursDeuxProcessus, ADataServerOfItsAdministratorGetsTheBaseAndSeesExpiredSupportBlocks) {
  TServicesApplication::Finaliser();
  const auto serveur = test::LancerRoleEnfant("ServiceRecupBaseUtilisateursDeuxProcessusRole.DISABLED_RoleServeur");
  const std::optional<std::string> adresse = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> id = test::LigneRoleEnfant(*serveur);
  std::vector<TGUID> ids;
  for (int i = 0; i < 3; ++i) {
    const std::optional<std::string> ligne = test::LigneRoleEnfant(*serveur);
    ASSERT_TRUE(ligne);
    ids.push_back(TGUID::DepuisTexte(Utf8VersString(*ligne)));
  }
  ASSERT_TRUE(adresse && id);
  const TGUID serveurSuper = ids[0], serveurSimple = ids[1], clientSuper = ids[2];
  {
    TProcessusServeurRecup processus(*adresse, TGUID::DepuisTexte(Utf8VersString(*id)), ids);
    ASSERT_TRUE(processus.Appelant.Connecte);
    ASSERT_TRUE(processus.Recup && processus.Secrets);
    TGUID cible{};
    cible.D1 = 0x5EB0;
    const String refus = u"Droits insuffisants";
    TypeTableauChiffreurs chiffreurs{};

    // A product client, and a data server of a plain user, are refused.
    for (const TGUID& session : {clientSuper, serveurSimple}) {
      processus.Activer(session);
      const IPtr<TCallbackFinDeuxProcessus> callback = Creer<TCallbackFinDeuxProcessus>();
      EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>(
                    [&] { static_cast<void>(processus.Recup->RecupererBaseUtilisateurs(cible, callback)); }),
                refus);
      EXPECT_EQ(callback->Nombre, 0);
      EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>(
                    [&] { processus.Secrets->DechiffrerBlocSAV(1, {7}, {}, 16, chiffreurs); }),
                refus);
    }

    // The super-administrator's data server gets the base, told before the
    // reply, which reads back in a base of this process.
    processus.Activer(serveurSuper);
    const IPtr<TCallbackFinDeuxProcessus> callback = Creer<TCallbackFinDeuxProcessus>();
    const TOctetsPartages octets = processus.Recup->RecupererBaseUtilisateurs(cible, callback);
    EXPECT_EQ(callback->Nombre, 1);
    {
      TDossierTemporaireTest dossier;
      const IPtr<TGestionBaseUtilisateurs> lecteur = GestionRecup(dossier);
      TMemoryStream flux;
      flux.WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
      lecteur->LireDepuisFlux(flux);
      std::vector<String> noms;
      const TXiUtilisateur& utilisateurs = *lecteur->GetBase()->GetTable<TXiUtilisateur>();
      for (const uint32_t numero : utilisateurs.GetNumerosArticles()) noms.push_back(utilisateurs.GetArticle(numero).Nom);
      std::sort(noms.begin(), noms.end());
      EXPECT_EQ(noms, (std::vector<String>{u"simple", u"super"}));
      lecteur->LibererBase();
    }
    // Its expired support block reaches it as the manager raised it.
    EXPECT_EQ(MessageLeve<EExceptionBaseSAVPerimee>(
                  [&] { processus.Secrets->DechiffrerBlocSAV(1, {7}, {}, 16, chiffreurs); }),
              u"La date limite d'accès à cette base client en contexte SAV est dépassée.");
  }
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "cibles 1");
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "fin");
  EXPECT_EQ(serveur->Attendre(), 0);
  TServicesApplication::Finaliser();
}

}  // namespace
}  // namespace ql::test_ServiceRecupBaseUtilisateursDeuxProcessus
