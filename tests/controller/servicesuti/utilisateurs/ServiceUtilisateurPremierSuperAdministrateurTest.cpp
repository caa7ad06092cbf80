// The creation of the first super administrator on a real user base, under
// the session the controller gives the console at its first connection (its
// filler's right) or under sessions lacking that right.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "framework/invocation/sessions/Qui.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/utilisateurs/ServiceUtilisateurDeTest.h"

namespace ql::test_ServiceUtilisateurPremierSuperAdministrateur {
namespace {

// Drives the creation of the first super administrator through a bench holding the security
// policy, the service and the accessor's current session. A test prepares users if it needs them
// and opens a session, then calls CreerPremier and checks the outcome. The session must be opened
// before that call, because the bench publishes it in the accessor the service works under.
// Success is read back from the user and assignment tables, and refusals from the raised message.
// Most tests also check that the session keeps no right lent to it during the call.
constexpr char16_t kMotDePassePremierSA[] = u"Solide2026x";
constexpr char16_t kRefusPolitiquePremierSA[] = u"Ce mot de passe ne satisfait pas les contraintes de sécurité";

// The first super administrator's functions: FU_UtilisateurBase,
// FU_AdministrateurReseau, FU_AdminBasePotentiel, FU_SuperAdministrateur.
constexpr uint8_t kOctetFonctionsPremierSA = 71;

struct TBancPremierSuperAdministrateur {
  // Every bench starts with the policy stored and no user, so a refusal depends only on what the
  // test adds. AOptions2 goes unchanged to the underlying bench.
  explicit TBancPremierSuperAdministrateur(uint8_t AOptions2 = 0) : Banc(AOptions2) {
    // The policy of administrative persons: 8 characters, a letter and a
    // digit, not the login nor the name.
    TypePolitiqueSecurite politique;
    politique.GenreIndividuAuthentifiable = GIAU_Administratif;
    politique.TailleMinMotDePasse = 8;
    politique.OptionsGenerationMotDePasse = {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
                                             OGMDP_AvecControleIdentifiantDifferent};
    static_cast<void>(Banc.Base->GetTable<TXiPolitiqueSecurite>()->CreerArticle(politique));
  }

  // The session of the console's first connection as the controller fills
  // it: the reserved administrator and its one right.
  IPtr<TSessionUtilisateur> OuvrirSessionPremiereConnexion() {
    return OuvrirSessionAdministrateur(static_cast<uint32_t>(kIdentAdminServeurPremiereConnexion),
                                       Creer<TRemplisseurSessionAdminServeurPremiereConnexion>());
  }
  // A null ARemplisseur leaves the list of fillers empty, so the session is created without that
  // filler's rights. The filler is moved into the creation data and the session stored in the
  // accessor, where it replaces the one set before.
  IPtr<TSessionUtilisateur> OuvrirSessionAdministrateur(uint32_t AIdent,
                                                        IPtr<IRemplisseurSessionUtilisateur> ARemplisseur) {
    TCreationSessionUtilisateur creation;
    creation.Qui = std::make_unique<TQuiAdminServeur>(AIdent);
    if (ARemplisseur) creation.Remplisseurs.push_back(std::move(ARemplisseur));
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
    Banc.Accesseur->Session = session;
    return session;
  }

  // Wraps the plain texts in the types the service takes. The default password has 11 characters
  // with letters and digits, so tests that omit it are not stopped by the policy.
  void CreerPremier(StringView ANom, StringView APrenom, StringView ALogin,
                    StringView AMotDePasse = kMotDePassePremierSA) {
    Banc.Service->CreerPremierSuperAdministrateur(String(ANom), String(APrenom), TypeLoginOffusque(ALogin),
                                                  TypeMotDePasseOffusque(AMotDePasse));
  }
  // A super administrator written straight into the table, with a
  // personalised password or none, deactivated or not.
  uint32_t SuperAdministrateurExistant(bool AAvecMotDePasse, bool ADesactive) {
    // Going straight to the table bypasses the service, which would refuse or check such a user.
    // This one lacks FU_UtilisateurBase, so its functions differ from those of a user the service
    // creates.
    TypeUtilisateur utilisateur =
        TBaseUtilisateursDeTest::UtilisateurNomme(u"Ancien", {FU_AdminBasePotentiel, FU_SuperAdministrateur});
    if (AAvecMotDePasse)
      utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"Ancien2020x"));
    TXiUtilisateur::DefinirConnexionInterdite(utilisateur, ADesactive);
    return Banc.Utilisateurs().CreerArticle(utilisateur);
  }
  // Gives 0 when no user has the login, which the tests use as proof that nothing was created.
  uint32_t NumeroDeLogin(StringView ALogin) const {
    return Banc.Utilisateurs().ChercherNumeroParLogin(TypeLoginOffusque(ALogin));
  }

