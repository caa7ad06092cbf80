// The two services of the login by token driven as their callers drive
// them: the support party's InitialiserLogin runs under the support party's
// session, each client call is a request of a real client interlocutor to
// the controller's interlocutor over an in-memory channel, on the real token
// login manager and its sequence, the controller's sessions and a user base
// in memory. A blocked caller's next request never reaches the services.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/logins/partoken/GestionnaireLoginServeurParTokenCastellan.h"
#include "controller/logins/GestionnaireLoginServeurQuorlane.h"
#include "controller/logins/LogueursCompletsControleur.h"
#include "controller/servicesdistants/ServiceASAuthentification.h"
#include "controller/servicesdistants/ServicesLoginParTokenControleur.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/servicesdistants/AppelsRefusesDeTest.h"
#include "tests/controller/servicesdistants/ClientsControleurDeTest.h"
#include "tests/security/securisationcompte/GestionSecurisationCompteServeurDeTest.h"

namespace ql::test_ServicesLoginParTokenControleur {
namespace {

using test::TClientDistant;

// The support party's callback: the login data it was handed.
class TCallbackDemande : public TImplemente<TObjetInterfacable, ICallbackServiceLoginParTokenCastellan> {
 public:
  TCallbackDemande() : TImplemente(true) {}
  void DemandeTerminee(const std::vector<uint8_t>& ADonneesLogin) override { Recues.push_back(ADonneesLogin); }
  std::vector<std::vector<uint8_t>> Recues;
};

class ServicesLoginParTokenControleur : public ::testing::Test, protected test::TClientsControleurDeTest {
 protected:
  ServicesLoginParTokenControleur() {
    Elodie = NouvelUtilisateur(u"Élodie.Martin", {}, true, false);
    Support = NouvelUtilisateur(u"Support.Niveau2", {FU_SuperAdministrateur}, true, false);
    Gestionnaire->AjouterLogueur(
        std::make_unique<TLogueurCompletParTokenClientModeAdministratif>(FSessions.GestionBase, nullptr));
    const IPtr<IAccesseurLectureSessionCourante> session(SessionCourante);
    Service = CreerService<TServiceLoginParTokenCastellan>(
        Controleur->GetServices(), session, IPtr<IInterlocuteur>(Controleur),
        IPtr<IGestionnaireLoginServeurParTokenCastellan>(Gestionnaire), nullptr, DonneesParToken);
    ServiceAsync =
        CreerService<TServiceLoginParTokenCastellanAsync>(Controleur->GetServices(), session, nullptr, DonneesParToken);
  }
  ~ServicesLoginParTokenControleur() override {
    SessionCourante->Session = nullptr;
    FermerClients();
    Controleur->Fermer();
  }

