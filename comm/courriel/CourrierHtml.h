// An HTML mail being composed: its recipients by kind, subject, HTML body,
// inline parts the body refers to ("cid:..."), attachments and extra
// headers, as a MIME tree:
//   multipart/mixed (boundary S; collapsed when it holds the body alone)
//     multipart/related (boundary S "_Corps"; collapsed when it holds the HTML part alone)
//       text/html; charset="us-ascii", 7bit (every other character as an entity)
//       the inline parts, base64
//     the attachments, base64
//
//   TCourrierHtml courrier;
//   courrier.AjouterDestinatairesDeGenre(TCourrierHtml::ConstruireNomsEtAdressesEMail(u"", u"", u"a@b.fr"), gdeDirect);
//   courrier.FObjet = u"Objet";
//   courrier.SetContenuHtml(TCourrierHtml::DebutHTML(u"Objet") + u"<p>...</p>" + TCourrierHtml::FinHTML());
//   courrier.Finaliser(TCourrierHtml::GetDateRfc822());
//   const String message = courrier.EntetesEtContenu(expediteur);
//
// What comes from outside never reaches a header as it stands: a recipient's
// address must be usable (TOutilsAdresseMail::EstUtilisable), else it is
// refused; the control characters (CR and LF among them) of names, subject
// and every other header value become spaces, and names lose their quotes,
// angle brackets and backslashes; an inline part's type and headers, and an
// extra header, must be "Name: value" lines. Blind copies are never written.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "comm/courriel/NomEtAdresseEMail.h"
#include "comm/courriel/ObjetMime.h"
#include "comm/courriel/Type_ParametresSmtp.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"

namespace ql {

QL_RESOURCESTRING(CourrierHtml_RS_AdresseMalFormee_S, u"L'adresse e-mail \"%s\" est mal formée.")
QL_RESOURCESTRING(CourrierHtml_RS_AdresseIncorrecte_S, u"Adresse e-mail incorrecte : \"%s\"")
QL_RESOURCESTRING(CourrierHtml_RS_EnteteIncorrect_S, u"En-tête de courrier incorrect : \"%s\"")

// A mail that cannot be built as asked: a malformed or refused address, a
// refused header.
QL_DECLARER_EXCEPTION(ECourrierHtml, Exception)

class TCourrierHtml : public TObjetMime {
 public:
  // The tree above with the boundary ASeparateur (and ASeparateur "_Corps").
  explicit TCourrierHtml(StringView ASeparateur);
  // The same with a boundary of its own: "=_" and 32 random hexadecimal
  // digits, which no body written by a third party can guess.
  TCourrierHtml();

  // Appends recipients of one kind. Raises ECourrierHtml "Adresse e-mail
  // incorrecte" for an address that is not usable, the lists unchanged.
  void AjouterDestinataireDeGenre(const TypeNomEtAdresseEMail& ANomEtAdresse, TypeGenreDestinataireEMail AGenre);
  void AjouterDestinatairesDeGenre(const TypeNomsEtAdressesEMail& ANomsEtAdresses, TypeGenreDestinataireEMail AGenre);
  const TypeNomsEtAdressesEMail& GetDestinataires(TypeGenreDestinataireEMail AGenre) const {
    return FDestinataires[static_cast<size_t>(AGenre)];
  }
  const TypeDestinatairesEMail& GetTousDestinataires() const { return FDestinataires; }

  // Appends an extra header line. Raises ECourrierHtml for a line without a
  // "Name:" (a name without blank or control character).
  void AjouterEntetePersonnalise(StringView AEntete);
  const std::vector<String>& GetEntetesPersonnalises() const { return FEntetesSup; }

  // The HTML part's content, the entities of characters above 127 made
  // characters again.
  String GetContenuHtml() const;
  // Stores AContenu as the HTML part's content, every character outside
  // ASCII as its HTML entity (named when the table has one), its line ends
  // as CR LF and a line longer than 998 characters cut at a space, as 7bit
  // asks.
  void SetContenuHtml(StringView AContenu);

  // The start of an HTML mail's body, up to and with its opening body tag:
  // an HTML 4.0 document whose head declares the us-ascii character set and
  // whose title is ATitre escaped for HTML; every line ends with CR LF.
  static String DebutHTML(StringView ATitre);
  // "  </body>", CR LF, "</html>".
  static String FinHTML();

  // An attachment: a section of the mail of the media type of the name's
  // extension, named by the name's file-system-safe form, in base64.
  TObjetMime& AjouterPieceJointe(std::span<const uint8_t> APieceJointe, StringView ANomPieceJointe);
  // An inline part of the body (a section of the related part), in base64.
  // Raises ECourrierHtml for a type without "/" or holding a control
  // character, or a header that is no "Name: value" line without control
  // character.
  TObjetMime& AjouterSectionEnLigne(StringView ATypeContenu, std::span<const uint8_t> AContenu,
                                    const std::vector<String>& AEntetes);
  // The text after the first "." of the name; empty without one.
  static String ExtraireExtension(StringView ANomCompletFichier);
  // The media type of an extension (exact comparison);
  // "application/octet-stream" for any other.
  static String TypeMediaExtension(StringView AExtension);

  // The whole message: the mail's header lines (From, Reply-To, Sender, TO,
  // CC, Subject, Date, X-Mailer, Message-ID, the extra ones) and its MIME
  // tree, ASCII with CR LF line ends.
  String EntetesEtContenu(const TypeInfoExpediteurSmtp& AInfoExpediteur) const;

  // The date and time of a UTC timestamp (milliseconds since 1601, as
  // GetHorodatageUtcMs) in the local time zone, in RFC 5322 form:
  // "Wed, 16 Dec 2026 21:44:55 +0100" (the offset of the C library's zone).
  static String GetDateRfc822(int64_t AHorodatageUtcMs);
  static String GetDateRfc822();

  // The addresses of an e-mail field (bare, in angle brackets, a quoted
  // display name dropped; separated by ",", "/" or ";"), each with the
  // display name "APrenom ANom"; false when the field is malformed.
  [[nodiscard]] static bool TryConstruireNomsEtAdressesEMail(StringView APrenom, StringView ANom, StringView AEmail,
                                                             TypeNomsEtAdressesEMail& ANomsEtAdresses);
  // The same; raises ECourrierHtml "L'adresse e-mail \"%s\" est mal formée."
  // with AEmail.
  static TypeNomsEtAdressesEMail ConstruireNomsEtAdressesEMail(StringView APrenom, StringView ANom,
                                                               StringView AEmail);

  // Stores the date of the "Date" header (GetDateRfc822's form).
  void Finaliser(StringView ADateRfc822);
  bool EstFinalise() const { return !FDateRfc822.empty(); }
  const String& GetDate() const { return FDateRfc822; }
  bool GetAvecAttachement() const { return FAvecAttachement; }

  // The related part and the HTML part (raise once Vider was called).
  TObjetMime& GetCorps() const { return GetSection(0); }
  TObjetMime& GetPartieHtml() const { return GetCorps().GetSection(0); }

  String FObjet;       // "Subject"
  String FNomMailer;   // "X-Mailer"
  String FIdentifiant; // in "Message-ID"; a random one by default
  String FDeLaPartDe;  // "Sender", none when empty

 private:
  TypeDestinatairesEMail FDestinataires;
  String FDateRfc822;
  std::vector<String> FEntetesSup;
  bool FAvecAttachement = false;
};

}  // namespace ql
