/*
 * Checks how PIN reset codes are drawn, mailed, verified, expired and used up. A request to the
 * manager produces a mail, which a recording sender keeps; the tests read the code back from that
 * mail's HTML and present it again through Verifier. Two time sources are involved: Horloge, moved
 * by hand, decides how old a code is, while MaintenantUtc supplies the date and the expiry printed
 * in the mail. Each test calls Creer before using the manager, since the fixture starts without
 * one.
 */
#include "controller/logins/GestionReinitialisationsCodePIN.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/application/InformationApplication.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/comm/courriel/LectureCourriel.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/LectureHtml.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/controller/messagerie/GestionEnvoiMailDeTest.h"

namespace ql::test_GestionReinitialisationsCodePIN {
namespace {

// Horloge counts in milliseconds, so 29 minutes are 29 * 60000 = 1740000.
constexpr int64_t kMinuteMs = 60000;

// The application information with a display name of the test's choosing.
class TInformationNommee : public TInformationApplication {
 public:
  // The base class gets a fixed name; the override of NomProduit is what lets a test put markup
  // into the name that the mail shows.
  TInformationNommee(String ANom, TypeProduitQuorlane AProduit)
      : TInformationApplication(u"VELMORA", AProduit, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5, 77}), win64,
                                FRANCE, seAucune),
        FNom(std::move(ANom)) {}
  String NomProduit() override { return FNom; }

 private:
  String FNom;
};

// GoogleTest builds a new fixture for each test, so Envoi starts empty and no code passes from one
// test to another.
class GestionReinitialisationsCodePIN : public ::testing::Test {
 protected:
  // Replaces the manager but keeps Envoi, so mails add up when a test calls this several times.
  // The lambda reads MaintenantUtc at the time of the call, not at construction.
  void Creer(String ANomApplication = u"VELMORA", TypeProduitQuorlane AProduit = PQL_KX) {
    Gestion = ql::Creer<TGestionReinitialisationsCodePIN>(
        Envoi, ql::Creer<TInformationNommee>(std::move(ANomApplication), AProduit), Horloge,
        [this] { return MaintenantUtc; });
  }

  // The code the last mail carries: the text of its only "<b>" element.
  String DernierCode() {
    // The 3 skips the opening tag: found at position 10, the code starts at 13 and runs up to the
    // closing tag.
    const String& html = DernierCourrier().GetContenuHtml();
    const size_t debut = html.find(u"<b>") + 3;
    return html.substr(debut, html.find(u"</b>", debut) - debut);
  }
  // Needs a mail already sent, since it takes the last element of Lots. The reference points into
  // that recorded mail.
  const TCourrierHtml& DernierCourrier() { return Envoi->Lots.back()->GetPremierCourrier(); }

  // AInvalider true uses the code up when it matches; false checks it and leaves it valid.
  bool Verifier(uint8_t AGenre, uint32_t AIdent, const String& AAdresse, const String& ACode, bool AInvalider) {
    return Gestion->VerifierCodeReinitialisation(AGenre, AIdent, AAdresse, TypeMotDePasseOffusque(ACode), AInvalider);
  }

  const IPtr<test::TGestionEnvoiMailDeTest> Envoi = ql::Creer<test::TGestionEnvoiMailDeTest>();
  // Moving this clock ages the codes and leaves MaintenantUtc where it is.
  const IPtr<test::THorlogeManuelle> Horloge = ql::Creer<test::THorlogeManuelle>();
  int64_t MaintenantUtc = test::HorodatageUtc(2026, 3, 1, 10, 5, 30);
  IPtr<TGestionReinitialisationsCodePIN> Gestion;
};

