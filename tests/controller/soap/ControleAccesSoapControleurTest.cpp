// The controller's access check of its SOAP operations, asked directly: the
// level its table gives each operation of the administration services, and
// each kind of caller against each level, the user read from the base at
// each call.
#include "controller/soap/ControleAccesSoapControleur.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "framework/texte/Chaine.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/web/http/EchangeConnexionHttpDeTest.h"

namespace ql::test_ControleAccesSoapControleur {
namespace {

constexpr char16_t kPrefixe[] = u"urn:SvcAdminControleur";

String Action(StringView APort, StringView AOperation) {
  return String(kPrefixe) + u"-Port" + String(APort) + u"#" + String(AOperation);
}

// The table read by the controller, made from the levels the ports declare:
// the levels the administration services must keep; an operation no port
// declares has none (refused to everyone).
TEST(ControleAccesSoapControleur, TheControllerTableGivesEachOperationItsLevel) {
  const TControleAccesSoapControleur controle(nullptr, nullptr, kPrefixe);
  struct TCas {
    String Action;
    std::optional<TypeNiveauAccesSoap> Niveau;
  };
  const std::vector<TCas> cas = {
      {Action(u"GestionUtilisateurs", u"GetConnexionExterneAutorisee"), nasSansSession},
      {Action(u"GestionUtilisateurs", u"GetConnexionAdministrateurServeurAutorisee"), nasSansSession},
      {Action(u"GestionUtilisateurs", u"VerifierAccesUrlConsoleHebergement"), nasSansSession},
      {Action(u"GestionUtilisateurs", u"VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur"),
       nasSansSession},
      {Action(u"GestionUtilisateurs", u"DemandeGenerationMotDePasseTelechargementCertificat"), nasSansSession},
      {Action(u"GestionUtilisateurs", u"VerifierAutorisationTelechargementCertificatAdministrateur"), nasSansSession},
      {Action(u"GestionUtilisateurs", u"NecessiteCreationPremierSuperAdministrateur"), nasSansSession},
      {Action(u"GestionUtilisateurs", u"CreerSessionPourCreationPremierSuperAdministrateur"),
       nasCreationPremierSuperAdministrateur},
      {Action(u"GestionUtilisateurs", u"CreerPremierSuperAdministrateur"), nasSessionPremiereConnexion},
      {Action(u"GestionUtilisateurs", u"GetFluxBaseProfils"), nasSuperAdministrateur},
      {Action(u"GestionUtilisateurs", u"RemplacerFichierProfils"), nasSuperAdministrateur},
      {Action(u"GestionUtilisateurs", u"EcrireFichierProfils"), nasSuperAdministrateur},
      {Action(u"GestionUtilisateurs", u"SetMotDePasseSuperAdministrateur"), nasSuperAdministrateur},
      {Action(u"GestionUtilisateurs", u"ReInitialiserMotDePasseSuperAdministrateur"), nasSuperAdministrateur},
      {Action(u"GestionUtilisateurs", u"CreerSessionPourResponsableHebergement"), nasSuperAdministrateur},
      // The port's other operations, named or not yet.
      {Action(u"GestionUtilisateurs", u"ModifierNom"), nasAdministrateur},
      {Action(u"GestionUtilisateurs", u"FermerSessionConsoleHebergement"), nasAdministrateur},
      {Action(u"InfosServeurs", u"GetListeServeurDonnees"), nasAdministrateur},
      {Action(u"InfosServeurs", u"GetURLPubliqueParDefautServeurSecondaire"), nasAdministrateur},
      {Action(u"InfosServeurs", u"SupprimerServeurDonnees"), nasSuperAdministrateur},
      {Action(u"APropos", u"GetInfosVersion"), nasSuperAdministrateur},
      {Action(u"APropos", u"GetVersion"), std::nullopt},
      {Action(u"Debogage", u"ArreterServeur"), nasSuperAdministrateur},
      {Action(u"ClientsHttp", u"GetListeClientsHttp"), std::nullopt},
      // Nothing the table names is reached another way: other port, no
      // operation, another prefix or form.
      // The names compare ignoring ASCII case, so that no other spelling
      // of an operation reaches it at a lower level.
      {Action(u"GestionUtilisateurs", u"getfluxbaseprofils"), nasSuperAdministrateur},
      {Action(u"gestionutilisateurs", u"GETCONNEXIONEXTERNEAUTORISEE"), nasSansSession},
      {Action(u"GestionUtilisateurs", u"getconnexionexterneautoris\u00e9e"), std::nullopt},
      {Action(u"InfosServeurs", u"GetConnexionExterneAutorisee"), std::nullopt},
      {Action(u"GestionUtilisateurs", u""), std::nullopt},
      {Action(u"", u"GetConnexionExterneAutorisee"), std::nullopt},
      {u"urn:Autre-PortGestionUtilisateurs#GetConnexionExterneAutorisee", std::nullopt},
      {u"urn:SvcAdminControleur-PortGestionUtilisateurs", std::nullopt},
      {u"urn:SvcAdminControleurPortGestionUtilisateurs#GetConnexionExterneAutorisee", std::nullopt},
      {u" " + Action(u"GestionUtilisateurs", u"GetConnexionExterneAutorisee"), std::nullopt},
      {u"", std::nullopt},
  };
  for (const TCas& c : cas) EXPECT_EQ(controle.NiveauAction(c.Action), c.Niveau) << StringVersUtf8(c.Action);
}

// A port "Essai" with one operation of each level, "Autre" unnamed (refused
// to everyone).
constexpr TypeAccesOperationSoap kTableEssai[] = {
    {u"Essai", u"Libre", nasSansSession},
    {u"Essai", u"Creation", nasCreationPremierSuperAdministrateur},
    {u"Essai", u"Premiere", nasSessionPremiereConnexion},
    {u"Essai", u"Admin", nasAdministrateur},
    {u"Essai", u"Super", nasSuperAdministrateur},
};
const std::vector<String> kOperationsEssai = {u"Libre", u"Creation", u"Premiere", u"Admin", u"Super", u"Autre"};

// The controller's sessions and user base, the check over the test table,
// and the session made current as the impersonation of the HTTP server
// would.
class ControleAccesSoapControleurSessions : public ::testing::Test {
 protected:
  ~ControleAccesSoapControleurSessions() override { Courante(nullptr); }

