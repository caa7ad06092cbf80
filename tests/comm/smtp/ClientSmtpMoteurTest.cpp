// The SMTP engine against a scripted server, over hand-laid bytes: the
// dialogue's cases, its failures, the safe forms and the traces.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "comm/smtp/ClientSmtp.h"
#include "comm/smtp/TachesClientSmtp.h"
#include "tests/comm/smtp/CallBackClientSmtpDeTest.h"
#include "framework/base/Chaine.h"

namespace ql {
namespace {

using test::TCallBackDeTest;

// Takes the place of the connection. Each call of EnvoyerOctets makes one element of Ecrits, so
// tests can check not only the bytes but also how commands are grouped into writes.
struct TSortieDeTest : ISortieClientSmtp {
  std::vector<std::string> Ecrits;
  bool Arret = false;
  bool Force = false;
  void EnvoyerOctets(const std::vector<uint8_t>& AOctets) override { Ecrits.emplace_back(AOctets.begin(), AOctets.end()); }
  void DemanderArret(bool AForcer) override {
    Arret = true;
    // Once forced, a stop stays forced: a later request without force does not clear it.
    Force = Force || AForcer;
  }
};

// A scripted server: answers each complete command line; DATA collects the
// data up to CR LF "." CR LF.
struct TServeurScripte {
  std::string Annonce = "220 mx.exemple.fr ESMTP prêt\r\n";
  std::vector<std::string> Extensions = {"PIPELINING", "AUTH PLAIN LOGIN"};
  bool Esmtp = true;
  std::string RcptRefuse;   // a recipient refused with 550
  // QUIT is still noted in Quitte, but gets no reply and the channel is not closed.
  bool MuetApresQuit = false;
  std::string ReponseStartTls = "220 prêt\r\n";
  std::string ReponseAuth = "235 ok\r\n";

  std::vector<std::string> Commandes;  // each command line, CR LF removed
  std::vector<std::string> Donnees;    // each mail's data as received
  std::string Recu;
  bool EnDonnees = false;
  bool Quitte = false;
  // 0 outside AUTH LOGIN, 1 while the user name is awaited, 2 while the password is awaited.
  int EtapeLogin = 0;

  // Adds the bytes to what is left from earlier calls, then consumes every complete command or
  // mail and returns all the replies joined together. An incomplete end stays in Recu for the next
  // call, so the client may cut or group its writes as it likes.
  std::string Traiter(const std::string& AOctets) {
    Recu += AOctets;
    std::string reponse;
    for (;;) {
      if (EnDonnees) {
        const size_t fin = Recu.find("\r\n.\r\n");
        if (fin == std::string::npos) {
          // An empty mail has no line before its final dot: the CR LF of the DATA command was
          // already consumed, so the five-byte terminator cannot be found and the three bytes
          // alone must be recognised.
          if (Recu == ".\r\n") {
            Donnees.emplace_back();
            Recu.clear();
            EnDonnees = false;
            reponse += "250 reçu\r\n";
            continue;
          }
          break;
        }
        // Keeps the CR LF that ends the last line and drops the dot line. With "a\r\n.\r\n", fin
        // is 1: three bytes "a\r\n" are stored and all six are erased. Doubled dots are stored as
        // they came.
        Donnees.push_back(Recu.substr(0, fin + 2));
        Recu.erase(0, fin + 5);
        EnDonnees = false;
        reponse += "250 reçu\r\n";
        continue;
      }
      const size_t fin = Recu.find("\r\n");
      if (fin == std::string::npos) break;
      const std::string ligne = Recu.substr(0, fin);
      Recu.erase(0, fin + 2);
      Commandes.push_back(ligne);
      reponse += Repondre(ligne);
    }
    return reponse;
  }