  test::TBancUtilisateursDeTest Banc;
};

// True only when both named rights are gone and no other volatile extension remains. The last
// condition also catches a temporary right of a kind not named here.
bool SansDroitPrete(TSessionUtilisateur& ASession) {
  return !ASession.ConnaitExtension(IDroitAdministrationUtilisateurs::IID) &&
         !ASession.ConnaitExtension(IDroitGestionServeur::IID) && ASession.GetExtensionsVolatiles().EstVide();
}

TEST(ServiceUtilisateurPremierSuperAdministrateur, TheFirstConnectionCreatesOneSuperAdministratorOnce) {
  TBancPremierSuperAdministrateur banc;
  const IPtr<TSessionUtilisateur> session = banc.OuvrirSessionPremiereConnexion();
  banc.CreerPremier(u"Martin", u"Claire", u"cmartin");

  const uint32_t numero = banc.NumeroDeLogin(u"cmartin");
  // Stops the test here, since the number 0 designates no user to read.
  ASSERT_NE(numero, 0u);
  const TypeUtilisateur cree = banc.Banc.Utilisateur(numero);
  EXPECT_EQ(cree.Civilite, u"");
  EXPECT_EQ(cree.Nom, u"Martin");
  EXPECT_EQ(cree.Prenom, u"Claire");
  // The whole byte is compared, so an extra function fails as surely as a missing one: 71 is 64 +
  // 4 + 2 + 1, four bits for the four functions.
  EXPECT_EQ(cree.FonctionsUtilisateur.Bits, kOctetFonctionsPremierSA);
  EXPECT_TRUE(cree.SecretAuthentification.EstUnMotDePassePersonnalise());
  EXPECT_TRUE(cree.SecretAuthentification.VerifierMotDePasse(StringView(kMotDePassePremierSA)));
  EXPECT_EQ(banc.Banc.Utilisateurs().CompterSuperAdministrateursValides(0), 1);
  // The creation must have been announced to the bench's subscriber. The list is emptied before
  // the second attempt so that its silence can be checked.
  EXPECT_FALSE(banc.Banc.Abonne->Appels.empty());
  EXPECT_TRUE(SansDroitPrete(*session));
  // Not assigned anywhere: the base has no single administrators' group.
  EXPECT_EQ(banc.Banc.Base->GetTable<TXiAffectationUtilisateur>()->GetNbArticles(), 0);

  // A usable super administrator exists now: a second creation is refused.
  banc.Banc.Abonne->Appels.clear();
  // Name, first name and login all differ from the first user's, so the refusal cannot come from a
  // duplicate. Only the existing super administrator explains it.
  EXPECT_EQ(MessageLeve([&] { banc.CreerPremier(u"Petit", u"Louis", u"lpetit"); }), u"Contexte inattendu");
  EXPECT_EQ(banc.NumeroDeLogin(u"lpetit"), 0u);
  EXPECT_TRUE(banc.Banc.Abonne->Appels.empty());
  EXPECT_TRUE(SansDroitPrete(*session));
}