  TXiUtilisateur& Utilisateurs() { return *Sessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>(); }
  // The Ident of a new user.
  int32_t Utilisateur(String ANom, TypeFonctionsUtilisateur AFonctions, bool AConnexionInterdite = false,
                      bool AMotDePasse = false) {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ANom), AFonctions);
    TXiUtilisateur::DefinirConnexionInterdite(utilisateur, AConnexionInterdite);
    if (AMotDePasse)
      utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"Xy7!pq"));
    return static_cast<int32_t>(Utilisateurs().GetIdent(Utilisateurs().CreerArticle(utilisateur)));
  }
  void Courante(const IPtr<ISessionUtilisateur>& ASession) {
    Sessions.Gestion->GetAccesseurSessionCourante()->SetSessionCourante(ASession);
  }
  // "" when allowed, else the refusal's message: a request that arrived at
  // 127.0.0.1 from AAppelant.
  std::string Decision(StringView AOperation, const std::string& AAppelant = "127.0.0.1") {
    String message;
    test::TRequeteDeTest requete;
    requete.AdresseLocale = platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, "127.0.0.1:8080").value();
    requete.AdresseDistante = platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, AAppelant + ":40000").value();
    const IPtr<TEchangeConnexionHttp> echange = test::EchangeDeTest(requete);
    if (Controle->AutoriserAction(*echange, Action(u"Essai", AOperation), message)) return "";
    EXPECT_FALSE(message.empty());
    return StringVersUtf8(message);
  }
  // The decisions of kOperationsEssai, in order, "ok", "N" (unauthenticated)
  // or "D" (insufficient rights).
  std::vector<std::string> Decisions(const std::string& AAppelant = "127.0.0.1") {
    std::vector<std::string> decisions;
    for (const String& operation : kOperationsEssai) {
      const std::string decision = Decision(operation, AAppelant);
      decisions.push_back(decision.empty()                                                          ? "ok"
                          : decision == "L'acc\xC3\xA8s est interdit aux utilisateurs non authentifi\xC3\xA9s." ? "N"
                          : decision == "Droits insuffisants"                                       ? "D"
                                                                                                    : decision);
    }
    return decisions;
  }

  test::TSessionsControleurDeTest Sessions;
  IPtr<TControleAccesSoapControleur> Controle = Creer<TControleAccesSoapControleur>(
      Sessions.Gestion, IPtr<IGestionBaseUtilisateurs>(Sessions.GestionBase), kPrefixe, kTableEssai);
};

