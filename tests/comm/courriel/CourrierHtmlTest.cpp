/*
 * Checks the composing of HTML mails, mostly by rendering a complete message and having
 * independent readers take it apart. A mail is filled with recipients, header fields, HTML and
 * parts, then given its date by Finaliser, and only then rendered for a given sender. The round
 * trip goes through a Python mail parser, while other cases compare the exact text, so both the
 * meaning and the layout are held. The rest covers what must be refused or neutralised in names,
 * addresses and headers, and the static helpers for dates, media types, address fields and the
 * HTML frame.
 */
#include "comm/courriel/CourrierHtml.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/base/Chaine.h"
#include "tests/comm/courriel/LectureCourriel.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/LectureHtml.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/commun/VerdictJq.h"
#include "tests/commun/VerdictXmllint.h"

namespace ql::test_CourrierHtml {
namespace {

using test::LectureCourriel;
using test::MessageCourriel;
using test::TCourrielLu;

// Milliseconds from 1601 to 1970: 134774 days of 86400 seconds. The dates here count from 1601 and
// the mail parser returns Unix seconds, so the difference has to be removed before comparing.
constexpr int64_t kEpoqueUnixEnMs1601 = 11644473600000;

// Byte i is i * 7 + seed, modulo 256: seed 1 gives 1, 8, 15 and so on. As 7 is odd, any 256 bytes
// in a row hold every value once, including NUL, CR and LF. Different seeds make exchanged parts
// visible.
std::vector<uint8_t> Octets(size_t ATaille, uint8_t AGraine) {
  std::vector<uint8_t> octets(ATaille);
  for (size_t i = 0; i < octets.size(); ++i) octets[i] = static_cast<uint8_t>(i * 7 + AGraine);
  return octets;
}

// Only CR LF ends a line, and text after the last one is dropped: "a\r\nb" gives just "a". A
// caller that needs the last line must append a CR LF first.
std::vector<std::string> Lignes(const std::string& ATexte) {
  std::vector<std::string> lignes;
  for (size_t debut = 0, fin; (fin = ATexte.find("\r\n", debut)) != std::string::npos; debut = fin + 2)
    lignes.push_back(ATexte.substr(debut, fin - debut));
  return lignes;
}

// Every composed mail of a table reads back in python's email package as
// built: no defect, the decoded headers the original texts, the tree of
// parts, attachments and inline parts as their bytes, no blind copy.
TEST(CourrierHtml, PythonReadsBackEveryComposedMailAsBuilt) {
  // Arbre is the expected nesting of content types, written as container(child,child) in message
  // order.
  struct TCas {
    const char* Nom;
    bool Logo;
    bool PiecesJointes;
    const char* Arbre;
  };
  const std::vector<uint8_t> logo = Octets(3000, 1);
  const std::vector<uint8_t> rapport = Octets(1000, 3);
  // 58 bytes take 80 base64 characters, more than the 76 that MIME allows on one line.
  const std::vector<uint8_t> tableau = Octets(58, 5);
  for (const TCas cas : {TCas{"html only", false, false, "text/html"},
                         TCas{"attachments", false, true, "multipart/mixed(text/html,application/pdf,text/plain)"},
                         TCas{"inline logo", true, false, "multipart/related(text/html,image/png)"},
                         TCas{"both", true, true,
                              "multipart/mixed(multipart/related(text/html,image/png),application/pdf,text/plain)"}}) {
    SCOPED_TRACE(cas.Nom);
    TCourrierHtml courrier;
    courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"Zoé Dupont", u"zoe.dupont@exemple.fr"),
                                        gdeDirect);
    courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", u"b@exemple.fr"), gdeDirect);
    courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"Jean Martin", u"jean@exemple.fr"), gdeEnCopie);
    courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"Caché", u"cache@exemple.fr"),
                                        gdeEnCopieCachee);
    // Long and not ASCII, so it cannot be sent as it stands; what counts is that the decoded
    // header equals this text again.
    const String objet = u"Réinitialisation de votre code PIN — une demande émise depuis un appareil non enregistré";
    courrier.FObjet = objet;
    courrier.FNomMailer = u"Castellan";
    courrier.FDeLaPartDe = u"secretariat@exemple.fr";
    courrier.AjouterEntetePersonnalise(u"X-Priority: 3");
    const String html = u"<html><body><p>Élève — ünïcode ✓ &amp; &lt;b&gt;</p><img src=\"cid:logo\"></body></html>";
    courrier.SetContenuHtml(html);
    if (cas.Logo)
      static_cast<void>(
          courrier.AjouterSectionEnLigne(u"image/png", logo, {u"Content-Disposition: inline", u"Content-ID: <logo>"}));
    if (cas.PiecesJointes) {
      static_cast<void>(courrier.AjouterPieceJointe(rapport, u"Rapport annuel.pdf"));
      static_cast<void>(courrier.AjouterPieceJointe(tableau, u"Données.txt"));
    }
    // An inline part does not count as an attachment: the row with only the logo expects false.
    EXPECT_EQ(courrier.GetAvecAttachement(), cas.PiecesJointes);
    const int64_t date = test::HorodatageUtc(2026, 7, 14, 18, 30, 45);
    // Comes after the content and the parts, and before rendering. The date is handed over as
    // finished text.
    courrier.Finaliser(TCourrierHtml::GetDateRfc822(date));

    const std::string message = MessageCourriel(courrier, TypeNomEtAdresseEMail::Create(u"Société Générale", u"sg@exemple.fr"));
    // 998 characters is the limit of the mail standard for a line, without its CR LF.
    for (const std::string& ligne : Lignes(message)) EXPECT_LE(ligne.size(), 998u);
    // Where char is signed, bytes from 0x80 up are negative, so this accepts 1 to 127 only: pure
    // ASCII without NUL, although the names and the subject have accents.
    EXPECT_TRUE(std::all_of(message.begin(), message.end(), [](char c) { return c > 0; }));
    const TCourrielLu lu = LectureCourriel(message);
    EXPECT_TRUE(lu.Defauts.empty()) << ::testing::PrintToString(lu.Defauts);
    EXPECT_EQ(lu.Arbre, cas.Arbre);
    EXPECT_EQ(lu.ValeursDecodees("Subject"), std::vector<std::string>{StringVersUtf8(objet)});
    EXPECT_EQ(lu.ValeursDecodees("From"), std::vector<std::string>{"\"Société Générale\" <sg@exemple.fr>"});
    // Direct recipients share one header, in the order they were added, and one without a name is
    // written as the bare address. The composer writes "TO", which this finds because mail header
    // names ignore case.
    EXPECT_EQ(lu.ValeursDecodees("To"),
              std::vector<std::string>{"\"Zoé Dupont\" <zoe.dupont@exemple.fr>, b@exemple.fr"});
    EXPECT_EQ(lu.ValeursDecodees("Cc"), std::vector<std::string>{"\"Jean Martin\" <jean@exemple.fr>"});
    EXPECT_EQ(lu.Valeurs("Sender"), std::vector<std::string>{"secretariat@exemple.fr"});
    EXPECT_EQ(lu.Valeurs("X-Mailer"), std::vector<std::string>{"Castellan"});
    EXPECT_EQ(lu.Valeurs("X-Priority"), std::vector<std::string>{"3"});
    // The test never sets FIdentifiant, so the header is compared with what the object holds.
    EXPECT_EQ(lu.Valeurs("Message-ID"), std::vector<std::string>{"<" + StringVersUtf8(courrier.FIdentifiant) + ">"});
    EXPECT_EQ(lu.Valeurs("MIME-Version"), std::vector<std::string>{"1.0"});
    for (const std::string& nom : lu.NomsEntetes) EXPECT_NE(nom, "Bcc");
    // Searches the whole raw message, so the blind copy's address may not appear in plain text
    // under another header either.
    EXPECT_EQ(message.find("cache@exemple.fr"), std::string::npos);
    ASSERT_TRUE(lu.DateUnix.has_value());
    // From milliseconds since 1601 to seconds since 1970.
    EXPECT_EQ(*lu.DateUnix, (date - kEpoqueUnixEnMs1601) / 1000);

    // The HTML is always there, the logo adds one part and the attachments two, so the last row
    // has 4. Containers are not counted.
    ASSERT_EQ(lu.Parties.size(), 1u + (cas.Logo ? 1 : 0) + (cas.PiecesJointes ? 2 : 0));
    EXPECT_EQ(lu.Parties[0].Type, "text/html");
    const std::string htmlLu(lu.Parties[0].Octets.begin(), lu.Parties[0].Octets.end());
    // The part holds the entity form and not the original text, and rendering adds one CR LF after
    // it.
    EXPECT_EQ(Utf8VersString(htmlLu), courrier.GetPartieHtml().GetContenu() + u"\r\n");
    EXPECT_EQ(courrier.GetContenuHtml(), html);
    // Walks the parts in message order: with both options the logo is 1, the report 2 and the
    // table 3, and without the logo the attachments start at 1. The last check of each part moves
    // the index on.
    size_t partie = 1;
    if (cas.Logo) {
      EXPECT_EQ(lu.Parties[partie].Type, "image/png");
      EXPECT_EQ(lu.Parties[partie].IdContenu, "<logo>");
      EXPECT_EQ(lu.Parties[partie].Disposition, "inline");
      EXPECT_EQ(lu.Parties[partie++].Octets, logo);
    }
    if (cas.PiecesJointes) {
      EXPECT_EQ(lu.Parties[partie].Disposition, "attachment");
      // The space of the given name has become an underscore.
      EXPECT_EQ(lu.Parties[partie].NomFichier, "Rapport_annuel.pdf");
      EXPECT_EQ(lu.Parties[partie++].Octets, rapport);
      // The file-system-safe form drops what ASCII cannot hold.
      EXPECT_EQ(lu.Parties[partie].NomFichier, "Donnes.txt");
      EXPECT_EQ(lu.Parties[partie++].Octets, tableau);
    }
  }
}

