// The mails to users with their codes, composed from a real user base and
// sent through the controller's gateway and background sender to aiosmtpd
// on 127.0.0.1; each mail is read back with Python's email package.
#include "controller/messagerie/UtilitaireCP_EMailUtilisateurs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "controller/messagerie/GestionEnvoiMailControleur.h"
#include "controller/messagerie/GestionnaireEnvoiCourriersHtmlAsync.h"
#include "framework/application/InformationApplication.h"
#include "framework/application/liens/LiensProduit.h"
#include "framework/texte/FluxTexte.h"
#include "tests/comm/courriel/LectureCourriel.h"
#include "tests/comm/courriel/MethodeEnvoiDeTest.h"
#include "tests/comm/smtp/ServeurSmtpDeTest.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/messagerie/GestionEnvoiMailDeTest.h"
#include "tests/controller/messagerie/StockageParametresInternetDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_UtilitaireCP_EMailUtilisateurs {
namespace {

using test::TServeurSmtpDeTest;

// Line ends as the reader gives them vary (CR LF or LF): compared without CR.
std::string SansCR(std::string ATexte) {
  std::erase(ATexte, '\r');
  return ATexte;
}

// One mail reduced to what the tests compare. Destinataire comes from the server's record rather
// than from the parsed message; Objet and Corps stay empty when the mail does not provide them.
struct TMailRecu {
  std::string Destinataire;
  std::string Objet;
  std::string Corps;  // the HTML part, without CR
};

// Wires the whole chain anew for each test: user base, gateway, background sender and SMTP server.
// The constructor points the class variables at this fixture, stores the server's port in the
// settings, and creates four users who differ in address, password and console access.
class UtilitaireCP_EMailUtilisateurs : public ::testing::Test {
 protected:
  UtilitaireCP_EMailUtilisateurs() {
    // These are static and outlive the test: they must be set before anything is sent, and the
    // destructor clears them so that the next test does not find this one's objects.
    TUtilitaireCP_EMailUtilisateurs::AffecterClassVar(FInformation, JournalOperations);
    Configurer(Serveur.Port());
    // A temporary (initial) password holding HTML's special characters, no
    // console access.
    Martin = CreerUtilisateur(u"Martin", u"Paul", u"pmartin", u"paul.martin@exemple.fr", false, u"a&b<c>7", false);
    // A personalised password and the console's access.
    Durand = CreerUtilisateur(u"Durand", u"Anne", u"adurand", u"anne.durand@exemple.fr", true, u"perso-991", true);
    SansAdresse = CreerUtilisateur(u"Sansadresse", u"Lou", u"lou", u"", false, u"lou-123", false);
    // A usable address but an empty password: no mail.
    SansMotDePasse = CreerUtilisateur(u"Vide", u"Max", u"mvide", u"max.vide@exemple.fr", false, u"", false);
  }
  ~UtilitaireCP_EMailUtilisateurs() override { TUtilitaireCP_EMailUtilisateurs::AffecterClassVar(nullptr, nullptr); }

