// The operations of the port GestionUtilisateurs on mono-profile bases and
// hosting identifiers, served over real HTTP on 127.0.0.1 to a super
// administrator's session: a base serving one data server, with its
// administrators' and town hall's groups, and a current responsible
// ("Ancien", a super administrator with a password and a hosting
// identifier); and an ordinary base, where the creating operations refuse
// to run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/texte/Chaine.h"
#include "tests/controller/soap/GestionUtilisateursSoapDeTest.h"

namespace ql::test_SWGestionUtilisateursMonoProfil {
namespace {

const std::string kPasMonoProfil = "Cette Base Utilisateurs n'est pas une base mono profil";

// The hosting-base synchronisation: records what it is told.
class TSynchroBaseHebergementDeTest
    : public TImplemente<TObjetInterfacable, IGestionSynchroUtilisateursBaseHebergement> {
 public:
  TSynchroBaseHebergementDeTest() : TImplemente(true) {}
  void DefinirInfosApiRest(const String& AUrl, const TypeMotDePasseOffusque& AApiKey) override {
    Url = AUrl;
    Cle = AApiKey.GetValeur();
  }
  String Url;
  String Cle;
};

class SWGestionUtilisateursMonoProfil : public test::TGestionUtilisateursSoapDeTest {
 protected:
  void PreparerBase(TBaseXiUTI& ABase) override {
    if (MonoProfil) {
      TXiServeurDonnees& serveurs = *ABase.GetTable<TXiServeurDonnees>();
      serveurs.SetModeMonoServeur(true);
      Serveur = serveurs.CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(u"{5E2A7C10-0000-4000-8000-000000000001}",
                                                                              u"Mono"));
      serveurs.SetNumeroServeurDonneesUnique(Serveur);
    }
    TXiGroupeUtilisateurs& groupes = *ABase.GetTable<TXiGroupeUtilisateurs>();
    TypeGroupeUtilisateurs groupe;
    groupe.Nom = u"Administrateurs";
    groupe.Autorisations = GA_Admin;
    Administrateurs = groupes.CreerArticle(groupe);
    groupe.Nom = u"Mairie";
    groupe.Autorisations = GA_Modif;
    groupe.OrigineCreation = OCGU_Mairie;
    Mairie = groupes.CreerArticle(groupe);
    // The current responsible: the first super administrator with a
    // password.
    TypeUtilisateur ancien = TBaseUtilisateursDeTest::UtilisateurNomme(
        u"Ancien", {FU_UtilisateurBase, FU_AdministrateurReseau, FU_Directeur, FU_SuperAdministrateur, FU_Enseignant});
    ancien.Prenom = u"Paul";
    ancien.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseOffusque(u"Ancien2026"));
    TXiUtilisateur& utilisateurs = *ABase.GetTable<TXiUtilisateur>();
    const uint32_t numero = utilisateurs.CreerArticle(ancien);
    Ancien = utilisateurs.GetIdent(numero);
    (void)ABase.GetTable<TXiIdSourceIdentifiant>()->CreerArticle(
        TypeIdSourceIdentifiant{0, numero, SI_BaseHeberge, TypeLoginOffusque(u"heb-ancien")});
  }
  void AjouterExtensions(TDictionnaireExtensions& AExtensions) override {
    if (MonoProfil) AExtensions.AjouterExtension(IGestionSynchroUtilisateursBaseHebergement::IID, Synchro);
  }
  // A password written straight into the user's record.
  void DonnerMotDePasse(uint32_t AIdent, StringView AMotDePasse) {
    const uint32_t numero = Utilisateurs().ChercherNumeroParIdent(AIdent);
    TypeUtilisateur utilisateur = Utilisateurs().GetArticle(numero);
    utilisateur.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseOffusque(AMotDePasse));
    ASSERT_TRUE(Utilisateurs().ModifierArticle(numero, utilisateur));
  }

  // The ident of a user from an answer.
  static uint32_t Ident(const test::TReponseSoapControleur& AReponse) {
    EXPECT_FALSE(AReponse.EstFaute()) << AReponse.Faute;
    const std::string texte = AReponse.Texte("//r:return");
    return texte == "<absent>" ? 0 : static_cast<uint32_t>(std::stoul(texte));
  }
  // The user's group on the single data server.
  uint32_t Groupe(uint32_t AIdent) {
    return Base()->GetTable<TXiAffectationUtilisateur>()->GetNumeroGroupe(
        Utilisateurs().ChercherNumeroParIdent(AIdent), Serveur);
  }
  // An administrator's account as made here: both administration functions
  // and the potential administrator's, the login and password given, the
  // administrators' group of the single data server.
  void VerifierAdministrateur(uint32_t AIdent, StringView ALogin, StringView AMotDePasse) {
    const TypeUtilisateur article = Article(AIdent);
    EXPECT_EQ(article.FonctionsUtilisateur,
              (TypeFonctionsUtilisateur{FU_AdministrateurReseau, FU_AdminBasePotentiel, FU_SuperAdministrateur}));
    EXPECT_EQ(article.SecretAuthentification.Login.GetValeur(), ALogin);
    EXPECT_TRUE(article.SecretAuthentification.VerifierMotDePasse(AMotDePasse));
    EXPECT_EQ(Groupe(AIdent), Administrateurs);
  }
  // The user's hosting identifier in clear, empty when none.
  String IdentifiantHebergement(uint32_t AIdent) {
    return Base()
        ->GetTable<TXiIdSourceIdentifiant>()
        ->GetIdentifiant(Utilisateurs().ChercherNumeroParIdent(AIdent), SI_BaseHeberge)
        .GetValeur();
  }
  test::TReponseSoapControleur CreerSuperAdministrateur(const std::string& ALogin,
                                                                const std::vector<std::string>& AFonctions) {
    return AppelerSuper("CreerSuperAdministrateurMonoProfil",
                        Element("AIDConnexion", ALogin) + Element("ANom", "Chef") + Element("APrenom", "Ana") +
                            Element("AMotDePasse", "Chef2026x") + Liste("AFonctions", AFonctions));
  }
  test::TReponseSoapControleur CreerMairie(const std::string& ALogin, const std::string& AMotDePasse,
                                                    const std::string& AEmail, const std::string& AIndicatif,
                                                    const std::string& ATelephone) {
    return AppelerSuper("CreerAdministratifMairieMonoProfil",
                        Element("AIDConnexion", ALogin) + Element("ANom", "Agent") + Element("APrenom", ALogin) +
                            Element("AMotDePasse", AMotDePasse) + Element("AEmail", AEmail) +
                            Element("AIndicatifTelPort", AIndicatif) + Element("ATelephonePortable", ATelephone));
  }
  test::TReponseSoapControleur Synchroniser(const std::string& AIdentifiant, const std::string& ANom,
                                                     const std::string& APrenom,
                                                     const std::vector<std::string>& AFonctions = {
                                                         "FU_SuperAdministrateur", "FU_AdministrateurReseau",
                                                         "FU_AdminBasePotentiel"}) {
    return AppelerSuper("SynchroniserUtilisateurBaseHebergement",
                        Element("AIdentifiant", AIdentifiant) + Element("ANom", ANom) + Element("APrenom", APrenom) +
                            Element("ALogin", "resp-" + AIdentifiant) + Element("AMotDePasseInitial", "Resp2026x") +
                            Liste("AFonctions", AFonctions));
  }

  bool MonoProfil = true;
  uint32_t Serveur = 0;
  uint32_t Administrateurs = 0;
  uint32_t Mairie = 0;
  uint32_t Ancien = 0;
  const IPtr<TSynchroBaseHebergementDeTest> Synchro = Creer<TSynchroBaseHebergementDeTest>();
};