// 16.107's header block: "TO" with "," and a tab continuation, then "CC";
// blind copies nowhere; the line order of the Part.
TEST(CourrierHtml, WritesTheHeaderBlockInItsOrderWithFoldedRecipientLists) {
  // The argument is the stem of the part boundaries, which makes them predictable: the related
  // level uses "SEP_Corps" further down.
  TCourrierHtml courrier(u"SEP");
  courrier.AjouterDestinatairesDeGenre(
      {TypeNomEtAdresseEMail::Create(u"Un", u"un@exemple.fr"), TypeNomEtAdresseEMail::Create(u"", u"deux@exemple.fr")},
      gdeDirect);
  courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"Trois", u"trois@exemple.fr"), gdeEnCopie);
  courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", u"quatre@exemple.fr"), gdeEnCopieCachee);
  courrier.FObjet = u"Objet";
  courrier.FNomMailer = u"M";
  // Set before Finaliser, and it must still be the one in the Message-ID line.
  courrier.FIdentifiant = u"id@x";
  courrier.SetContenuHtml(u"<p>x</p>");
  courrier.Finaliser(u"Tue, 14 Jul 2026 20:30:45 +0200");
  // The sender belongs to the rendering and not to the mail, so the same mail can be rendered for
  // another sender.
  TypeInfoExpediteurSmtp expediteur;
  expediteur.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Moi", u"moi@exemple.fr");
  expediteur.AdresseReponse = u"reponse@exemple.fr";
  // With a single ASCII section there is no multipart level and the HTML's own type and 7bit
  // encoding sit at the top. No Sender line appears, as FDeLaPartDe was left empty.
  EXPECT_EQ(StringVersUtf8(courrier.EntetesEtContenu(expediteur)),
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/html;\r\n"
            "\tcharset=\"us-ascii\"\r\n"
            "Content-Transfer-Encoding: 7bit\r\n"
            "From: \"Moi\" <moi@exemple.fr>\r\n"
            "Reply-To: reponse@exemple.fr\r\n"
            "TO: \"Un\" <un@exemple.fr>,\r\n"
            "\tdeux@exemple.fr\r\n"
            "CC: \"Trois\" <trois@exemple.fr>\r\n"
            "Subject: Objet\r\n"
            "Date: Tue, 14 Jul 2026 20:30:45 +0200\r\n"
            "X-Mailer: M\r\n"
            "Message-ID: <id@x>\r\n"
            "\r\n"
            "<p>x</p>\r\n");
  // The related level stays with an inline part; the mixed level collapses.
  static_cast<void>(courrier.AjouterSectionEnLigne(u"image/png", std::vector<uint8_t>{1, 2, 3}, {u"Content-ID: <i>"}));
  // Rendered again with no second call to Finaliser: the structure is worked out from the sections
  // present at that moment.
  const std::string message = StringVersUtf8(courrier.EntetesEtContenu(expediteur));
  EXPECT_TRUE(message.starts_with(
      "MIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n\ttype=\"text/html\";\r\n\tboundary=\"SEP_Corps\"\r\n"))
      << message;
  EXPECT_NE(message.find("\r\nThis is a multi-part message in MIME format.\r\n\r\n--SEP_Corps\r\n"), std::string::npos);
  // The three bytes 1, 2, 3 encode to "AQID" with no padding. The part's own header follows the
  // type and encoding lines, and the boundary with a trailing "--" closes the level.
  EXPECT_NE(message.find("\r\n--SEP_Corps\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n"
                         "Content-ID: <i>\r\n\r\nAQID\r\n\r\n--SEP_Corps--\r\n"),
            std::string::npos)
      << message;
}

