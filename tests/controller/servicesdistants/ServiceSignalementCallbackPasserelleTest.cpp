// The gateway signalling service served over the in-process connection: the
// client loads its proxy from the served description, its callback travels
// back over that connection; sessions of a user base's users stand for the
// server processes, the product clients and the consoles calling it.
#include "controller/servicesdistants/ServiceSignalementCallbackPasserelle.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "controller/logins/QuiUTI.h"
#include "data/sessions/InformationsSession.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_ServiceSignalementCallbackPasserelle {
namespace {

const TGUID kPasserelle = QL_GUID("{6B1E7C53-0A9D-4E21-B8F4-3C5D2E1F0A97}");
const TGUID kInterlocuteurA = QL_GUID("{11111111-2222-3333-4444-555555555555}");
const TGUID kInterlocuteurB = QL_GUID("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");

// A gateway's callback: the channels of the logins it is told of.
class TCallbackPasserelleEssai : public TImplemente<TObjetInterfacable, ICallbackPasserelleLogin> {
 public:
  TCallbackPasserelleEssai() : TImplemente(true) {}
  void SignalerInitialiser(const String& ANomCanal, const TGUID&) override { Canaux.push_back(ANomCanal); }
  void SignalerReponseIdentificationClient(const String&, const TGUID&, TypeResultatReponseLogin, uint8_t, uint32_t,
                                           const String&) override {}
  void SignalerReponseAuthentificationClient(const String&, const TGUID&, TypeResultatReponseLogin) override {}
  void SignalerVerificationCodePIN(const String&, const TGUID&, bool) override {}
  void SignalerVerificationCodeReinitPIN(const String&, const TGUID&, bool) override {}
  void SignalerReponseLoginClient(const TGUID&, const String&, TypeProduitQuorlane, TypeGenreApplicationQuorlane,
                                  const std::vector<uint32_t>&, TypeStatutConnexion, TypeStatutConnexion, bool,
                                  uint8_t, uint32_t, TypeProtocoleLogin, TypeModeDeLogin, const TGUID&,
                                  bool) override {}
  void SignalerClientDelogue(const TGUID&, const std::vector<TGUID>&) override {}

  std::vector<String> Canaux;
};

class ServiceSignalementCallbackPasserelle : public ::testing::Test {
 protected:
  void SetUp() override {
    Super = Base.CreerUtilisateur(u"super", {FU_SuperAdministrateur});
    Simple = Base.CreerUtilisateur(u"simple");
    CreerService<TServiceGestionProxies>(&Services, IPtr<IGestionDonneesAnnexes>());
    Services.SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(Courante)));
    CreerService<TServiceSignalementCallbackPasserelle>(&Services, IPtr<IAccesseurLectureSessionCourante>(Courante),
                                                        nullptr, IPtr<IGestionCallbackPasserellesLogin>(Callbacks));
    Connexion = Creer<TConnexionBoucleLocale>(0x8u, &Services);
    // The served description lets a gateway call without waiting; the
    // tests wait, to hear the refusals.
    Connexion->ChargerProxies(Proxies);
    const IPtr<IProxyServiceInvocable> charge = Proxies.GetProxy(IServiceSignalementCallbackPasserelle::IID);
    ASSERT_TRUE(charge);
    EXPECT_TRUE(charge->GetAsynchronePossible());
    Proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceSignalementCallbackPasserelle(nullptr),
                                                                     kTousTypesClients, false);
    Proxy->SetInvocateur(Connexion->GetInvocateur());
    ASSERT_TRUE(Supports<IServiceSignalementCallbackPasserelle>(IPtr<IInterface>(Proxy), Service));
  }
  void TearDown() override {
    Service = nullptr;
    Proxy = nullptr;
    Proxies.Vider();
  }

  // A session of AGenreSession for AUtilisateur (0: nobody), through
  // AInterlocuteur, telling its client kind when it has one.
  IPtr<ISessionUtilisateur> Session(TypeGenreSession AGenreSession, std::optional<TypeGenreApplicationQuorlane> AGenre,
                                    uint32_t AUtilisateur, const TGUID& AInterlocuteur = kInterlocuteurA) {
    TCreationSessionUtilisateur creation;
    creation.Genre = AGenreSession;
    creation.IdInterlocuteur = AInterlocuteur;
    if (AUtilisateur != 0)
      creation.Qui = std::make_unique<TQuiUTI>(IPtr<IGestionBaseUtilisateurs>(Gestion),
                                               static_cast<int32_t>(Base.Utilisateurs->GetIdent(AUtilisateur)));
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
    if (AGenre) {
      TypeInformationsClientExecutable informations;
      informations.GenreApplication = *AGenre;
      session->AjouterExtension(IInformationsSessionClientExecutable::IID,
                                Creer<TInformationsSessionClientExecutable>(informations));
    }
    return session;
  }
  // Announces the gateway under ASession.
  void Signaler(const IPtr<ISessionUtilisateur>& ASession, const IPtr<ICallbackPasserelleLogin>& ACallback) {
    Connexion->CoteServeur().SetSession(Courante, ASession);
    Service->SignalerNouvellePasserelleLogin(kPasserelle, ACallback);
  }
  static std::optional<TGUID> Marque(const IPtr<ISessionUtilisateur>& ASession) {
    TGUID identifiant;
    const auto informations = ASession->GetExtensions().Get<IInformationsSessionClientExecutable>(false);
    if (!informations->TryGetPasserelleLogin(identifiant)) return std::nullopt;
    return identifiant;
  }
  // The registered callback, called: the channel it reached, or "" when none.
  String Appeler(StringView ACanal) {
    IPtr<ICallbackPasserelleLogin> callback;
    if (!Callbacks->TrouverCallback(kPasserelle, callback)) return {};
    callback->SignalerInitialiser(String(ACanal), kInterlocuteurA);
    return String(ACanal);
  }

  TBaseUtilisateursDeTest Base;
  IPtr<TGestionBaseUtilisateursDeTest> Gestion = Creer<TGestionBaseUtilisateursDeTest>(Base.Base.get());
  uint32_t Super = 0, Simple = 0;
  IPtr<TGestionCallbackPasserellesLogin> Callbacks = Creer<TGestionCallbackPasserellesLogin>(nullptr);
  IPtr<TGestionSessionCourante> Courante = Creer<TGestionSessionCourante>();
  TListeProxiesServicesInvocables Services;  // the server's: outlives the calls
  IPtr<TConnexionBoucleLocale> Connexion;
  TListeProxiesServicesInvocables Proxies;  // the client's
  IPtr<TProxyGeneriqueServiceInvocable> Proxy;
  IPtr<IServiceSignalementCallbackPasserelle> Service;
};