// An ordinary base: no single data server, no hosting-base synchronisation.
class SWGestionUtilisateursBaseOrdinaire : public SWGestionUtilisateursMonoProfil {
 protected:
  SWGestionUtilisateursBaseOrdinaire() { MonoProfil = false; }
};

// The three creating operations refuse before reading their parameters (an
// unknown function name would fail otherwise); the hosting identifier's
// operations work on any base.
TEST_F(SWGestionUtilisateursBaseOrdinaire, OnlyAMonoProfileBaseCreatesItsAccounts) {
  const size_t utilisateurs = Utilisateurs().GetNumerosArticles().size();
  EXPECT_EQ(CreerSuperAdministrateur("chef", {"Inconnue"}).Faute, kPasMonoProfil);
  EXPECT_EQ(CreerMairie("agent", "Agent2026x", "", "", "").Faute, kPasMonoProfil);
  EXPECT_EQ(Synchroniser("heb-1", "Chef", "Ana", {"Inconnue"}).Faute, kPasMonoProfil);
  EXPECT_EQ(Utilisateurs().GetNumerosArticles().size(), utilisateurs);

  EXPECT_EQ(Ident(AppelerSuper("GetIdentUtilisateurFromIdentifiantBaseHebergement",
                               Element("AIdentifiant", "HEB-ANCIEN"))),
            Ancien);
  // The user's information carries the identifier while it has one.
  const auto identifiantDesInfos = [&] {
    return AppelerSuper("GetInfosUtilisateur", Element("AIdentUtilisateur", std::to_string(Ancien)))
        .Texte("//r:return/r:IdentifiantHebergement");
  };
  EXPECT_EQ(identifiantDesInfos(), "heb-ancien");
  EXPECT_EQ(AppelerSuper("SupprimerIdentifiantHebergementDUtilisateur", Element("AIdentUtilisateur", "987654")).Faute,
            "Utilisateur inexistant");
  ASSERT_FALSE(AppelerSuper("SupprimerIdentifiantHebergementDUtilisateur",
                            Element("AIdentUtilisateur", std::to_string(Ancien)))
                   .EstFaute());
  EXPECT_EQ(IdentifiantHebergement(Ancien), u"");
  EXPECT_EQ(identifiantDesInfos(), "");
  // Again: nothing to delete, no fault.
  EXPECT_FALSE(AppelerSuper("SupprimerIdentifiantHebergementDUtilisateur",
                            Element("AIdentUtilisateur", std::to_string(Ancien)))
                   .EstFaute());
  EXPECT_EQ(Ident(AppelerSuper("GetIdentUtilisateurFromIdentifiantBaseHebergement",
                               Element("AIdentifiant", "heb-ancien"))),
            0u);
}