// Control characters of every header value become spaces: a subject
// "a\r\nBcc: x@y.z" gives one Subject line; names, the sender on behalf,
// the mailer and the extra headers alike.
TEST(CourrierHtml, NoHeaderValueStartsAHeaderOfItsOwn) {
  struct TCas {
    const char16_t* Objet;
    const char16_t* Nom;
    const char16_t* Autre;
  };
  // The rows try CR LF, a lone LF and a lone CR, and in the last one an empty line, which would
  // end the headers and start the body.
  for (const TCas cas : {TCas{u"a\r\nBcc: x@y.z", u"Nom", u"m"}, TCas{u"Objet\nX-Injecte: 1", u"Nom", u"m"},
                         TCas{u"Objet", u"Nom\r\nBcc: espion@x.fr", u"m"},
                         TCas{u"Objé\r\n\r\n<html>", u"Zoé\rX: 1", u"m\r\nBcc: e@x.fr"}}) {
    TCourrierHtml courrier;
    // The name is given directly as a pair and not through Create, so the neutralising cannot
    // depend on that helper.
    courrier.AjouterDestinataireDeGenre({cas.Nom, u"a@exemple.fr"}, gdeDirect);
    courrier.FObjet = cas.Objet;
    courrier.FNomMailer = cas.Autre;
    courrier.FDeLaPartDe = cas.Autre;
    courrier.AjouterEntetePersonnalise(String(u"X-Autre: ") + cas.Autre);
    courrier.SetContenuHtml(u"<p>x</p>");
    courrier.Finaliser(TCourrierHtml::GetDateRfc822(test::HorodatageUtc(2026, 3, 1, 10, 5, 30)));
    const std::string message = MessageCourriel(courrier, {cas.Nom, u"moi@exemple.fr"});
    const TCourrielLu lu = LectureCourriel(message);
    EXPECT_TRUE(lu.Defauts.empty()) << ::testing::PrintToString(lu.Defauts);
    std::vector<std::string> noms;
    for (const auto& entete : lu.Entetes) noms.push_back(entete.first);
    // The complete list is compared, so a header slipped in through any value would show as an
    // extra name. It also fixes the order, with the added headers after Message-ID.
    EXPECT_EQ(noms, (std::vector<std::string>{"MIME-Version", "Content-Type", "Content-Transfer-Encoding", "From",
                                              "Sender", "TO", "Subject", "Date", "X-Mailer", "Message-ID", "X-Autre"}))
        << message;
    String objet = cas.Objet;
    std::replace_if(objet.begin(), objet.end(), [](char16_t c) { return c < 0x20; }, u' ');
    EXPECT_EQ(lu.ValeursDecodees("Subject"), std::vector<std::string>{StringVersUtf8(objet)});
    // With the empty line of the last row let through, the rest of the headers would have become
    // body text.
    EXPECT_EQ(lu.Arbre, "text/html");
  }
  TCourrierHtml courrier;
  EXPECT_EQ(courrier.GetDestinataires(gdeDirect).size(), 0u);
  // A name's quotes, angle brackets and backslashes cannot close its quoted
  // string.
  courrier.AjouterDestinataireDeGenre({u"a\" <x@y.z>, \\", u"a@exemple.fr"}, gdeDirect);
  // The quote, both angle brackets and the backslash each become one underscore, while the comma,
  // the "@" and the spaces stay, being harmless inside a quoted string.
  EXPECT_EQ(courrier.GetDestinataires(gdeDirect)[0].Nom, u"a_ _x@y.z_, _");
  // Refused for want of a colon, for an empty name, for spaces in the name, and again for want of
  // a colon. The check after the loop makes sure that none was kept.
  for (const StringView entete : {u"pas un en-tete", u": x", u"Nom avec blanc: x", u"Bcc"})
    EXPECT_THROW(courrier.AjouterEntetePersonnalise(entete), ECourrierHtml) << StringVersUtf8(entete);
  EXPECT_TRUE(courrier.GetEntetesPersonnalises().empty());
}

