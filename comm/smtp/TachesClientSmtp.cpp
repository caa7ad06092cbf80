/*
 * Drives an SMTP dialogue as queues of tasks, covering the greeting, EHLO, TLS, authentication,
 * the mails and QUIT. A list hands each reply line to its first unfinished task and takes the text
 * to send from that task, or from the following ones too when pipelining applies. Authentication
 * and mail sending hold lists of their own and fill them inside GetTerminee. The tasks share their
 * state through the client: announced extensions, mails still to send, TLS and QUIT status. A
 * refused command raises an exception, which the mail task turns into the failure of one mail.
 */
#include "comm/smtp/TachesClientSmtp.h"

#include "comm/smtp/ClientSmtp.h"
#include "framework/base/Base64.h"
#include "framework/base/Encodage.h"
#include "framework/base/Format.h"

namespace ql {

namespace {

// Digits, then "-": the text before the first "-" reads as an integer.
bool EstLigneSuite(StringView ALigne) {
  // A dash further on does not count: "250-SIZE" is a continuation, "250 a-b" is not because of
  // the space before its dash, and a line that starts with a dash is not either.
  const size_t tiret = ALigne.find(u'-');
  if (tiret == StringView::npos || tiret == 0) return false;
  for (size_t i = 0; i < tiret; ++i)
    if (ALigne[i] < u'0' || ALigne[i] > u'9') return false;
  return true;
}

// ADebut holds the earlier lines of a multi-line reply. Reply lines keep their own CR LF, so both
// parts are joined without a separator.
[[noreturn]] void LeverEchecEchange(StringView ADebut, StringView ALigne) {
  String message(ChargerChaineRessource(ClientSmtp_RS_EchecEchange));
  message += u"\r\n";
  message += ADebut;
  message += ALigne;
  throw Exception(std::move(message));
}

String Base64Utf8(StringView ATexte) {
  const std::string utf8 = StringVersUtf8(ATexte);
  return OctetsEnBase64(utf8.data(), utf8.size());
}

// Serves the LOGIN mechanism; the others encode their text as UTF-8, so the same accented password
// gives different bytes there.
String Base64Ansi(StringView ATexte) {
  const std::vector<uint8_t> octets = TEncoding::ANSI()->GetBytes(ATexte);
  return TableauOctetsEnBase64(octets);
}

}  // namespace

String DonneesCourrierPointees(StringView ADonnees) {
  String resultat;
  resultat.reserve(ADonnees.size() + ADonnees.size() / 64 + 8);
  // The first character has no CR LF before it in ADonnees, yet it starts a line for the server,
  // so the loop below cannot cover it.
  if (!ADonnees.empty() && ADonnees[0] == u'.') resultat += u'.';
  for (size_t i = 0; i < ADonnees.size(); ++i) {
    resultat += ADonnees[i];
    // The test reads the source and not the result, so an added dot is not doubled again, and the
    // bounds keep both neighbours in range. "a\r\n.b\r\n" becomes "a\r\n..b\r\n.\r\n" once the end
    // is appended.
    if (ADonnees[i] == u'\n' && i > 0 && ADonnees[i - 1] == u'\r' && i + 1 < ADonnees.size() &&
        ADonnees[i + 1] == u'.')
      resultat += u'.';
  }
  // The dot ends the mail only at the start of a line, so non-empty data has to finish with CR LF.
  resultat += u".\r\n";
  return resultat;
}

// --- list

void TListeTachesClientSmtp::Purger() {
  while (!FTaches.empty() && FTaches.front()->GetTerminee()) FTaches.erase(FTaches.begin());
}

bool TListeTachesClientSmtp::GetTerminee() {
  Purger();
  return FTaches.empty();
}

void TListeTachesClientSmtp::TraiterMessage(const String& AMessage) {
  Purger();
  // A line that comes when no task is left is dropped.
  if (!FTaches.empty()) FTaches.front()->TraiterMessage(AMessage);
}

String TListeTachesClientSmtp::GetMessageAEnvoyer() {
  Purger();
  if (FTaches.empty()) return {};
  String texte = FTaches.front()->GetMessageAEnvoyer();
  // Tasks that have already sent return an empty text, so asking them again repeats nothing. With
  // two recipients, MAIL FROM and both RCPT TO leave in one piece; without pipelining each waits
  // for the reply to the one before.
  if (FPipeliningAutorise && FClientSmtp.FSupportePipeLining)
    for (size_t i = 1; i < FTaches.size(); ++i) texte += FTaches[i]->GetMessageAEnvoyer();
  return texte;
}

void TListeTachesClientSmtp::Annuler(bool ADeconnexion) {
  Purger();
  // A cancelled task may report (a mail failed) and the callback may not
  // touch this list, but keep to the tasks present now.
  const size_t nombre = FTaches.size();
  for (size_t i = 0; i < nombre && i < FTaches.size(); ++i) FTaches[i]->Annuler(ADeconnexion);
}

// --- simple task

TTacheSimpleClientSmtp::TTacheSimpleClientSmtp(TMoteurClientSmtp& AClientSmtp, String ACommande, String ACodeAttendu,
                                               String ATrace)
    : TTacheClientSmtp(AClientSmtp),
      FCommande(std::move(ACommande)),
      FCodeAttendu(std::move(ACodeAttendu)),
      FTrace(std::move(ATrace)) {}

String TTacheSimpleClientSmtp::GetMessageAEnvoyer() {
  if (FEnvoyee || FTerminee) return {};
  FEnvoyee = true;
  // Must precede the swap, which empties FCommande: the trace falls back on the command text when
  // FTrace is empty.
  FClientSmtp.DefinirTraceEnvoi(FTrace.empty() ? FCommande : FTrace);
  String commande;
  commande.swap(FCommande);
  return commande;
}

void TTacheSimpleClientSmtp::TraiterMessage(const String& AMessage) {
  if (FAnnulee) FClientSmtp.Tracer(ChargerChaineRessource(ClientSmtp_RS_MessageIgnore));
  // FCodeAttendu ends with a space, so "250 " matches the last line of a reply and "250-" falls
  // through to the continuation case. A cancelled task reads its reply the same way but raises
  // nothing.
  if (AMessage.starts_with(FCodeAttendu)) {
    FTerminee = true;
    return;
  }
  if (EstLigneSuite(AMessage)) {
    if (!FAnnulee) FDebutMessage += AMessage;
    return;
  }
  // Set before raising, so the list can go past this task once the exception has been caught.
  FTerminee = true;
  if (!FAnnulee) LeverEchecEchange(FDebutMessage, AMessage);
}

void TTacheSimpleClientSmtp::Annuler(bool ADeconnexion) {
  // A command that has not left, or whose connection is gone, will get no reply and ends now. One
  // already sent stays in the list to absorb its reply, which would otherwise be read as the
  // answer to the next task.
  if (!FEnvoyee || ADeconnexion)
    FTerminee = true;
  else
    FAnnulee = true;
}

TTacheStartTls::TTacheStartTls(TMoteurClientSmtp& AClientSmtp)
    : TTacheSimpleClientSmtp(AClientSmtp, u"STARTTLS\r\n", u"220 ") {}

bool TTacheStartTls::GetTerminee() {
  if (FTerminee) return true;
  if (!FClientSmtp.FSupporteStartTLS) {
    // Credentials never leave in clear: with encryption wanted and an
    // authentication configured, a server without STARTTLS ends the dialogue.
    if (FClientSmtp.ChiffrementExige()) {
      FClientSmtp.RefuserSansStartTls();
      // Not finished, so the task stays at the head of its list and keeps the following ones from
      // taking over while the dialogue stops.
      return false;
    }
    FTerminee = true;
  }
  return FTerminee;
}

String TTacheStartTls::GetMessageAEnvoyer() {
  // Nothing leaves while the task waits for the dialogue to stop.
  return FClientSmtp.FSupporteStartTLS ? TTacheSimpleClientSmtp::GetMessageAEnvoyer() : String();
}

void TTacheStartTls::TraiterMessage(const String& AMessage) {
  const bool annulee = FAnnulee;
  TTacheSimpleClientSmtp::TraiterMessage(AMessage);
  // A refusal raises in the base class and does not get here. A cancelled task, however, also
  // finishes on a refusal, hence the test on annulee.
  if (FTerminee && !annulee) FClientSmtp.StartTlsAccepte();
}

TTacheData::TTacheData(TMoteurClientSmtp& AClientSmtp) : TTacheSimpleClientSmtp(AClientSmtp, u"DATA\r\n", u"354 ") {}

void TTacheData::TraiterMessage(const String& AMessage) {
  // Handled ahead of the base class, which would merely end the task on "354 " and let the
  // dialogue go on in data mode.
  if (FAnnulee && AMessage.starts_with(FCodeAttendu)) {
    FTerminee = true;
    FClientSmtp.FermerEnModeDonnees();
    return;
  }
  TTacheSimpleClientSmtp::TraiterMessage(AMessage);
}

TTacheQuit::TTacheQuit(TMoteurClientSmtp& AClientSmtp) : TTacheSimpleClientSmtp(AClientSmtp, u"QUIT\r\n", u"221 ") {}

String TTacheQuit::GetMessageAEnvoyer() {
  String texte = TTacheSimpleClientSmtp::GetMessageAEnvoyer();
  // The text is empty when QUIT has already left or the task has ended, so the flag marks the
  // moment the command is really handed over.
  if (!texte.empty()) FClientSmtp.FApresQuit = true;
  return texte;
}

void TTacheQuit::Annuler(bool ADeconnexion) {
  // An ordinary cancellation leaves QUIT in the queue, so the dialogue can still be closed
  // politely; a lost connection ends the task.
  if (ADeconnexion) TTacheSimpleClientSmtp::Annuler(true);
}

// --- TLS

bool TTacheDebutTLS::GetTerminee() {
  if (FTerminee) return true;
  // The handshake that follows STARTTLS has no purpose when the server did not offer it. Otherwise
  // its end is noticed by polling here, and FTerminee makes sure TLSEtabli is called once.
  if (FApresStartTls && !FClientSmtp.FSupporteStartTLS) {
    FTerminee = true;
  } else if (FDemarre && FClientSmtp.DernierEchangeTLSComplet()) {
    FTerminee = true;
    FClientSmtp.TLSEtabli();
  }
  return FTerminee;
}

String TTacheDebutTLS::GetMessageAEnvoyer() {
  // The handshake is not dialogue text: it is started from here, once, and the returned text stays
  // empty.
  if (!FDemarre && !FTerminee) {
    FDemarre = true;
    FClientSmtp.DemarrerTLS();
  }
  return {};
}

bool TTacheFinTLS::GetTerminee() {
  // Without TLS there is nothing to close, and TerminerTLS is not called.
  if (!FClientSmtp.AvecTLS()) FTerminee = true;
  return FTerminee;
}

String TTacheFinTLS::GetMessageAEnvoyer() {
  if (!FTerminee) {
    FTerminee = true;
    FClientSmtp.TerminerTLS();
  }
  return {};
}

// --- greeting and EHLO

void TTacheAnnonceServeur::TraiterMessage(const String& AMessage) {
  if (AMessage.starts_with(u"220 ")) {
    String minuscules(AMessage);
    for (char16_t& c : minuscules)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
    // A "220 " line that mentions a proxy, in any ASCII case, is skipped and the task waits for
    // another greeting.
    if (minuscules.find(u"proxy") != String::npos) return;
    // FESmtp decides between EHLO and HELO later: "220 host ESMTP" leads to EHLO, "220 host ready"
    // to HELO. A "220-" line also sets it, whatever its text.
    if (AMessage.find(u"ESMTP") != String::npos) FClientSmtp.FESmtp = true;
    FTerminee = true;
    return;
  }
  if (AMessage.starts_with(u"220-")) {
    FClientSmtp.FESmtp = true;
    return;
  }
  FTerminee = true;
  LeverEchecEchange({}, AMessage);
}

bool TTacheEhlo::GetTerminee() {
  // The EHLO that follows STARTTLS is dropped unsent when the server does not offer STARTTLS.
  if (!FTerminee && FApresStartTls && !FClientSmtp.FSupporteStartTLS) FTerminee = true;
  return FTerminee;
}

String TTacheEhlo::GetMessageAEnvoyer() {
  if (FMessageEnvoye || FTerminee) return {};
  FMessageEnvoye = true;
  String texte(FClientSmtp.FESmtp ? u"EHLO " : u"HELO ");
  texte += FClientSmtp.ConfigSmtp().NomClient;
  texte += u"\r\n";
  FClientSmtp.DefinirTraceEnvoi(texte);
  return texte;
}

void TTacheEhlo::TraiterMessage(const String& AMessage) {
  if (FAnnulee) {
    FClientSmtp.Tracer(ChargerChaineRessource(ClientSmtp_RS_MessageIgnore));
    // The reply to a cancelled EHLO may span several lines; the task remains until the last one so
    // that none reaches the next task.
    if (!EstLigneSuite(AMessage)) FTerminee = true;
    return;
  }
  if (AMessage.starts_with(u"250 ")) {
    FTerminee = true;
    // Four characters are the code and its separator: "250 SIZE 1000" passes on "SIZE 1000". The
    // first line of the reply goes through here as well.
    FClientSmtp.AnalyserExtension(StringView(AMessage).substr(4));
    return;
  }
  if (AMessage.starts_with(u"250-")) {
    FClientSmtp.AnalyserExtension(StringView(AMessage).substr(4));
    return;
  }
  FTerminee = true;
  LeverEchecEchange({}, AMessage);
}

void TTacheEhlo::Annuler(bool ADeconnexion) {
  if (!FMessageEnvoye || ADeconnexion)
    FTerminee = true;
  else
    FAnnulee = true;
}

// --- authentication

bool TTacheAuth::GetTerminee() {
  TMoteurClientSmtp& client = FClientSmtp;
  // Discovery sends no credentials: it writes into the settings what the server offers. The
  // configured kind is kept if one of its methods is offered; otherwise the first kind with an
  // offered method replaces it, password before OAuth.
  if (client.FModeDecouverte) {
    TypeConfigSmtp& config = client.ConfigSmtp();
    config.AvecAuthentification = !client.FMethodesAuthSupportees.EstVide();
    if (config.AvecAuthentification &&
        client.FMethodesAuthSupportees.Inter(MethodesAuthDuGenre(config.GenreAuthentification)).EstVide()) {
      for (TypeGenreAuthentificationSmtp genre :
           {TypeGenreAuthentificationSmtp::gasIdentifiantMotDePasse, TypeGenreAuthentificationSmtp::gasOAuth})
        if (!client.FMethodesAuthSupportees.Inter(MethodesAuthDuGenre(genre)).EstVide()) {
          config.GenreAuthentification = genre;
          break;
        }
    }
    return true;
  }
  // The mechanism is chosen once, on the first call outside discovery, because it depends on what
  // the server announced. Later calls just follow the steps created below.
  if (FSousTaches) return FSousTaches->GetTerminee();
  if (FAnnulee) return true;

  // The lowest-numbered mechanism both offered and accepted.
  const TypeMethodesAuthSmtp communes = client.FMethodesAuthSupportees.Inter(client.FMethodesAuthAcceptees);
  TypeMethodeAuthSmtp methode = TypeMethodeAuthSmtp::masPlain;
  bool trouvee = false;
  for (TypeMethodeAuthSmtp m : {TypeMethodeAuthSmtp::masPlain, TypeMethodeAuthSmtp::masLogin,
                                TypeMethodeAuthSmtp::masOauthBearer, TypeMethodeAuthSmtp::masXOAuth2})
    if (communes.Contient(m)) {
      methode = m;
      trouvee = true;
      break;
    }
  if (!trouvee) {
    // A server that announced no mechanism is still tried with PLAIN if the settings accept it;
    // one that announced only others stops the dialogue.
    if (client.FMethodesAuthSupportees.EstVide() &&
        client.FMethodesAuthAcceptees.Contient(TypeMethodeAuthSmtp::masPlain))
      methode = TypeMethodeAuthSmtp::masPlain;
    else {
      // Reported, then the dialogue stops politely: mails failed, QUIT sent.
      client.DemanderAnnulation(ChargerChaineRessource(ClientSmtp_RS_MethodeAuthNonSupportee));
      // No steps exist yet, so the task remains unfinished until Annuler sets FAnnulee, which the
      // test above turns into its end.
      return false;
    }
  }

  const TypeConfigSmtp& config = client.ConfigSmtp();
  const String login = config.Identifiant.GetValeur();
  // LOGIN answers challenges: its steps wait for each other's reply.
  FSousTaches =
      std::make_unique<TListeTachesClientSmtp>(client, methode != TypeMethodeAuthSmtp::masLogin);
  auto ajouter = [&](String ACommande, const char16_t* ACode, String ATrace) {
    FSousTaches->Ajouter(
        std::make_unique<TTacheSimpleClientSmtp>(client, std::move(ACommande), ACode, std::move(ATrace)));
  };
  switch (methode) {
    case TypeMethodeAuthSmtp::masPlain: {
      // PLAIN separates its fields with NUL, the first field being left empty. Login "ab" and
      // password "cd" give NUL a b NUL c d, sent as "AGFiAGNk".
      String texte(1, u'\0');
      texte += login;
      texte += u'\0';
      texte += config.MotDePasse.GetValeur();
      ajouter(u"AUTH PLAIN " + Base64Utf8(texte) + u"\r\n", u"235 ", u"AUTH PLAIN ****\r\n");
      break;
    }
    case TypeMethodeAuthSmtp::masLogin:
      // Each "334 " is the server asking for the next item. This first command holds no secret and
      // is traced as it is; the two others show a label instead.
      ajouter(u"AUTH LOGIN\r\n", u"334 ", {});
      ajouter(Base64Ansi(login) + u"\r\n", u"334 ",
              ChargerChaineRessource(ClientSmtp_RS_TraceIdentifiant) + u"\r\n");
      ajouter(Base64Ansi(config.MotDePasse.GetValeur()) + u"\r\n", u"235 ",
              ChargerChaineRessource(ClientSmtp_RS_TraceMotDePasse) + u"\r\n");
      break;
    case TypeMethodeAuthSmtp::masOauthBearer: {
      const String texte = Format(u"n,a=%0:s,\u0001host=%1:s\u0001port=%2:d\u0001auth=Bearer %3:s\u0001\u0001", login,
                                  config.NomServeur, static_cast<int>(config.PortTcpServeur),
                                  config.ConfigOAuth.JetonAcces.GetValeur());
      ajouter(u"AUTH OAUTHBEARER " + Base64Utf8(texte) + u"\r\n", u"235 ", u"AUTH OAUTHBEARER ****\r\n");
      break;
    }
    case TypeMethodeAuthSmtp::masXOAuth2: {
      const String texte = Format(u"user=%0:s\u0001auth=Bearer %1:s\u0001\u0001", login,
                                  config.ConfigOAuth.JetonAcces.GetValeur());
      ajouter(u"AUTH XOAUTH2 " + Base64Utf8(texte) + u"\r\n", u"235 ", u"AUTH XOAUTH2 ****\r\n");
      break;
    }
  }
  return FSousTaches->GetTerminee();
}

void TTacheAuth::TraiterMessage(const String& AMessage) {
  if (!FSousTaches) return;
  try {
    FSousTaches->TraiterMessage(AMessage);
  } catch (const Exception&) {
    // A refusal at any step, the first command included, is reported to the client before the
    // exception goes on.
    FClientSmtp.AuthentificationRefusee();
    throw;
  }
}

String TTacheAuth::GetMessageAEnvoyer() { return FSousTaches ? FSousTaches->GetMessageAEnvoyer() : String(); }

void TTacheAuth::Annuler(bool ADeconnexion) {
  FAnnulee = true;
  if (FSousTaches) FSousTaches->Annuler(ADeconnexion);
}

// --- mails

TTacheMailFromRcptTo::TTacheMailFromRcptTo(TMoteurClientSmtp& AClientSmtp, const TypeCourrierSmtp& ACourrier)
    : TTacheClientSmtp(AClientSmtp), FSousTaches(AClientSmtp, true) {
  const std::vector<String> destinataires = ACourrier.AdressesDestinataires();
  // CheminAdresse sets this for the sender or a recipient that needs it, so every address is
  // converted before MAIL FROM is composed. One such recipient is enough to add the parameter.
  bool smtpUtf8 = false;
  String chemins;
  String expediteur = AClientSmtp.CheminAdresse(ACourrier.Expediteur.Adresse, smtpUtf8);
  std::vector<String> rcpt;
  rcpt.reserve(destinataires.size());
  for (const String& adresse : destinataires) rcpt.push_back(AClientSmtp.CheminAdresse(adresse, smtpUtf8));
  // SMTPUTF8 is a parameter of MAIL FROM only (RFC 6531).
  String mailFrom = u"MAIL FROM: " + expediteur;
  if (smtpUtf8) mailFrom += u" SMTPUTF8";
  mailFrom += u"\r\n";
  // Every command of the envelope must get "250 ", so one refused recipient makes the whole mail
  // fail.
  FSousTaches.Ajouter(std::make_unique<TTacheSimpleClientSmtp>(AClientSmtp, std::move(mailFrom), u"250 "));
  for (const String& chemin : rcpt)
    FSousTaches.Ajouter(
        std::make_unique<TTacheSimpleClientSmtp>(AClientSmtp, u"RCPT TO: " + chemin + u"\r\n", u"250 "));
}

bool TTacheEnvoiCourriers::GetTerminee() {
  bool terminee;
  if (!FSousTaches) {
    terminee = true;
    // This list does not pipeline: DATA waits until the whole envelope is accepted, and the mail's
    // data waits for "354 ". The envelope has its own list, which may pipeline.
    if (!FAnnulee) FSousTaches = std::make_unique<TListeTachesClientSmtp>(FClientSmtp, false);
  } else {
    terminee = FSousTaches->GetTerminee();
    // The steps of the current mail have all ended; without a failure or a cancellation in
    // between, the server has accepted its data.
    if (terminee && FCourrierEnCours) {
      FCourrierEnCours = false;
      if (!FAnnulee && !FEchec) FClientSmtp.CallBack().TraiterSuccesCourrierEnvoye(FCourrier);
    }
  }
  // Queues one mail at a time: terminee becomes false as soon as a mail is accepted for sending,
  // which ends the loop. It stays true, and the whole task is finished, when no mail remains.
  while (terminee && !FAnnulee && FClientSmtp.CourrierSuivant(FCourrier)) {
    std::unique_ptr<TTacheMailFromRcptTo> enveloppe;
    try {
      enveloppe = std::make_unique<TTacheMailFromRcptTo>(FClientSmtp, FCourrier);
    } catch (const Exception& e) {
      // An address that cannot be sent fails that mail alone.
      FClientSmtp.CallBack().TraiterEchecCourrierEnvoye(e.Message(), FCourrier);
      continue;
    }
    terminee = false;
    FCourrierEnCours = true;
    // The server may still hold the sender and recipients of the failed mail; RSET discards them
    // before the next MAIL FROM. After a failure on the last mail no RSET is sent.
    if (FEchec) {
      FSousTaches->Ajouter(std::make_unique<TTacheSimpleClientSmtp>(FClientSmtp, u"RSET\r\n", u"250 "));
      FEchec = false;
    }
    FSousTaches->Ajouter(std::move(enveloppe));
    FSousTaches->Ajouter(std::make_unique<TTacheData>(FClientSmtp));
    // The trace gives the size of the data in place of its content.
    String trace =
        Format(ClientSmtp_RS_TraceDonnees_D, static_cast<int>(FCourrier.Donnees.size())) + u"\r\n";
    FSousTaches->Ajouter(std::make_unique<TTacheSimpleClientSmtp>(
        FClientSmtp, DonneesCourrierPointees(FCourrier.Donnees), u"250 ", std::move(trace)));
  }
  return terminee;
}

void TTacheEnvoiCourriers::TraiterMessage(const String& AMessage) {
  if (!FSousTaches) return;
  try {
    FSousTaches->TraiterMessage(AMessage);
  } catch (const Exception& e) {
    // The exception stops here so that the other mails still go out, and dejaEchoue keeps a mail
    // from being reported twice. If the first of two pipelined recipients is refused,
    // Annuler(false) keeps the second until its reply is read and drops DATA and the data unsent;
    // GetTerminee then takes the next mail.
    const bool dejaEchoue = FEchec;
    FEchec = true;
    if (!dejaEchoue && FCourrierEnCours) FClientSmtp.CallBack().TraiterEchecCourrierEnvoye(e.Message(), FCourrier);
    FSousTaches->Annuler(false);
  }
}

String TTacheEnvoiCourriers::GetMessageAEnvoyer() {
  return FSousTaches ? FSousTaches->GetMessageAEnvoyer() : String();
}

void TTacheEnvoiCourriers::Annuler(bool ADeconnexion) {
  if (FAnnulee) return;
  FAnnulee = true;
  if (FSousTaches) {
    FSousTaches->Annuler(ADeconnexion);
    // The empty error tells a cancelled mail from a refused one. A mail that has already failed
    // was reported at that time.
    if (FCourrierEnCours && !FEchec) FClientSmtp.CallBack().TraiterEchecCourrierEnvoye({}, FCourrier);
    FCourrierEnCours = false;
  }
  // The mails not yet started are drained too, so each of them is reported as failed instead of
  // vanishing from the result.
  TypeCourrierSmtp suivant;
  while (FClientSmtp.CourrierSuivant(suivant)) FClientSmtp.CallBack().TraiterEchecCourrierEnvoye({}, suivant);
}

}  // namespace ql