TEST(ServiceUtilisateurPremierSuperAdministrateur, OnlyTheFirstConnectionsRightMayCreate) {
  // An empty optional adds no server administration right, and SansSession skips opening a session
  // altogether. The two are separate because both situations must end in the same refusal.
  struct TCas {
    const char* Nom;
    std::optional<uint32_t> DroitAdministrationServeur;  // none: no such right
    bool SansSession = false;
  };
  const std::vector<TCas> cas = {
      {"no session", std::nullopt, true},
      {"no server administration right", std::nullopt},
      {"the super administrator's right", kDroitAdminServeurSuperAdministrateur},
      {"the anonymous administrator's right", kDroitAdminServeurAnonyme},
  };
  // A new bench for each case keeps the user table empty at the start, which is what makes the
  // final count of 0 meaningful.
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TBancPremierSuperAdministrateur banc;
    if (!c.SansSession) {
      // Even with every right over users and servers.
      const IPtr<TSessionUtilisateur> session = banc.Banc.OuvrirSession();
      if (c.DroitAdministrationServeur)
        session->AjouterExtension(IDroitAdministrationServeur::IID,
                                  Creer<TDroitAdministrationServeur>(*c.DroitAdministrationServeur));
    }
    // No super administrator exists here, so the context would allow the creation. The message
    // therefore shows that the right itself was missing.
    EXPECT_EQ(MessageLeve([&] { banc.CreerPremier(u"Martin", u"Claire", u"cmartin"); }), u"Droits insuffisants");
    EXPECT_EQ(banc.Banc.Utilisateurs().GetNbArticles(), 0);
  }
}

TEST(ServiceUtilisateurPremierSuperAdministrateur, OnlyAnActiveSuperAdministratorWithAPasswordBlocksTheCreation) {
  struct TCas {
    const char* Nom;
    bool AvecMotDePasse;
    bool Desactive;
    bool Refuse;
  };
  // Each case differs from the first by one flag: deactivating the user or taking the password
  // away is enough to make the creation possible again.
  for (const TCas& c :
       {TCas{"active with a password", true, false, true}, TCas{"deactivated with a password", true, true, false},
        TCas{"active without a password", false, false, false}}) {
    SCOPED_TRACE(c.Nom);
    TBancPremierSuperAdministrateur banc;
    const uint32_t ancien = banc.SuperAdministrateurExistant(c.AvecMotDePasse, c.Desactive);
    // The returned pointer can be dropped because the accessor's Session still holds the session.
    banc.OuvrirSessionPremiereConnexion();
    if (c.Refuse) {
      EXPECT_EQ(MessageLeve([&] { banc.CreerPremier(u"Martin", u"Claire", u"cmartin"); }), u"Contexte inattendu");
      EXPECT_EQ(banc.NumeroDeLogin(u"cmartin"), 0u);
    } else {
      banc.CreerPremier(u"Martin", u"Claire", u"cmartin");
      EXPECT_NE(banc.NumeroDeLogin(u"cmartin"), 0u);
    }
    // Whether the creation was refused or accepted, the earlier super administrator must keep
    // exactly the functions it had.
    EXPECT_EQ(banc.Banc.Utilisateur(ancien).FonctionsUtilisateur,
              (TypeFonctionsUtilisateur{FU_AdminBasePotentiel, FU_SuperAdministrateur}));
  }
}

