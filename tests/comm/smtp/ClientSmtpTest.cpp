// The SMTP client over a real connection to aiosmtpd on 127.0.0.1
// (tests/fixtures/serveur_smtp.py): clear text, STARTTLS and implicit TLS,
// each authentication mechanism, the server's certificate checked, and the
// connection's failures.
#include "comm/smtp/ClientSmtp.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/base/Chaine.h"
#include "tests/comm/courriel/LectureCourriel.h"
#include "tests/comm/smtp/CallBackClientSmtpDeTest.h"
#include "tests/comm/smtp/ServeurSmtpDeTest.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierFixtures.h"

namespace ql {
namespace {

using test::TCallBackDeTest;
using test::TServeurSmtpDeTest;

// Runs the SMTP client against a local test server and compares what each side saw. A typical test
// starts the server, adjusts the settings made here for its port, hands the client a batch of
// mails through a callback object, and lets EnvoyerTout run the dialogue. The callback then holds
// the ids sent, the failures with their reason, the errors and the traces, while the server holds
// the mails, AUTH commands or lines it received. Settings must be complete before the client is
// constructed from them, and the server's records are read only after Arreter.
TypeConfigSmtp Config(uint16_t APort) {
  TypeConfigSmtp config;
  config.NomServeur = u"127.0.0.1";
  config.PortTcpServeur = APort;
  config.NomClient = u"poste.exemple.fr";
  // Clear text is the default here. TLS tests set this back to false, and TLSImplicite then
  // chooses between TLS from the first byte and STARTTLS.
  config.SansChiffrement = true;
  config.TimeOut = 5000;
  config.Confirmes = true;
  return config;
}

// The line starting with a dot exercises SMTP's dot transparency: the sender doubles that dot and
// the receiver removes one, so the mail compares equal only if both happen.
const char16_t kDonnees[] =
    u"From: moi@exemple.fr\r\nTo: a@exemple.fr\r\nSubject: essai\r\n\r\n.ligne a point\r\nfin\r\n";

TypeCourrierSmtp Courrier(const char16_t* AId, const char16_t* AA, const char16_t* ADonnees = kDonnees) {
  TypeDestinatairesEMail destinataires;
  destinataires[0].push_back(TypeNomEtAdresseEMail::Create(u"", AA));
  return TypeCourrierSmtp::Create(AId, TypeNomEtAdresseEMail::Create(u"Moi", u"moi@exemple.fr"), destinataires,
                                  u"essai", false, ADonnees, u"");
}

// Owns the callback so that results remain readable after Envoyer returns, when its local client
// is gone. Envoyer replaces Lots but clears no earlier result, so checks on counts such as
// Erreurs.size() count on a fresh TEnvoi for each sending.
struct TEnvoi {
  IPtr<TCallBackDeTest> CallBack = Creer<TCallBackDeTest>();
  void Envoyer(const TypeConfigSmtp& AConfig, TypeCourriersSmtp ACourriers) {
    CallBack->Lots = {std::move(ACourriers)};
    TClientSmtp client(AConfig, IPtr<ICallBackClientSmtp>(CallBack.Get()), false);
    client.EnvoyerTout();
  }
};

// The refused recipient sits between two good ones, so m3 arriving shows that one refusal does not
// stop the rest of the batch.
TEST(ClientSmtp, ClearTextMailsArriveByteForByte) {
  TServeurSmtpDeTest serveur({});
  TEnvoi envoi;
  envoi.Envoyer(Config(serveur.Port()), {Courrier(u"m1", u"a@exemple.fr"), Courrier(u"m2", u"perdu@exemple.fr"),
                                         Courrier(u"m3", u"b@exemple.fr")});
  serveur.Arreter();
  // The outer parentheses are needed: the preprocessor would otherwise split the macro's arguments
  // at the comma inside the braces.
  EXPECT_EQ(envoi.CallBack->Succes, (std::vector<String>{u"m1", u"m3"}));
  ASSERT_EQ(envoi.CallBack->Echecs.size(), 1u);
  EXPECT_NE(envoi.CallBack->Echecs[0].second.find(u"550 5.1.1 Destinataire inconnu"), String::npos);
  // A refused recipient belongs to its mail and is reported in Echecs with the server's reply.
  // Erreurs stays empty because the dialogue itself went well.
  EXPECT_TRUE(envoi.CallBack->Erreurs.empty()) << StringVersUtf8(envoi.CallBack->ToutesTraces());
  ASSERT_EQ(serveur.Courriers.size(), 2u);
  EXPECT_EQ(serveur.Courriers[0].Donnees, StringVersUtf8(kDonnees));
  EXPECT_EQ(serveur.Courriers[0].De, "moi@exemple.fr");
  EXPECT_EQ(serveur.Courriers[1].Destinataires, "b@exemple.fr");
}

TEST(ClientSmtp, AComposedMailReadsBackAsItWasWritten) {
  // Lines starting with a dot in the body and a binary attachment: what
  // python's email package reads from the delivered mail equals what it reads
  // from the message handed over.
  TCourrierHtml courrier;
  courrier.AjouterDestinatairesDeGenre(TCourrierHtml::ConstruireNomsEtAdressesEMail(u"Zoé", u"", u"a@exemple.fr"),
                                       gdeDirect);
  courrier.FObjet = u"Réunion de l'équipe";
  // The lone dot is the risky line: sent as it is, it would end the DATA phase and cut the message
  // there. The line with two dots checks that exactly one is added and removed.
  courrier.SetContenuHtml(TCourrierHtml::DebutHTML(courrier.FObjet) + u"<p>été</p>\r\n.\r\n..point\r\n" +
                          TCourrierHtml::FinHTML());
  std::vector<uint8_t> pieceJointe;
  // The cast keeps the value modulo 256, so i = 37 gives 259, stored as 3. As 7 is odd, any 256
  // consecutive entries contain every byte value, including zeros, CR and LF.
  for (int i = 0; i < 3000; ++i) pieceJointe.push_back(static_cast<uint8_t>(i * 7));
  static_cast<void>(courrier.AjouterPieceJointe(pieceJointe, u"Données.bin"));
  courrier.Finaliser(TCourrierHtml::GetDateRfc822());
  const std::string message = test::MessageCourriel(courrier, TypeNomEtAdresseEMail::Create(u"Moi", u"moi@exemple.fr"));

  TServeurSmtpDeTest serveur({});
  TEnvoi envoi;
  // The converted string is a temporary that lives until the end of this full statement, so the
  // pointer from c_str() stays valid for the whole sending.
  envoi.Envoyer(Config(serveur.Port()), {Courrier(u"m1", u"a@exemple.fr", Utf8VersString(message).c_str())});
  serveur.Arreter();
  ASSERT_EQ(serveur.Courriers.size(), 1u) << StringVersUtf8(envoi.CallBack->ToutesTraces());
  EXPECT_EQ(serveur.Courriers[0].Donnees, message);
  const test::TCourrielLu envoye = test::LectureCourriel(message);
  const test::TCourrielLu recu = test::LectureCourriel(serveur.Courriers[0].Donnees);
  EXPECT_TRUE(recu.Defauts.empty());
  EXPECT_EQ(recu.Arbre, "multipart/mixed(text/html,application/octet-stream)");
  EXPECT_EQ(recu.ValeursDecodees("Subject"), std::vector<std::string>{"Réunion de l'équipe"});
  EXPECT_EQ(recu.Entetes, envoye.Entetes);
  ASSERT_EQ(recu.Parties.size(), 2u);
  EXPECT_EQ(recu.Parties[1].Octets, pieceJointe);
  EXPECT_EQ(recu.Parties[1].NomFichier, envoye.Parties[1].NomFichier);
  EXPECT_EQ(recu.Parties[0].Octets, envoye.Parties[0].Octets);
}

// Runs one server per row, limited to the mechanisms in Offerts. In the OAuth row the server lists
// XOAUTH2 before OAUTHBEARER, yet OAUTHBEARER is expected: the client's own order of preference
// decides, not the server's.
TEST(ClientSmtp, AuthenticationMechanismsInClearAndTraceMasked) {
  struct TCas {
    const char* Nom;
    bool OAuth;
    const char* Offerts;
    // Mechanism and user name, in the form the server records them.
    const char* Attendue;
  };
  // Each genre takes the first of its mechanisms the server offers.
  const TCas cas[] = {
      {"password", false, "PLAIN,LOGIN,XOAUTH2,OAUTHBEARER", "AUTH PLAIN jean"},
      {"LOGIN", false, "LOGIN,XOAUTH2", "AUTH LOGIN jean"},
      {"OAuth", true, "PLAIN,LOGIN,XOAUTH2,OAUTHBEARER", "AUTH OAUTHBEARER jean"},
      {"XOAUTH2", true, "LOGIN,XOAUTH2", "AUTH XOAUTH2 jean"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TServeurSmtpDeTest serveur({"--auth", "--seulement", c.Offerts});
    TEnvoi envoi;
    TypeConfigSmtp config = Config(serveur.Port());
    if (c.OAuth)
      test::AvecOAuthDeTest(config);
    else
      test::AvecMotDePasseDeTest(config);
    envoi.Envoyer(config, {Courrier(u"m1", u"a@exemple.fr")});
    serveur.Arreter();
    // Comparing with a one-element list also rules out a second attempt with another mechanism.
    EXPECT_EQ(serveur.Auth, std::vector<std::string>{c.Attendue});
    EXPECT_EQ(envoi.CallBack->Succes, std::vector<String>{u"m1"}) << StringVersUtf8(envoi.CallBack->ToutesTraces());
    EXPECT_EQ(envoi.CallBack->ToutesTraces().find(u"secret-123"), String::npos);
  }
}

// Credentials the server refuses: its refusal, then what to do; no mail.
TEST(ClientSmtp, RefusedCredentialsSayWhatToDo) {
  TServeurSmtpDeTest serveur({"--auth", "--seulement", "PLAIN"});
  TEnvoi envoi;
  TypeConfigSmtp config = Config(serveur.Port());
  test::AvecMotDePasseDeTest(config);
  // Must follow AvecMotDePasseDeTest, to replace the password among the credentials it sets up.
  config.MotDePasse.SetValeur(u"mauvais-456");
  envoi.Envoyer(config, {Courrier(u"m1", u"a@exemple.fr")});
  serveur.Arreter();
  EXPECT_TRUE(serveur.Courriers.empty());
  // Stops the test if the count differs, since the lines below index both entries: first the
  // server's 535 reply, then the advice.
  ASSERT_EQ(envoi.CallBack->Erreurs.size(), 2u) << StringVersUtf8(envoi.CallBack->ToutesTraces());
  EXPECT_NE(envoi.CallBack->Erreurs[0].find(u"535"), String::npos) << StringVersUtf8(envoi.CallBack->Erreurs[0]);
  EXPECT_EQ(envoi.CallBack->Erreurs[1], ChargerChaineRessource(ClientSmtp_RS_ConseilAuthentification));
}

// The same mail and credentials go through both ways of starting TLS, with the test authorities
// installed before the client connects.
TEST(ClientSmtp, StartTlsAndImplicitTlsVerifyTheServer) {
  const std::string cert = (DossierPkiTLS() / "serveur.exemple.pem").string();
  struct TCas {
    const char* Nom;
    bool Implicite;
  };
  for (const TCas& c : {TCas{"implicit", true}, TCas{"STARTTLS", false}}) {
    SCOPED_TRACE(c.Nom);
    TMagasinsCertificatsDeTest magasins;
    magasins.InstallerAutorites();
    std::vector<std::string> options{"--auth", "--cert", cert, "--chaine", (DossierPkiTLS() / "inter.crt").string()};
    // Server and client must agree on the mode: with implicit TLS the handshake comes before the
    // greeting, with STARTTLS only after a first exchange in clear.
    if (c.Implicite) options.push_back("--implicite");
    TServeurSmtpDeTest serveur(options);
    TEnvoi envoi;
    TypeConfigSmtp config = Config(serveur.Port());
    config.SansChiffrement = false;
    config.TLSImplicite = c.Implicite;
    test::AvecMotDePasseDeTest(config);
    envoi.Envoyer(config, {Courrier(u"m1", u"a@exemple.fr")});
    serveur.Arreter();
    const String traces = envoi.CallBack->ToutesTraces();
    EXPECT_TRUE(envoi.CallBack->Erreurs.empty())
        << StringVersUtf8(envoi.CallBack->Erreurs.empty() ? String() : envoi.CallBack->Erreurs[0]);
    EXPECT_EQ(envoi.CallBack->Succes, std::vector<String>{u"m1"}) << StringVersUtf8(traces);
    EXPECT_EQ(serveur.Auth, std::vector<std::string>{"AUTH PLAIN jean"});
    // The prefix accepts whichever TLS 1.x version the two sides negotiate.
    EXPECT_NE(traces.find(u"Info TLS : TLS 1."), String::npos) << StringVersUtf8(traces);
    ASSERT_EQ(serveur.Courriers.size(), 1u);
    EXPECT_EQ(serveur.Courriers[0].Donnees, StringVersUtf8(kDonnees));
  }
}

// Each row breaks a single condition: no authority installed, a certificate past its dates, or a
// name the certificate does not cover. The last reaches the same local server through localhost
// instead of 127.0.0.1.
TEST(ClientSmtp, AServerThatFailsVerificationEndsTheDialogueBeforeAuth) {
  struct TCas {
    const char* Nom;
    const char* Certificat;
    bool Autorites;
    const char16_t* NomServeur;
  };
  const TCas cas[] = {
      {"untrusted", "serveur.exemple.pem", false, u"127.0.0.1"},
      {"expired", "expire.pem", true, u"127.0.0.1"},
      {"another name", "serveur.exemple.pem", true, u"localhost"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TMagasinsCertificatsDeTest magasins;
    if (c.Autorites) magasins.InstallerAutorites();
    TServeurSmtpDeTest serveur({"--auth", "--cert", (DossierPkiTLS() / c.Certificat).string(), "--chaine",
                                (DossierPkiTLS() / "inter.crt").string()});
    TEnvoi envoi;
    TypeConfigSmtp config = Config(serveur.Port());
    config.NomServeur = c.NomServeur;
    config.SansChiffrement = false;
    // Credentials are supplied so that the missing AUTH can only come from the failed
    // verification, not from having nothing to send.
    test::AvecMotDePasseDeTest(config);
    envoi.Envoyer(config, {Courrier(u"m1", u"a@exemple.fr")});
    serveur.Arreter();
    EXPECT_TRUE(serveur.Auth.empty());
    EXPECT_TRUE(serveur.Courriers.empty());
    // The failure, then what to do.
    ASSERT_EQ(envoi.CallBack->Erreurs.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the message is left open because the cause differs from row to row.
    EXPECT_EQ(envoi.CallBack->Erreurs[0].rfind(u"Impossible de sécuriser l'échange avec TLS", 0), 0u)
        << StringVersUtf8(envoi.CallBack->Erreurs[0]);
    EXPECT_EQ(envoi.CallBack->Erreurs[1], ChargerChaineRessource(ClientSmtp_RS_ConseilTLS));
    EXPECT_EQ(envoi.CallBack->Echecs.size(), 1u);
    // The client's trace of sent commands must agree with the server, which recorded no AUTH.
    EXPECT_EQ(envoi.CallBack->ToutesTraces().find(u">> AUTH"), String::npos);
  }
}

// The same non-ASCII address is tried with a server that announces SMTPUTF8, then with one that
// does not.
TEST(ClientSmtp, SmtpUtf8OnAndOff) {
  const char16_t kUtf8[] = u"zoé@exemple.fr";
  {
    TServeurSmtpDeTest serveur({"--smtputf8"});
    TEnvoi envoi;
    envoi.Envoyer(Config(serveur.Port()), {Courrier(u"m1", kUtf8)});
    serveur.Arreter();
    EXPECT_EQ(envoi.CallBack->Succes, std::vector<String>{u"m1"}) << StringVersUtf8(envoi.CallBack->ToutesTraces());
    ASSERT_EQ(serveur.Courriers.size(), 1u);
    // SMTPUTF8 is a parameter of the MAIL command, so the RCPT options must stay empty.
    EXPECT_EQ(serveur.Courriers[0].OptionsMail, "SMTPUTF8");
    EXPECT_EQ(serveur.Courriers[0].OptionsRcpt, "");
    EXPECT_EQ(serveur.Courriers[0].Destinataires, StringVersUtf8(kUtf8));
  }
  TServeurSmtpDeTest serveur({});
  TEnvoi envoi;
  envoi.Envoyer(Config(serveur.Port()), {Courrier(u"m1", kUtf8), Courrier(u"m2", u"b@exemple.fr")});
  serveur.Arreter();
  ASSERT_EQ(envoi.CallBack->Echecs.size(), 1u);
  // The reason carries no reply code, unlike the 550 refusal in the first test. Only this mail
  // fails, and m2 still goes out.
  EXPECT_EQ(envoi.CallBack->Echecs[0].second, u"Adresse e-mail incorrecte \"zoé@exemple.fr\"");
  EXPECT_EQ(envoi.CallBack->Succes, std::vector<String>{u"m2"});
}

TEST(ClientSmtp, ScriptedServers) {
  TMagasinsCertificatsDeTest magasins;
  magasins.InstallerAutorites();
  {
    // A server that stops answering: the reply time-out ends the dialogue.
    TServeurSmtpDeTest serveur({"muet"}, "serveur_lignes_smtp.py");
    TEnvoi envoi;
    TypeConfigSmtp config = Config(serveur.Port());
    // Much shorter than the default of 5000, so the test does not wait long for a reply that never
    // comes.
    config.TimeOut = 300;
    envoi.Envoyer(config, {Courrier(u"m1", u"a@exemple.fr")});
    serveur.Arreter();
    ASSERT_EQ(envoi.CallBack->Erreurs.size(), 2u);
    EXPECT_EQ(envoi.CallBack->Erreurs[0], u"Délai d'attente dépassé, le serveur SMTP n'a pas répondu.");
    EXPECT_EQ(envoi.CallBack->Erreurs[1], ChargerChaineRessource(ClientSmtp_RS_ConseilServeurMuet));
    EXPECT_EQ(envoi.CallBack->Echecs.size(), 1u);
  }
  {
    // STARTTLS stripped on the way: no credentials in clear, QUIT sent.
    TServeurSmtpDeTest serveur({"sans-starttls"}, "serveur_lignes_smtp.py");
    TEnvoi envoi;
    TypeConfigSmtp config = Config(serveur.Port());
    config.SansChiffrement = false;
    test::AvecMotDePasseDeTest(config);
    envoi.Envoyer(config, {Courrier(u"m1", u"a@exemple.fr")});
    serveur.Arreter();
    // The exact list matters: after EHLO there is no STARTTLS, AUTH or MAIL, only the polite end.
    EXPECT_EQ(serveur.Recus, (std::vector<std::string>{"EHLO poste.exemple.fr", "QUIT"}));
    ASSERT_EQ(envoi.CallBack->Erreurs.size(), 2u);
    EXPECT_EQ(envoi.CallBack->Erreurs[0], ChargerChaineRessource(ClientSmtp_RS_StartTlsIndisponible));
    EXPECT_EQ(envoi.CallBack->Erreurs[1], ChargerChaineRessource(ClientSmtp_RS_ConseilStartTls));
    EXPECT_EQ(envoi.CallBack->Echecs.size(), 1u);
  }
  {
    // A forged line after the answer to STARTTLS is dropped unread.
    TServeurSmtpDeTest serveur({"starttls-forge"}, "serveur_lignes_smtp.py");
    TEnvoi envoi;
    TypeConfigSmtp config = Config(serveur.Port());
    config.SansChiffrement = false;
    test::AvecMotDePasseDeTest(config);
    envoi.Envoyer(config, {Courrier(u"m1", u"a@exemple.fr")});
    serveur.Arreter();
    const String traces = envoi.CallBack->ToutesTraces();
    // If the forged line were kept, a capability received in clear would pass for part of the
    // protected dialogue.
    EXPECT_EQ(traces.find(u"<< 250-AUTH PLAIN"), String::npos) << StringVersUtf8(traces);
    EXPECT_NE(traces.find(u"octets reçus en clair après STARTTLS ignorés"), String::npos);
    // Nothing readable follows STARTTLS: no second EHLO, no AUTH, and the mail is reported as
    // failed.
    EXPECT_EQ(serveur.Recus, (std::vector<std::string>{"EHLO poste.exemple.fr", "STARTTLS"}));
    EXPECT_EQ(envoi.CallBack->Echecs.size(), 1u);
  }
}

TEST(ClientSmtp, DiscoveryOverImplicitTlsCorrectsTheSettings) {
  TMagasinsCertificatsDeTest magasins;
  magasins.InstallerAutorites();
  TServeurSmtpDeTest serveur({"--auth", "--seulement", "XOAUTH2", "--implicite", "--cert",
                              (DossierPkiTLS() / "serveur.exemple.pem").string(), "--chaine",
                              (DossierPkiTLS() / "inter.crt").string()});
  IPtr<TCallBackDeTest> cb = Creer<TCallBackDeTest>();
  TypeConfigSmtp config = Config(serveur.Port());
  config.SansChiffrement = false;
  config.TLSImplicite = true;
  config.AccepterAnciennesVersionsTLS = true;
  config.Confirmes = false;  // discovery needs no complete settings
  // The last argument, true here and false for sending, selects discovery. The corrected settings
  // are read from the client through GetConfigSmtp, not from the local config.
  TClientSmtp client(config, IPtr<ICallBackClientSmtp>(cb.Get()), true);
  client.EnvoyerTout();
  serveur.Arreter();
  EXPECT_TRUE(cb->Erreurs.empty()) << StringVersUtf8(cb->ToutesTraces());
  EXPECT_TRUE(client.GetConfigSmtp().AvecAuthentification);
  // The server offers XOAUTH2 alone, which leaves OAuth as the only usable genre.
  EXPECT_EQ(client.GetConfigSmtp().GenreAuthentification, TypeGenreAuthentificationSmtp::gasOAuth);
  // TLS 1.2 or 1.3 negotiated: old versions are not needed.
  EXPECT_FALSE(client.GetConfigSmtp().AccepterAnciennesVersionsTLS);
  // Discovery learns the mechanisms from what the server announces and never tries to log in.
  EXPECT_TRUE(serveur.Auth.empty());
}

TEST(ClientSmtp, ConnectionRefusedAndUnresolvableNames) {
  TEnvoi envoi;
  // A port that was free a moment ago: nothing listens there.
  uint16_t port;
  {
    // The inner scope destroys the server, and only its port number outlives it.
    TServeurSmtpDeTest serveur({});
    port = serveur.Port();
  }
  envoi.Envoyer(Config(port), {Courrier(u"m1", u"a@exemple.fr")});
  ASSERT_EQ(envoi.CallBack->Erreurs.size(), 2u);
  EXPECT_EQ(envoi.CallBack->Erreurs[0].rfind(u"Erreur de connexion (", 0), 0u) << StringVersUtf8(envoi.CallBack->Erreurs[0]);
  EXPECT_EQ(envoi.CallBack->Erreurs[1], ChargerChaineRessource(ClientSmtp_RS_ConseilServeurMuet));
  ASSERT_EQ(envoi.CallBack->Echecs.size(), 1u);
  // No server reply exists for this mail, so its own reason is empty and the cause appears in
  // Erreurs.
  EXPECT_EQ(envoi.CallBack->Echecs[0].second, u"");

  TypeConfigSmtp config = Config(25);
  // The .invalid domain is reserved and never resolves. The exception comes from the constructor,
  // so a caller must be ready for it before EnvoyerTout.
  config.NomServeur = u"nulle-part.invalid";
  EXPECT_THROW(TClientSmtp(config, IPtr<ICallBackClientSmtp>(envoi.CallBack.Get()), false), Exception);
}

TEST(ClientSmtp, InterruptionFromAnotherThread) {
  TServeurSmtpDeTest serveur({});
  IPtr<TCallBackDeTest> cb = Creer<TCallBackDeTest>();
  cb->Lots = {{Courrier(u"m1", u"a@exemple.fr"), Courrier(u"m2", u"a@exemple.fr")}};
  TClientSmtp client(Config(serveur.Port()), IPtr<ICallBackClientSmtp>(cb.Get()), false);
  std::thread autre([&] { client.DemanderInterruption(u"arrêt"); });
  // Joining first makes the outcome certain: the request is already recorded when EnvoyerTout
  // starts, and it must be honoured rather than reset.
  autre.join();
  client.EnvoyerTout();
  serveur.Arreter();
  ASSERT_FALSE(cb->Erreurs.empty());
  EXPECT_EQ(cb->Erreurs[0], u"L'envoi de courriers électroniques a été interrompu (arrêt)");
  // Both mails of the batch are reported as failed, so none is left without an outcome.
  EXPECT_EQ(cb->Echecs.size(), 2u);
  EXPECT_TRUE(serveur.Courriers.empty());
}

}  // namespace
}  // namespace ql
