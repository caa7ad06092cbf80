/*
 * Runs CAS ticket validations against a test server and checks what the subscriber is told and
 * what the journal keeps. The fixture owns the server, an in-memory journal and the HTTP sessions.
 * Valider starts one validation, then runs the idle services until the notification object has
 * counted an answer, and the test reads what that object recorded. Trust in the test authorities
 * is not part of the fixture: a test that needs an answer installs it before its first request.
 * Configuration errors take another path, an exception to the caller. The final test covers ticket
 * masking alone, without a server.
 */
#include "controller/delegation/cas/ClientCas.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "framework/boucle/ServicesApplication.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/delegation/cas/ServeurCasDeTest.h"

namespace ql::test_ClientCas {
namespace {

constexpr char16_t kPublique[] = u"https://ctl.example/castellan";
constexpr char16_t kParam[] = u"/cas?espace=3";
// Equals kPublique followed by kParam. The server issues its ticket for this text and the client
// must present the same service when validating, so the three constants have to change together.
constexpr char kService[] = "https://ctl.example/castellan/cas?espace=3";

// Supplies the two values the base client asks its descendants for: the establishment code and the
// public service address. An empty code stands for a configuration where it was not filled in.
class TClientCasDeTest : public TClientCas {
 public:
  TClientCasDeTest(const TypeParamAuthCas& AParam, IPtr<ICustomJournal> AJournal, IPtr<ISessionsClientsHttp> ASessions,
                   String ACode = {})
      : TClientCas(AParam, TGUID{}, TGUID{}, std::move(AJournal), std::move(ASessions)), FCode(std::move(ACode)) {
    // Called from this body because FCode is set by then and the overrides of this class are in
    // force; a virtual call made while the base constructor runs would not reach them.
    CreerMethodeDefaut();
  }
  String GetCodeEtablissement() override { return FCode; }
  String GetUrlService() override { return kPublique; }

 private:
  String FCode;
};

// What the subscribers hear, and on which thread.
class TNotifEnregistree : public TImplemente<TObjetInterfacable, INotifEvenementCas> {
 public:
  // Keeps a reference to the client, used again in SurReussite, so the client must outlive the
  // wait for the answer. The tests hold it in a local variable during Valider.
  explicit TNotifEnregistree(const TClientCas& AClient) : TImplemente(true), FClient(AClient) {}

  // Leaves Reussites untouched: Nombre at 1 with Reussites at 0 is how a test recognises a
  // refusal. The view is copied into a String because it does not own its characters.
  void SurErreur(const TIdentifiantCasAsync& AIdentifiantAppel, StringView AMessage,
                 const TypeJournalisationEchecCASCP& AJournalisationEchec) override {
    ++Nombre;
    Thread = std::this_thread::get_id();
    IdAppel = AIdentifiantAppel.IdInterlocuteurLogin;
    Message = String(AMessage);
    Journal = AJournalisationEchec;
  }
  void SurReussite(const TIdentifiantCasAsync& AIdentifiantAppel, StringView ATicketCas, const TNoeudDOM& AValidation,
                   bool ASaml) override {
    ++Nombre;
    ++Reussites;
    Thread = std::this_thread::get_id();
    IdAppel = AIdentifiantAppel.IdInterlocuteurLogin;
    Ticket = String(ATicketCas);
    Saml = ASaml;
    TypeJournalisationEchecCASCP journal;
    // The identifier is extracted during the call, while the validation node is at hand, and by
    // the client's own utility, so the test covers that parsing as well. The local journal only
    // satisfies the signature.
    Utilisateur = FClient.CasUtilitaire().ExtraireIdCas(AValidation, ASaml, journal);
  }

  int Nombre = 0;
  int Reussites = 0;
  // Default value means no thread at all, so the comparison in Valider also fails when no
  // notification came.
  std::thread::id Thread;
  TGUID IdAppel{};
  String Message;
  TypeJournalisationEchecCASCP Journal;
  String Ticket;
  bool Saml = false;
  String Utilisateur;