using TDecisions = std::vector<std::string>;

// Each caller against each level, while the base has no super administrator
// able to log in (none has a password): the first super administrator may
// be created, and only the first connection's session may do it.
TEST_F(ControleAccesSoapControleurSessions, EachCallerGetsTheLevelsOfItsUserAsTheBaseHasThemNow) {
  const int32_t super = Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur});
  const int32_t admin = Utilisateur(u"Admin", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const int32_t simple = Utilisateur(u"Simple", {FU_UtilisateurBase});
  const int32_t desactive =
      Utilisateur(u"Desactive", {FU_UtilisateurBase, FU_SuperAdministrateur}, /*AConnexionInterdite=*/true);
  const int32_t supprime = Utilisateur(u"Supprime", {FU_SuperAdministrateur, FU_Supprime});
  const int32_t parti = Utilisateur(u"Parti", {FU_UtilisateurBase, FU_SuperAdministrateur});
  const IPtr<ISessionUtilisateur> sessionParti = Sessions.Session(gsClientHttp, parti);
  ASSERT_TRUE(Utilisateurs().SupprimerArticle(Utilisateurs().ChercherNumeroParIdent(static_cast<uint32_t>(parti))));
  const IPtr<ISessionUtilisateur> fermee = Sessions.Session(gsClientHttp, super);
  Sessions.Gestion->FermerSessionClient(fermee->GetIdSession(), nullptr);

  struct TCas {
    const char* Appelant;
    IPtr<ISessionUtilisateur> Session;
    TDecisions Attendu;
  };
  const std::vector<TCas> cas = {
      {"no session", nullptr, {"ok", "ok", "N", "N", "N", "N"}},
      {"super administrator", Sessions.Session(gsClientHttp, super), {"ok", "ok", "D", "ok", "ok", "D"}},
      {"super administrator, console", Sessions.Session(gsClientExecutable, super),
       {"ok", "ok", "D", "ok", "ok", "D"}},
      {"potential base administrator", Sessions.Session(gsClientHttp, admin), {"ok", "ok", "D", "ok", "D", "D"}},
      {"plain user", Sessions.Session(gsClientHttp, simple), {"ok", "ok", "D", "D", "D", "D"}},
      {"deactivated user", Sessions.Session(gsClientHttp, desactive), {"ok", "ok", "N", "N", "N", "N"}},
      {"deleted user", Sessions.Session(gsClientHttp, supprime), {"ok", "ok", "N", "N", "N", "N"}},
      {"user gone from the base", sessionParti, {"ok", "ok", "N", "N", "N", "N"}},
      {"closed session", fermee, {"ok", "ok", "N", "N", "N", "N"}},
      {"first connection", Sessions.Session(gsClientHttp, kIdentAdminServeurPremiereConnexion),
       {"ok", "ok", "ok", "D", "D", "D"}},
  };
  for (const TCas& c : cas) {
    Courante(c.Session);
    EXPECT_EQ(Decisions(), c.Attendu) << c.Appelant;
  }
  // From another address than the one the request arrived at (another
  // machine, or another address of this one that the server does not
  // listen on), the first super administrator is no one's to create; the
  // other levels do not look at the address.
  for (const char* appelant : {"127.0.0.2", "192.0.2.7"}) {
    Courante(Sessions.Session(gsClientHttp, kIdentAdminServeurPremiereConnexion));
    EXPECT_EQ(Decisions(appelant), (TDecisions{"ok", "D", "D", "D", "D", "D"})) << appelant;
    Courante(Sessions.Session(gsClientHttp, super));
    EXPECT_EQ(Decisions(appelant), (TDecisions{"ok", "D", "D", "ok", "ok", "D"})) << appelant;
  }

  // A change of the user's functions counts at the next call.
  const IPtr<ISessionUtilisateur> session = Sessions.Session(gsClientHttp, admin);
  Courante(session);
  EXPECT_EQ(Decision(u"Super"), "Droits insuffisants");
  const uint32_t numero = Utilisateurs().ChercherNumeroParIdent(static_cast<uint32_t>(admin));
  TypeUtilisateur utilisateur = Utilisateurs().GetArticle(numero);
  utilisateur.FonctionsUtilisateur.Inclure(FU_SuperAdministrateur);
  ASSERT_TRUE(Utilisateurs().ModifierArticle(numero, utilisateur));
  EXPECT_EQ(Decision(u"Super"), "");
}