// Only a server process (or the application, or an administrator's console)
// announces a gateway; a refused caller registers nothing and is not marked.
// The callback received calls the gateway back over its own connection.
TEST_F(ServiceSignalementCallbackPasserelle, OnlyAServerProcessAnnouncesAGateway) {
  const IPtr<TCallbackPasserelleEssai> callback = Creer<TCallbackPasserelleEssai>();
  const struct {
    const char* Nom;
    IPtr<ISessionUtilisateur> Session;
  } refuses[] = {
      {"a product client of a super-administrator", Session(gsClientExecutable, KAP_Client, Super)},
      {"a data server of a plain user", Session(gsClientExecutable, KAP_ServeurDonnees, Simple)},
      {"the console of a plain user", Session(gsClientExecutable, KAP_AdminControleur, Simple)},
      {"a data server without a user", Session(gsClientExecutable, KAP_ServeurDonnees, 0)},
  };
  for (const auto& cas : refuses) {
    EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { Signaler(cas.Session, callback); }),
              u"Droits insuffisants")
        << cas.Nom;
    EXPECT_FALSE(Marque(cas.Session)) << cas.Nom;
  }
  EXPECT_EQ(Appeler(u"CN_1"), u"");

  // The application's own session passes the gate but tells no client: the
  // extension dictionary's error, nothing registered.
  EXPECT_TRUE(MessageLeve([&] { Signaler(Session(gsApplicative, std::nullopt, 0), callback); })
                  .starts_with(u"Extension non recensée "));
  EXPECT_EQ(Appeler(u"CN_1"), u"");

  const IPtr<ISessionUtilisateur> serveur = Session(gsClientExecutable, KAP_ServeurDonnees, Super);
  Signaler(serveur, callback);
  EXPECT_EQ(Marque(serveur), kPasserelle);
  EXPECT_EQ(Appeler(u"CN_7"), u"CN_7");
  EXPECT_EQ(callback->Canaux, std::vector<String>{u"CN_7"});
}

// A gateway identifier registered by another interlocutor whose session is
// open is not taken over; its own interlocutor replaces its callback; once
// that session is closed, another may take the identifier.
TEST_F(ServiceSignalementCallbackPasserelle, AnotherInterlocutorTakesOverOnlyAClosedGateway) {
  const IPtr<TCallbackPasserelleEssai> premier = Creer<TCallbackPasserelleEssai>();
  const IPtr<TCallbackPasserelleEssai> second = Creer<TCallbackPasserelleEssai>();
  const IPtr<TCallbackPasserelleEssai> intrus = Creer<TCallbackPasserelleEssai>();
  const IPtr<ISessionUtilisateur> a = Session(gsClientExecutable, KAP_ServeurDonnees, Super, kInterlocuteurA);
  const IPtr<ISessionUtilisateur> b = Session(gsClientExecutable, KAP_ServeurHttp, Super, kInterlocuteurB);
  Signaler(a, premier);

  EXPECT_EQ(MessageLeve([&] { Signaler(b, intrus); }),
            Format(ServiceSignalementCallbackPasserelle_RS_PasserelleDejaEnregistree_S, kPasserelle.EnTexte()));
  EXPECT_FALSE(Marque(b));
  ASSERT_EQ(Appeler(u"CN_1"), u"CN_1");
  EXPECT_EQ(premier->Canaux.size(), 1u);

  // A second session of the same interlocutor replaces the callback.
  const IPtr<ISessionUtilisateur> a2 = Session(gsClientExecutable, KAP_ServeurDonnees, Super, kInterlocuteurA);
  Signaler(a2, second);
  ASSERT_EQ(Appeler(u"CN_2"), u"CN_2");
  EXPECT_EQ(second->Canaux, std::vector<String>{u"CN_2"});
  EXPECT_EQ(premier->Canaux.size(), 1u);

  a->Invalider(0, 0);
  a2->Invalider(0, 0);
  Signaler(b, intrus);
  EXPECT_EQ(Marque(b), kPasserelle);
  ASSERT_EQ(Appeler(u"CN_3"), u"CN_3");
  EXPECT_EQ(intrus->Canaux, std::vector<String>{u"CN_3"});
}

}  // namespace
}  // namespace ql::test_ServiceSignalementCallbackPasserelle
