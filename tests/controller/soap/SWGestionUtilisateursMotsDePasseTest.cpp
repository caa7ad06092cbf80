// The password, PIN-code and policy operations of the port
// GestionUtilisateurs, served over real HTTP on 127.0.0.1 behind the access
// table to sessions of the base's users: the criteria of the typed fault
// (also read by python3-zeep from the served WSDL), the journal of the super
// administrators' passwords, the policy's options and two-factor modes by
// kind name; no password reaches a journal.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "framework/base/Exception.h"
#include "framework/texte/Chaine.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"
#include "tests/controller/soap/GestionUtilisateursSoapDeTest.h"

namespace ql::test_SWGestionUtilisateursMotsDePasse {
namespace {

class SWGestionUtilisateursMotsDePasse : public test::TGestionUtilisateursSoapDeTest {
 protected:
  // The fault's criteria; -1 when the answer is no typed fault.
  static int Criteres(const test::TReponseSoapControleur& AReponse) {
    const std::string texte =
        AReponse.Texte("//*[local-name()='REMotDePasseNonValide']/*[local-name()='CriteresMdpEnEchec']");
    return texte == "<absent>" ? -1 : std::stoi(texte);
  }
  test::TReponseSoapControleur ModifierMotDePasse(uint32_t AIdent, const std::string& AMotDePasse) {
    return AppelerSuper("ModifierMotDePasse",
                        Element("AIdentUtilisateur", std::to_string(AIdent)) + Element("AMotDePasse", AMotDePasse));
  }
  test::TReponseSoapControleur SetMotDePasseSuper(uint32_t AIdent, const std::string& AMotDePasse) {
    return AppelerSuper("SetMotDePasseSuperAdministrateur",
                        Element("AIdentUtilisateur", std::to_string(AIdent)) + Element("AMotDePasse", AMotDePasse));
  }
  std::vector<std::string> Modes(const std::string& AGenre) {
    return AppelerSuper("GetModesGestionDoubleAuthentification", Element("AGenreIndividuAuthentifiable", AGenre))
        .Textes("//r:return/r:item");
  }
};

// The failed criteria as bits of the fault's detail and as rules in its
// message, under a policy of 8 characters and a digit, then of 10
// characters and every kind: the name and the login are forbidden passwords
// whatever their case, repetitions are allowed, and a refused password
// changes nothing.
TEST_F(SWGestionUtilisateursMotsDePasse, ARefusedPasswordNamesItsFailedCriteria) {
  const uint32_t dupont = Utilisateur(u"Dupont", {FU_UtilisateurBase}, u"Jean", u"dupont2026");
  struct TCas {
    std::string MotDePasse;
    int Criteres;  // -1: accepted
    std::string Regles;  // the message after "Le mot de passe doit "
  };
  const auto verifier = [&](const std::vector<TCas>& ACas) {
    for (const TCas& c : ACas) {
      const test::TReponseSoapControleur reponse = ModifierMotDePasse(dupont, c.MotDePasse);
      EXPECT_EQ(Criteres(reponse), c.Criteres) << c.MotDePasse << " " << reponse.Corps;
      EXPECT_EQ(reponse.Faute, c.Regles.empty() ? "" : "Le mot de passe doit " + c.Regles) << c.MotDePasse;
      const TypeSecretAuthentification secret = Article(dupont).SecretAuthentification;
      EXPECT_EQ(secret.VerifierMotDePasse(Utf8VersString(c.MotDePasse)), c.Criteres < 0) << c.MotDePasse;
    }
  };
  const std::string chiffre = "contenir au moins un chiffre";
  const std::string lettre = "contenir au moins une lettre";
  const std::string special = "contenir au moins un caractère spécial (ni lettre, ni chiffre)";
  const std::string casses = "contenir au moins une majuscule et une minuscule";
  const std::string identifiant = "être différent de l'identifiant";
  verifier({{"abcdef", 34, "contenir au moins 8 caractères, " + chiffre + "."},  // no digit, too short
            {"abcdefgh", 2, chiffre + "."},                                      // no digit
            {"abc12", 32, "contenir au moins 8 caractères."},                   // too short
            {"DUPONT2026", 16, identifiant + "."},                              // the login, in another case
            {"dupont", 2 | 16 | 32, "contenir au moins 8 caractères, " + chiffre + ", " + identifiant + "."},  // the name
            {"11111111", -1, ""},        // repetitions alone
            {"x1dupont2026", -1, ""}});  // the login inside a longer password
  // The identifier check has no bit of its own.
  Politique(GIAU_Administratif, 10,
            {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial,
             OGMDP_AvecMelangeMinusculeMajuscule, OGMDP_AvecControleIdentifiantDifferent});
  verifier({{"abcdefghij", 2 | 4 | 8, chiffre + ", " + special + ", " + casses + "."},
            {"1234567890", 1 | 4 | 8, lettre + ", " + special + ", " + casses + "."},
            {"ABCDEFGH1!", 8, casses + "."},
            {"Abc", 2 | 4 | 32, "contenir au moins 10 caractères, " + chiffre + ", " + special + "."},
            {"Abcdefgh1!", -1, ""}});
  // An accepted password is an initial one, which the user changes.
  EXPECT_TRUE(Article(dupont).SecretAuthentification.EstUnMotDePasseInitial());
  EXPECT_EQ(TexteJournaux().find("Abcdefgh1!"), std::string::npos);
}

// Only a super administrator's password is set here, checked before the
// policy; each attribution and each failure of the user service leaves one
// "HIST" event naming the user, never the password.
TEST_F(SWGestionUtilisateursMotsDePasse, ASuperAdministratorsPasswordIsCheckedThenJournalled) {
  EXPECT_EQ(SetMotDePasseSuper(987654, "Secret2026").Faute, "Ident utilisateur inconnu");
  // Refused before the policy: the password would have failed it too.
  const test::TReponseSoapControleur simple = SetMotDePasseSuper(Simple, "abc");
  EXPECT_EQ(simple.Faute, "Fonction uniquement d\xC3\xA9" "di\xC3\xA9 aux super utilisateurs");
  EXPECT_EQ(Criteres(simple), -1);
  const test::TReponseSoapControleur faible = SetMotDePasseSuper(Super, "abc");
  EXPECT_EQ(Criteres(faible), 2 | 32);
  EXPECT_EQ(faible.Faute, "Le mot de passe doit contenir au moins 8 caractères, contenir au moins un chiffre.");
  EXPECT_TRUE(Journal->Entrees.empty());
  EXPECT_FALSE(Article(Super).SecretAuthentification.VerifierMotDePasse(u"Secret2026"));
  // A potential administrator may not.
  EXPECT_TRUE(Appeler("SetMotDePasseSuperAdministrateur",
                      Element("AIdentUtilisateur", std::to_string(Super)) + Element("AMotDePasse", "Secret2026"),
                      SessionPotentiel)
                  .EstFaute());
  EXPECT_TRUE(Journal->Entrees.empty());

  const test::TReponseSoapControleur accepte = SetMotDePasseSuper(Super, "Secret2026");
  ASSERT_FALSE(accepte.EstFaute()) << accepte.Faute;
  EXPECT_TRUE(Article(Super).SecretAuthentification.VerifierMotDePasse(u"Secret2026"));
  ASSERT_EQ(Journal->Entrees.size(), 1u);
  EXPECT_EQ(Journal->Entrees[0].Ligne(), "HIST,0 Attribution du mot de passe de Super  (Super)");

  // The user service refuses a protected user: the failure is journalled and
  // passes through.
  const uint32_t protege = Utilisateur(u"Prot\u00E9g\u00E9", {FU_SuperAdministrateur}, u"Paul", u"protege");
  Utilisateurs().AjouterNumeroProtege(Utilisateurs().ChercherNumeroParIdent(protege));
  EXPECT_TRUE(SetMotDePasseSuper(protege, "Autre2026x").EstFaute());
  ASSERT_EQ(Journal->Entrees.size(), 2u);
  EXPECT_EQ(Journal->Entrees[1].Ligne(),
            "HIST,2 Echec lors de l'attribution du mot de passe de Prot\xC3\xA9g\xC3\xA9 Paul (protege)");
  const std::string journaux = TexteJournaux();
  for (const char* secret : {"Secret2026", "Autre2026x"}) EXPECT_EQ(journaux.find(secret), std::string::npos) << secret;
}

// A reset draws a password that passes the administrative staff's rules,
// answers it in clear, makes it the user's initial password and journals
// one event without it.
TEST_F(SWGestionUtilisateursMotsDePasse, AResetPasswordFollowsThePolicyAndIsJournalledOnce) {
  EXPECT_EQ(AppelerSuper("ReInitialiserMotDePasseSuperAdministrateur",
                         Element("AIdentUtilisateur", std::to_string(Potentiel)))
                .Faute,
            "Fonction uniquement d\xC3\xA9" "di\xC3\xA9 aux super utilisateurs");
  Politique(GIAU_Administratif, 12, {OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecMelangeMinusculeMajuscule});
  const test::TReponseSoapControleur reponse =
      AppelerSuper("ReInitialiserMotDePasseSuperAdministrateur", Element("AIdentUtilisateur", std::to_string(Super)));
  ASSERT_FALSE(reponse.EstFaute()) << reponse.Faute;
  const String motDePasse = Utf8VersString(reponse.Texte("//r:return"));
  EXPECT_EQ(motDePasse.size(), 12u);
  EXPECT_TRUE(TUtilitaireMotDePasse::VerifContrainte(
      12, {OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecMelangeMinusculeMajuscule}, motDePasse, {}, false, false));
  const TypeSecretAuthentification secret = Article(Super).SecretAuthentification;
  EXPECT_TRUE(secret.VerifierMotDePasse(motDePasse));
  EXPECT_TRUE(secret.EstUnMotDePasseInitial());
  ASSERT_EQ(Journal->Entrees.size(), 1u);
  EXPECT_EQ(Journal->Entrees[0].Ligne(), "HIST,0 R\xC3\xA9initialisation du mot de passe de Super  (Super)");
  EXPECT_EQ(TexteJournaux().find(StringVersUtf8(motDePasse)), std::string::npos);
}

// The options answered are always the administrative staff's, as bits; a
// kind name matches in any case, an unknown one is refused and changes
// nothing.
TEST_F(SWGestionUtilisateursMotsDePasse, PolicyOptionsCrossAsBitsByKindName) {
  Politique(GIAU_Administratif, 9, {OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecControleIdentifiantDifferent});
  Politique(GIAU_Professeur, 6, {});
  const test::TReponseSoapControleur options = AppelerSuper("GetOptionSaisieMotDePasse");
  EXPECT_EQ(options.Texte("//r:return/r:TailleMinMotDePasse"), "9");
  EXPECT_EQ(options.Texte("//r:return/r:Options"), "18");

  const auto definir = [&](const std::string& AGenre, int32_t ATaille, int32_t AOptions) {
    return AppelerSuper("SetOptionSaisieMotDePasse",
                        Element("AGenreIndividuAuthentifiable", AGenre) +
                            Element("AOptionSaisieMotDePasse",
                                    Element("TailleMinMotDePasse", std::to_string(ATaille)) +
                                        Element("Options", std::to_string(AOptions))));
  };
  EXPECT_EQ(definir("GIAU_Inconnu", 12, 1).Faute, "GIAU_Inconnu n'est pas un TypeGenreIndividuAuthentifiable");
  EXPECT_EQ(LirePolitique(GIAU_Professeur).TailleMinMotDePasse, 6);
  const test::TReponseSoapControleur defini = definir("gIaU_pRoFeSsEuR", 12, 0x1F);
  ASSERT_FALSE(defini.EstFaute()) << defini.Faute;
  const TypePolitiqueSecurite professeur = LirePolitique(GIAU_Professeur);
  EXPECT_EQ(professeur.TailleMinMotDePasse, 12);
  EXPECT_EQ(professeur.OptionsGenerationMotDePasse.Bits, 0x1F);
  // The answer stays the administrative staff's.
  EXPECT_EQ(AppelerSuper("GetOptionSaisieMotDePasse").Texte("//r:return/r:Options"), "18");
}

// Two-factor modes cross as names in ordinal order; a list holding one
// unknown name changes nothing.
TEST_F(SWGestionUtilisateursMotsDePasse, TwoFactorModesCrossAsNamesAndAnUnknownOneChangesNothing) {
  Politique(GIAU_Professeur, 8, {}, {MGDA_SaisieCodePIN, MGDA_Inactive});
  Politique(GIAU_Eleve, 8, {}, {MGDA_NotificationSeulement});
  EXPECT_EQ(Modes("gIaU_pRoFeSsEuR"), (std::vector<std::string>{"MGDA_Inactive", "MGDA_SaisieCodePIN"}));
  EXPECT_EQ(Modes("GIAU_Eleve"), (std::vector<std::string>{"MGDA_NotificationSeulement"}));
  EXPECT_EQ(AppelerSuper("GetModesGestionDoubleAuthentification", Element("AGenreIndividuAuthentifiable", "Prof"))
                .Faute,
            "Prof n'est pas un TypeGenreIndividuAuthentifiable");

  const auto affecter = [&](const std::vector<std::string>& AModes) {
    return AppelerSuper("SetModesGestionDoubleAuthentification",
                        Element("AGenreIndividuAuthentifiable", "GIAU_Professeur") + Liste("AModes", AModes));
  };
  EXPECT_EQ(affecter({"MGDA_Inactive", "MGDA_Aucun"}).Faute,
            "MGDA_Aucun n'est pas un TypeModeGestionDoubleAuthentification");
  EXPECT_EQ(LirePolitique(GIAU_Professeur).ModesDoubleAuthentification,
            (TypeModesGestionDoubleAuthentification{MGDA_SaisieCodePIN, MGDA_Inactive}));
  ASSERT_FALSE(affecter({"mgda_notificationseulement", "MGDA_PasEncoreChoisi"}).EstFaute());
  EXPECT_EQ(Modes("GIAU_Professeur"), (std::vector<std::string>{"MGDA_PasEncoreChoisi", "MGDA_NotificationSeulement"}));
}

// Whether a user enters a PIN code is its two-factor mode; a reset answers
// the new code in clear, which becomes the user's and reaches no journal.
TEST_F(SWGestionUtilisateursMotsDePasse, ThePinCodeStrategyAndItsReset) {
  const uint32_t pin = Utilisateur(u"Pin");
  {
    const uint32_t numero = Utilisateurs().ChercherNumeroParIdent(pin);
    TypeUtilisateur utilisateur = Utilisateurs().GetArticle(numero);
    utilisateur.GestionDoubleAuthentification.Mode = MGDA_SaisieCodePIN;
    ASSERT_TRUE(Utilisateurs().ModifierArticle(numero, utilisateur));
  }
  const auto strategie = [&](uint32_t AIdent) {
    return AppelerSuper("AUneStrategieCodePIN", Element("AIdentUtilisateur", std::to_string(AIdent)));
  };
  EXPECT_EQ(strategie(pin).Texte("//r:return"), "true");
  EXPECT_EQ(strategie(Simple).Texte("//r:return"), "false");
  EXPECT_TRUE(strategie(987654).EstFaute());

  const test::TReponseSoapControleur reponse = AppelerSuper(
      "ReInitialiserCodePIN", Element("AIdentUtilisateur", std::to_string(pin)) +
                                  Element("AEffacerSourcesConnexions", "true"));
  ASSERT_FALSE(reponse.EstFaute()) << reponse.Faute;
  const std::string code = reponse.Texte("//r:return");
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(TexteJournaux().find(code), std::string::npos);
}

// python3-zeep reads the served WSDL and the typed fault's detail: six
// letters fail a policy of 8 characters and a digit with 34, through both
// operations that declare the fault; the options read back as 18.
TEST_F(SWGestionUtilisateursMotsDePasse, ZeepReadsTheFaultsCriteria) {
  Politique(GIAU_Administratif, 8, {OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecControleIdentifiantDifferent});
  test::TClientZeepControleurDeTest zeep(Url("GestionUtilisateurs.wsdl"));
  // Each operation's outcome: "OK", "CRITERES <mask>" for the typed fault,
  // "FAUTE <reason>" for another.
  std::vector<std::string> issues;
  for (const char* motDePasse : {"abcdef", "Secret2026"})
    for (const char* operation : {"ModifierMotDePasse", "SetMotDePasseSuperAdministrateur"}) {
      const nlohmann::json reponse =
          zeep.Appeler(operation, {{"AIdentUtilisateur", Super}, {"AMotDePasse", motDePasse}}, SessionSuper);
      const nlohmann::json criteres =
          reponse.value("textes_detail", nlohmann::json::object()).value("CriteresMdpEnEchec", nlohmann::json());
      issues.push_back(std::string(operation) +
                       (!reponse.contains("faute") ? " OK"
                        : criteres.is_string()     ? " CRITERES " + criteres.get<std::string>()
                                                   : " FAUTE " + reponse.value("faute", "")));
    }
  EXPECT_EQ(issues, (std::vector<std::string>{"ModifierMotDePasse CRITERES 34",
                                              "SetMotDePasseSuperAdministrateur CRITERES 34", "ModifierMotDePasse OK",
                                              "SetMotDePasseSuperAdministrateur OK"}));
  const nlohmann::json options = zeep.Appeler("GetOptionSaisieMotDePasse", {}, SessionSuper);
  const nlohmann::json lues =
      options.contains("retour") && options["retour"].is_object() ? options["retour"] : nlohmann::json::object();
  EXPECT_EQ(lues.value("TailleMinMotDePasse", nlohmann::json()), 8) << options.dump();
  EXPECT_EQ(lues.value("Options", nlohmann::json()), 18) << options.dump();
  EXPECT_TRUE(Article(Super).SecretAuthentification.VerifierMotDePasse(u"Secret2026"));
}

// The port's WSDL declares the two enumerations naming the bits of the
// password masks, which zeep reads as restrictions of xsd:string with their
// values in bit order; a mask with a bit outside its enumeration is refused
// and changes nothing.
TEST_F(SWGestionUtilisateursMotsDePasse, ZeepSeesTheMaskEnumerationsAndAMaskOutsideOneIsRefused) {
  Politique(GIAU_Professeur, 6, {OGMDP_AvecAuMoinsUnChiffre});
  test::TClientZeepControleurDeTest zeep(Url("GestionUtilisateurs.wsdl"));
  using nlohmann::json;
  EXPECT_EQ(zeep.DecrireType("TypeCritereMdp"),
            (json{{"genre", "simple"},
                  {"base", "string"},
                  {"enumeration",
                   {"CMDP_AuMoinsUneLettre", "CMDP_AuMoinsUnChiffre", "CMDP_AuMoinsUnCaractereSpecial",
                    "CMDP_MelangeMinusculeMajuscule", "CMDP_IdentifiantDifferent", "CMDP_TailleMin"}}}));
  EXPECT_EQ(zeep.DecrireType("TypeOptionGenerationMotDePasse"),
            (json{{"genre", "simple"},
                  {"base", "string"},
                  {"enumeration",
                   {"OGMDP_AvecAuMoinsUneLettre", "OGMDP_AvecAuMoinsUnChiffre", "OGMDP_AvecAuMoinsUnCaractereSpecial",
                    "OGMDP_AvecMelangeMinusculeMajuscule", "OGMDP_AvecControleIdentifiantDifferent"}}}));

  const auto definir = [&](int32_t AOptions) {
    return test::TClientZeepControleurDeTest::EssentielZeep(zeep.Appeler(
        "SetOptionSaisieMotDePasse",
        {{"AGenreIndividuAuthentifiable", "GIAU_Professeur"},
         {"AOptionSaisieMotDePasse", {{"TailleMinMotDePasse", 12}, {"Options", AOptions}}}},
        SessionSuper));
  };
  // The first bit past the enumeration, the last of the byte, one beyond
  // it, and every bit.
  for (const int32_t options : {0x20, 0x80, 0x100, 0x3F, -1}) {
    EXPECT_EQ(definir(options),
              test::FauteZeep(std::to_string(options) + " n'est pas un ensemble de TypeOptionGenerationMotDePasse"));
    const TypePolitiqueSecurite professeur = LirePolitique(GIAU_Professeur);
    EXPECT_EQ(professeur.TailleMinMotDePasse, 6) << options;
    EXPECT_EQ(professeur.OptionsGenerationMotDePasse, (TypeOptionsGenerationMotDePasse{OGMDP_AvecAuMoinsUnChiffre}))
        << options;
  }
  // Every value of the enumeration at once is a set of it.
  EXPECT_EQ(definir(0x1F), R"({"retour":null})");
  EXPECT_EQ(LirePolitique(GIAU_Professeur).OptionsGenerationMotDePasse.Bits, 0x1F);
  EXPECT_EQ(LirePolitique(GIAU_Professeur).TailleMinMotDePasse, 12);
}

// Without an open user base the policy reads as nothing and changes
// nothing, but kind names are still checked (mode names are not).
TEST(SWGestionUtilisateursSansBase, ThePolicyOperationsCheckTheKindAndDoNothingElse) {
  test::TSessionsControleurDeTest sessions;
  // A user-base manager whose base was never made.
  const IPtr<TGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateurs>(
      nullptr, Creer<TInstanciateurBaseUTIDeTest>(sessions.Gestion, sessions.Notifieur), nullptr, nullptr,
      nullptr, u"", false);
  TDictionnaireExtensions extensions;
  extensions.AjouterExtension(IGestionBaseUtilisateurs::IID, gestion);
  extensions.AjouterExtension(IGestionNetBaseUtilisateurs::IID, gestion);
  extensions.AjouterExtension(IAdminJournalEvenement::IID, Creer<test::TJournalOperationsDeTest>());
  extensions.AjouterExtension(IGestionEnvoiMail::IID, Creer<test::TGestionEnvoiMailDeTest>());
  extensions.AjouterExtension(IGestionSessionsUtilisateurs::IID, sessions.Gestion);
  extensions.AjouterExtension(IListePersistanceParametresApplicatif::IID,
                              Creer<TListePersistanceParametresApplicatif>());
  // Without the login lock-out the port does not register (the controller's
  // start fails with it) rather than allow every guess.
  TComposantsServicesSoap composants;
  EXPECT_ANY_THROW(TSWGestionUtilisateurs::AffecterClassVar(extensions, composants));
  EXPECT_FALSE(TSWGestionUtilisateurs::ClassVarAffectees(composants));
  extensions.AjouterExtension(IBlacklistageParLogin::IID,
                              Creer<TBlacklistageParLogin>(nullptr, kEchecsAvantBlocageLogin, kDelaiAmnistieLoginMs,
                                                           kDureeBlocageLoginMs));
  TSWGestionUtilisateurs::AffecterClassVar(extensions, composants);
  const IPtr<TSWGestionUtilisateurs> service = TSWGestionUtilisateurs::CreerAvecComposants(composants);
  TSWGestionUtilisateurs::LibererClassVar(composants);

  const std::unique_ptr<TOptionSaisieMotDePasse> lue(service->GetOptionSaisieMotDePasse());
  EXPECT_EQ(lue->TailleMinMotDePasse, 0);
  EXPECT_EQ(lue->Options, 0);
  TOptionSaisieMotDePasse option;
  option.TailleMinMotDePasse = 12;
  EXPECT_NO_THROW(service->SetOptionSaisieMotDePasse(u"GIAU_Professeur", &option));
  EXPECT_NO_THROW(service->SetModesGestionDoubleAuthentification(u"GIAU_Eleve", {u"MGDA_Aucun"}));
  EXPECT_TRUE(service->GetModesGestionDoubleAuthentification(u"giau_eleve").empty());
  struct TCas {
    const char* Nom;
    std::function<void()> Appel;
    String Message;
  };
  for (const TCas& c : {
           TCas{"options", [&] { service->SetOptionSaisieMotDePasse(u"Eleve", &option); },
                u"Eleve n'est pas un TypeGenreIndividuAuthentifiable"},
           TCas{"options absentes", [&] { service->SetOptionSaisieMotDePasse(u"GIAU_Eleve", nullptr); },
                u"Param\u00E8tre AOptionSaisieMotDePasse absent"},
           TCas{"lecture des modes", [&] { (void)service->GetModesGestionDoubleAuthentification(u""); },
                u" n'est pas un TypeGenreIndividuAuthentifiable"},
           TCas{"modes", [&] { service->SetModesGestionDoubleAuthentification(u"GIAU", {}); },
                u"GIAU n'est pas un TypeGenreIndividuAuthentifiable"},
       }) {
    try {
      c.Appel();
      ADD_FAILURE() << c.Nom;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Nom;
    }
  }
}

}  // namespace
}  // namespace ql::test_SWGestionUtilisateursMotsDePasse