  std::string Repondre(const std::string& ALigne) {
    // The two lines after AUTH LOGIN are base64 texts, not commands, so they must be handled
    // before any comparison with a command name.
    if (EtapeLogin == 1) {
      EtapeLogin = 2;
      return "334 UGFzc3dvcmQ6\r\n";
    }
    if (EtapeLogin == 2) {
      EtapeLogin = 0;
      return ReponseAuth;
    }
    if (ALigne.rfind("EHLO ", 0) == 0) {
      if (!Esmtp) return "500 inconnu\r\n";
      std::string r = "250-mx.exemple.fr\r\n";
      for (const std::string& e : Extensions) r += "250-" + e + "\r\n";
      // The hyphen after 250 announces another line; the last line has a space instead, which ends
      // the reply. HELP is there so that the list ends properly even without extensions.
      return r + "250 HELP\r\n";
    }
    if (ALigne.rfind("HELO ", 0) == 0) return "250 mx.exemple.fr\r\n";
    // Must come before the general "AUTH " case, which would answer at once and skip the two
    // prompts.
    if (ALigne.rfind("AUTH LOGIN", 0) == 0) {
      EtapeLogin = 1;
      return "334 VXNlcm5hbWU6\r\n";
    }
    if (ALigne.rfind("AUTH ", 0) == 0) return ReponseAuth;
    if (ALigne.rfind("MAIL FROM:", 0) == 0) return "250 ok\r\n";
    if (ALigne.rfind("RCPT TO:", 0) == 0) {
      if (!RcptRefuse.empty() && ALigne.find(RcptRefuse) != std::string::npos) return "550 5.1.1 inconnu\r\n";
      return "250 ok\r\n";
    }
    if (ALigne == "DATA") {
      // After a refused recipient a real server refuses DATA without recipients.
      EnDonnees = true;
      return "354 allez-y\r\n";
    }
    if (ALigne == "RSET") return "250 ok\r\n";
    if (ALigne == "STARTTLS") return ReponseStartTls;
    if (ALigne == "QUIT") {
      Quitte = true;
      return MuetApresQuit ? "" : "221 au revoir\r\n";
    }
    return "502 non\r\n";
  }
};

std::vector<uint8_t> Octets(const std::string& ATexte) { return {ATexte.begin(), ATexte.end()}; }

// A configuration without encryption or authentication, so the dialogue goes from greeting to EHLO
// to mail. The 5000 ms time-out is the one the silent server test counts with.
TypeConfigSmtp ConfigDeTest() {
  TypeConfigSmtp config;
  config.NomServeur = u"mx.exemple.fr";
  config.PortTcpServeur = 25;
  config.NomClient = u"poste.exemple.fr";
  config.SansChiffrement = true;
  config.TimeOut = 5000;
  config.Confirmes = true;
  return config;
}

TypeCourrierSmtp Courrier(const char16_t* AId, std::vector<const char16_t*> AA, std::vector<const char16_t*> ACc = {},
                          String ADonnees = u"Subject: essai\r\n\r\nbonjour\r\n") {
  TypeDestinatairesEMail destinataires;
  // List 0 receives the To addresses and list 1 the Cc addresses.
  for (const char16_t* a : AA) destinataires[0].push_back(TypeNomEtAdresseEMail::Create(u"", a));
  for (const char16_t* a : ACc) destinataires[1].push_back(TypeNomEtAdresseEMail::Create(u"", a));
  return TypeCourrierSmtp::Create(AId, TypeNomEtAdresseEMail::Create(u"Moi", u"moi@exemple.fr"), destinataires,
                                  u"essai", false, std::move(ADonnees), u"");
}

// Runs a whole dialogue: the greeting, then every write answered by the
// server, until the client stops or the server closes after QUIT.
struct TDialogue {
  TSortieDeTest Sortie;
  IPtr<TCallBackDeTest> CallBack = Creer<TCallBackDeTest>();
  TServeurScripte Serveur;
  std::unique_ptr<TMoteurClientSmtp> Moteur;
  // Called with each write before the server's answer reaches the client.
  std::function<void(const std::string&)> AvantReponse;