  // Returns the record number, by which the tests designate the user. An empty address, or an
  // empty password that is not personalised, is not assigned at all; this is how the users without
  // one are made. A personalised password is assigned as it stands.
  uint32_t CreerUtilisateur(String ANom, String APrenom, String ALogin, StringView AEmail, bool AConsole,
                 StringView AMotDePasse, bool APersonnalise) {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ANom), {FU_UtilisateurBase});
    utilisateur.Prenom = std::move(APrenom);
    // Shows in the displayed name, which the connection test expects to begin with "M. ".
    utilisateur.Civilite = u"M.";
    utilisateur.SecretAuthentification.SurNouvelUtilisateur(TypeLoginOffusque(std::move(ALogin)));
    if (!AEmail.empty()) utilisateur.Email = Base.Utilisateurs->ChiffrerChaineSensible(String(AEmail));
    utilisateur.AutorisationAccesConsoleHebergement = AConsole;
    TypeSecretAuthentification& secret = utilisateur.SecretAuthentification;
    if (APersonnalise)
      secret.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(String(AMotDePasse)));
    else if (!AMotDePasse.empty())
      secret.AffecterMotDePasseInitial(TypeMotDePasseOffusque(String(AMotDePasse)));
    return Base.Utilisateurs->CreerArticle(utilisateur);
  }
  void Configurer(uint16_t APort) {
    TypeParametresSmtp parametres = test::ParametresExpediteur(u"Hébergement", u"hebergement@exemple.fr");
    parametres.ConfigSmtp.PortTcpServeur = APort;
    parametres.ConfigSmtp.TimeOut = 5000;
    Stockage->SetParametresSmtp(parametres);
  }
  // Runs the idle services until the result of AIdentifiant is there; its
  // status text ("" when it never came).
  String Resultat(StringView AIdentifiant) {
    // At most 1000 turns with a pause of 10 ms, so about ten seconds plus the time spent in the
    // idle services. They are invoked on each turn because the test has no application loop to do
    // it.
    for (int i = 0; i < 1000; ++i) {
      TServicesApplication::Invoquer(dsiIdle);
      String statut, erreurs;
      bool echec = false;
      if (Envoi->RecupererResultat(AIdentifiant, statut, echec, erreurs)) return statut;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Matches none of the statuses the tests expect, so a timeout fails the comparison in Livres.
    return String();
  }
  // The mails of the batch AIdentifiant as the server received them, once
  // the sender reported AStatut.
  std::vector<TMailRecu> Livres(const String& AIdentifiant, StringView AStatut) {
    EXPECT_EQ(AIdentifiant.size(), 38u);
    EXPECT_EQ(Resultat(AIdentifiant), AStatut);
    return Lire(Serveur);
  }
  static std::vector<TMailRecu> Lire(TServeurSmtpDeTest& AServeur) {
    AServeur.Arreter();
    std::vector<TMailRecu> mails;
    for (const auto& recu : AServeur.Courriers) {
      const test::TCourrielLu lu = test::LectureCourriel(recu.Donnees);
      EXPECT_TRUE(lu.Defauts.empty()) << ::testing::PrintToString(lu.Defauts);
      TMailRecu mail{recu.Destinataires, "", ""};
      // A missing or repeated Subject leaves Objet empty, so the test's comparison fails on it.
      if (const auto objets = lu.ValeursDecodees("Subject"); objets.size() == 1) mail.Objet = objets[0];
      if (!lu.Parties.empty())
        mail.Corps = SansCR(std::string(lu.Parties[0].Octets.begin(), lu.Parties[0].Octets.end()));
      mails.push_back(std::move(mail));
    }
    return mails;
  }
  // Searches both the sender's journal and the operations journal; the tests use it to show that
  // codes reach neither.
  bool JournauxContiennent(const std::string& ATexte) const {
    for (const String& ligne : JournalEnvoi->Lignes)
      if (StringVersUtf8(ligne).find(ATexte) != std::string::npos) return true;
    for (const auto& entree : JournalOperations->Entrees)
      if (entree.Ligne().find(ATexte) != std::string::npos) return true;
    return false;
  }

  // The order matters: Stockage is built from the folder and the information, Envoi from its
  // journal, Passerelle from Envoi and Stockage. Destruction runs the other way, so the server
  // outlives the fixture's hold on the sender that talks to it.
  TServeurSmtpDeTest Serveur{{}};
  TDossierTemporaireTest FDossier;
  IPtr<IInformationApplication> FInformation = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({3, 2, 0, 17}), win64, FRANCE, seAucune);
  IPtr<IStockageParametresInternet> Stockage = test::StockageParametresInternetDeTest(FDossier.Chemin(), FInformation);
  IPtr<tests::TJournalMemoire> JournalEnvoi = Creer<tests::TJournalMemoire>();
  IPtr<test::TJournalOperationsDeTest> JournalOperations = Creer<test::TJournalOperationsDeTest>();
  IPtr<TGestionnaireEnvoiCourriersHtmlAsync> Envoi = Creer<TGestionnaireEnvoiCourriersHtmlAsync>(JournalEnvoi);
  IPtr<IGestionEnvoiMail> Passerelle = Creer<TGestionEnvoiMailControleur>(Envoi, Stockage);
  TBaseUtilisateursDeTest Base;
  uint32_t Martin = 0, Durand = 0, SansAdresse = 0, SansMotDePasse = 0;
};

