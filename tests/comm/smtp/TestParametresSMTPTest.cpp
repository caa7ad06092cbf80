// The SMTP settings test through the asynchronous sending method, to
// aiosmtpd on 127.0.0.1.
#include "comm/smtp/TestParametresSMTP.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/smtp/MethodeSmtpAsync.h"
#include "framework/application/InformationApplication.h"
#include "framework/boucle/Attente.h"
#include "tests/comm/courriel/LectureCourriel.h"
#include "tests/comm/courriel/MethodeEnvoiDeTest.h"
#include "tests/comm/smtp/ServeurSmtpDeTest.h"
#include "tests/commun/VerdictXmllint.h"

namespace ql::test_TestParametresSMTP {
namespace {

using test::TServeurSmtpDeTest;

// The page the test mail must contain, compared whole, so indentation and CRLF line ends count.
// %TITRE% marks where the mail's subject goes. No line end follows the closing html tag; the test
// adds the one that comes with the message.
const char kPage[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<html>\r\n  <head>\r\n"
    "    <meta http-equiv=\"Content-Type\"\r\n          content=\"text/html; charset=us-ascii\">\r\n"
    "    <title>%TITRE%</title>\r\n  </head>\r\n  <body>\r\n    <p>Ceci est un test.</p>\r\n  </body>\r\n</html>";

// Information must stay declared before Test: members are initialised in declaration order, and
// Test is built from it.
struct TEssai {
  IPtr<IInformationApplication> Information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64, FRANCE, seAucune);
  TTestParametresSMTP Test{Information};

  explicit TEssai(uint16_t APort) {
    // Complete but never confirmed.
    Test.ParametresSmtp = test::ParametresExpediteur(u"Secrétariat", u"secretariat@exemple.fr");
    // A copy, which is changed and then handed back through AjouterInfoExpediteur. The sender and
    // the server settings each have their own Confirmes flag, and both are cleared.
    TypeInfoExpediteurSmtp expediteur = Test.ParametresSmtp.GetInfoExpediteur();
    expediteur.Confirmes = false;
    Test.ParametresSmtp.ComptesExpediteur.AjouterInfoExpediteur(expediteur);
    Test.ParametresSmtp.ConfigSmtp.Confirmes = false;
    Test.ParametresSmtp.ConfigSmtp.PortTcpServeur = APort;
    const IPtr<TGestionnaireMethodeEnvoiEMail> gestionnaire = Creer<TGestionnaireMethodeEnvoiEMail>(
        Creer<TInstanciateurConvertisseurStandard>(), Creer<TInstanciateurProtectionEnvoi>());
    // The method runs its dialogue on another thread, but with a blocking wait Tester returns once
    // the sending is over, so the tests can read its result at once.
    gestionnaire->AjouterConstructeur(Creer<TConstructeurMethodeSmtpAsync>(Creer<TAttenteBloquante>()));
    Test.GestionnaireMethodeEnvoiEMail = gestionnaire;
  }
};

TEST(TestParametresSMTP, TheTestMailReachesTheSenderOnly) {
  TServeurSmtpDeTest serveur({});
  TEssai essai(serveur.Port());
  const IPtr<IResultat> resultat = essai.Test.Tester(nullptr);
  serveur.Arreter();
  ASSERT_TRUE(resultat);
  EXPECT_FALSE(resultat->EstErreur()) << StringVersUtf8(resultat->GetTexte());
  EXPECT_EQ(resultat->GetTexte(), u"Envoi d'e-mails : 1\r\n\r\nL'envoi s'est bien déroulé.");
  ASSERT_EQ(serveur.Courriers.size(), 1u);
  EXPECT_EQ(serveur.Courriers[0].De, "secretariat@exemple.fr");
  EXPECT_EQ(serveur.Courriers[0].Destinataires, "secretariat@exemple.fr");
  const std::string objet =
      "Test d'envoi d'e-mail (poste.exemple.fr, " + StringVersUtf8(essai.Information->NomApplication(4, 0)) + ")";
  // objet is itself built with NomApplication, so comparing it with the received subject would
  // accept any version format. This check pins the four numbers given in TEssai.
  EXPECT_TRUE(objet.ends_with(" 18.0.2.5)")) << objet;
  const test::TCourrielLu lu = test::LectureCourriel(serveur.Courriers[0].Donnees);
  EXPECT_TRUE(lu.Defauts.empty());
  EXPECT_EQ(lu.ValeursDecodees("Subject"), std::vector<std::string>{objet});
  ASSERT_EQ(lu.Parties.size(), 1u);
  EXPECT_EQ(lu.Parties[0].Type, "text/html");
  std::string page = kPage;
  // 7 is the length of "%TITRE%".
  page.replace(page.find("%TITRE%"), 7, objet);
  const std::string html(lu.Parties[0].Octets.begin(), lu.Parties[0].Octets.end());
  // The page, then the line end that closes the message's data.
  EXPECT_EQ(html, page + "\r\n");
  EXPECT_EQ(tests::RemarquesXmllintHtml(html), "");
}

TEST(TestParametresSMTP, AMissingServerIsAnErrorAndSendsNothing) {
  TServeurSmtpDeTest serveur({});
  TEssai essai(serveur.Port());
  // Only the server's name is removed. The port still leads to a running server, so the empty list
  // of mails below shows that the settings were rejected before anything was sent, with an error
  // result and no exception.
  essai.Test.ParametresSmtp.ConfigSmtp.NomServeur.clear();
  const IPtr<IResultat> resultat = essai.Test.Tester(nullptr);
  serveur.Arreter();
  ASSERT_TRUE(resultat);
  EXPECT_TRUE(resultat->EstErreur());
  EXPECT_EQ(resultat->GetTexte(), u"Les paramètres d'envoi des e-mails sont incomplets.");
  EXPECT_TRUE(serveur.Courriers.empty());
}

}  // namespace
}  // namespace ql::test_TestParametresSMTP
