#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/gestionbu/DonneesAnnexesBaseUTI.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/Flux.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/interlocuteurs/I_CallbackRaisonDeconnexion.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/Qui.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/systeme/LanguesInterface.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/LignesRoleEnfant.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/security/securisationcompte/GestionSecurisationCompteServeurDeTest.h"

namespace ql::test_DonneesAnnexesBaseUTI {
namespace {

using TOctets = std::vector<uint8_t>;

const TGUID kAppelant = QL_GUID("{6D2A9E41-0B37-4C58-9F16-E8A4C2B7D053}");
constexpr uint8_t kMarqueTroisieme = 0x33;

// A current-session accessor that also offers annex data: one marker byte.
class TAccesseurAvecAnnexes : public TImplemente<TObjetInterfacable, IAccesseurLectureSessionCourante,
                                                 IAccesseurLectureEcritureSessionCourante, IGestionDonneesAnnexes> {
 public:
  TAccesseurAvecAnnexes() : TImplemente(true) {}
  void GetSessionCourante(IPtr<ISessionUtilisateur>& ASession) override { ASession = FSession; }
  void SetSessionCourante(const IPtr<ISessionUtilisateur>& ASession) override { FSession = ASession; }
  void Ecrire(IFormatter& AFormateur, uint32_t) override { AFormateur.EcrireByte(kMarqueTroisieme); }
  IPtr<ITransactionBackendServices> Lire(IFormatter& AFormateur, uint32_t) override {
    Lus.push_back(AFormateur.LireByte());
    return nullptr;
  }
  std::vector<uint8_t> Lus;

 private:
  IPtr<ISessionUtilisateur> FSession;
};

class DonneesAnnexesBaseUTI : public ::testing::Test {
 protected:
  DonneesAnnexesBaseUTI() {
    Sessions = Creer<TGestionSessionsUtilisateurs>(
        Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64,
                                       FRANCE, seAucune),
        Accesseur, Creer<TNotifieurChangementSession>(), nullptr, nullptr, nullptr);
    Sessions->AjouterInstanciateurQui(Creer<test::TInstanciateurQuiAdminServeurDeTest>());
    Sessions->CreerSessionApi(kAppelant, 0, 1, {});
    Sessions->ActiverSession(kAppelant, true);
    DefinirLanguesInterfaceThread({0x040C, 0x0409});
  }
  ~DonneesAnnexesBaseUTI() override { DefinirLanguesInterfaceThread(FLanguesThread); }

  TOctets Ecrire(IGestionDonneesAnnexes& AGestion) {
    TMemoryStream flux;
    TFormateurBinaireLocal formateur(flux, Creer<TContexteSerialisation>());
    AGestion.Ecrire(formateur, 0);
    return TOctets(flux.Memory(), flux.Memory() + flux.GetSize());
  }
  // What the languages then the session write.
  TOctets LanguesPuisSession() {
    TMemoryStream flux;
    TFormateurBinaireLocal formateur(flux, Creer<TContexteSerialisation>());
    const TListeLanguesInterface langues = LanguesInterfacePreferees();
    formateur.EcrireInteger(static_cast<int32_t>(langues.size()));
    for (const uint16_t langue : langues) formateur.EcrireWord(langue);
    formateur.EcrireBuffer(&kAppelant, sizeof(kAppelant));
    return TOctets(flux.Memory(), flux.Memory() + flux.GetSize());
  }