// An address that is not usable is refused as a recipient, the lists
// unchanged.
TEST(CourrierHtml, RefusesRecipientsWhoseAddressIsNotUsable) {
  for (const StringView adresse : {u"pas-une-adresse", u"a@b@c.fr", u"@b.fr", u"a@", u"a b@c.fr", u"é@c.fr",
                                   u"a@b.fr\r\nBcc: espion@x.fr", u"<b>@x.fr", u"a(b)@c.fr", u""}) {
    TCourrierHtml courrier;
    // The valid address comes first, so the throw on the second one must also leave the first out:
    // the list is taken whole or not at all.
    EXPECT_THROW(courrier.AjouterDestinatairesDeGenre({{u"", u"ok@exemple.fr"}, {u"", String(adresse)}}, gdeDirect),
                 ECourrierHtml)
        << StringVersUtf8(adresse);
    EXPECT_TRUE(courrier.GetDestinataires(gdeDirect).empty());
  }
}

TEST(CourrierHtml, RefusesBadInlineParts) {
  TCourrierHtml courrier;
  // Unlike the header values of the mail, which have their control characters replaced, the type
  // and headers of a part are refused when they contain a line end.
  EXPECT_THROW(courrier.AjouterSectionEnLigne(u"image/png\r\nX: 1", {}, {}), ECourrierHtml);
  EXPECT_THROW(courrier.AjouterSectionEnLigne(u"png", {}, {}), ECourrierHtml);
  EXPECT_THROW(courrier.AjouterSectionEnLigne(u"image/png", {}, {u"Content-ID: <a>\r\nX-Injecte: 1"}), ECourrierHtml);
  EXPECT_THROW(courrier.AjouterSectionEnLigne(u"image/png", {}, {u"pas un en-tete"}), ECourrierHtml);
  // The one section left is the HTML, which exists even though no content was set.
  EXPECT_EQ(courrier.GetCorps().GetNombreSections(), 1u);
}