TEST_F(UtilitaireCP_EMailUtilisateurs, ConnectionCodesReachTheUsersWithAnAddressAndCodesOnly) {
  // Five numbers but two mails: SansAdresse has no address, 9999 is not in the base and
  // SansMotDePasse has no password. They are skipped without stopping the batch, and the mails
  // keep the order of the list, Martin before Durand.
  const uint32_t numeros[] = {Martin, SansAdresse, 9999, SansMotDePasse, Durand};
  const String identifiant = TUtilitaireCP_EMailUtilisateurs::EnvoyerMailsConnexion(*Base.Utilisateurs, numeros,
                                                                                     Passerelle.Get());
  const std::vector<TMailRecu> mails =
      Livres(identifiant, u"Envoi d'e-mails : 2\r\n\r\nL'envoi s'est bien déroulé.");
  ASSERT_EQ(mails.size(), 2u);
  const std::string nbsp = "&nbsp;&nbsp;&nbsp;&nbsp;";
  // Stops just before an accented letter, as do other fragments below, so the check does not
  // depend on how the body encodes it.
  const std::string signature = "<br>\n<br>\nCordialement,<br>\n" + nbsp + "Le responsable de l'h";

  // Martin: without console, temporary password, escaped once.
  EXPECT_EQ(mails[0].Destinataire, "paul.martin@exemple.fr");
  EXPECT_EQ(mails[0].Objet, "Connexion à VELMORA");
  const std::string& martin = mails[0].Corps;
  const std::string nomMartin = StringVersUtf8(Base.Utilisateurs->GetNomAffiche(Martin, 5));
  EXPECT_EQ(nomMartin.rfind("M. ", 0), 0u) << nomMartin;
  EXPECT_NE(nomMartin.find("Paul"), std::string::npos) << nomMartin;
  // "<body>\n" is 7 characters long, so the displayed name must be the very first thing in the
  // body. If neither text were found, npos + 7 would wrap round to 6, which differs from npos, and
  // the check would still fail.
  EXPECT_EQ(martin.find(nomMartin + ",<br>\n<br>\nVeuillez trouver ci-joint les diff"), martin.find("<body>\n") + 7)
      << martin;
  EXPECT_NE(martin.find("navigateur.<br>\n" + nbsp + "- Identifiant de connexion : pmartin<br>\n" + nbsp +
                        "- Mot de passe : a&amp;b&lt;c&gt;7<br>\n"),
            std::string::npos)
      << martin;
  // Escaping twice would turn the password's &amp; into &amp;amp;.
  EXPECT_EQ(martin.find("&amp;amp;"), std::string::npos);
  EXPECT_EQ(martin.find("console d'h"), std::string::npos) << martin;
  EXPECT_NE(martin.find("majuscules.<br>\n<br>\nCes codes sont obligatoires lors de la premi"), std::string::npos);
  EXPECT_NE(martin.find("pour des raisons de s"), std::string::npos);
  EXPECT_NE(martin.find(signature), std::string::npos) << martin;
  // Indentation has to be made of &nbsp;, since a browser collapses tabs.
  EXPECT_EQ(martin.find('\t'), std::string::npos);

  // Durand: with console, personalised password (its kept mask shows).
  EXPECT_EQ(mails[1].Destinataire, "anne.durand@exemple.fr");
  const std::string& durand = mails[1].Corps;
  EXPECT_NE(durand.find("permettant :<br>\n - d'acc"), std::string::npos) << durand;
  EXPECT_NE(durand.find("console d'h"), std::string::npos);
  EXPECT_NE(durand.find("Identifiant de connexion : adurand<br>"), std::string::npos);
  EXPECT_NE(durand.find("vous pourrez, par la suite, facilement les personnaliser."), std::string::npos) << durand;
  EXPECT_EQ(durand.find("perso-991"), std::string::npos);
  EXPECT_NE(durand.find(signature), std::string::npos);

  // The escaped form is sought too, since a mail body copied into a journal would hold that one.
  // The password lou-123 belongs to a user who gets no mail.
  for (const char* secret : {"a&b<c>7", "a&amp;b", "perso-991", "lou-123"})
    EXPECT_FALSE(JournauxContiennent(secret)) << secret;
}

TEST_F(UtilitaireCP_EMailUtilisateurs, TheConsoleMailLinksTheDownloadPageAndGivesTheHostingNumber) {
  const uint32_t numeros[] = {Durand};
  const String identifiant = TUtilitaireCP_EMailUtilisateurs::EnvoyerMailsAccesConsole(
      *Base.Utilisateurs, numeros, u"H-4521", Passerelle.Get());
  const std::vector<TMailRecu> mails =
      Livres(identifiant, u"Envoi d'e-mails : 1\r\n\r\nL'envoi s'est bien déroulé.");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].Objet, "Connexion à VELMORA");
  // Built from the application's own link function instead of being spelt out, then escaped; the
  // mail must carry the same text as the link's target and as its visible label.
  const std::string adresse = StringVersUtf8(EncoderEntitesHtml(LienConsoleHebergement(*FInformation), true));
  EXPECT_NE(mails[0].Corps.find(" : <a href=\"" + adresse + "\"><span style=\"color:blue\">" + adresse +
                                "</span></a><br>\n"),
            std::string::npos)
      << mails[0].Corps;
  EXPECT_NE(mails[0].Corps.find("&nbsp;&nbsp;&nbsp;&nbsp;- le num"), std::string::npos);
  EXPECT_NE(mails[0].Corps.find("H-4521,<br>"), std::string::npos);
  EXPECT_NE(mails[0].Corps.find(StringVersUtf8(Base.Utilisateurs->GetNomAffiche(Durand, 5)) + ",<br>"),
            std::string::npos)
      << mails[0].Corps;
}