 private:
  const TClientCas& FClient;
};

enum class TypeConfigEssai { Standard, ServiceValidate, ProxyValidate };

// Derives the addresses from one base. For a base B, ProxyValidate gives B/login and
// B/proxyValidate. Standard also gets B/serviceValidate, yet the tests expect samlValidate from
// it: ConfigStandard decides there, not the validation address.
TypeParamAuthCas Param(TypeConfigEssai AConfig, const std::string& ABase) {
  TypeParamAuthCas param;
  // Comes first so that it cannot overwrite the values assigned below; fields not assigned here
  // keep what it gave them.
  param.Initialiser();
  const String base = Utf8VersString(ABase);
  param.ConfigStandard = AConfig == TypeConfigEssai::Standard;
  param.UrlServeurCas = base;
  param.UrlLoginCas = base + u"/login";
  param.UrlValidationCas = base + (AConfig == TypeConfigEssai::ProxyValidate ? u"/proxyValidate" : u"/serviceValidate");
  return param;
}

class ClientCas : public ::testing::Test {
 protected:
  void SetUp() override {
    // The services are reached through static functions and outlive a fixture. Finalising them on
    // both sides of a test keeps one test's idle work from reaching the next.
    TServicesApplication::Finaliser();
    // A fatal failure in SetUp makes Google Test skip the test body, so no test runs against a
    // server that did not start.
    ASSERT_TRUE(Serveur.Demarre());
  }
  void TearDown() override { TServicesApplication::Finaliser(); }

  // Each call builds a new client, but on the fixture's single journal and sessions. Lines
  // therefore pile up across clients until a test clears them.
  TObjetPossede<TClientCasDeTest> Client(const TypeParamAuthCas& AParam, String ACode = {}) {
    return CreerPossede<TClientCasDeTest>(AParam, Journal, Sessions, std::move(ACode));
  }
  // Starts a validation of ATicket and runs the idle services until it is
  // told.
  IPtr<TNotifEnregistree> Valider(TClientCas& AClient, StringView ATicket, String AParamUrl = kParam) {
    const auto notif = Creer<TNotifEnregistree>(AClient);
    TIdentifiantCasAsync appel;
    // A new identifier for each call lets the check at the end prove that the notification belongs
    // to this request.
    appel.IdInterlocuteurLogin = CreerGUID();
    appel.DonneesClientLogin.IdentifiantBase = u"base-1";
    TypeJournalisationEchecCASCP journal;
    AClient.ValiderTicket(AParamUrl, ATicket, notif, appel, journal);
    // Nothing may be told from inside ValiderTicket: the answer has to wait for the idle services
    // run by the loop below.
    EXPECT_EQ(notif->Nombre, 0) << "told before the answer";
    // The limit keeps a lost answer from hanging the suite, and a steady clock is unaffected by
    // changes to the system time.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (notif->Nombre == 0 && std::chrono::steady_clock::now() < limite) {
      // A true result leads to a 5 ms pause, a false one to another pass at once.
      if (TServicesApplication::Invoquer(dsiIdle)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Catches both failures of the loop: 0 when the limit passed without an answer, 2 or more when
    // the subscriber was told twice. The expectation is not fatal, so the caller still receives
    // the object.
    EXPECT_EQ(notif->Nombre, 1);
    // The subscriber must hear the answer on the thread that runs the idle services, here the
    // test's own.
    EXPECT_EQ(notif->Thread, std::this_thread::get_id());
    EXPECT_EQ(notif->IdAppel, appel.IdInterlocuteurLogin);
    return notif;
  }
  // Joins the lines so that a single search covers the whole journal; a ticket absent from this
  // text is absent from each line.
  String JournalEntier() const {
    String texte;
    for (const String& ligne : Journal->Lignes) texte += ligne + u"\n";
    return texte;
  }

  // Members are destroyed in reverse order, so the sessions go first, then the journal, the server
  // and the certificate stores.
  TMagasinsCertificatsDeTest Magasins;
  TServeurCasDeTest Serveur;
  IPtr<tests::TJournalMemoire> Journal = Creer<tests::TJournalMemoire>();
  IPtr<TSessionsClientsHttp> Sessions = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
};

// Validates the same ticket twice with each method. The first call must succeed and the second
// must be refused, since a CAS ticket serves once.
TEST_F(ClientCas, LesTroisMethodesValidentUnTicketDuFormulaireUneSeuleFois) {
  // Without this the HTTPS connection to the test server would end in an error, as the certificate
  // test further down shows.
  Magasins.InstallerAutorites();
  const struct {
    TypeConfigEssai Config;
    const char16_t* Methode;
    bool Saml;
    TypeErreurCAS Reutilise;
  } cas[] = {
      {TypeConfigEssai::ServiceValidate, u"serviceValidate", false, eCAS_serviceValidate_Message},
      {TypeConfigEssai::ProxyValidate, u"proxyValidate", false, eCAS_serviceValidate_Message},
      {TypeConfigEssai::Standard, u"samlValidate", true, eCAS_samlValidate_Message},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Methode));
    const auto client = Client(Param(c.Config, Serveur.Base()));
    const String ticket = Utf8VersString(Serveur.Ticket(kService));
    const auto reussite = Valider(*client, ticket);
    // A fatal assertion leaves the whole test, not just this turn of the loop, so the remaining
    // methods are not tried after a failure here.
    ASSERT_EQ(reussite->Reussites, 1) << StringVersUtf8(reussite->Message);
    EXPECT_EQ(reussite->Ticket, ticket);
    EXPECT_EQ(reussite->Saml, c.Saml);
    EXPECT_EQ(reussite->Utilisateur, u"jdupont");