  TListeLanguesInterface FLanguesThread = LanguesInterfaceThread();
  IPtr<TAccesseurAvecAnnexes> Accesseur = Creer<TAccesseurAvecAnnexes>();
  IPtr<IGestionSessionsUtilisateurs> Sessions;
};

// Languages, then session; the accessor's annex data only when asked, last.
TEST_F(DonneesAnnexesBaseUTI, ComposeLanguesPuisSessionPuisLaTroisiemeDemandee) {
  const TOctets attendu = LanguesPuisSession();
  EXPECT_EQ(Ecrire(*CreerGestionDonneesAnnexesBaseUTI(false, Sessions)), attendu);
  TOctets avecTroisieme = attendu;
  avecTroisieme.push_back(kMarqueTroisieme);
  const IPtr<IGestionDonneesAnnexes> gestion = CreerGestionDonneesAnnexesBaseUTI(true, Sessions);
  EXPECT_EQ(Ecrire(*gestion), avecTroisieme);

  // The serving side reads them in the same order and runs the call in the
  // caller's languages and session.
  DefinirLanguesInterfaceThread({0x0407});
  Sessions->ActiverSession(kAppelant, true);
  TFluxLectureOctets flux(avecTroisieme.data(), static_cast<int64_t>(avecTroisieme.size()));
  TFormateurBinaireLocal formateur(flux, Creer<TContexteSerialisation>());
  const IPtr<ITransactionBackendServices> transaction = gestion->Lire(formateur, 0);
  EXPECT_EQ(flux.GetPosition(), static_cast<int64_t>(avecTroisieme.size()));
  EXPECT_EQ(Accesseur->Lus, (std::vector<uint8_t>{kMarqueTroisieme}));
  ASSERT_TRUE(transaction);
  transaction->Commencer(nullptr);
  EXPECT_EQ(LanguesInterfaceThread(), (TListeLanguesInterface{0x040C, 0x0409}));
  EXPECT_EQ(Sessions->GetContexteSessionCourante().IdSession, kAppelant);
  transaction->Terminer(true);
  EXPECT_EQ(LanguesInterfaceThread(), (TListeLanguesInterface{0x0407}));
}

// Without the manager's accessor offering annex data, asking for the third
// adds nothing.
TEST_F(DonneesAnnexesBaseUTI, SansTroisiemeOfferteRienNeSAjoute) {
  const IPtr<IGestionSessionsUtilisateurs> sessions = Creer<TGestionSessionsUtilisateurs>(
      Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64,
                                     FRANCE, seAucune),
      Creer<TGestionSessionCourante>(), Creer<TNotifieurChangementSession>(), nullptr, nullptr, nullptr);
  sessions->AjouterInstanciateurQui(Creer<test::TInstanciateurQuiAdminServeurDeTest>());
  sessions->CreerSessionApi(kAppelant, 0, 1, {});
  sessions->ActiverSession(kAppelant, true);
  EXPECT_EQ(Ecrire(*CreerGestionDonneesAnnexesBaseUTI(true, sessions)), LanguesPuisSession());
}

TEST(SecurisationCompteServeur, TrouveeDansLeDictionnaireSeulementQuandRecensee) {
  class TSecurisation : public tests::TGestionSecurisationCompteServeurDeTest {
   public:
    TSecurisation() : TGestionSecurisationCompteServeurDeTest(true) {}
  };
  TDictionnaireExtensions dictionnaire;
  IPtr<IGestionSecurisationCompteServeur> trouvee;
  EXPECT_FALSE(TryGetGestionSecurisationCompteServeur(dictionnaire, trouvee));
  EXPECT_FALSE(trouvee);
  const IPtr<IGestionSecurisationCompteServeur> securisation = Creer<TSecurisation>();
  dictionnaire.AjouterExtension(IGestionSecurisationCompteServeur::IID, securisation);
  EXPECT_TRUE(TryGetGestionSecurisationCompteServeur(dictionnaire, trouvee));
  EXPECT_EQ(trouvee.Get(), securisation.Get());
}

TEST(InfosUtilisateurConnecte, GardeLaSessionEtLeNiveau) {
  const TInfosUtilisateurConnecte infos({kAppelant, 2});
  EXPECT_EQ(infos.GetContexteSession().IdSession, kAppelant);
  EXPECT_EQ(infos.GetContexteSession().NiveauImpersonnalisation, 2);
}

// ---- Disconnection of a session by the server

// The client's callback in this process: notes each reason, and how many
// times the server's end of the channel had been closed when it came.
class TCallbackRaisonNotee : public TImplemente<TObjetInterfacable, ICallbackRaisonDeconnexion> {
 public:
  explicit TCallbackRaisonNotee(const int* AFermetures) : TImplemente(true), FFermetures(AFermetures) {}
  void SurDeconnexionParLeServeur(TypeModeDeconnexionApplicatif AMode) override {
    Modes.push_back(AMode);
    FermeturesALAppel.push_back(*FFermetures);
  }
  std::vector<TypeModeDeconnexionApplicatif> Modes;
  std::vector<int> FermeturesALAppel;

 private:
  const int* FFermetures;
};

// A server interlocutor published in an interlocutor manager, a client
// joined to it by an in-memory channel, and an executable client's session
// of that client.
class DeconnexionSession : public DonneesAnnexesBaseUTI {
 protected:
  DeconnexionSession() {
    Interlocuteurs->Publier(IPtr<IInterlocuteur>(Serveur));
    Client->AnnoncerInterlocuteursConnectes(Canal.CoteA);
    Serveur->AnnoncerInterlocuteursConnectes(Canal.CoteB);
    TypeCreationSessionClientExecutable creation;
    creation.IdSession = kSessionClient;
    creation.IdInterlocuteur = Client->GetIdentifiant();
    Session = Sessions->CreerSessionClientExecutable(creation);
  }
  ~DeconnexionSession() override {
    Interlocuteurs->FermerTout();
    Client->Fermer();
  }