  TXiUtilisateur& Utilisateurs() { return *FSessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>(); }
  // The identifier of a new user.
  uint32_t NouvelUtilisateur(String ALogin, TypeFonctionsUtilisateur AFonctions, bool AMotDePasse,
                             bool AConnexionInterdite) {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ALogin), AFonctions);
    if (AMotDePasse)
      utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"mot-de-passe"));
    TXiUtilisateur::DefinirConnexionInterdite(utilisateur, AConnexionInterdite);
    return Utilisateurs().GetIdent(Utilisateurs().CreerArticle(utilisateur));
  }
  // The current session becomes one of the user AIdent (none for 0).
  void SessionDe(uint32_t AIdent) {
    SessionCourante->Session =
        AIdent == 0 ? nullptr : FSessions.Session(gsClientExecutable, static_cast<int32_t>(AIdent));
  }


  // The request of a product client in administration mode for the user
  // AIdent, with no data server, to be ended by AClient.
  static TypeDonneesClientLogin Demande(const TGUID& AClient, uint32_t AIdent) {
    TypeDonneesClientLogin donnees = TypeDonneesClientLogin::Create(
        u"CN_1", TGUID{}, AClient, KAP_Client, PQL_KX, u"", ML_ModeAdministratif, ML_Standard, GBD_BasePubliee, u"", 0);
    donnees.GenreUtilisateur = GU_BaseUti;
    donnees.IdentUtilisateur = AIdent;
    donnees.IdentUtilisateurAnneePublication = AIdent;
    return donnees;
  }
  // The login data the support party (the current session) gets for
  // ADemande; empty when it gets none.
  std::vector<uint8_t> DonneesSupport(const TypeDonneesClientLogin& ADemande) {
    const IPtr<TCallbackDemande> callback = Creer<TCallbackDemande>();
    ServiceAsync->InitialiserLogin(ADemande, IPtr<ICallbackServiceLoginParTokenCastellan>(callback));
    EXPECT_EQ(callback->Recues.size(), 1u);
    return callback->Recues.empty() ? std::vector<uint8_t>{} : callback->Recues[0];
  }

  struct TSeLoguer {
    TypeResultatReponseLogin Resultat = RRL_LoginOk;
    TypeStatutConnexion Statut = AutoriseModif;
    TGUID Jeton = QL_GUID("{00000000-0000-0000-0000-0000000000FF}");
  };
  TSeLoguer SeLoguer(TServiceLogin& AService, const TClientDistant& AClient, const std::vector<uint8_t>& ADonnees) {
    TSeLoguer reponse;
    (void)Appeler(AClient, [&] {
      bool retrograde = true;
      TypeInfosIHMSecurisationCompte infos;
      reponse.Resultat =
          AService.SeLoguer(DemandeModif, DJ_Oui, TGUID{}, TypeMotDePasseOffusque(u"POSTE-1"), {},
                            TypeMotDePasseOffusque(), ADonnees, reponse.Statut, retrograde, reponse.Jeton, infos);
    });
    return reponse;
  }
  TSeLoguer SeLoguer(const TClientDistant& AClient, const std::vector<uint8_t>& ADonnees) {
    return SeLoguer(*Service, AClient, ADonnees);
  }
  std::vector<IPtr<ISessionUtilisateur>> SessionsDe(const TClientDistant& AClient) {
    std::vector<IPtr<ISessionUtilisateur>> sessions;
    for (const IPtr<ISessionUtilisateur>& session : FSessions.Gestion->GetSessions({gsClientExecutable}))
      if (session->GetIdInterlocuteur() == AClient.Id()) sessions.push_back(session);
    return sessions;
  }
  size_t NombreSessionsDe(const TClientDistant& AClient) { return SessionsDe(AClient).size(); }

  test::TSessionsControleurDeTest FSessions;
  const IPtr<TAccesseurSessionDeTest> SessionCourante = Creer<TAccesseurSessionDeTest>();
  const IPtr<IGestionDonneesLogin> DonneesParToken = Creer<TGestionDonneesLogin>(Horloge);
  const IPtr<TGestionnaireLoginServeurParTokenCastellan> Gestionnaire =
      Creer<TGestionnaireLoginServeurParTokenCastellan>(Creer<TGestionCallbackPasserellesLogin>(nullptr),
                                                        FSessions.GestionBase, Creer<TGestionEvenementsLogin>(),
                                                        nullptr, FSessions.Gestion);
  IPtr<TServiceLoginParTokenCastellan> Service;
  IPtr<TServiceLoginParTokenCastellanAsync> ServiceAsync;
  uint32_t Elodie = 0;   // a plain user
  uint32_t Support = 0;  // a valid super-administrator
};