    const auto encore = Valider(*client, ticket);
    EXPECT_EQ(encore->Reussites, 0);
    // serviceValidate and proxyValidate share one error code; the method name checked next is what
    // tells them apart.
    EXPECT_EQ(encore->Journal.CodeErreur, c.Reutilise) << StringVersUtf8(encore->Message);
    EXPECT_EQ(encore->Journal.MethodeValidationTicketCAS, c.Methode);
    EXPECT_NE(encore->Message.find(u"Le serveur CAS a rejeté le ticket CAS pour le motif : "), String::npos)
        << StringVersUtf8(encore->Message);
    // The journal shows the ticket's fingerprint, never the ticket.
    EXPECT_NE(JournalEntier().find(u"Validation du ticket [" + EmpreinteTicketCas(ticket) +
                                   u", {00000000-0000-0000-0000-000000000000}, 0, 0, base-1]"),
              String::npos)
        << StringVersUtf8(JournalEntier());
    EXPECT_EQ(JournalEntier().find(ticket), String::npos) << StringVersUtf8(JournalEntier());
  }
}

// The client is configured as Standard, which would give a SAML answer. The "methode" parameter of
// the request must win over that configuration.
TEST_F(ClientCas, LeParametreMethodeChoisitLaMethodeSansAllerAuServeur) {
  Magasins.InstallerAutorites();
  const auto client = Client(Param(TypeConfigEssai::Standard, Serveur.Base()));
  // Left in the service address, "methode" would make the ticket's service
  // another one: the CAS server would refuse it.
  const auto reussite =
      Valider(*client, Utf8VersString(Serveur.Ticket(kService)), u"/cas?espace=3&methode=proxyValidate");
  ASSERT_EQ(reussite->Reussites, 1) << StringVersUtf8(reussite->Message);
  // The proof that proxyValidate was used: with the configured samlValidate this would be true.
  EXPECT_FALSE(reussite->Saml);
  EXPECT_EQ(reussite->Utilisateur, u"jdupont");
}

// Fixed answers of the test server, under /essai/<case>.
TEST_F(ClientCas, ReponsesEnregistrees) {
  Magasins.InstallerAutorites();
  const struct {
    const char* Cas;
    TypeConfigEssai Config;
    bool Reussite;
    TypeErreurCAS Erreur;
    const char16_t* Message;
  } cas[] = {
      {"saml2", TypeConfigEssai::Standard, true, {}, u""},
      {"saml2-refus", TypeConfigEssai::Standard, false, eCAS_samlValidate_Statut,
       u"Le serveur CAS a rejeté le ticket CAS avec le code "
       u"\"urn:oasis:names:tc:SAML:2.0:status:Requester\"."},
      {"saml1-refus", TypeConfigEssai::Standard, false, eCAS_samlValidate_Statut,
       u"Le serveur CAS a rejeté le ticket CAS avec le code "
       u"\"samlp:Responder\"."},
      {"autre-espace", TypeConfigEssai::Standard, false, eCAS_FormatSAML_Namespace,
       u"La réponse n'est pas dans un format SAML reconnu"},
      {"page", TypeConfigEssai::ServiceValidate, false, eCAS_FormatSAML_Result,
       u"Erreur lecture xml du flux : <html><body><p>Service "
       u"indisponible<br></body></html>"},
      // The entity is never expanded: the declaration makes the answer
      // unreadable.
      {"entite", TypeConfigEssai::ServiceValidate, false, eCAS_FormatSAML_Result, u"Erreur lecture xml du flux : "},
      {"500", TypeConfigEssai::ServiceValidate, false, static_cast<TypeErreurCAS>(0),
       u"Statut HTTP 500 : Internal Server Error"},
      {"pgt", TypeConfigEssai::ServiceValidate, false, eCAS_serviceValidate_Message,
       u"Le serveur CAS a rejeté le ticket CAS pour le motif : Ticket "
       u"ST-a1b2c3 not recognized"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    // Leaves only the current case in the journal. The checks after the loop rely on it and read
    // the journal of the last row, so "pgt" has to stay last.
    Journal->Lignes.clear();
    // The case name becomes part of the CAS base: for "pgt" the validation address ends in
    // /essai/pgt/serviceValidate.
    const std::string base = Serveur.Url(std::string("/essai/") + c.Cas);
    TypeParamAuthCas param = Param(c.Config, base);
    const auto client = Client(param);
    const auto notif = Valider(*client, u"ST-1");
    EXPECT_EQ(notif->Reussites, c.Reussite ? 1 : 0) << StringVersUtf8(notif->Message);
    if (c.Reussite) {
      EXPECT_TRUE(notif->Saml);
      // A success carries neither message nor error code, so the checks below do not apply.
      continue;
    }
    // Searched rather than compared whole, because some rows give only the stable start: for
    // "entite" the parser's own words follow the expected prefix.
    EXPECT_NE(notif->Message.find(c.Message), String::npos) << StringVersUtf8(notif->Message);
    EXPECT_EQ(notif->Journal.CodeErreur, c.Erreur);
    // Reached by "page" and "entite", whose answers cannot be read as XML. Both count as a
    // configuration error, and the journalled server answer is the very message the subscriber
    // got.
    if (c.Erreur == eCAS_FormatSAML_Result) {
      EXPECT_EQ(notif->Journal.GenreErreur, GEC_ConfigurationSAML);
      EXPECT_EQ(notif->Journal.ReponseValidationServeurCAS, notif->Message);
      // Matters for "entite": text from an expanded entity could surface in the message, which
      // quotes the answer.
      EXPECT_EQ(notif->Message.find(u"root:"), String::npos);
    }
  }
  // The journalled answer of "pgt" (the last case) holds neither ticket.
  const String journal = JournalEntier();
  EXPECT_NE(journal.find(u"Échec de l'authentification avec CAS. Réponse du serveur :"), String::npos);
  // The prefix stays readable, while the fingerprint is taken over the whole ticket, prefix
  // included.
  EXPECT_NE(journal.find(u"PGTIOU-" + EmpreinteTicketCas(u"PGTIOU-9f8e7d-secret")), String::npos)
      << StringVersUtf8(journal);
  // Searching for a fragment also catches a ticket that was only partly masked. The subscriber's
  // message still contains ST-a1b2c3; the masking concerns the journal.
  EXPECT_EQ(journal.find(u"9f8e7d"), String::npos) << StringVersUtf8(journal);
  EXPECT_EQ(journal.find(u"a1b2c3"), String::npos) << StringVersUtf8(journal);
}

TEST_F(ClientCas, UnServeurMuetFinitParLeDelaiEtUnCertificatInconnuParUneErreur) {
  {
    // The test CA is not trusted here.
    const auto client = Client(Param(TypeConfigEssai::ServiceValidate, Serveur.Base()));
    // A refused certificate comes back as a notified error, not as an exception from
    // ValiderTicket.
    const auto notif = Valider(*client, u"ST-1");
    EXPECT_EQ(notif->Reussites, 0);
    EXPECT_FALSE(notif->Message.empty());
  }
  // Must stay after the block above: with the authorities installed earlier, that block would no
  // longer meet an unknown certificate.
  Magasins.InstallerAutorites();
  const auto client = Client(Param(TypeConfigEssai::ServiceValidate, Serveur.Url("/essai/silence")));
  // Set before the request starts. The answer of "silence" never arrives, so this delay is what
  // ends the wait.
  client->SetTimeOutValidationMs(300);
  const auto debut = std::chrono::steady_clock::now();
  const auto notif = Valider(*client, u"ST-1");
  EXPECT_EQ(notif->Reussites, 0);
  EXPECT_FALSE(notif->Message.empty());
  // Far above the 300 ms delay, to tolerate a slow machine, and below the 30 s limit of Valider,
  // so the end is due to the client's delay and not to the test giving up.
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(20));
}

// Errors known before any request go to the caller as exceptions: an empty server address as soon
// as the client is built, the others from ValiderTicket.
TEST_F(ClientCas, ErreursDeConfigurationLeveesAuDemandeur) {
  // An empty base still yields "/login" as login address; it is UrlServeurCas that is empty and
  // reported.
  TypeParamAuthCas vide = Param(TypeConfigEssai::Standard, "");
  try {
    static_cast<void>(Client(vide));
    ADD_FAILURE() << "no error";
  } catch (const TExceptionCas& e) {
    EXPECT_EQ(e.ErreurCas(), eCAS_Conf_URLServeurCAS);
    EXPECT_NE(e.Message().find(u"L'URL du serveur CAS n'est pas renseignée."), String::npos);
  }
  const struct {
    TypeModePremiereConnexionCas Mode;
    std::string Base;
    TypeErreurCAS Erreur;
    const char16_t* Texte;
  } cas[] = {
      {mpcChercherParIdProduit, Serveur.Base(), eCAS_Conf_RNE,
       u"Le numéro UAI de l'établissement doit être renseigné dans la "
       u"configuration de l'intégration CAS."},
      // A forged answer over plain http would log anyone in.
      {mpcChercherParIdentite, "http://127.0.0.1:1/cas", eCAS_Conf_URLServeurCAS, u"doit être en https"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Base);
    Journal->Lignes.clear();
    TypeParamAuthCas param = Param(TypeConfigEssai::ServiceValidate, c.Base);
    // The first row needs an establishment code and the client has none. The second uses a mode
    // that does not ask for it, so the http address is what gets refused.
    param.ModePremiereConnexion = c.Mode;
    const auto client = Client(param);
    const auto notif = Creer<TNotifEnregistree>(*client);
    String paramUrl = kParam;
    TypeJournalisationEchecCASCP journal;
    try {
      client->ValiderTicket(paramUrl, u"ST-secret", notif, TIdentifiantCasAsync{}, journal);
      ADD_FAILURE() << "no error";
    } catch (const TExceptionCas& e) {
      EXPECT_EQ(e.ErreurCas(), c.Erreur);
      EXPECT_NE(e.Message().find(c.Texte), String::npos) << StringVersUtf8(e.Message());
    }
    // The caller's journal record is filled even though the call ends in an exception.
    EXPECT_EQ(journal.CodeErreur, c.Erreur);
    // An idle pass after the exception must find nothing to deliver: the caller already has the
    // error and the subscriber must not hear it too.
    EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
    EXPECT_EQ(notif->Nombre, 0);
    const String texte = JournalEntier();
    EXPECT_NE(texte.find(u"Echec avant la validation du ticket CAS : \r\n"), String::npos) << StringVersUtf8(texte);
    EXPECT_EQ(texte.find(u"ST-secret"), String::npos) << StringVersUtf8(texte);
  }
  // The establishment code travels encoded.
  Magasins.InstallerAutorites();
  TypeParamAuthCas param = Param(TypeConfigEssai::ServiceValidate, Serveur.Url("/essai/pgt"));
  param.ModePremiereConnexion = mpcChercherParIdProduit;
  // Same mode as the first row above, now with a code, so the configuration check passes.
  // Unencoded, the "&" would end the value at 0123 and start another parameter.
  const auto client = Client(param, u"0123&x");
  EXPECT_EQ(Valider(*client, u"ST-1")->Journal.CodeErreur, eCAS_serviceValidate_Message);
}

TEST(MasquerTicketsCas, ChaqueTicketDevientSonEmpreinte) {
  // The length is fixed by this check: 13 characters, even for a ticket of 4.
  EXPECT_EQ(EmpreinteTicketCas(u"ST-1").size(), 13u);
  EXPECT_NE(EmpreinteTicketCas(u"ST-1"), EmpreinteTicketCas(u"ST-2"));
  // In Attendu, braces enclose a ticket to be replaced by its fingerprint. The last row must come
  // back unchanged: "ST-" inside a longer word and a lower-case "st-" are not tickets.
  const struct {
    const char16_t* Texte;
    const char16_t* Attendu;
  } cas[] = {
      {u"Ticket ST-abc not recognized", u"Ticket ST-{ST-abc} not recognized"},
      {u"<cas:proxyGrantingTicket>PGTIOU-1-x</cas:proxyGrantingTicket>",
       u"<cas:proxyGrantingTicket>PGTIOU-{PGTIOU-1-x}</"
       u"cas:proxyGrantingTicket>"},
      {u"PT-9 et TGT-8;PGT-7", u"PT-{PT-9} et TGT-{TGT-8};PGT-{PGT-7}"},
      {u"TEST-1 HOST-2 st-3", u"TEST-1 HOST-2 st-3"},
  };
  for (const auto& c : cas) {
    String attendu = c.Attendu;
    // Replaces each braced part in turn. In "Ticket ST-{ST-abc} not recognized" the brace opens at
    // 10 and closes at 17: 8 characters give way to the fingerprint of the 6 between them, and the
    // outer "ST-" remains. The search restarts from the beginning, so a fingerprint must not
    // contain an opening brace.
    for (std::size_t debut; (debut = attendu.find(u'{')) != String::npos;) {
      const std::size_t fin = attendu.find(u'}', debut);
      attendu.replace(debut, fin - debut + 1, EmpreinteTicketCas(attendu.substr(debut + 1, fin - debut - 1)));
    }
    EXPECT_EQ(MasquerTicketsCas(c.Texte), attendu) << StringVersUtf8(c.Texte);
  }
}

}  // namespace
}  // namespace ql::test_ClientCas
