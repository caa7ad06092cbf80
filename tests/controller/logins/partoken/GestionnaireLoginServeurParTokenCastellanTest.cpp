// The token login manager over its real sequence, the controller's sessions
// and a user base in memory: LoguerParToken logs a product client in
// administration mode in as the user it is told, with the token protocol.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/logins/partoken/GestionnaireLoginServeurParTokenCastellan.h"
#include "controller/logins/LogueursCompletsControleur.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/security/CallbackPasserelleMuet.h"

namespace ql::test_GestionnaireLoginServeurParTokenCastellan {
namespace {

// The gateway's callback is registered under this identifier, and LoguerParToken is given the same
// one so that the answer reaches Passerelle.
const TGUID kPasserelle = QL_GUID("{3C1B2A49-5D6E-4F70-8192-A3B4C5D6E7F8}");
const TGUID kClient = QL_GUID("{6E5D4C3B-2A19-4807-B6F5-E4D3C2B1A098}");

// What the gateway hears of each login answer.
class TCallbackReponses : public test::TCallbackPasserelleMuet {
 public:
  // The part of an answer the test compares. The defaulted == covers each field, so a field added
  // here must also be filled in SignalerReponseLoginClient and in the expected value.
  struct TReponse {
    TGUID Client;
    TypeProduitQuorlane Produit;
    TypeGenreApplicationQuorlane GenreClient;
    TypeStatutConnexion Statut;
    uint32_t IdentUtilisateur;
    TypeProtocoleLogin Protocole;
    TypeModeDeLogin Mode;
    friend bool operator==(const TReponse&, const TReponse&) = default;
  };
  // Two connection statuses follow one another in the signature. The second is the one kept; the
  // first stays unnamed and is ignored.
  void SignalerReponseLoginClient(const TGUID& AClient, const String&, TypeProduitQuorlane AProduit,
                                  TypeGenreApplicationQuorlane AGenreClient, const std::vector<uint32_t>&,
                                  TypeStatutConnexion, TypeStatutConnexion AStatut, bool, uint8_t,
                                  uint32_t AIdentUtilisateur, TypeProtocoleLogin AProtocole, TypeModeDeLogin AMode,
                                  const TGUID&, bool) override {
    Reponses.push_back({AClient, AProduit, AGenreClient, AStatut, AIdentUtilisateur, AProtocole, AMode});
  }
  std::vector<TReponse> Reponses;
};

class GestionnaireLoginServeurParTokenCastellan : public ::testing::Test {
 protected:
  // The members declared below are already built when this body runs, so the callback and the
  // login handler are attached to finished objects.
  GestionnaireLoginServeurParTokenCastellan() {
    Callbacks->EnregistrerCallback(kPasserelle, Passerelle);
    Gestionnaire->AjouterLogueur(
        std::make_unique<TLogueurCompletParTokenClientModeAdministratif>(FSessions.GestionBase, nullptr));
  }
  TXiUtilisateur& Utilisateurs() { return *FSessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>(); }
  uint32_t NouvelUtilisateur(String ALogin, bool AConnexionInterdite) {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ALogin));
    // LoguerParToken takes no password, so this one plays no part in the login: the user is
    // admitted or refused without it being supplied.
    utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"mot-de-passe"));
    // Set on the local record before CreerArticle stores it, so the user is in the base with the
    // flag from the start.
    TXiUtilisateur::DefinirConnexionInterdite(utilisateur, AConnexionInterdite);
    return Utilisateurs().GetIdent(Utilisateurs().CreerArticle(utilisateur));
  }
  // Keeps the executable client sessions opened for kClient. The interlocutor is what ties a
  // session to the login under test.
  std::vector<IPtr<ISessionUtilisateur>> SessionsClient() {
    std::vector<IPtr<ISessionUtilisateur>> sessions;
    for (const IPtr<ISessionUtilisateur>& session : FSessions.Gestion->GetSessions({gsClientExecutable}))
      if (session->GetIdInterlocuteur() == kClient) sessions.push_back(session);
    return sessions;
  }

  // Declared first because Gestionnaire is built from its base manager and session manager.
  // Members are destroyed in reverse order, so the login manager goes before the sessions it works
  // on.
  test::TSessionsControleurDeTest FSessions;
  const IPtr<TGestionCallbackPasserellesLogin> Callbacks = Creer<TGestionCallbackPasserellesLogin>(nullptr);
  const IPtr<TCallbackReponses> Passerelle = Creer<TCallbackReponses>();
  const IPtr<TGestionnaireLoginServeurParTokenCastellan> Gestionnaire =
      Creer<TGestionnaireLoginServeurParTokenCastellan>(Callbacks, FSessions.GestionBase,
                                                        Creer<TGestionEvenementsLogin>(), nullptr, FSessions.Gestion);
};

// A user the base lets in gets a session and a token with no group to
// check (no data server); a user whose connection is forbidden is refused
// with the user base's answer. The gateway hears both with the token
// protocol, as a product client in administration mode.
TEST_F(GestionnaireLoginServeurParTokenCastellan, LoguerParTokenLogsTheNamedUserInAsAnAdministrationModeClient) {
  struct TCas {
    const char* Nom;
    const char16_t* Login;
    bool ConnexionInterdite;
    TypeResultatReponseLogin Resultat;
    TypeStatutConnexion Statut;
    size_t Sessions;
  };
  const TCas cas[] = {
      {"a user the base lets in", u"Élodie.Martin", false, RRL_LoginOk, AutoriseModif, 1},
      {"a user whose connection is forbidden", u"Jules.Petit", true, RRL_UtilisateurDesactive, NonAutorise, 0},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Passerelle serves both cases; without this the second would find two answers where one is
    // expected.
    Passerelle->Reponses.clear();
    const uint32_t ident = NouvelUtilisateur(c.Login, c.ConnexionInterdite);
    // Starts at the opposite of what a refusal must give, so the second case proves that the
    // status is really written.
    TypeStatutConnexion statut = AutoriseModif;
    bool retrograde = true;
    TGUID jeton;
    TypeInfosIHMSecurisationCompte infos;
    EXPECT_EQ(Gestionnaire->LoguerParToken(u"CN_1", kPasserelle, kClient, nullptr, DemandeModif, DJ_Oui, GU_BaseUti,
                                           ident, statut, retrograde, jeton, infos),
              c.Resultat);
    EXPECT_EQ(statut, c.Statut);
    const std::vector<IPtr<ISessionUtilisateur>> sessions = SessionsClient();
    // Fatal, since sessions[0] is read below. A refused login must leave no session behind.
    ASSERT_EQ(sessions.size(), c.Sessions);
    if (c.Sessions != 0) {
      EXPECT_FALSE(jeton.EstNul());
      EXPECT_EQ(sessions[0]->GetQui()->GetIdentUtilisateur(), ident);
      // The next case counts the sessions of the same client. Left open, this one would make the
      // refused login appear to have produced a session.
      FSessions.Gestion->FermerToutesSessions();
    }
    ASSERT_EQ(Passerelle->Reponses.size(), 1u);
    // The gateway hears the status the caller received, and the user's identifier even when he is
    // refused.
    EXPECT_EQ(Passerelle->Reponses[0], (TCallbackReponses::TReponse{kClient, PQL_KX, KAP_Client, c.Statut, ident,
                                                                   PL_QuorlaneJetonSAV, ML_ModeAdministratif}));
  }
}

}  // namespace
}  // namespace ql::test_GestionnaireLoginServeurParTokenCastellan