// Once a super administrator can log in, the first connection's session is
// no longer handed out, to anyone; an operation under a session already
// handed out passes to the operation, which gives its own refusal. A super
// administrator whose connection is forbidden does not count.
TEST_F(ControleAccesSoapControleurSessions, TheFirstSuperAdministratorIsCreatedOnlyWhileNoneCanLogIn) {
  static_cast<void>(Utilisateur(u"Interdit", {FU_SuperAdministrateur}, /*AConnexionInterdite=*/true,
                                /*AMotDePasse=*/true));
  const IPtr<ISessionUtilisateur> premiere = Sessions.Session(gsClientHttp, kIdentAdminServeurPremiereConnexion);
  Courante(premiere);
  EXPECT_EQ(Decision(u"Creation"), "");
  EXPECT_EQ(Decision(u"Premiere"), "");

  static_cast<void>(Utilisateur(u"Valide", {FU_SuperAdministrateur}, false, /*AMotDePasse=*/true));
  EXPECT_EQ(Decisions(), (TDecisions{"ok", "D", "ok", "D", "D", "D"}));
  Courante(nullptr);
  EXPECT_EQ(Decisions(), (TDecisions{"ok", "D", "N", "N", "N", "N"}));
}

// Without a user base nothing is known of the users: only the operations
// open to all pass.
TEST(ControleAccesSoapControleur, WithoutAUserBaseOnlyTheOpenOperationsPass) {
  test::TSessionsControleurDeTest sessions;
  const int32_t super = sessions.Utilisateur(u"Super", {FU_SuperAdministrateur});
  const IPtr<ISessionUtilisateur> session = sessions.Session(gsClientHttp, super);
  const auto controle =
      Creer<TControleAccesSoapControleur>(sessions.Gestion, nullptr, kPrefixe, std::span(kTableEssai));
  sessions.Gestion->GetAccesseurSessionCourante()->SetSessionCourante(session);
  const IPtr<TEchangeConnexionHttp> echange = test::EchangeDeTest({});
  for (const String& operation : kOperationsEssai) {
    String message;
    EXPECT_EQ(controle->AutoriserAction(*echange, Action(u"Essai", operation), message), operation == u"Libre")
        << StringVersUtf8(operation);
  }
  sessions.Gestion->GetAccesseurSessionCourante()->SetSessionCourante(nullptr);
}

}  // namespace
}  // namespace ql::test_ControleAccesSoapControleur