// An attachment: the name's file-system-safe form, the type of its
// extension (compared exactly), base64 content.
TEST(CourrierHtml, NamesAnAttachmentAndTypesItByItsExtension) {
  TCourrierHtml courrier(u"S");
  const std::vector<uint8_t> octets = {'%', 'P', 'D', 'F'};
  TObjetMime& section = courrier.AjouterPieceJointe(octets, u"Rapport 2024.PDF");
  // The extension is compared with its case, so "PDF" is unknown and the type falls back to
  // application/octet-stream, while "pdf" below is recognised. The same cleaned name goes into all
  // three headers that carry it.
  EXPECT_EQ(section.GetEntetes(),
            (std::vector<String>{u"Content-Type: application/octet-stream; name=\"Rapport_2024.PDF\"",
                                 u"Content-Transfer-Encoding: base64", u"Content-Description: Rapport_2024.PDF",
                                 u"Content-Disposition: attachment; filename=\"Rapport_2024.PDF\""}));
  // Four bytes make one full group of three and one byte left over, hence the two padding signs.
  EXPECT_EQ(section.GetContenu(), u"JVBERg==");
  EXPECT_TRUE(courrier.GetAvecAttachement());
  EXPECT_EQ(courrier.AjouterPieceJointe({}, u"vide.pdf").GetContenu(), u"");
  // Section 0 is the HTML and 1 the first attachment, so 2 is the file just added.
  EXPECT_EQ(courrier.GetSection(2).GetEntetes()[0], u"Content-Type: application/pdf; name=\"vide.pdf\"");

  // The extension starts at the first dot and not the last. "tar.gz" is then looked up as a whole,
  // is not in the table and gets the default type.
  EXPECT_EQ(TCourrierHtml::ExtraireExtension(u"archive.tar.gz"), u"tar.gz");
  EXPECT_EQ(TCourrierHtml::ExtraireExtension(u"sans"), u"");
  EXPECT_EQ(TCourrierHtml::TypeMediaExtension(u"tar.gz"), u"application/octet-stream");
  struct TCas {
    const char16_t* Extension;
    const char16_t* Type;
  };
  // The last two rows are the fallback, reached by an upper-case extension and by an empty one.
  for (const TCas cas : {TCas{u"txt", u"text/plain"}, TCas{u"html", u"text/html"}, TCas{u"jpeg", u"image/jpeg"},
                         TCas{u"tif", u"image/tiff"}, TCas{u"xsl", u"application/xslt+xml"},
                         TCas{u"rtf", u"application/msword"}, TCas{u"exe", u"application/x-msdownload"},
                         TCas{u"PNG", u"application/octet-stream"}, TCas{u"", u"application/octet-stream"}})
    EXPECT_EQ(TCourrierHtml::TypeMediaExtension(cas.Extension), cas.Type) << StringVersUtf8(cas.Extension);
}