// The road: the support party gets the client's login data, the client ends
// the login with it and gets its session as the user the data names, then
// logs out.
TEST_F(ServicesLoginParTokenControleur, TheSupportPartyLogsAClientInByToken) {
  TClientDistant& client = NouveauClient();
  SessionDe(Support);
  const std::vector<uint8_t> donnees = DonneesSupport(Demande(client.Id(), Elodie));
  ASSERT_FALSE(donnees.empty());
  SessionCourante->Session = nullptr;

  const TSeLoguer reponse = SeLoguer(client, donnees);
  EXPECT_EQ(reponse.Resultat, RRL_LoginOk);
  EXPECT_EQ(reponse.Statut, AutoriseModif);
  ASSERT_FALSE(reponse.Jeton.EstNul());
  const std::vector<IPtr<ISessionUtilisateur>> sessions = SessionsDe(client);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0]->GetQui()->GetIdentUtilisateur(), Elodie);
  EXPECT_FALSE(EstBloque(client));

  ASSERT_TRUE(Appeler(client, [&] { Service->SeDeloguer(sessions[0]->GetIdSession()); }));
  EXPECT_TRUE(SessionsDe(client).empty());
}

// Only an authenticated session of a valid super-administrator makes token
// login data: any other caller is refused "Droits insuffisants" and its
// callback hears nothing.
TEST_F(ServicesLoginParTokenControleur, OnlyAValidSuperAdministratorsSessionMakesLoginData) {
  struct TCas {
    const char* Nom;
    std::function<void()> Session;
    bool Autorise;
  };
  const uint32_t sansMotDePasse = NouvelUtilisateur(u"Super.SansMotDePasse", {FU_SuperAdministrateur}, false, false);
  const uint32_t interdit = NouvelUtilisateur(u"Super.Interdit", {FU_SuperAdministrateur}, true, true);
  const auto securisation = [&](bool AValide) {
    SessionDe(Support);
    SessionCourante->Session->AjouterExtension(
        IGestionSecurisationCompteServeur::IID,
        IPtr<IInterface>(Creer<tests::TGestionSecurisationCompteServeurDeTest>(AValide)));
  };
  const TCas cas[] = {
      {"a valid super-administrator", [&] { SessionDe(Support); }, true},
      {"a valid super-administrator whose account securing is complete", [&] { securisation(true); }, true},
      {"no session", [&] { SessionDe(0); }, false},
      {"a plain user (the client's own user)", [&] { SessionDe(Elodie); }, false},
      {"a super-administrator without a password", [&] { SessionDe(sansMotDePasse); }, false},
      {"a super-administrator whose connection is forbidden", [&] { SessionDe(interdit); }, false},
      {"a super-administrator still at the account-securing step", [&] { securisation(false); }, false},
      {"the console's first-connection administrator",
       [&] {
         SessionCourante->Session =
             FSessions.Session(gsClientExecutable, static_cast<int32_t>(kIdentAdministrateurPremiereConnexion));
       },
       false},
  };
  // Served as the controller serves it: the list checks the caller's right
  // before the method runs.
  test::TClientBoucleLocale boucle(0x4);
  boucle.Services.SetVerificateurDroits(
      Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(SessionCourante)));
  static_cast<void>(CreerService<TServiceLoginParTokenCastellanAsync>(
      &boucle.Services, IPtr<IAccesseurLectureSessionCourante>(SessionCourante), nullptr, DonneesParToken));
  const IPtr<IServiceLoginParTokenCastellanAsync> distant = boucle.Service<IServiceLoginParTokenCastellanAsync>();
  ASSERT_TRUE(distant);
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    c.Session();
    const IPtr<TCallbackDemande> callback = Creer<TCallbackDemande>();
    const auto appel = [&] {
      distant->InitialiserLogin(Demande(CreerGUID(), Elodie), IPtr<ICallbackServiceLoginParTokenCastellan>(callback));
    };
    if (c.Autorise) {
      EXPECT_NO_THROW(appel());
      EXPECT_EQ(callback->Recues.size(), 1u);
    } else {
      // The list refuses before reading the call; the support party, which
      // does not wait for the answer, hears nothing and nothing is made.
      EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] {
                  static_cast<void>(boucle.Services.InvoquerService(IServiceLoginParTokenCastellanAsync::IID,
                                                                    test::kPremierSlot, {}, {}, nullptr, nullptr, 0));
                }),
                u"Droits insuffisants");
      EXPECT_NO_THROW(appel());
      EXPECT_TRUE(callback->Recues.empty());
    }
  }
}