  // Builds a new engine and plays the connection with made-up times: activation at 1, every write
  // confirmed at 2. The loop ends when all writes are answered, when a forced stop is asked, or
  // when the server closes after QUIT; the limit of 1000 rounds keeps a client that never stops
  // writing from hanging the test.
  void Jouer(const TypeConfigSmtp& AConfig, bool ADecouverte = false) {
    Moteur = std::make_unique<TMoteurClientSmtp>(AConfig, IPtr<ICallBackClientSmtp>(CallBack.Get()), ADecouverte,
                                                 Sortie);
    Moteur->TraiterActivation(1);
    Moteur->TraiterOuvertureCanal();
    Moteur->TraiterReceptionDonnees(Octets(Serveur.Annonce));
    size_t lus = 0;
    for (int tour = 0; tour < 1000 && lus < Sortie.Ecrits.size() && !Sortie.Force; ++tour) {
      // A copy, because the engine may add writes while this one is being handled, and a growing
      // vector would invalidate a reference.
      const std::string ecrit = Sortie.Ecrits[lus++];
      // The server has handled the write before AvantReponse runs; only its reply is held back
      // from the engine.
      const std::string reponse = Serveur.Traiter(ecrit);
      Moteur->TraiterEnvoiDonnees(2);
      if (AvantReponse) AvantReponse(ecrit);
      if (!reponse.empty()) Moteur->TraiterReceptionDonnees(Octets(reponse));
      if (Serveur.Quitte && !Serveur.MuetApresQuit) {
        Moteur->TraiterFermetureCanal();
        return;
      }
    }
  }
  // True when a line received by the server starts with ADebut, whether a command or a base64 text
  // of AUTH LOGIN.
  bool ACommande(const std::string& ADebut) const {
    for (const std::string& c : Serveur.Commandes)
      if (c.rfind(ADebut, 0) == 0) return true;
    return false;
  }
};

TEST(ClientSmtpMoteur, ProxyGreetingIsSkippedAndEhloFollowsTheRealOne) {
  TDialogue d;
  // Both greeting lines are complete replies and arrive in the same piece. Only the second names
  // ESMTP, so an EHLO as first command shows that it was the one retained.
  d.Serveur.Annonce = "220 Proxy de filtrage\r\n220 mx.exemple.fr ESMTP\r\n";
  d.CallBack->Lots = {{Courrier(u"m1", {u"a@exemple.fr"})}};
  d.Jouer(ConfigDeTest());
  ASSERT_FALSE(d.Serveur.Commandes.empty());
  EXPECT_EQ(d.Serveur.Commandes[0], "EHLO poste.exemple.fr");
  EXPECT_EQ(d.CallBack->Succes, std::vector<String>{u"m1"});
  EXPECT_TRUE(d.CallBack->Erreurs.empty());
}

TEST(ClientSmtpMoteur, CasesOfTheDialogue) {
  struct TCas {
    const char* Nom;
    std::string Annonce;
    std::vector<std::string> Extensions;
    bool Esmtp;
    bool MotDePasse;
    bool OAuth;
    std::string PremiereCommande;  // the first command, its beginning
    std::string Auth;              // the AUTH command's beginning, "" when none
    bool CourrierEnvoye;
  };
  // The greeting decides between HELO and EHLO, the extensions decide the authentication method.
  // In the first case the server would refuse EHLO, but HELO must already be the very first
  // command, not a fallback.
  const TCas cas[] = {
      {"HELO without ESMTP", "220 mx.exemple.fr prêt\r\n", {}, false, false, false, "HELO poste", "", true},
      {"AUTH= old form", "220 mx ESMTP\r\n", {"AUTH=LOGIN PLAIN"}, true, true, false, "EHLO poste", "AUTH PLAIN ", true},
      {"no AUTH keyword: PLAIN tried", "220 mx ESMTP\r\n", {"PIPELINING"}, true, true, false, "EHLO poste",
       "AUTH PLAIN ", true},
      {"LOGIN only", "220 mx ESMTP\r\n", {"AUTH LOGIN"}, true, true, false, "EHLO poste", "AUTH LOGIN", true},
      {"XOAUTH2 only", "220 mx ESMTP\r\n", {"AUTH XOAUTH2 PLAIN"}, true, false, true, "EHLO poste", "AUTH XOAUTH2 ",
       true},
      {"OAUTHBEARER first", "220 mx ESMTP\r\n", {"AUTH XOAUTH2 OAUTHBEARER"}, true, false, true, "EHLO poste",
       "AUTH OAUTHBEARER ", true},
      {"OAuth but only PLAIN and LOGIN", "220 mx ESMTP\r\n", {"AUTH PLAIN LOGIN"}, true, false, true, "EHLO poste", "",
       false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TDialogue d;
    d.Serveur.Annonce = c.Annonce;
    d.Serveur.Extensions = c.Extensions;
    d.Serveur.Esmtp = c.Esmtp;
    TypeConfigSmtp config = ConfigDeTest();
    if (c.MotDePasse) test::AvecMotDePasseDeTest(config);
    if (c.OAuth) test::AvecOAuthDeTest(config);
    d.CallBack->Lots = {{Courrier(u"m1", {u"a@exemple.fr"})}};
    d.Jouer(config);
    ASSERT_FALSE(d.Serveur.Commandes.empty());
    // rfind with position 0 finds the text only at the very beginning, so this is a prefix test.
    EXPECT_EQ(d.Serveur.Commandes[0].rfind(c.PremiereCommande, 0), 0u) << d.Serveur.Commandes[0];
    if (c.Auth.empty())
      EXPECT_FALSE(d.ACommande("AUTH"));
    else
      EXPECT_TRUE(d.ACommande(c.Auth));
    EXPECT_EQ(d.CallBack->Succes.size(), c.CourrierEnvoye ? 1u : 0u);
    EXPECT_EQ(d.CallBack->Echecs.size(), c.CourrierEnvoye ? 0u : 1u);
    // With no usable method the mail fails before any envelope is sent, with exactly one error,
    // yet the connection still ends with QUIT.
    if (!c.CourrierEnvoye) {
      EXPECT_FALSE(d.ACommande("MAIL FROM"));
      ASSERT_EQ(d.CallBack->Erreurs.size(), 1u);
      EXPECT_EQ(d.CallBack->Erreurs[0], u"Le serveur SMTP ne supporte pas la méthode d'authentification choisie.");
    }
    EXPECT_TRUE(d.ACommande("QUIT"));
  }
}

TEST(ClientSmtpMoteur, TheAuthenticationTextsAreExactAndNeverTraced) {
  TDialogue d;
  d.Serveur.Extensions = {"AUTH PLAIN"};
  TypeConfigSmtp config = ConfigDeTest();
  test::AvecMotDePasseDeTest(config);
  d.Jouer(config);
  // NUL jean NUL secret-123
  EXPECT_TRUE(d.ACommande("AUTH PLAIN AGplYW4Ac2ZmzzZ3AQByYk=="));
  // The command name is traced, but its base64 argument must be masked: base64 hides nothing.
  const String traces = d.CallBack->ToutesTraces();
  EXPECT_NE(traces.find(u">> AUTH PLAIN ****"), String::npos);
  EXPECT_EQ(traces.find(u"AGplYW4Ac2ZmzzZ3AQByYk=="), String::npos);

  TDialogue login;
  login.Serveur.Extensions = {"AUTH LOGIN"};
  login.Jouer(config);
  // AUTH LOGIN sends the user name and the password on lines of their own, which the server
  // records like commands. They carry no command name, so masking them in the traces is a separate
  // case from AUTH PLAIN.
  EXPECT_TRUE(login.ACommande("amVhbg=="));          // jean
  EXPECT_TRUE(login.ACommande("c2ZmzzZ3AQByYk=="));  // secret-123
  const String tracesLogin = login.CallBack->ToutesTraces();
  EXPECT_EQ(tracesLogin.find(u"amVhbg=="), String::npos);
  EXPECT_EQ(tracesLogin.find(u"c2ZmzzZ3AQByYk=="), String::npos);
}

TEST(ClientSmtpMoteur, ARefusedRecipientFailsThatMailAndRsetPrecedesTheNext) {
  TDialogue d;
  d.Serveur.RcptRefuse = "perdu@";
  // No PIPELINING, so each command waits for its reply and the refusal is known before DATA could
  // be sent.
  d.Serveur.Extensions = {};
  d.CallBack->Lots = {{Courrier(u"m1", {u"perdu@exemple.fr"}), Courrier(u"m2", {u"b@exemple.fr"})}};
  d.Jouer(ConfigDeTest());
  ASSERT_EQ(d.CallBack->Echecs.size(), 1u);
  EXPECT_EQ(d.CallBack->Echecs[0].first, u"m1");
  EXPECT_EQ(d.CallBack->Echecs[0].second,
            u"Echec de l'échange avec le serveur de messagerie. Message du serveur :\r\n550 5.1.1 inconnu\r\n");
  EXPECT_EQ(d.CallBack->Succes, std::vector<String>{u"m2"});
  const std::vector<std::string> attendues = {"EHLO poste.exemple.fr", "MAIL FROM: <moi@exemple.fr>",
                                              "RCPT TO: <perdu@exemple.fr>", "RSET",
                                              "MAIL FROM: <moi@exemple.fr>", "RCPT TO: <b@exemple.fr>",
                                              "DATA", "QUIT"};
  // The exact order matters: no DATA after the refused recipient, then RSET to drop the sender
  // already accepted for m1, since the next MAIL FROM opens a new envelope on the same connection.
  EXPECT_EQ(d.Serveur.Commandes, attendues);
}

TEST(ClientSmtpMoteur, OneRcptForARecipientInToAndCcAndPipelinedEnvelope) {
  TDialogue d;
  d.Serveur.Extensions = {"PIPELINING"};
  d.CallBack->Lots = {{Courrier(u"m1", {u"a@exemple.fr", u"b@exemple.fr"}, {u"a@exemple.fr"})}};
  d.Jouer(ConfigDeTest());
  int rcpt = 0;
  for (const std::string& c : d.Serveur.Commandes) rcpt += c.rfind("RCPT TO:", 0) == 0;
  EXPECT_EQ(rcpt, 2);
  // MAIL FROM and both RCPT TO in one write; DATA alone after their replies.
  bool enveloppe = false, dataSeule = false;
  for (const std::string& e : d.Sortie.Ecrits) {
    if (e == "MAIL FROM: <moi@exemple.fr>\r\nRCPT TO: <a@exemple.fr>\r\nRCPT TO: <b@exemple.fr>\r\n") enveloppe = true;
    if (e == "DATA\r\n") dataSeule = true;
  }
  EXPECT_TRUE(enveloppe);
  EXPECT_TRUE(dataSeule);
  EXPECT_EQ(d.CallBack->Succes, std::vector<String>{u"m1"});
}

TEST(ClientSmtpMoteur, DotStuffingAndTheFinalDotOnTheBytesSent) {
  TDialogue d;
  // Each line that starts with a dot gets one more: ".debut" becomes "..debut", "." becomes ".."
  // and "..deux" becomes "...deux". Without this the lone dot would end the mail in its middle.
  d.CallBack->Lots = {{Courrier(u"m1", {u"a@exemple.fr"}, {}, u".debut\r\n.\r\nmilieu\r\n..deux\r\n")}};
  d.Jouer(ConfigDeTest());
  bool vu = false;
  for (const std::string& e : d.Sortie.Ecrits) vu = vu || e == "..debut\r\n..\r\nmilieu\r\n...deux\r\n.\r\n";
  EXPECT_TRUE(vu);
  // The text already ends with CR LF, so only the dot line is added, with no empty line before it.
  EXPECT_EQ(DonneesCourrierPointees(u"a\r\n"), u"a\r\n.\r\n");
}

TEST(ClientSmtpMoteur, NoAnswerToQuitClosesASecondLaterAndIsOnlyTraced) {
  TDialogue d;
  d.Serveur.MuetApresQuit = true;
  d.Jouer(ConfigDeTest());
  ASSERT_TRUE(d.Serveur.Quitte);
  EXPECT_FALSE(d.Sortie.Arret);
  // Jouer confirmed the sending of QUIT at time 2, and the wait counts from there: 999 ms is still
  // within the second, 1001 ms is past it. The configured 5000 ms does not apply once QUIT is
  // sent.
  d.Moteur->VerifierDelaiReponse(2 + 999);
  EXPECT_FALSE(d.Sortie.Arret);
  d.Moteur->VerifierDelaiReponse(2 + 1001);
  EXPECT_TRUE(d.Sortie.Force);
  // The mail work is over by then, so the missing answer goes to the traces and not to the errors.
  EXPECT_TRUE(d.CallBack->Erreurs.empty());
  EXPECT_NE(d.CallBack->ToutesTraces().find(u"Délai d'attente dépassé, le serveur SMTP n'a pas répondu."),
            String::npos);
}

TEST(ClientSmtpMoteur, ASilentServerBeforeQuitIsAnError) {
  TSortieDeTest sortie;
  IPtr<TCallBackDeTest> cb = Creer<TCallBackDeTest>();
  TMoteurClientSmtp moteur(ConfigDeTest(), IPtr<ICallBackClientSmtp>(cb.Get()), false, sortie);
  moteur.TraiterActivation(10);
  moteur.TraiterOuvertureCanal();
  // Activation at 10 with a 5000 ms time-out: at 5010 the delay is reached but not exceeded, at
  // 5011 it is exceeded and the stop is forced. No greeting is ever delivered.
  moteur.VerifierDelaiReponse(10 + 5000);
  EXPECT_FALSE(sortie.Arret);
  moteur.VerifierDelaiReponse(10 + 5001);
  EXPECT_TRUE(sortie.Force);
  // The time-out, then what to do.
  ASSERT_EQ(cb->Erreurs.size(), 2u);
  EXPECT_EQ(cb->Erreurs[0], u"Délai d'attente dépassé, le serveur SMTP n'a pas répondu.");
  EXPECT_EQ(cb->Erreurs[1], ChargerChaineRessource(ClientSmtp_RS_ConseilServeurMuet));
}

TEST(ClientSmtpMoteur, StartTlsMissingWithCredentialsStopsBeforeAuth) {
  TDialogue d;
  d.Serveur.Extensions = {"AUTH PLAIN LOGIN"};
  TypeConfigSmtp config = ConfigDeTest();
  // Encryption is wanted, but the server does not announce STARTTLS. Going on would send the
  // password in clear, so the dialogue must stop before AUTH.
  config.SansChiffrement = false;
  test::AvecMotDePasseDeTest(config);
  d.CallBack->Lots = {{Courrier(u"m1", {u"a@exemple.fr"})}};
  d.Jouer(config);
  EXPECT_FALSE(d.ACommande("AUTH"));
  EXPECT_FALSE(d.ACommande("MAIL"));
  EXPECT_TRUE(d.ACommande("QUIT"));
  ASSERT_EQ(d.CallBack->Erreurs.size(), 2u);
  EXPECT_EQ(d.CallBack->Erreurs[0], ChargerChaineRessource(ClientSmtp_RS_StartTlsIndisponible));
  EXPECT_EQ(d.CallBack->Erreurs[1], ChargerChaineRessource(ClientSmtp_RS_ConseilStartTls));
  ASSERT_EQ(d.CallBack->Echecs.size(), 1u);
  // The mail fails with an empty text: the reason and the advice were given once through
  // TraiterErreur.
  EXPECT_EQ(d.CallBack->Echecs[0].second, u"");

  // Without authentication the dialogue goes on in clear.
  TDialogue clair;
  // Same server situation but no credentials to protect, so the missing STARTTLS does not prevent
  // the sending.
  TypeConfigSmtp sansAuth = ConfigDeTest();
  sansAuth.SansChiffrement = false;
  clair.CallBack->Lots = {{Courrier(u"m1", {u"a@exemple.fr"})}};
  clair.Jouer(sansAuth);
  EXPECT_EQ(clair.CallBack->Succes, std::vector<String>{u"m1"});
}

TEST(ClientSmtpMoteur, ARefusedStartTlsStopsBeforeAuthAndSendsQuit) {
  TDialogue d;
  d.Serveur.Extensions = {"STARTTLS", "AUTH PLAIN"};
  // Here STARTTLS is announced and then refused. The client must not fall back to AUTH in clear,
  // and the server's own answer must appear in the error.
  d.Serveur.ReponseStartTls = "454 TLS indisponible\r\n";
  TypeConfigSmtp config = ConfigDeTest();
  config.SansChiffrement = false;
  test::AvecMotDePasseDeTest(config);
  d.CallBack->Lots = {{Courrier(u"m1", {u"a@exemple.fr"})}};
  d.Jouer(config);
  EXPECT_FALSE(d.ACommande("AUTH"));
  EXPECT_TRUE(d.ACommande("QUIT"));
  ASSERT_EQ(d.CallBack->Erreurs.size(), 1u);
  EXPECT_NE(d.CallBack->Erreurs[0].find(u"454 TLS indisponible"), String::npos);
  EXPECT_EQ(d.CallBack->Echecs.size(), 1u);
}

TEST(ClientSmtpMoteur, InterruptionFailsEveryMailAndStillSendsQuit) {
  TDialogue d;
  d.CallBack->Lots = {{Courrier(u"m1", {u"a@exemple.fr"}), Courrier(u"m2", {u"b@exemple.fr"})}};
  bool demandee = false;
  d.CallBack->ALaDemande = [&] {
    // Asks for the interruption from inside the engine's own request for mails, so the batch is
    // handed over after the interruption was asked. The flag limits it to the first request.
    if (!demandee) d.Moteur->DemanderInterruption(u"arrêt du service");
    demandee = true;
  };
  d.Jouer(ConfigDeTest());
  EXPECT_TRUE(d.ACommande("QUIT"));
  ASSERT_FALSE(d.CallBack->Erreurs.empty());
  EXPECT_EQ(d.CallBack->Erreurs[0], u"L'envoi de courriers électroniques a été interrompu (arrêt du service)");
  // Whatever point the interruption is noticed at, each of the two mails must have one outcome,
  // and at least one must have failed.
  EXPECT_EQ(d.CallBack->Echecs.size() + d.CallBack->Succes.size(), 2u);
  EXPECT_FALSE(d.CallBack->Echecs.empty());
}

TEST(ClientSmtpMoteur, AnInterruptionWhileDataAwaitsItsAnswerClosesWithoutQuit) {
  TDialogue d;
  d.CallBack->Lots = {{Courrier(u"m1", {u"a@exemple.fr"}), Courrier(u"m2", {u"b@exemple.fr"})}};
  // At this moment the server has taken DATA and its 354 is ready, but the engine has not seen it.
  // TraiterReveil makes the engine deal with the interruption now and not at the next reply.
  d.AvantReponse = [&](const std::string& AEcrit) {
    if (AEcrit != "DATA\r\n") return;
    d.Moteur->DemanderInterruption(u"arrêt du service");
    d.Moteur->TraiterReveil();
  };
  d.Jouer(ConfigDeTest());
  // The server reads whatever follows "354" as mail data: nothing is sent
  // after DATA, the connection closes and no mail is delivered.
  EXPECT_EQ(d.Sortie.Ecrits.back(), "DATA\r\n");
  EXPECT_TRUE(d.Sortie.Force);
  EXPECT_FALSE(d.Serveur.Quitte);
  EXPECT_TRUE(d.Serveur.Donnees.empty());
  EXPECT_TRUE(d.CallBack->Succes.empty());
  EXPECT_EQ(d.CallBack->Echecs.size(), 2u);
  EXPECT_NE(d.CallBack->ToutesTraces().find(ChargerChaineRessource(ClientSmtp_RS_FermetureEnModeDonnees)),
            String::npos);
}

TEST(ClientSmtpMoteur, SmtpUtf8IsAParameterOfMailFromOnly) {
  TDialogue d;
  d.Serveur.Extensions = {"SMTPUTF8"};
  d.CallBack->Lots = {{Courrier(u"m1", {u"zoé@exemple.fr"})}};
  d.Jouer(ConfigDeTest());
  EXPECT_TRUE(d.ACommande("MAIL FROM: <moi@exemple.fr> SMTPUTF8"));
  // With SMTPUTF8 the address travels as UTF-8: the é is the two bytes C3 A9.
  EXPECT_TRUE(d.ACommande("RCPT TO: <zo\xC3\xA9@exemple.fr>"));
  EXPECT_FALSE(d.ACommande("RCPT TO: <zo\xC3\xA9@exemple.fr> SMTPUTF8"));

  TDialogue sans;
  sans.Serveur.Extensions = {};
  // Without SMTPUTF8 the two mails differ: m1 has its accent before the @, where no ASCII form
  // exists, so it fails alone; m2 has it in the domain, which can be converted, so it is still
  // sent.
  sans.CallBack->Lots = {{Courrier(u"m1", {u"zoé@exemple.fr"}), Courrier(u"m2", {u"b@exémple.fr"})}};
  sans.Jouer(ConfigDeTest());
  ASSERT_EQ(sans.CallBack->Echecs.size(), 1u);
  EXPECT_EQ(sans.CallBack->Echecs[0].second, u"Adresse e-mail incorrecte \"zoé@exemple.fr\"");
  EXPECT_EQ(sans.CallBack->Succes, std::vector<String>{u"m2"});
  // IDNA applies to the domain only.
  EXPECT_TRUE(sans.ACommande("RCPT TO: <b@xn--exmple-cva.fr>"));
  // The incorrect address is refused by the client itself and never reaches the server.
  EXPECT_FALSE(sans.ACommande("RCPT TO: <zo"));
}

TEST(ClientSmtpMoteur, DiscoveryCorrectsPortsAndTheGenre) {
  TypeConfigSmtp config;
  config.NomServeur = u"mx.exemple.fr";
  config.NomClient = u"poste.exemple.fr";
  config.PortTcpServeur = 465;
  config.SansChiffrement = true;
  TSortieDeTest sortie;
  IPtr<TCallBackDeTest> cb = Creer<TCallBackDeTest>();
  TMoteurClientSmtp implicite(config, IPtr<ICallBackClientSmtp>(cb.Get()), true, sortie);
  // The settings are already corrected after construction, before any activation: port 465 means
  // TLS from the first byte, so SansChiffrement is cleared although the caller had set it.
  EXPECT_FALSE(implicite.GetConfigSmtp().SansChiffrement);
  EXPECT_TRUE(implicite.GetConfigSmtp().TLSImplicite);

  TDialogue d;
  d.Serveur.Extensions = {"AUTH XOAUTH2"};
  config.PortTcpServeur = 25;
  // The configuration asks for no authentication. Discovery reads the EHLO reply, concludes from
  // AUTH XOAUTH2 alone that OAuth is the genre, and ends with QUIT without authenticating or
  // sending mail.
  d.Jouer(config, true);
  EXPECT_TRUE(d.Moteur->GetConfigSmtp().AvecAuthentification);
  EXPECT_EQ(d.Moteur->GetConfigSmtp().GenreAuthentification, TypeGenreAuthentificationSmtp::gasOAuth);
  EXPECT_FALSE(d.ACommande("AUTH"));
  EXPECT_FALSE(d.ACommande("MAIL"));
  EXPECT_TRUE(d.ACommande("QUIT"));
}

TEST(ClientSmtpMoteur, HostileRepliesEndTheDialogue) {
  struct TCas {
    const char* Nom;
    std::string Octets;
  };
  // The first case never brings a CR LF, so the limit must apply to the bytes still waiting. The
  // second is complete but four characters too long before its CR LF. In the third every line is
  // short, but the hyphens keep the reply open beyond the allowed number of lines.
  const TCas cas[] = {
      {"a line without end", std::string(kLongueurMaxLigneSmtp + 1, 'x')},
      {"a line too long", "220 " + std::string(kLongueurMaxLigneSmtp, 'x') + "\r\n"},
      {"too many lines", [] {
         std::string s;
         for (size_t i = 0; i < kNombreMaxLignesReponseSmtp + 1; ++i) s += "220-x\r\n";
         return s;
       }()},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TSortieDeTest sortie;
    IPtr<TCallBackDeTest> cb = Creer<TCallBackDeTest>();
    TMoteurClientSmtp moteur(ConfigDeTest(), IPtr<ICallBackClientSmtp>(cb.Get()), false, sortie);
    moteur.TraiterActivation(1);
    moteur.TraiterOuvertureCanal();
    moteur.TraiterReceptionDonnees(Octets(c.Octets));
    // A server that breaks the limits gets no QUIT: the stop is forced.
    EXPECT_TRUE(sortie.Force);
    ASSERT_EQ(cb->Erreurs.size(), 1u);
    EXPECT_EQ(cb->Erreurs[0].rfind(u"Echec de l'échange avec le serveur de messagerie. Message du serveur :", 0), 0u);
  }
}

TEST(LecteurReponsesSmtp, CutsLinesAcrossPieces) {
  TLecteurReponsesSmtp lecteur;
  std::string ligne;
  // The cut falls between CR and LF, so the first line is complete only with the second piece,
  // which also carries a whole line and the start of a third.
  const std::string a = "250-un\r", b = "\n250 deux\r\n25";
  lecteur.Ajouter(reinterpret_cast<const uint8_t*>(a.data()), a.size());
  EXPECT_FALSE(lecteur.LigneSuivante(ligne));
  lecteur.Ajouter(reinterpret_cast<const uint8_t*>(b.data()), b.size());
  ASSERT_TRUE(lecteur.LigneSuivante(ligne));
  EXPECT_EQ(ligne, "250-un\r\n");
  ASSERT_TRUE(lecteur.LigneSuivante(ligne));
  EXPECT_EQ(ligne, "250 deux\r\n");
  EXPECT_FALSE(lecteur.LigneSuivante(ligne));
  // The two bytes "25" were still waiting for their end of line; Vider returns their number.
  EXPECT_EQ(lecteur.Vider(), 2u);
}

TEST(ClientSmtpMoteur, TraceFormOfALine) {
  EXPECT_EQ(FormeTraceLigneSmtp(u"250 ok\r\n"), u"250 ok");
  // The final CR LF is dropped, while a lone CR or LF inside the line becomes visible as a mark.
  // The LF mark is followed by a real line break in the trace.
  EXPECT_EQ(FormeTraceLigneSmtp(u"a\rb\nc\r\n"), u"a<cr>b<lf>\r\nc");
}

}  // namespace
}  // namespace ql