// Forty requests for the same user and address give one new mail apiece. Every code is checked at
// once and without invalidation.
TEST_F(GestionReinitialisationsCodePIN, CodesAreSixDrawnDigitsEachMailedOnce) {
  Creer();
  for (int i = 0; i < 40; ++i) {
    Gestion->DemanderCodeReinitialisation(1, 42, u"a@exemple.fr");
    ASSERT_EQ(Envoi->Lots.size(), static_cast<size_t>(i + 1));
    const String code = DernierCode();
    ASSERT_EQ(code.size(), 6u);
    // The accepted digits are 2 to 9; a 0 or a 1 in any of the 240 drawn characters fails the
    // test.
    EXPECT_TRUE(std::all_of(code.begin(), code.end(),
                            [](char16_t c) { return String(u"23456789").find(c) != String::npos; }))
        << StringVersUtf8(code);
    EXPECT_TRUE(Verifier(1, 42, u"a@exemple.fr", code, false));
  }
}

// Both codes are issued at minute 0. At minute 29 the first passes a plain check, then the
// invalidating one, and is refused from then on in either mode.
TEST_F(GestionReinitialisationsCodePIN, ACodeIsValidThirtyMinutesAndUsedUpByTheInvalidatingCheck) {
  Creer();
  Gestion->DemanderCodeReinitialisation(1, 42, u"a@exemple.fr");
  const String premier = DernierCode();
  Gestion->DemanderCodeReinitialisation(1, 42, u"a@exemple.fr");
  const String second = DernierCode();
  Horloge->Maintenant += 29 * kMinuteMs;
  EXPECT_TRUE(Verifier(1, 42, u"a@exemple.fr", premier, false));
  EXPECT_TRUE(Verifier(1, 42, u"a@exemple.fr", premier, true));
  EXPECT_FALSE(Verifier(1, 42, u"a@exemple.fr", premier, true));
  EXPECT_FALSE(Verifier(1, 42, u"a@exemple.fr", premier, false));
  // The clock now stands at 29 + 2 = 31 minutes, past the 30 allowed. The second code was never
  // used up, so its age alone explains the refusal.
  Horloge->Maintenant += 2 * kMinuteMs;
  EXPECT_FALSE(Verifier(1, 42, u"a@exemple.fr", second, false));
  // A code asked after the others expired still works.
  Gestion->DemanderCodeReinitialisation(1, 42, u"a@exemple.fr");
  EXPECT_TRUE(Verifier(1, 42, u"a@exemple.fr", DernierCode(), true));
}

// Each case differs from the request in one respect: another address, a capital letter, a trailing
// space, another kind, another user. They ask for invalidation, yet the code still works at the
// end, so a failed match does not use it up.
TEST_F(GestionReinitialisationsCodePIN, OnlyTheSameKindUserAndExactAddressMatch) {
  Creer();
  Gestion->DemanderCodeReinitialisation(1, 42, u"a@exemple.fr");
  const String code = DernierCode();
  struct TCas {
    uint8_t Genre;
    uint32_t Ident;
    const char16_t* Adresse;
  };
  for (const TCas cas : {TCas{1, 42, u"b@exemple.fr"}, TCas{1, 42, u"A@exemple.fr"}, TCas{1, 42, u"a@exemple.fr "},
                         TCas{2, 42, u"a@exemple.fr"}, TCas{1, 43, u"a@exemple.fr"}})
    EXPECT_FALSE(Verifier(cas.Genre, cas.Ident, cas.Adresse, code, true)) << StringVersUtf8(cas.Adresse);
  // An undefined code is refused too, even though a live one exists for this user and address.
  EXPECT_FALSE(Gestion->VerifierCodeReinitialisation(1, 42, u"a@exemple.fr", TypeMotDePasseOffusque(), true));
  EXPECT_TRUE(Verifier(1, 42, u"a@exemple.fr", code, true));
}