// The HTML part holds ASCII only, its non-ASCII characters as entities;
// reading gives them back, ASCII entities staying.
TEST(CourrierHtml, TheHtmlPartIsAsciiWithEntities) {
  TCourrierHtml courrier;
  courrier.SetContenuHtml(u"<p>Élève &amp; &lt; ✓</p>");
  // Letters with a named HTML entity use it, others their decimal code: the check mark is U+2713,
  // which is 10003. The "&" of entities already in the text is not escaped a second time.
  EXPECT_EQ(courrier.GetPartieHtml().GetContenu(), u"<p>&Eacute;l&egrave;ve &amp; &lt; &#10003;</p>");
  // Only the non-ASCII characters are turned back. Decoding &lt; too would change text into
  // markup.
  EXPECT_EQ(courrier.GetContenuHtml(), u"<p>Élève &amp; &lt; ✓</p>");
  // Line ends become CR LF and a line past 998 characters is cut at a space.
  String longue;
  // 300 times 4 characters is 1200, which is over the limit of 998 and needs exactly one cut.
  for (int i = 0; i < 300; ++i) longue += u"mot ";
  // LF, CR and CR LF each count as one line end, so the three short lines come out alike with no
  // empty line between them.
  courrier.SetContenuHtml(u"a\nb\rc\r\n" + longue);
  // The stored content does not end with a CR LF, and Lignes would lose the last line without the
  // one added here.
  const std::vector<std::string> lignes = Lignes(StringVersUtf8(courrier.GetPartieHtml().GetContenu()) + "\r\n");
  ASSERT_EQ(lignes.size(), 5u);
  EXPECT_EQ(lignes[0], "a");
  EXPECT_EQ(lignes[1], "b");
  EXPECT_EQ(lignes[2], "c");
  EXPECT_LE(lignes[3].size(), 998u);
  // The line end takes the place of the space at the cut, so joining with one space must give the
  // text back with nothing lost or doubled.
  EXPECT_EQ(lignes[3] + " " + lignes[4], StringVersUtf8(longue));
}

