// The controller's asynchronous own-method login service, reached over the
// in-process connection through its remote description (the callback
// travelling as a callback), on the real own-method login service, login
// manager and sessions. Only an HTTP server's service login opens or closes
// the HTTP sessions of users; every other caller is refused and nothing
// changes.
#include <gtest/gtest.h>

#include <vector>

#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/logins/GestionnaireLoginServeurQuorlane.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "data/sessions/InformationsSession.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"

namespace ql::test_ServiceLoginQuorlaneAsyncCastellan {
namespace {

constexpr TGUID kSessionHttp = QL_GUID("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");

class TCallbackEssai : public TImplemente<TObjetInterfacable, ICallbackCreationSessionUtilisateurHttp> {
 public:
  TCallbackEssai() : TImplemente(true) {}
  void SurErreurCreationSessionHttp(const String& AMessage) override { Messages.push_back(AMessage); }
  std::vector<String> Messages;
};

class ServiceLoginQuorlaneAsyncCastellan : public ::testing::Test {
 protected:
  ServiceLoginQuorlaneAsyncCastellan() {
    // Served as the controller serves it: the list checks the caller's
    // right before the method runs.
    Client.Services.SetVerificateurDroits(
        Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(SessionCourante)));
    const IPtr<TServiceLoginQuorlane> login = CreerService<TServiceLoginQuorlane>(
        &Client.Services, IPtr<IAccesseurLectureSessionCourante>(SessionCourante), nullptr,
        IPtr<IGestionnaireLoginServeurQuorlane>(Gestionnaire), nullptr, nullptr);
    Service = CreerService<TServiceLoginQuorlaneAsyncCastellan>(
        &Client.Services, IPtr<IAccesseurLectureSessionCourante>(SessionCourante), nullptr, login, nullptr);
    Distant = Client.Service<IServiceLoginQuorlaneAsync>();
  }
  ~ServiceLoginQuorlaneAsyncCastellan() override { SessionCourante->Session = nullptr; }

  // The caller's session: an executable client of AGenre for the user AIdent.
  void SessionAppelant(TypeGenreApplicationQuorlane AGenre, int32_t AIdent) {
    TypeCreationSessionClientExecutable creation;
    creation.Produit = PQL_KX;
    creation.GenreApplication = AGenre;
    creation.IdInterlocuteur = CreerGUID();
    creation.Acces.IdentUtilisateur = AIdent;
    SessionCourante->Session = FSessions.Gestion->CreerSessionClientExecutable(creation);
  }
  void Ouvrir(const TGUID& AIdSession, const IPtr<TCallbackEssai>& ACallback) {
    Distant->CreerSessionUtilisateurHttp(GU_BaseUti, static_cast<uint32_t>(Elodie), DemandeModif, AutoriseModif,
                                         PL_ViaServeurHttp, 7, AIdSession, u"Espace", ACallback);
  }

  test::TSessionsControleurDeTest FSessions;
  const int32_t Elodie = FSessions.Utilisateur(u"Élodie.Martin", {});
  const int32_t Super = FSessions.Utilisateur(u"Service.Http", {FU_SuperAdministrateur});
  const IPtr<TAccesseurSessionDeTest> SessionCourante = ql::Creer<TAccesseurSessionDeTest>();
  const IPtr<TGestionnaireLoginServeurQuorlane> Gestionnaire = ql::Creer<TGestionnaireLoginServeurQuorlane>(
      ql::Creer<TGestionCallbackPasserellesLogin>(nullptr), FSessions.GestionBase, ql::Creer<TGestionEvenementsLogin>(),
      nullptr, FSessions.Gestion);
  test::TClientBoucleLocale Client{0x2};
  IPtr<TServiceLoginQuorlaneAsyncCastellan> Service;
  IPtr<IServiceLoginQuorlaneAsync> Distant;
};

// An HTTP server's service login opens the user's HTTP session under the
// identifier it gives, in its space, then closes it.
TEST_F(ServiceLoginQuorlaneAsyncCastellan, AnHttpServersServiceLoginOpensAndClosesAUsersSession) {
  ASSERT_TRUE(Distant);
  SessionAppelant(KAP_ServeurHttp, Super);
  const IPtr<TCallbackEssai> callback = ql::Creer<TCallbackEssai>();
  Ouvrir(kSessionHttp, callback);
  EXPECT_EQ(callback->Messages, std::vector<String>{});
  const IPtr<ISessionUtilisateur> session = FSessions.Gestion->GetSession(kSessionHttp);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->GetGenre(), gsClientHttp);
  EXPECT_EQ(session->GetDescripteurAcces().IdentUtilisateur, Elodie);
  IPtr<IInformationsSessionClientHttp> http;
  ASSERT_TRUE(session->GetExtensions().TryGet<IInformationsSessionClientHttp>(http));
  EXPECT_EQ(http->GetNomEspace(), u"Espace");