TEST_F(GestionReinitialisationsCodePIN, TheMailCarriesTheCodeItsExpiryAndTheProductLogo) {
  Creer();
  Gestion->DemanderCodeReinitialisation(1, 42, u"a@exemple.fr");
  ASSERT_EQ(Envoi->Lots.size(), 1u);
  ASSERT_EQ(Envoi->Lots[0]->GetCourriers().size(), 1u);
  const TCourrierHtml& courrier = DernierCourrier();
  ASSERT_EQ(courrier.GetDestinataires(gdeDirect).size(), 1u);
  EXPECT_EQ(courrier.GetDestinataires(gdeDirect)[0].Adresse, u"a@exemple.fr");
  EXPECT_TRUE(courrier.GetDestinataires(gdeEnCopie).empty());
  EXPECT_TRUE(courrier.GetDestinataires(gdeEnCopieCachee).empty());
  EXPECT_EQ(courrier.FObjet, u"Code de réinitialisation de votre code PIN");
  // The mail's date comes from the injected UTC function, not from Horloge.
  EXPECT_EQ(courrier.GetDate(), TCourrierHtml::GetDateRfc822(MaintenantUtc));
  const String code = DernierCode();

  // The HTML part as written: ASCII, every other character as an entity.
  const std::string html = StringVersUtf8(courrier.GetPartieHtml().GetContenu());
  EXPECT_NE(html.find("<title>Code de r&eacute;initialisation de votre code PIN</title>"), std::string::npos);
  EXPECT_TRUE(std::all_of(html.begin(), html.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  {
    // Needs xmllint at this path. With --noout it prints nothing for a page it accepts, hence the
    // empty output and exit code 0 expected below.
    platform::TProcessusEnfant xmllint("/usr/bin/xmllint", {"xmllint", "--html", "--noout", "-"}, true);
    xmllint.EcrireEntree(html);
    // xmllint reads its standard input to the end, so without this close the reading loop below
    // would wait for ever.
    xmllint.FermerEntree();
    std::string sortie;
    while (std::optional<std::string> ligne = xmllint.LireLigne()) sortie += *ligne + "\n";
    EXPECT_EQ(xmllint.Attendre(), 0) << sortie;
    EXPECT_EQ(sortie, "");
  }
  // 10:05:30 UTC plus 30 minutes is 10:35:30 UTC, then turned into local time, so the expected
  // text follows the time zone of the machine running the test.
  const TypeSystemTime expiration = SystemTimeLocal(MaintenantUtc + 30 * kMinuteMs);
  const std::string dateExpiration = StringVersUtf8(Format(u"%.2d/%.2d/%.4d à %.2d:%.2d:%.2d", expiration.wDay,
                                                           expiration.wMonth, expiration.wYear, expiration.wHour,
                                                           expiration.wMinute, expiration.wSecond));
  const std::vector<std::string> lu = test::LectureHtml(html);
  for (const std::string& attendu :
       {std::string("TEXTE\tCode de réinitialisation de votre code PIN"), "TEXTE\t" + StringVersUtf8(code),
        "TEXTE\tCe code expire 30 minutes après son émission, soit le " + dateExpiration,
        std::string("TEXTE\tEnvoyé automatiquement par VELMORA. Merci de ne pas y répondre.")})
    EXPECT_NE(std::find(lu.begin(), lu.end(), attendu), lu.end()) << attendu;

  // Writes the whole message out and parses it again, which checks the headers and the MIME
  // structure as a mail reader would meet them.
  const test::TCourrielLu message = test::LectureCourriel(test::MessageCourriel(courrier));
  EXPECT_TRUE(message.Defauts.empty()) << ::testing::PrintToString(message.Defauts);
  EXPECT_EQ(message.Valeurs("To"), std::vector<std::string>{"a@exemple.fr"});
  EXPECT_EQ(message.Valeurs("Subject"), std::vector<std::string>{"Code de réinitialisation de votre code PIN"});
  ASSERT_EQ(message.Parties.size(), 2u);
  EXPECT_EQ(message.Parties[0].Type, "text/html");
  EXPECT_EQ(message.Arbre, "multipart/related(text/html,image/png)");
  // Once decoded, the HTML part is the page followed by one line end.
  EXPECT_EQ(std::string(message.Parties[0].Octets.begin(), message.Parties[0].Octets.end()), html + "\r\n");
  EXPECT_EQ(message.Parties[1].Type, "image/png");
  EXPECT_EQ(message.Parties[1].IdContenu, "<logoProduit>");
  EXPECT_EQ(message.Parties[1].Disposition, "inline");
  const std::span<const uint8_t> logo = RessourceProgramme(u"IconeLogoKX");
  EXPECT_EQ(message.Parties[1].Octets, std::vector<uint8_t>(logo.begin(), logo.end()));
}

// The product name holds tags, an ampersand and quotes. It must come back from the HTML reader as
// one piece of text; unescaped, it would add a script element and a second b element.
TEST_F(GestionReinitialisationsCodePIN, OutsideTextReachesTheMailAsTextOnly) {
  Creer(u"<script>alert(1)</script><b>Gras</b> & \"Cie\"");
  Gestion->DemanderCodeReinitialisation(1, 42, u"a@exemple.fr");
  const std::vector<std::string> lu = test::LectureHtml(StringVersUtf8(DernierCourrier().GetContenuHtml()));
  EXPECT_EQ(std::count(lu.begin(), lu.end(), "ELEMENT\tscript"), 0);
  // The one "b" element is the code's.
  EXPECT_EQ(std::count(lu.begin(), lu.end(), "ELEMENT\tb"), 1);
  const std::string nom = "<script>alert(1)</script><b>Gras</b> & \"Cie\"";
  const std::string envoi = "TEXTE\tEnvoyé automatiquement par " + nom + ". Merci de ne pas y répondre.";
  EXPECT_NE(std::find(lu.begin(), lu.end(), envoi), lu.end());

  // An address holding markup is no mail address: refused, nothing kept or sent.
  for (const char16_t* adresse : {u"<b>@exemple.fr", u"a@exemple.fr<script>", u"a@exemple.fr\r\nBcc: b@exemple.fr"}) {
    // The last address carries a line break that would start a Bcc header. The count stays at 1,
    // the mail of the valid request above.
    EXPECT_THROW(Gestion->DemanderCodeReinitialisation(1, 43, adresse), ECourrierHtml);
    EXPECT_EQ(Envoi->Lots.size(), 1u);
  }
}

TEST_F(GestionReinitialisationsCodePIN, TheLogoIsChosenByProductAndIsAPngOfTheProgram) {
  struct TCas {
    uint8_t Produit;
    const char16_t* Logo;
  };
  // Products 2, PQL_KX and 11 have a logo of their own; PQL_NONASSIGNE and 3 share IconeLogoSV.
  for (const TCas cas : {TCas{2, u"IconeLogoZTB"}, TCas{PQL_KX, u"IconeLogoKX"}, TCas{11, u"IconeLogoSVPrimaire"},
                         TCas{PQL_NONASSIGNE, u"IconeLogoSV"}, TCas{3, u"IconeLogoSV"}}) {
    Creer(u"VELMORA", static_cast<TypeProduitQuorlane>(cas.Produit));
    EXPECT_EQ(Gestion->GetNomLogo(), cas.Logo);
    std::span<const uint8_t> png;
    ASSERT_TRUE(TryGetRessourceProgramme(cas.Logo, png)) << StringVersUtf8(cas.Logo);
    // The eight bytes that open every PNG file.
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(png.size(), sizeof(signature));
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
    Gestion->DemanderCodeReinitialisation(1, 42, u"a@exemple.fr");
    const TObjetMime& corps = DernierCourrier().GetCorps();
    ASSERT_EQ(corps.GetNombreSections(), 2u);
    // Section 0 is the page and section 1 the image, whose content is stored already encoded in
    // Base64, so the resource is encoded before comparing.
    EXPECT_EQ(corps.GetSection(1).GetContenu(), TObjetMime::EncoderEnBase64(png));
  }
}

// The request binds the manager to the test's thread; the check made from another thread must then
// be reported with a thread number. The code's value plays no part.
TEST_F(GestionReinitialisationsCodePIN, BelongsToTheThreadThatFirstUsesIt) {
  Creer();
  Gestion->DemanderCodeReinitialisation(1, 42, u"a@exemple.fr");
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([this] {
                             static_cast<void>(Verifier(1, 42, u"a@exemple.fr", u"222222", false));
                           }),
                           "thread [0-9]+\\.");
}

}  // namespace
}  // namespace ql::test_GestionReinitialisationsCodePIN