TEST(CourrierHtml, TheRfc822DateIsTheInstantInLocalTimeWithTheZonesOffset) {
  struct TCas {
    const char* Zone;
    int64_t Date;
    const char* Attendu;
  };
  // The offset belongs to the date and not just to the zone: Paris is +0100 in January and +0200
  // in July. St. John's has a negative offset with a half hour, 22:30 less 3:30 being 19:00. The
  // 999 milliseconds of the leap-day row are dropped, not rounded up into March.
  for (const TCas cas : {TCas{"Europe/Paris", test::HorodatageUtc(2026, 1, 5, 9, 3, 7), "Mon, 05 Jan 2026 10:03:07 +0100"},
                         TCas{"Europe/Paris", test::HorodatageUtc(2026, 7, 14, 18, 30, 45), "Tue, 14 Jul 2026 20:30:45 +0200"},
                         TCas{"UTC", test::HorodatageUtc(2024, 2, 29, 23, 59, 59, 999), "Thu, 29 Feb 2024 23:59:59 +0000"},
                         TCas{"America/St_Johns", test::HorodatageUtc(2026, 12, 31, 22, 30), "Thu, 31 Dec 2026 19:00:00 -0330"}}) {
    // It needs a name: an unnamed object would be destroyed at the end of its own statement,
    // before the date is formatted.
    const tests::TFuseauTemporaire fuseau(cas.Zone);
    EXPECT_EQ(StringVersUtf8(TCourrierHtml::GetDateRfc822(cas.Date)), cas.Attendu) << cas.Zone;
  }
  // Without an argument the date is the current one, so only its shape can be checked, with
  // English day and month names.
  const std::string maintenant = StringVersUtf8(TCourrierHtml::GetDateRfc822());
  EXPECT_TRUE(test::TRegexDeTest("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-9]{2} "
                                 "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4} "
                                 "[0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4}")
                  .Correspond(maintenant))
      << maintenant;
}