  static constexpr TGUID kSessionClient = QL_GUID("{C3E1A7D5-2B49-4F08-86A1-5D0E9B7C2F14}");
  IPtr<TGestionnaireInterlocuteurs> Interlocuteurs = Creer<TGestionnaireInterlocuteurs>();
  IPtr<TInterlocuteur> Serveur = Creer<TInterlocuteur>(0x2000);
  IPtr<TInterlocuteur> Client = Creer<TInterlocuteur>(0x8);
  test::TCanalMemoire Canal{Client.Get(), Serveur.Get()};
  IPtr<TCallbackRaisonNotee> Callback = Creer<TCallbackRaisonNotee>(&Canal.CoteB->Fermetures);
  IPtr<ISessionUtilisateur> Session;
};

// The callback hears the reason while the channel is still open; then the
// server's end of it is closed. An unknown session changes nothing, and
// the null identifier is refused by the sessions manager.
TEST_F(DeconnexionSession, TheCallbackHearsTheReasonThenTheChannelIsClosed) {
  Session->AjouterExtension(ICallbackRaisonDeconnexion::IID, IPtr<ICallbackRaisonDeconnexion>(Callback));
  DeconnecterSession(*Interlocuteurs, *Sessions, QL_GUID("{0E5B7C91-64A2-4D3F-B817-29C4E6A0D583}"),
                     MDA_DeconnexionParAdministrateur);
  EXPECT_EQ(MessageLeve([&] { DeconnecterSession(*Interlocuteurs, *Sessions, TGUID{}, MDA_DeconnexionParAdministrateur); }),
            u"Erreur interne ! Session applicative usurpée ?");
  EXPECT_TRUE(Callback->Modes.empty());
  EXPECT_EQ(Canal.CoteB->Fermetures, 0);

  DeconnecterSession(*Interlocuteurs, *Sessions, kSessionClient, MDA_ArretFonctionServeur);
  EXPECT_EQ(Callback->Modes, std::vector<TypeModeDeconnexionApplicatif>{MDA_ArretFonctionServeur});
  EXPECT_EQ(Callback->FermeturesALAppel, std::vector<int>{0});
  EXPECT_EQ(Canal.CoteB->Fermetures, 1);
  EXPECT_EQ(Canal.CoteA->Fermetures, 0);
}

TEST_F(DeconnexionSession, WithoutCallbackTheChannelIsOnlyClosed) {
  DeconnecterSession(*Interlocuteurs, *Sessions, kSessionClient, MDA_DeconnexionParAdministrateur);
  EXPECT_EQ(Canal.CoteB->Fermetures, 1);
  EXPECT_TRUE(Callback->Modes.empty());
}

// A callback that cannot be reached does not keep its client connected.
TEST_F(DeconnexionSession, ACallbackThatRaisesDoesNotPreventTheCut) {
  class TCallbackInjoignable : public TImplemente<TObjetInterfacable, ICallbackRaisonDeconnexion> {
   public:
    TCallbackInjoignable() : TImplemente(true) {}
    void SurDeconnexionParLeServeur(TypeModeDeconnexionApplicatif) override {
      throw Exception(u"Le canal de communication a été fermé.");
    }
  };
  Session->AjouterExtension(ICallbackRaisonDeconnexion::IID,
                            IPtr<ICallbackRaisonDeconnexion>(Creer<TCallbackInjoignable>()));
  DeconnecterSession(*Interlocuteurs, *Sessions, kSessionClient, MDA_DeconnexionParAdministrateur);
  EXPECT_EQ(Canal.CoteB->Fermetures, 1);
}

// ---- The same with a client in another process, over TCP on 127.0.0.1

// The server's address, for the client role.
constexpr char kVariableAdresseServeur[] = "QL_TEST_ADRESSE_DECONNEXION_SESSION";
const std::vector<uint8_t> kCleCanalDeconnexion = {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A};

// The client role's callback: tells the parent each reason as it comes.
class TCallbackRaisonSignalee : public TImplemente<TServiceInvocable, ICallbackRaisonDeconnexion> {
 public:
  using TImplemente::TImplemente;
  void SurDeconnexionParLeServeur(TypeModeDeconnexionApplicatif AMode) override {
    test::SignalerAuParent("raison " + std::to_string(static_cast<int>(AMode)));
  }

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<ICallbackRaisonDeconnexion>(), kTousTypesClients, false));
  }
};