// A super administrator is created into the administrators' group of the
// single data server with its password; the function is required.
TEST_F(SWGestionUtilisateursMonoProfil, ASuperAdministratorIsCreatedInTheAdministratorsGroup) {
  EXPECT_EQ(CreerSuperAdministrateur("chef", {"FU_AdministrateurReseau"}).Faute,
            "Il manque la fonction SuperAdministrateur");
  // The user service admits to the administrators' group only a potential
  // administrator.
  EXPECT_EQ(CreerSuperAdministrateur("chef", {"FU_SuperAdministrateur"}).Faute, "Utilisateur non administrateur !!!");
  EXPECT_EQ(Utilisateurs().ChercherNumeroParLoginTexte(u"chef"), 0u);
  const uint32_t chef = Ident(
      CreerSuperAdministrateur("chef", {"fu_superadministrateur", "FU_AdministrateurReseau", "FU_AdminBasePotentiel"}));
  VerifierAdministrateur(chef, u"chef", u"Chef2026x");
}

// A town hall's agent is created into its group with its password and the
// contact data given; a missing group is refused; a step that fails after
// the creation leaves no user.
TEST_F(SWGestionUtilisateursMonoProfil, ATownHallAgentIsCreatedWholeOrNotAtAll) {
  const uint32_t complet = Ident(CreerMairie("agent1", "Agent2026x", "agent1@mairie.test", "33", "612345678"));
  const TypeUtilisateur article = Article(complet);
  EXPECT_EQ(article.FonctionsUtilisateur, (TypeFonctionsUtilisateur{FU_UtilisateurBase}));
  EXPECT_TRUE(article.SecretAuthentification.VerifierMotDePasse(u"Agent2026x"));
  EXPECT_EQ(Groupe(complet), Mairie);
  const test::TReponseSoapControleur infos =
      AppelerSuper("GetInfosUtilisateur", Element("AIdentUtilisateur", std::to_string(complet)));
  EXPECT_EQ(infos.Texte("//r:return/r:Email"), "agent1@mairie.test");
  EXPECT_EQ(infos.Texte("//r:return/r:IndicatifTelPortable"), "33");
  EXPECT_EQ(infos.Texte("//r:return/r:TelPortable"), "612345678");

  const uint32_t nu = Ident(CreerMairie("agent2", "Agent2026x", "", "", ""));
  const test::TReponseSoapControleur vide =
      AppelerSuper("GetInfosUtilisateur", Element("AIdentUtilisateur", std::to_string(nu)));
  for (const char* champ : {"Email", "IndicatifTelPortable", "TelPortable"}) {
    const std::string valeur = vide.Texte(std::string("//r:return/r:") + champ);
    EXPECT_TRUE(valeur.empty() || valeur == "<absent>") << champ << " " << valeur;
  }
  EXPECT_TRUE(Article(nu).SecretAuthentification.VerifierMotDePasse(u"Agent2026x"));

  // The password the user service refuses comes after the creation.
  const size_t utilisateurs = Utilisateurs().GetNumerosArticles().size();
  EXPECT_TRUE(CreerMairie("agent3", "court", "agent3@mairie.test", "", "").EstFaute());
  EXPECT_EQ(Utilisateurs().GetNumerosArticles().size(), utilisateurs);
  EXPECT_EQ(Utilisateurs().ChercherNumeroParLoginTexte(u"agent3"), 0u);

  // The town hall's group is the one of that origin.
  TXiGroupeUtilisateurs& groupes = *Base()->GetTable<TXiGroupeUtilisateurs>();
  TypeGroupeUtilisateurs mairie = groupes.GetArticle(Mairie);
  mairie.OrigineCreation = OCGU_Utilisateur;
  ASSERT_TRUE(groupes.ModifierArticle(Mairie, mairie));
  EXPECT_EQ(CreerMairie("agent4", "Agent2026x", "", "", "").Faute, "Le groupe Mairie n'existe pas.");
}