// The data names the client that ends the login: another client presenting
// it is blocked and opens nothing, the named client still logs in; data
// naming no client is not made.
TEST_F(ServicesLoginParTokenControleur, TheLoginDataServesOnlyTheClientItNames) {
  TClientDistant& client = NouveauClient();
  TClientDistant& intrus = NouveauClient();
  SessionDe(Support);
  const std::vector<uint8_t> donnees = DonneesSupport(Demande(client.Id(), Elodie));
  const IPtr<TCallbackDemande> callback = Creer<TCallbackDemande>();
  EXPECT_EQ(MessageLeve<EArgumentException>([&] {
              ServiceAsync->InitialiserLogin(Demande(TGUID{}, Elodie),
                                             IPtr<ICallbackServiceLoginParTokenCastellan>(callback));
            }),
            u"Argument non valide");
  EXPECT_TRUE(callback->Recues.empty());
  SessionCourante->Session = nullptr;

  const TSeLoguer refus = SeLoguer(intrus, donnees);
  EXPECT_EQ(refus.Resultat, RRL_LoginInconnu);
  EXPECT_EQ(refus.Statut, NonAutorise);
  EXPECT_TRUE(refus.Jeton.EstNul());
  EXPECT_EQ(NombreSessionsDe(intrus), 0u);
  EXPECT_TRUE(EstBloque(intrus));
  EXPECT_EQ(SeLoguer(client, donnees).Resultat, RRL_LoginOk);
  EXPECT_EQ(NombreSessionsDe(client), 1u);
}

// SeLoguer refuses what does not read in the token services' store (the own
// method's data, altered or expired data) by blocking the caller, and the
// own method's service refuses the token data; a request that is not a
// product client's in administration mode finds no sequence.
TEST_F(ServicesLoginParTokenControleur, SeLoguerTakesOnlyLiveTokenDataOfAnAdministrationModeClient) {
  const IPtr<IGestionDonneesLogin> donneesMethodePropre = Creer<TGestionDonneesLogin>(Horloge);
  struct TCas {
    const char* Nom;
    std::function<std::vector<uint8_t>(const TClientDistant&)> Donnees;
    TypeResultatReponseLogin Resultat;
    bool Bloque;
  };
  const TCas cas[] = {
      {"the own method's authenticated data",
       [&](const TClientDistant& c) {
         TypeDonneesClientLogin demande = Demande(c.Id(), Elodie);
         demande.Authentifie = true;
         return donneesMethodePropre->CreerDonneesOpaques(demande);
       },
       RRL_LoginInconnu, true},
      {"altered data",
       [&](const TClientDistant& c) {
         std::vector<uint8_t> donnees = DonneesSupport(Demande(c.Id(), Elodie));
         donnees[donnees.size() / 2] ^= 1;
         return donnees;
       },
       RRL_LoginInconnu, true},
      {"data 30 s old",
       [&](const TClientDistant& c) {
         std::vector<uint8_t> donnees = DonneesSupport(Demande(c.Id(), Elodie));
         Horloge->Maintenant += kDureeValiditeDonneesLoginMs + 1;
         return donnees;
       },
       RRL_LoginInconnu, true},
      {"a data server's request",
       [&](const TClientDistant& c) {
         TypeDonneesClientLogin demande = Demande(c.Id(), Elodie);
         demande.GenreClient = KAP_ServeurDonnees;
         return DonneesSupport(demande);
       },
       RRL_LoginInconnu, false},
      {"a request in another login mode",
       [&](const TClientDistant& c) {
         TypeDonneesClientLogin demande = Demande(c.Id(), Elodie);
         demande.ModeDeLogin = ML_ModeEnseignant;
         return DonneesSupport(demande);
       },
       RRL_LoginInconnu, false},
      {"data on its last millisecond",
       [&](const TClientDistant& c) {
         std::vector<uint8_t> donnees = DonneesSupport(Demande(c.Id(), Elodie));
         Horloge->Maintenant += kDureeValiditeDonneesLoginMs;
         return donnees;
       },
       RRL_LoginOk, false},
  };
  SessionDe(Support);
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TClientDistant& client = NouveauClient();
    const TSeLoguer reponse = SeLoguer(client, c.Donnees(client));
    EXPECT_EQ(reponse.Resultat, c.Resultat);
    EXPECT_EQ(NombreSessionsDe(client), c.Resultat == RRL_LoginOk ? 1u : 0u);
    EXPECT_EQ(EstBloque(client), c.Bloque);
    FermerClients();
  }

  // The own method's service, with its own store, a sequence that would
  // take this request, refuses the token data.
  const IPtr<TGestionnaireLoginServeurQuorlane> quorlane = Creer<TGestionnaireLoginServeurQuorlane>(
      Creer<TGestionCallbackPasserellesLogin>(nullptr), FSessions.GestionBase, Creer<TGestionEvenementsLogin>(),
      nullptr, FSessions.Gestion);
  quorlane->AjouterLogueur(
      std::make_unique<TLogueurCompletParTokenClientModeAdministratif>(FSessions.GestionBase, nullptr));
  const IPtr<TServiceLoginQuorlane> methodePropre = CreerService<TServiceLoginQuorlane>(
      Controleur->GetServices(), IPtr<IAccesseurLectureSessionCourante>(SessionCourante),
      IPtr<IInterlocuteur>(Controleur), IPtr<IGestionnaireLoginServeurQuorlane>(quorlane), nullptr, nullptr, Horloge);
  TClientDistant& client = NouveauClient();
  const std::vector<uint8_t> donnees = DonneesSupport(Demande(client.Id(), Elodie));
  EXPECT_EQ(SeLoguer(*methodePropre, client, donnees).Resultat, RRL_LoginInconnu);
  EXPECT_EQ(NombreSessionsDe(client), 0u);
  EXPECT_TRUE(EstBloque(client));
}