// The e-mail field of a person: quoted display names dropped, bracketed and
// bare addresses, each with the name built from first and last name.
TEST(CourrierHtml, ReadsThePersonsEmailField) {
  TypeNomsEtAdressesEMail lus;
  // Both names are trimmed and joined by one space, and that result names every address. The "Z.
  // Dupont" quoted in the field is dropped.
  ASSERT_TRUE(TCourrierHtml::TryConstruireNomsEtAdressesEMail(u" Zoé ", u"Dupont ",
                                                              u"\"Z. Dupont\"<zoe@exemple.fr>; z.d@autre.exemple.fr",
                                                              lus));
  EXPECT_EQ(lus, (TypeNomsEtAdressesEMail{{u"Zoé Dupont", u"zoe@exemple.fr"}, {u"Zoé Dupont", u"z.d@autre.exemple.fr"}}));
  // The list still holds the two entries of the call before, so the size of 3 shows that a
  // successful call replaces the content. Comma, semicolon and slash all separate, and an empty
  // first name leaves no leading space.
  ASSERT_TRUE(TCourrierHtml::TryConstruireNomsEtAdressesEMail(u"", u"Martin", u"a@b.fr, c@d.fr / e@f.fr", lus));
  EXPECT_EQ(lus.size(), 3u);
  EXPECT_EQ(lus[2], (TypeNomEtAdresseEMail{u"Martin", u"e@f.fr"}));
  // Empty pieces around the separators are skipped and are not an error. Angle brackets in the
  // person's own name become underscores.
  ASSERT_TRUE(TCourrierHtml::TryConstruireNomsEtAdressesEMail(u"<Jo>", u"", u" ; a@b.fr ;", lus));
  EXPECT_EQ(lus, (TypeNomsEtAdressesEMail{{u"_Jo_", u"a@b.fr"}}));

  struct TCas {
    const char16_t* Champ;
    const char* Pourquoi;
  };
  for (const TCas cas : {TCas{u"Z. Dupont <zoe@exemple.fr>", "the unquoted name joins the bracketed address"},
                         TCas{u"\"Z\" <zoe@exemple.fr", "an unclosed <"},
                         TCas{u"\"Z <zoe@exemple.fr>", "an unclosed quote"},
                         TCas{u"zoe@exemple.fr>", "a > without <"},
                         TCas{u"<<zoe@exemple.fr>>", "a < inside brackets"},
                         TCas{u"<zoe@exemple.fr; a@b.fr>", "a separator inside brackets"},
                         TCas{u"<zoe\"@exemple.fr>", "a quote inside brackets"},
                         TCas{u"zoe@exemple", "a single domain label"}}) {
    // Starts with one entry so that a refused field can be seen to leave the list at its size.
    TypeNomsEtAdressesEMail rien = {{u"x", u"x@y.z"}};
    EXPECT_FALSE(TCourrierHtml::TryConstruireNomsEtAdressesEMail(u"Zoé", u"Dupont", cas.Champ, rien)) << cas.Pourquoi;
    EXPECT_EQ(rien.size(), 1u);
  }
  try {
    // The throwing form for the same kind of field; its message repeats the whole field as it was
    // typed, quotes included.
    static_cast<void>(TCourrierHtml::ConstruireNomsEtAdressesEMail(u"", u"", u"\"Z\" <zoe@exemple.fr"));
    // Reached only when nothing was thrown; without it the test would pass in silence.
    ADD_FAILURE() << "no exception";
  } catch (const ECourrierHtml& e) {
    EXPECT_EQ(e.Message(), u"L'adresse e-mail \"\"Z\" <zoe@exemple.fr\" est mal formée.");
  }
}

// The start and end of a mail's body frame a document HTML parsers read
// without a remark; the title reaches it as text only.
TEST(CourrierHtml, TheStartAndEndOfABodyFrameADocumentWhoseTitleIsText) {
  EXPECT_EQ(TCourrierHtml::FinHTML(), u"  </body>\r\n</html>");
  const String debut = TCourrierHtml::DebutHTML(u"Accès <b>refusé</b> & \"bloqué\"");
  // 64 characters are the whole doctype line with its CR LF, so nothing may come before it.
  EXPECT_EQ(debut.substr(0, 64), u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n");
  EXPECT_NE(debut.find(u"content=\"text/html; charset=us-ascii\">\r\n"), String::npos);
  // The ten characters are two spaces, the tag and the CR LF: the caller's content starts on a
  // fresh line right inside the body.
  EXPECT_EQ(debut.substr(debut.size() - 10), u"  <body>\r\n");
  const std::string html = StringVersUtf8(debut + u"<p>Bonjour</p>" + TCourrierHtml::FinHTML());
  EXPECT_EQ(tests::RemarquesXmllintHtml(html), "") << html;
  const std::vector<std::string> lu = test::LectureHtml(html);
  std::vector<std::string> elements;
  // 8 is the length of the "ELEMENT" marker and its tab, which leaves the element's name.
  for (const std::string& ligne : lu)
    if (ligne.starts_with("ELEMENT\t")) elements.push_back(ligne.substr(8));
  // There is no "b" in the list: the tag given in the title did not become an element.
  EXPECT_EQ(elements, (std::vector<std::string>{"html", "head", "meta", "title", "body", "p"}));
  // The parser gives the title back exactly as it was passed in, so the escaping changed its form
  // and not its text.
  EXPECT_NE(std::find(lu.begin(), lu.end(), "TEXTE\tAccès <b>refusé</b> & \"bloqué\""), lu.end());
}

}  // namespace
}  // namespace ql::test_CourrierHtml