  Distant->FermerSessionUtilisateurDId(kSessionHttp);
  EXPECT_FALSE(FSessions.Gestion->GetSession(kSessionHttp));
}

// A failed opening reaches the callback with its message, and the caller
// gets no error; without a callback nobody hears it.
TEST_F(ServiceLoginQuorlaneAsyncCastellan, AFailedOpeningIsToldToTheCallback) {
  ASSERT_TRUE(Distant);
  // The identifier is held by another client's session.
  TypeCreationSessionClientExecutable autre;
  autre.IdSession = kSessionHttp;
  autre.IdInterlocuteur = CreerGUID();
  autre.Acces.IdentUtilisateur = Elodie;
  static_cast<void>(FSessions.Gestion->CreerSessionClientExecutable(autre));
  SessionAppelant(KAP_ServeurHttp, Super);
  const IPtr<TCallbackEssai> callback = ql::Creer<TCallbackEssai>();
  EXPECT_NO_THROW(Ouvrir(kSessionHttp, callback));
  ASSERT_EQ(callback->Messages.size(), 1u);
  EXPECT_NE(callback->Messages[0].find(kSessionHttp.EnTexte()), String::npos);
  EXPECT_NO_THROW(Ouvrir(kSessionHttp, nullptr));
  EXPECT_EQ(FSessions.Gestion->GetSession(kSessionHttp)->GetGenre(), gsClientExecutable);
}

// The service is offered to every kind of client: any caller but an HTTP
// server's service login is refused, opens nothing, closes nothing, and its
// callback hears nothing.
TEST_F(ServiceLoginQuorlaneAsyncCastellan, AnyOtherCallerIsRefusedAndNothingOpensOrCloses) {
  ASSERT_TRUE(Distant);
  struct TCas {
    const char* Nom;
    bool Session;
    TypeGenreApplicationQuorlane Genre;
    bool SuperAdministrateur;
  };
  const TCas cas[] = {
      {"no session", false, KAP_ServeurHttp, true},
      {"a plain user claiming to be an HTTP server", true, KAP_ServeurHttp, false},
      {"a super-administrator's product client", true, KAP_Client, true},
      {"a super-administrator's data server", true, KAP_ServeurDonnees, true},
      {"a super-administrator's relay", true, KAP_Relais, true},
  };
  // An HTTP session the refused callers try to close.
  SessionAppelant(KAP_ServeurHttp, Super);
  const TGUID existante = QL_GUID("{11111111-2222-3333-4444-555555555555}");
  Ouvrir(existante, nullptr);
  ASSERT_TRUE(FSessions.Gestion->GetSession(existante));
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    SessionCourante->Session = nullptr;
    if (c.Session) SessionAppelant(c.Genre, c.SuperAdministrateur ? Super : Elodie);
    const IPtr<TCallbackEssai> callback = ql::Creer<TCallbackEssai>();
    EXPECT_NE(MessageLeve([&] { Ouvrir(kSessionHttp, callback); }).find(u"Droits insuffisants"), String::npos);
    EXPECT_FALSE(FSessions.Gestion->GetSession(kSessionHttp));
    EXPECT_EQ(callback->Messages, std::vector<String>{});
    EXPECT_NE(MessageLeve([&] { Distant->FermerSessionUtilisateurDId(existante); }).find(u"Droits insuffisants"),
              String::npos);
    EXPECT_TRUE(FSessions.Gestion->GetSession(existante));
  }
}

}  // namespace
}  // namespace ql::test_ServiceLoginQuorlaneAsyncCastellan