// The token service starts no login itself.
TEST_F(ServicesLoginParTokenControleur, TheTokenServiceRefusesToStartALogin) {
  SessionDe(Support);
  EXPECT_EQ(MessageLeve([&] {
              (void)Service->InitialiserLogin(KAP_Client, PQL_KX, ML_ModeAdministratif, ML_Standard, u"",
                                              GBD_BasePubliee, u"", 0);
            }),
            u"Erreur interne. Appel interdit sur le Contrôleur");
}

// The remote contract of the support party's door as a client receives it:
// InitialiserLogin with no option (its call carries the caller's session),
// the login data as a record and the callback over the caller's connection.
TEST(ServicesLoginParTokenControleurContrats, TheAsynchronousDoorsContractIsPinned) {
  TListeProxiesServicesInvocables services;
  CreerService<TServiceGestionProxies>(&services, IPtr<IGestionDonneesAnnexes>());
  CreerService<TServiceLoginParTokenCastellanAsync>(&services, nullptr, nullptr,
                                                    IPtr<IGestionDonneesLogin>(Creer<TGestionDonneesLogin>()));
  test::VerifierDescriptionContrat(services, IServiceLoginParTokenCastellanAsync::IID,
                                   "contrats/IServiceLoginParTokenCastellanAsync.bin");
  services.Vider();
}

// The token service's remote contract: the three steps of the application
// login services, SeLoguer and SeDeloguer under the fixed key without a
// session.
TEST(ServicesLoginParTokenControleurContrats, TheTokenServicesContractIsPinned) {
  TListeProxiesServicesInvocables services;
  CreerService<TServiceGestionProxies>(&services, IPtr<IGestionDonneesAnnexes>());
  CreerService<TServiceLoginParTokenCastellan>(&services, nullptr, nullptr, nullptr, nullptr, nullptr);
  test::VerifierDescriptionContrat(services, IServiceLoginParTokenCastellan::IID,
                                   "contrats/IServiceLoginParTokenCastellan.bin");
  services.Vider();
}

}  // namespace
}  // namespace ql::test_ServicesLoginParTokenControleur