// The code K<7&Z has to show in the body as K&lt;7&amp;Z, and neither form may reach a journal.
TEST_F(UtilitaireCP_EMailUtilisateurs, TheCertificateCodeGoesToTheOneUserEscaped) {
  const String identifiant = TUtilitaireCP_EMailUtilisateurs::EnvoyerMailCleAutorisation(
      *Base.Utilisateurs, Martin, u"K<7&Z", Passerelle.Get());
  const std::vector<TMailRecu> mails =
      Livres(identifiant, u"Envoi d'e-mails : 1\r\n\r\nL'envoi s'est bien déroulé.");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].Objet, "Code d'activation de la console d'hébergement");
  EXPECT_NE(mails[0].Corps.find("<br>\n&nbsp;&nbsp;&nbsp;&nbsp;K&lt;7&amp;Z<br>\n<br>\nCe code est"),
            std::string::npos)
      << mails[0].Corps;
  EXPECT_FALSE(JournauxContiennent("K<7&Z"));
  EXPECT_FALSE(JournauxContiennent("K&lt;7"));
}

// The three numbers fail for different reasons: no address, not in the base, no password. A batch
// is handed over all the same, so the caller gets an identifier of the usual length and a status
// saying there is nothing to send.
TEST_F(UtilitaireCP_EMailUtilisateurs, AListWithoutAnyUsableAddressStillHandsAnEmptyBatchOver) {
  const uint32_t numeros[] = {SansAdresse, 9999, SansMotDePasse};
  const String identifiant = TUtilitaireCP_EMailUtilisateurs::EnvoyerMailsConnexion(*Base.Utilisateurs, numeros,
                                                                                     Passerelle.Get());
  EXPECT_TRUE(Livres(identifiant, u"Il n'y a aucun courrier électronique à envoyer.").empty());
}

TEST_F(UtilitaireCP_EMailUtilisateurs, FailuresAreJournalledInHistoryAndGiveAnEmptyIdentifier) {
  // Stands in for the real gateway so that the test can choose the outcome: a failure with a given
  // text, or mail that cannot leave.
  const IPtr<test::TGestionEnvoiMailDeTest> refus = Creer<test::TGestionEnvoiMailDeTest>();
  refus->ErreurEnvoi = u"Paramètres incomplets";
  const uint32_t numeros[] = {Martin};
  // The caller gets an empty identifier and no exception; the reason for the failure goes to the
  // journal.
  EXPECT_EQ(TUtilitaireCP_EMailUtilisateurs::EnvoyerMailsConnexion(*Base.Utilisateurs, numeros, refus.Get()), u"");
  EXPECT_EQ(TUtilitaireCP_EMailUtilisateurs::EnvoyerMailCleAutorisation(*Base.Utilisateurs, Martin, u"K7",
                                                                         refus.Get()),
            u"");
  // One entry for each failed call. The mail with the activation code is journalled in the same
  // words as the connection mail, so one expected text serves for both.
  ASSERT_EQ(JournalOperations->Entrees.size(), 2u);
  for (const auto& entree : JournalOperations->Entrees) {
    EXPECT_EQ(entree.Categories, TCategoriesJournal{u"HIST"});
    EXPECT_EQ(entree.Niveau, kStatutJournalErreur);
    EXPECT_EQ(entree.Message, u"Echec pendant l'envoi de l'E-Mail de connexion : Paramètres incomplets");
  }

  // Mail that cannot leave: nothing built, nothing journalled.
  refus->ErreurEnvoi.clear();
  // The error text has just been cleared, so the empty identifier can only be due to this flag.
  refus->Possible = false;
  EXPECT_EQ(TUtilitaireCP_EMailUtilisateurs::EnvoyerMailsConnexion(*Base.Utilisateurs, numeros, refus.Get()), u"");
  EXPECT_TRUE(refus->Lots.empty());
  // Without the application's information, nothing either.
  refus->Possible = true;
  // Withdraws the information but leaves the journal in place, so an entry written now would take
  // the count above 2.
  TUtilitaireCP_EMailUtilisateurs::AffecterClassVar(nullptr, JournalOperations);
  EXPECT_EQ(TUtilitaireCP_EMailUtilisateurs::EnvoyerMailsConnexion(*Base.Utilisateurs, numeros, refus.Get()), u"");
  EXPECT_TRUE(refus->Lots.empty());
  EXPECT_EQ(JournalOperations->Entrees.size(), 2u);
}

}  // namespace
}  // namespace ql::test_UtilitaireCP_EMailUtilisateurs