// A new responsible is created with its hosting identifier, and the former
// one loses the three functions and its identifier; the identifier is then
// taken, whatever its case.
TEST_F(SWGestionUtilisateursMonoProfil, ANewResponsibleReplacesTheFormerOne) {
  EXPECT_EQ(Synchroniser("HEB-42", "Neuf", "Lea", {"FU_SuperAdministrateur"}).Faute,
            "Il manque la fonction FU_AdministrateurReseau");
  const uint32_t neuf = Ident(Synchroniser("HEB-42", "Neuf", "Lea"));
  VerifierAdministrateur(neuf, u"resp-HEB-42", u"Resp2026x");
  EXPECT_EQ(IdentifiantHebergement(neuf), u"HEB-42");
  EXPECT_EQ(Article(Ancien).FonctionsUtilisateur, (TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_Enseignant}));
  EXPECT_EQ(IdentifiantHebergement(Ancien), u"");
  EXPECT_EQ(Ident(AppelerSuper("GetIdentUtilisateurFromIdentifiantBaseHebergement",
                               Element("AIdentifiant", "heb-42"))),
            neuf);

  const size_t utilisateurs = Utilisateurs().GetNumerosArticles().size();
  EXPECT_EQ(Synchroniser("heb-42", "Autre", "Max").Faute,
            "Un utilisateur avec l'identifiant heb-42 existe d\xC3\xA9j\xC3\xA0 !. Vous devez utiliser les fonctions "
            "\xC3\xA9l\xC3\xA9mentaires de modifications");
  EXPECT_EQ(Utilisateurs().GetNumerosArticles().size(), utilisateurs);
}

// A user found by name keeps its login, password and other functions; when
// it is already the responsible nobody loses anything.
TEST_F(SWGestionUtilisateursMonoProfil, TheResponsibleFoundByNameKeepsItsAccount) {
  const uint32_t autreSuper =
      Utilisateur(u"Zed", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdministrateurReseau}, u"Ivo", u"zed");
  ASSERT_FALSE(AppelerSuper("SupprimerIdentifiantHebergementDUtilisateur",
                            Element("AIdentUtilisateur", std::to_string(Ancien)))
                   .EstFaute());
  // Found in another case: the same person.
  EXPECT_EQ(Ident(Synchroniser("heb-1", "ANCIEN", "paul")), Ancien);
  const TypeUtilisateur article = Article(Ancien);
  EXPECT_EQ(article.FonctionsUtilisateur,
            (TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_AdministrateurReseau, FU_AdminBasePotentiel, FU_Directeur,
                                      FU_SuperAdministrateur, FU_Enseignant}));
  EXPECT_EQ(article.SecretAuthentification.Login.GetValeur(), u"Ancien");
  EXPECT_TRUE(article.SecretAuthentification.VerifierMotDePasse(u"Ancien2026"));
  EXPECT_EQ(IdentifiantHebergement(Ancien), u"heb-1");
  EXPECT_EQ(Article(autreSuper).FonctionsUtilisateur,
            (TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdministrateurReseau}));
}

