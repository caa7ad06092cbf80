// An HTML mail: its recipients by kind, its subject, its HTML body and the
// inline parts the body refers to ("cid:..."), written as one RFC 5322
// message (MIME multipart/related: the HTML part first, then the inline
// parts, every part in base64).
//
// What comes from outside never reaches a header as it stands: an address
// must be a plain "local@domain" (no space, no control character, no
// "<>()[],;:\"" character), else it is refused; names and the subject have
// their control characters (CR and LF among them) turned into spaces and are
// written as RFC 2047 encoded words when they hold anything but printable
// ASCII; an inline part's type and headers holding a control character are
// refused. So no value can start a header of its own.
//
//   TCourrierHtml courrier;
//   courrier.AjouterDestinatairesDeGenre(gdDirect, TCourrierHtml::ConstruireNomsEtAdressesEMail(u"a@b.fr"));
//   courrier.FObjet = u"Objet";
//   courrier.SetContenuHtml(TCourrierHtml::DebutHTML(u"Objet") + u"<p>...</p>" + TCourrierHtml::FinHTML());
//   courrier.Finaliser(TCourrierHtml::GetDateRfc822(GetHorodatageUtcMs()));
//   const std::string message = courrier.MessageMime();
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/TypeInfo.h"

namespace ql {

QL_RESOURCESTRING(CourrierHtml_RS_AdresseIncorrecte_S, u"Adresse e-mail incorrecte : \"%s\"")
QL_RESOURCESTRING(CourrierHtml_RS_EnteteIncorrect_S, u"En-tête de courrier incorrect : \"%s\"")
QL_RESOURCESTRING(CourrierHtml_RS_EncodageNonGere_S, u"Encodage de transfert non géré : \"%s\"")
QL_RESOURCESTRING(CourrierHtml_RS_CourrierNonFinalise, u"Le courrier n'est pas finalisé")
QL_RESOURCESTRING(CourrierHtml_RS_CourrierSansDestinataire, u"Le courrier n'a aucun destinataire")

// A mail that cannot be built as asked: a refused address or header, a
// message asked for before Finaliser.
QL_DECLARER_EXCEPTION(ECourrierHtml, Exception)

// The kinds of recipients: direct ("To"), copy ("Cc"), blind copy (kept for
// the sender, never written in the message).
QL_ENUMERATION(TypeGenreDestinataire, gdDirect, gdCopie, gdCopieCachee)

struct TypeNomEtAdresseEMail {
  String Nom;  // may be empty
  String Adresse;
};
using TableauNomsEtAdressesEMail = std::vector<TypeNomEtAdresseEMail>;

// A part shown inside the HTML body (an image the body names "cid:<id>").
struct TypeSectionMimeEnLigne {
  String TypeContenu;         // "image/png"
  String EncodageTransfert;   // "base64", the one the mail writes
  std::vector<String> Entetes;  // whole header lines: "Content-ID: <logo>"
  std::vector<uint8_t> Contenu;
};

class TCourrierHtml {
 public:
  // The names and addresses of a list of addresses separated by ";" or ",",
  // each "address" or "Name <address>"; empty entries are skipped. Raises
  // ECourrierHtml "Adresse e-mail incorrecte" for an address that is not a
  // plain "local@domain".
  static TableauNomsEtAdressesEMail ConstruireNomsEtAdressesEMail(StringView AAdresses);

  // The date and time of a UTC timestamp (milliseconds since 1601, as
  // GetHorodatageUtcMs gives) in the local time zone, in RFC 5322 form:
  // "Wed, 16 Dec 2026 21:44:55 +0100".
  static String GetDateRfc822(int64_t AHorodatageUtcMs);

  // The start of an HTML mail's body, up to and with its opening body tag:
  // an HTML 4.0 document whose head declares the us-ascii character set
  // (the composer writes every other character as an entity) and whose title
  // is ATitre escaped for HTML; every line ends with CR LF.
  static String DebutHTML(StringView ATitre);
  // The end of an HTML mail's body: "  </body>", CR LF, "</html>".
  static String FinHTML();

  // Adds recipients of one kind, after those already there. Each address is
  // checked as ConstruireNomsEtAdressesEMail checks it.
  void AjouterDestinatairesDeGenre(TypeGenreDestinataire AGenre, const TableauNomsEtAdressesEMail& ADestinataires);
  const TableauNomsEtAdressesEMail& GetDestinataires(TypeGenreDestinataire AGenre) const;

  void SetContenuHtml(String AContenu) { FContenuHtml = std::move(AContenu); }
  const String& GetContenuHtml() const { return FContenuHtml; }

  // Adds an inline part. Raises ECourrierHtml for a transfer encoding other
  // than "base64", or a type or header holding a control character or a
  // header without its "Name:".
  void AjouterSectionEnLigne(TypeSectionMimeEnLigne ASection);
  const std::vector<TypeSectionMimeEnLigne>& GetSectionsEnLigne() const { return FSections; }

  // Sets the date (GetDateRfc822's form) and makes the message's headers.
  // Raises ECourrierHtml "Le courrier n'a aucun destinataire" when it has
  // none, "En-tête de courrier incorrect" for a date with a control
  // character.
  void Finaliser(StringView ADateRfc822);
  bool EstFinalise() const { return !FEntetes.empty(); }
  const String& GetDate() const { return FDate; }

  // The whole message, ASCII with CR LF line ends. Raises ECourrierHtml
  // "Le courrier n'est pas finalisé" before Finaliser.
  std::string MessageMime() const;

  // The subject, as set by the composer (written per RFC 2047 when needed).
  String FObjet;

 private:
  TableauNomsEtAdressesEMail FDestinataires[3];
  String FContenuHtml;
  std::vector<TypeSectionMimeEnLigne> FSections;
  String FDate;
  std::string FEntetes;  // the top headers, each line ending with CR LF
};

}  // namespace ql