TEST(ServiceUtilisateurPremierSuperAdministrateur, EveryRefusalLeavesNoUserAndTakesTheLentRightsBack) {
  struct TCas {
    const char* Nom;
    String Login;
    String NomUtilisateur;
    String MotDePasse;
    String Message;
  };
  // Each password breaks one rule only. "abc1" has a letter and a digit but 4 characters instead
  // of 8; "abcdefghij" is long enough but has no digit; "cmartin2026" equals the login;
  // "martin2026" equals the name apart from the capital, so that comparison must ignore case.
  const std::vector<TCas> cas = {
      {"too short a password", u"cmartin", u"Martin", u"abc1", kRefusPolitiquePremierSA},
      {"no digit", u"cmartin", u"Martin", u"abcdefghij", kRefusPolitiquePremierSA},
      {"the login as password", u"cmartin2026", u"Martin", u"cmartin2026", kRefusPolitiquePremierSA},
      {"the name as password", u"cmartin", u"Martin2026", u"martin2026", kRefusPolitiquePremierSA},
      // The login of another user, whatever its case.
      {"a login in use", u"DUPONT", u"Martin", kMotDePassePremierSA,
       u"L'identifiant DUPONT est déjà utilisé par un autre utilisateur."},
      {"a name in use", u"cmartin", u"Durand", kMotDePassePremierSA, u"Un utilisateur Durand Claire existe déjà !"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TBancPremierSuperAdministrateur banc;
    // These two users supply the duplicates: Dupont for the login case, Durand Claire for the name
    // case. They are present in every case, hence the count of 2 expected after each refusal.
    static_cast<void>(banc.Banc.CreerUtilisateur(u"Dupont"));
    TypeUtilisateur durand = TBaseUtilisateursDeTest::UtilisateurNomme(u"Durand", {FU_UtilisateurBase});
    // The first name must match the one passed to CreerPremier below, as the expected message
    // names the pair "Durand Claire".
    durand.Prenom = u"Claire";
    static_cast<void>(banc.Banc.Utilisateurs().CreerArticle(durand));
    const IPtr<TSessionUtilisateur> session = banc.OuvrirSessionPremiereConnexion();
    // A temporary right the session held before is put back as it was.
    const IPtr<IInterface> gestionServeur = Creer<TDroitGestionServeurApplication>();
    session->AjouterExtensionVolatile(IDroitGestionServeur::IID, gestionServeur);

    // The case lists the login before the name, while CreerPremier takes the name first; swapping
    // them would test other rules.
    EXPECT_EQ(MessageLeve([&] { banc.CreerPremier(c.NomUtilisateur, u"Claire", c.Login, c.MotDePasse); }), c.Message);
    EXPECT_EQ(banc.Banc.Utilisateurs().GetNbArticles(), 2);
    EXPECT_TRUE(banc.Banc.Abonne->Appels.empty());
    EXPECT_FALSE(session->ConnaitExtension(IDroitAdministrationUtilisateurs::IID));
    IPtr<IInterface> rendu;
    ASSERT_TRUE(session->GetExtensionsVolatiles().TryGetNonType(IDroitGestionServeur::IID, rendu));
    // Compares addresses: the very object placed before the call must be back, not another right
    // of the same kind.
    EXPECT_EQ(rendu.Get(), gestionServeur.Get());
  }
}

TEST(ServiceUtilisateurPremierSuperAdministrateur, ABaseWithOneAdministratorsGroupPutsHimInIt) {
  // The other tests leave AOptions2 at 0. Here the base is also given its administrators' group
  // and its single data server before the call, since the assignment expected below links the new
  // user to both.
  TBancPremierSuperAdministrateur banc(0x01);
  TXiGroupeUtilisateurs& groupes = *banc.Banc.Base->GetTable<TXiGroupeUtilisateurs>();
  const uint32_t administrateurs = banc.Banc.CreerGroupe(u"Administrateurs", GA_Admin);
  groupes.SetNumeroGroupeAdministrateurs(administrateurs);
  TXiServeurDonnees& serveurs = *banc.Banc.Base->GetTable<TXiServeurDonnees>();
  serveurs.SetModeMonoServeur(true);
  const uint32_t serveur = banc.Banc.CreerServeurDonnees(u"{5F1C2A3B-0000-4000-8000-000000000001}");
  serveurs.SetNumeroServeurDonneesUnique(serveur);
  const IPtr<TSessionUtilisateur> session = banc.OuvrirSessionPremiereConnexion();

  banc.CreerPremier(u"Martin", u"Claire", u"cmartin");

  const uint32_t numero = banc.NumeroDeLogin(u"cmartin");
  const TXiAffectationUtilisateur& affectations = *banc.Banc.Base->GetTable<TXiAffectationUtilisateur>();
  // Looks the assignment up by data server and user together, so one made on another server would
  // not be found.
  const uint32_t affectation = affectations.ChercherNumero(serveur, numero);
  ASSERT_NE(affectation, 0u);
  EXPECT_EQ(affectations.GetArticle(affectation).NumeroGroupeUtilisateurs, administrateurs);
  EXPECT_TRUE(SansDroitPrete(*session));
}

}  // namespace
}  // namespace ql::test_ServiceUtilisateurPremierSuperAdministrateur