// Users equal but for accents: one is the user found, two are ambiguous.
// (The former responsible loses its role only when a valid super
// administrator remains: the user found has a password.)
TEST_F(SWGestionUtilisateursMonoProfil, CandidatesDifferingOnlyByAccentsAreAmbiguous) {
  const uint32_t helene = Utilisateur(u"Dupr\u00E9", {FU_UtilisateurBase}, u"H\u00E9l\u00E8ne", u"hdupre");
  DonnerMotDePasse(helene, u"Helene2026");
  EXPECT_EQ(Ident(Synchroniser("heb-h", "Dupre", "Helene")), helene);
  EXPECT_TRUE(TXiUtilisateur::EstSuperAdministrateur(Article(helene)));
  EXPECT_EQ(Article(helene).SecretAuthentification.Login.GetValeur(), u"hdupre");

  (void)Utilisateur(u"Dupre", {FU_UtilisateurBase}, u"Helene", u"hdupre2");
  const size_t utilisateurs = Utilisateurs().GetNumerosArticles().size();
  EXPECT_EQ(Synchroniser("heb-y", "Dupre", "H\xC3\xA9lene").Faute,
            "Plusieurs candidats de m\xC3\xAAme nom/pr\xC3\xA9nom aux acc\xC3\xA8s pr\xC3\xA8s");
  EXPECT_EQ(Utilisateurs().GetNumerosArticles().size(), utilisateurs);
}

// A step failing after the former responsible was stripped (the user found
// already has a hosting identifier) rolls the whole call back.
TEST_F(SWGestionUtilisateursMonoProfil, AFailingStepRollsTheWholeSynchronisationBack) {
  const uint32_t martin = Utilisateur(u"Martin", {FU_UtilisateurBase}, u"Luc", u"martin");
  DonnerMotDePasse(martin, u"Martin2026");
  (void)Base()->GetTable<TXiIdSourceIdentifiant>()->CreerArticle(TypeIdSourceIdentifiant{
      0, Utilisateurs().ChercherNumeroParIdent(martin), SI_BaseHeberge, TypeLoginOffusque(u"heb-martin")});
  // The last step: a user has one identifier of each source.
  EXPECT_EQ(Synchroniser("heb-nouveau", "Martin", "Luc").Faute, "Erreur : cr\xC3\xA9" "ation de l'article impossible");
  EXPECT_EQ(Article(martin).FonctionsUtilisateur, (TypeFonctionsUtilisateur{FU_UtilisateurBase}));
  EXPECT_EQ(IdentifiantHebergement(martin), u"heb-martin");
  EXPECT_EQ(Article(Ancien).FonctionsUtilisateur,
            (TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_AdministrateurReseau, FU_Directeur,
                                      FU_SuperAdministrateur, FU_Enseignant}));
  EXPECT_EQ(IdentifiantHebergement(Ancien), u"heb-ancien");
}

// The REST interface's address and key go to the synchronisation when the
// controller has one.
TEST_F(SWGestionUtilisateursMonoProfil, TheRestInterfaceGoesToTheSynchronisation) {
  ASSERT_FALSE(AppelerSuper("DefinirInfosApiRestSynchoBaseHebergement",
                            Element("AUrl", "https://hebergement.test/api") + Element("AApiKey", "cle-0123"))
                   .EstFaute());
  EXPECT_EQ(Synchro->Url, u"https://hebergement.test/api");
  EXPECT_EQ(Synchro->Cle, u"cle-0123");
  EXPECT_EQ(TexteJournaux().find("cle-0123"), std::string::npos);
}

// Without the component the call answers normally.
TEST_F(SWGestionUtilisateursBaseOrdinaire, TheRestInterfaceNeedsNoSynchronisation) {
  EXPECT_FALSE(AppelerSuper("DefinirInfosApiRestSynchoBaseHebergement",
                            Element("AUrl", "https://hebergement.test/api") + Element("AApiKey", "cle"))
                   .EstFaute());
  EXPECT_EQ(Synchro->Url, u"");
}

}  // namespace
}  // namespace ql::test_SWGestionUtilisateursMonoProfil