// The client process: tells its interlocutor's identifier, joins the server,
// serves its disconnection callback, then tells "coupe" once its channel is
// gone. One turn of its loop may take the server's calls and the cut that
// follows them (each handler makes the next one ready), so it waits only for
// what stays true once it happened: a channel opened and keyed, then none
// left open.
TEST(DeconnexionSessionRole, DISABLED_RoleClient) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(150);
  const char* adresse = std::getenv(kVariableAdresseServeur);
  ASSERT_NE(adresse, nullptr);
  {
    test::TExtremiteInterlocuteur client(
        Creer<TPointDAttacheClientSocket>(*platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, adresse)), 0x8,
        test::AttenteProcessusInterlocuteurs(), kCleCanalDeconnexion);
    // The server's calls come as a controller's would.
    client.Interlocuteur->SetTypeClientCanaux(kTypeClientControleur);
    static_cast<void>(CreerService<TCallbackRaisonSignalee>(client.Interlocuteur->GetServices()));
    // Told before joining: the parent serves the join once it knows whom to
    // wait for.
    test::SignalerAuParent(StringVersUtf8(client.Interlocuteur->GetIdentifiant().EnTexte()));
    client.Interlocuteur->ActiverConnecteur(true);
    ASSERT_TRUE(client.Pomper([&] { return !client.Vus.empty() && !client.Chiffres.empty() && client.Ferme(); }, 60));
    // The cut leaves it no route to the server.
    EXPECT_TRUE(client.Interlocuteur->GetInterlocuteursConnectes().empty());
    test::SignalerAuParent("coupe");
    client.Arreter();
  }
  TServicesApplication::Finaliser();
}

// The client in the other process hears the reason through its callback,
// then its connection is cut.
TEST_F(DonneesAnnexesBaseUTI, AClientInAnotherProcessHearsTheReasonThenIsCut) {
  TServicesApplication::Finaliser();
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  {
    test::TExtremiteInterlocuteur serveur(point, 0x2000, test::AttenteProcessusInterlocuteurs(),
                                          kCleCanalDeconnexion);
    serveur.Interlocuteur->ActiverConnecteur(true);
    const std::string adresse = platform::AdresseEnTexte(point->AdresseEcoute());
    const TVariableEnvironnementTemporaire variable(kVariableAdresseServeur, adresse.c_str());
    // The child's lines are read while this side pumps: the cut it waits for
    // may need this side's loop to run.
    test::TLignesRoleEnfant enfant(test::LancerRoleEnfant("DeconnexionSessionRole.DISABLED_RoleClient"));
    const auto pomper = [&](const std::function<bool()>& APret) { return serveur.Pomper(APret, 60); };
    const std::optional<std::string> id = enfant.Ligne(pomper);
    ASSERT_TRUE(id);
    const TGUID idClient = TGUID::DepuisTexte(Utf8VersString(*id));
    // Its channel keyed on this end: calls other than the proxies' loading
    // need the key.
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty() && serveur.Image(idClient) != nullptr; }, 60));

    // The session of that client holds its callback, as a login would keep it.
    const IPtr<IInterlocuteur> image = serveur.Image(idClient);
    InterlocuteurRouteur(image).ChargerProxies(nullptr);
    const IPtr<ICallbackRaisonDeconnexion> callback =
        image->GetServices()->GetService<ICallbackRaisonDeconnexion>();
    ASSERT_TRUE(callback);
    TypeCreationSessionClientExecutable creation;
    creation.IdInterlocuteur = idClient;
    const IPtr<ISessionUtilisateur> session = Sessions->CreerSessionClientExecutable(creation);
    session->AjouterExtension(ICallbackRaisonDeconnexion::IID, callback);
    const IPtr<TGestionnaireInterlocuteurs> interlocuteurs = Creer<TGestionnaireInterlocuteurs>();
    interlocuteurs->Publier(IPtr<IInterlocuteur>(serveur.Interlocuteur));

    DeconnecterSession(*interlocuteurs, *Sessions, session->GetIdSession(), MDA_DeconnexionParAdministrateur);
    EXPECT_EQ(enfant.Ligne(pomper), "raison 1");
    EXPECT_EQ(enfant.Ligne(pomper), "coupe");
    EXPECT_EQ(enfant.Attendre(), 0);
    EXPECT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 60));
    InterlocuteurRouteur(image).DechargerProxies(nullptr);
    serveur.Arreter();
  }
  TServicesApplication::Finaliser();
}

}  // namespace
}  // namespace ql::test_DonneesAnnexesBaseUTI
