/*
 * Builds an HTML mail as a tree of MIME sections and writes its header lines. The constructor lays
 * out a mixed root holding a related section, which holds the HTML text; attachments are added to
 * the root and inline sections to the body section. Recipients, extra headers and the date are
 * kept aside until EntetesEtContenu turns them into lines and hands them to EnChaine with the
 * tree. Finaliser sets the date, so it comes before that call. Texts bound for a header pass
 * through helpers that replace or refuse control characters, which keeps a value on its own line.
 */
#include "comm/courriel/CourrierHtml.h"

#include <array>
#include <string_view>

#include "comm/courriel/OutilsAdresseMail.h"
#include "framework/base/Encodage.h"
#include "framework/base/Format.h"
#include "framework/base/GUID.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/texte/EntiteHtml.h"
#include "framework/texte/FluxTexte.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

// The longest line 7bit allows, line end aside (RFC 5322).
constexpr size_t kLongueurMaxLigne7bitCourrier = 998;

// Tab counts as a control character here too, so a header value never keeps one.
bool EstCaractereControleCourrier(char16_t c) { return c < 0x20 || c == 0x7F; }

// A header value whose control characters (CR and LF among them) are spaces.
String ValeurEnteteCourrier(StringView ATexte) {
  // Replacement is one for one and keeps the length: a CR LF pair becomes two spaces. Left in
  // place, the pair would end the header line and turn the rest of the value into another header.
  String resultat(ATexte);
  for (char16_t& c : resultat)
    if (EstCaractereControleCourrier(c)) c = u' ';
  return resultat;
}

// A display name fit for a quoted string: no quote, angle bracket or
// backslash, no control character.
String NomAfficheCourrier(StringView ANom) {
  // Control characters go first, then the characters the address type rejects, then the backslash,
  // which inside a quoted string would escape the character after it, even the closing quote.
  String nom = TypeNomEtAdresseEMail::RemplacerCaracteresIndesirables(ValeurEnteteCourrier(ANom));
  for (char16_t& c : nom)
    if (c == u'\\') c = u'_';
  return nom;
}

// "Name: value" with a name of printable ASCII without blank.
bool EstLigneEnteteCourrier(StringView ALigne) {
  // The part before the first colon is the name: "X-Test: 1" passes, while "X Test: 1" fails on
  // its space and ": 1" on its empty name. The value is not looked at here.
  const size_t deuxPoints = ALigne.find(u':');
  if (deuxPoints == StringView::npos || deuxPoints == 0) return false;
  for (size_t i = 0; i < deuxPoints; ++i)
    if (ALigne[i] <= 0x20 || ALigne[i] >= 0x7F) return false;
  return true;
}

// Stricter than EstLigneEnteteCourrier, as it also refuses a control character anywhere in the
// line. The exception quotes the line with such characters replaced by spaces.
void VerifierLigneEnteteCourrier(StringView ALigne) {
  bool correcte = EstLigneEnteteCourrier(ALigne);
  for (const char16_t c : ALigne) correcte = correcte && !EstCaractereControleCourrier(c);
  if (!correcte) throw ECourrierHtml(Format(CourrierHtml_RS_EnteteIncorrect_S, ValeurEnteteCourrier(ALigne)));
}

// Gives two lowercase digits per byte of a new GUID, high half first: 0xA7 becomes "a7". The 16
// bytes make 32 digits, and two calls give different texts, which boundaries and message
// identifiers rely on.
String HexaAleatoireCourrier() {
  static constexpr char16_t kHexa[] = u"0123456789abcdef";
  String hexa;
  for (const uint8_t octet : CreerGUID().EnOctets()) {
    hexa.push_back(kHexa[octet >> 4]);
    hexa.push_back(kHexa[octet & 0x0F]);
  }
  return hexa;
}

// The text with CR LF line ends, a line longer than 7bit allows cut at its
// last space within the limit (a line end is a blank to HTML as a space is).
String Lignes7bitCourrier(StringView ATexte) {
  String resultat;
  resultat.reserve(ATexte.size() + ATexte.size() / 64);
  // Both positions are offsets into the result, not into the source text, because line ends may be
  // longer in the result.
  size_t debutLigne = 0;
  size_t dernierEspace = String::npos;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    if (c == u'\r' || c == u'\n') {
      // A CR LF pair is taken as one line end; a lone CR or a lone LF also gives CR LF.
      if (c == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') ++i;
      resultat += u"\r\n";
      debutLigne = resultat.size();
      dernierEspace = String::npos;
      continue;
    }
    // The test runs before the character is added: with 998 characters already on the line, this
    // one would be the 999th. The cut is made at a space because a break inside a word or an
    // entity would change the text.
    if (resultat.size() - debutLigne >= kLongueurMaxLigne7bitCourrier && dernierEspace != String::npos) {
      resultat.replace(dernierEspace, 1, u"\r\n");
      // The space gave way to two characters, so the new line starts two places further on. What
      // followed the space is already part of that line, and it holds no other space.
      debutLigne = dernierEspace + 2;
      dernierEspace = String::npos;
    }
    // The offset is noted before the character is added, so it points at the space itself.
    if (c == u' ') dernierEspace = resultat.size();
    resultat.push_back(c);
  }
  return resultat;
}

String SansBlancsCourrier(StringView ATexte) { return String(Rogner(ATexte)); }

// One entry of the table below; the extension is written without its dot.
struct TTypeMediaCourrier {
  std::u16string_view Extension;
  std::u16string_view Type;
};

// TypeMediaExtension scans these entries in order and takes the first match. Several extensions
// may share a type, as "jpg" and "jpeg" do.
constexpr std::array kTypesMediaCourrier = {
    TTypeMediaCourrier{u"txt", u"text/plain"},
    TTypeMediaCourrier{u"htm", u"text/html"},
    TTypeMediaCourrier{u"html", u"text/html"},
    TTypeMediaCourrier{u"css", u"text/css"},
    TTypeMediaCourrier{u"png", u"image/png"},
    TTypeMediaCourrier{u"gif", u"image/gif"},
    TTypeMediaCourrier{u"jpg", u"image/jpeg"},
    TTypeMediaCourrier{u"jpeg", u"image/jpeg"},
    TTypeMediaCourrier{u"bmp", u"image/bmp"},
    TTypeMediaCourrier{u"tif", u"image/tiff"},
    TTypeMediaCourrier{u"bz2", u"application/x-bzip"},
    TTypeMediaCourrier{u"gz", u"application/x-gzip"},
    TTypeMediaCourrier{u"tar", u"application/x-tar"},
    TTypeMediaCourrier{u"zip", u"application/zip"},
    TTypeMediaCourrier{u"aif", u"audio/aiff"},
    TTypeMediaCourrier{u"aiff", u"audio/aiff"},
    TTypeMediaCourrier{u"mid", u"audio/mid"},
    TTypeMediaCourrier{u"midi", u"audio/mid"},
    TTypeMediaCourrier{u"mp3", u"audio/mpeg"},
    TTypeMediaCourrier{u"ogg", u"audio/ogg"},
    TTypeMediaCourrier{u"wav", u"audio/wav"},
    TTypeMediaCourrier{u"wma", u"audio/x-ms-wma"},
    TTypeMediaCourrier{u"asf", u"video/x-ms-asf"},
    TTypeMediaCourrier{u"asx", u"video/x-ms-asf"},
    TTypeMediaCourrier{u"avi", u"video/avi"},
    TTypeMediaCourrier{u"mpg", u"video/mpeg"},
    TTypeMediaCourrier{u"mpeg", u"video/mpeg"},
    TTypeMediaCourrier{u"wmv", u"video/x-ms-wmv"},
    TTypeMediaCourrier{u"wmx", u"video/x-ms-wmx"},
    TTypeMediaCourrier{u"xml", u"application/xml"},
    TTypeMediaCourrier{u"xsl", u"application/xslt+xml"},
    TTypeMediaCourrier{u"doc", u"application/msword"},
    TTypeMediaCourrier{u"rtf", u"application/msword"},
    TTypeMediaCourrier{u"xls", u"application/excel"},
    TTypeMediaCourrier{u"pps", u"application/vnd.ms-powerpoint"},
    TTypeMediaCourrier{u"ppt", u"application/vnd.ms-powerpoint"},
    TTypeMediaCourrier{u"pdf", u"application/pdf"},
    TTypeMediaCourrier{u"ai", u"application/postscript"},
    TTypeMediaCourrier{u"eps", u"application/postscript"},
    TTypeMediaCourrier{u"psd", u"image/psd"},
    TTypeMediaCourrier{u"swf", u"application/x-shockwave-flash"},
    TTypeMediaCourrier{u"ra", u"audio/vnd.rn-realaudio"},
    TTypeMediaCourrier{u"ram", u"audio/x-pn-realaudio"},
    TTypeMediaCourrier{u"rm", u"application/vnd.rn-realmedia"},
    TTypeMediaCourrier{u"rv", u"video/vnd.rn-realvideo"},
    TTypeMediaCourrier{u"exe", u"application/x-msdownload"},
};

// The recipients of one kind as header lines: "NAME: first," then a tab
// line a further one, "," after each but the last.
void AjouterLignesDestinatairesCourrier(std::vector<String>& ALignes, StringView ANomEntete,
                                        const TypeNomsEtAdressesEMail& ADestinataires) {
  for (size_t i = 0; i < ADestinataires.size(); ++i) {
    const TypeNomEtAdresseEMail destinataire{NomAfficheCourrier(ADestinataires[i].Nom),
                                             ValeurEnteteCourrier(ADestinataires[i].Adresse)};
    // The leading tab marks a folded line, which mail readers join to the one before. Two
    // recipients under "TO" give "TO: first," and then a tab and "second". An empty list adds no
    // line at all.
    String ligne = i == 0 ? String(ANomEntete) + u": " : String(u"\t");
    ligne += TEncodageEnteteMime::EncoderEntete(destinataire.EnTexte(), true);
    if (i + 1 < ADestinataires.size()) ligne += u",";
    ALignes.push_back(std::move(ligne));
  }
}

}  // namespace

// The boundary text is needed twice for each multipart section, in its Content-Type and through
// SetSeparateur, and the two must agree or a reader could not find the parts. The inner section
// takes its own boundary, with "_Corps" appended. The HTML part starts empty and is declared
// us-ascii and 7bit, a promise that SetContenuHtml keeps when it fills it.
TCourrierHtml::TCourrierHtml(StringView ASeparateur)
    : TObjetMime(Format(u"multipart/mixed; boundary=\"%s\"", ASeparateur), u""),
      FIdentifiant(HexaAleatoireCourrier() + u"@castellan.invalid") {
  SetSeparateur(String(ASeparateur));
  ReduireSiUneSeuleSection = true;
  const String separateurCorps = String(ASeparateur) + u"_Corps";
  TObjetMime& corps = AjouterSection(
      Format(u"multipart/related; type=\"%0:s\"; boundary=\"%1:s\"", u"text/html", separateurCorps), u"");
  corps.SetSeparateur(separateurCorps);
  corps.ReduireSiUneSeuleSection = true;
  corps.AjouterSection(u"text/html; charset=\"us-ascii\"", u"7bit");
}

// The random digits make it very unlikely that the boundary turns up in the content.
TCourrierHtml::TCourrierHtml() : TCourrierHtml(u"=_" + HexaAleatoireCourrier()) {}

void TCourrierHtml::AjouterDestinataireDeGenre(const TypeNomEtAdresseEMail& ANomEtAdresse,
                                               TypeGenreDestinataireEMail AGenre) {
  AjouterDestinatairesDeGenre({ANomEtAdresse}, AGenre);
}

void TCourrierHtml::AjouterDestinatairesDeGenre(const TypeNomsEtAdressesEMail& ANomsEtAdresses,
                                                TypeGenreDestinataireEMail AGenre) {
  // All addresses are checked before the first is stored, so one bad address raises the exception
  // and leaves the recipient list as it was.
  for (const TypeNomEtAdresseEMail& destinataire : ANomsEtAdresses)
    if (!TOutilsAdresseMail::EstUtilisable(destinataire.Adresse))
      throw ECourrierHtml(Format(CourrierHtml_RS_AdresseIncorrecte_S, ValeurEnteteCourrier(destinataire.Adresse)));
  // The kind is used directly as the index of its list, so a new kind needs its place in
  // FDestinataires.
  TypeNomsEtAdressesEMail& liste = FDestinataires[static_cast<size_t>(AGenre)];
  for (const TypeNomEtAdresseEMail& destinataire : ANomsEtAdresses)
    liste.push_back({NomAfficheCourrier(destinataire.Nom), destinataire.Adresse});
}

// Checks the name part alone. A control character in the value is accepted here and becomes a
// space when EntetesEtContenu writes the line.
void TCourrierHtml::AjouterEntetePersonnalise(StringView AEntete) {
  if (!EstLigneEnteteCourrier(AEntete))
    throw ECourrierHtml(Format(CourrierHtml_RS_EnteteIncorrect_S, ValeurEnteteCourrier(AEntete)));
  FEntetesSup.emplace_back(AEntete);
}

// Reverses the entity encoding of SetContenuHtml. The line ends are those of the stored text, not
// necessarily the ones first given.
String TCourrierHtml::GetContenuHtml() const {
  return DecoderEntitesSgml(GetPartieHtml().GetContenu(), TEntitesHtmlParDefaut::GetEntitesHtml(), true);
}

void TCourrierHtml::SetContenuHtml(StringView AContenu) {
  // Characters ASCII lacks become entities first, and the lines are cut afterwards: an entity is
  // longer than the character it replaces, so lines measured before the encoding could end up over
  // the limit.
  GetPartieHtml().SetContenu(Lignes7bitCourrier(
      EncoderEntitesPourEncodage(String(AContenu), *TEncoding::ASCII(), TEntitesHtmlParDefaut::GetEntitesHtml())));
}

// Leaves the html and body elements open for the caller's content; FinHTML closes them. The title
// is encoded as entities, so a "<" in it is shown and does not open a tag.
String TCourrierHtml::DebutHTML(StringView ATitre) {
  return Format(
      u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<html>\r\n  <head>\r\n"
      u"    <meta http-equiv=\"Content-Type\"\r\n          content=\"text/html; charset=us-ascii\">\r\n"
      u"    <title>%s</title>\r\n  </head>\r\n  <body>\r\n",
      EncoderEntitesHtml(String(ATitre), false));
}

String TCourrierHtml::FinHTML() { return u"  </body>\r\n</html>"; }

// The type comes from the extension of the name as given, while the headers show the name made
// compatible. The returned reference is the new section in the tree, to which the caller can add
// headers.
TObjetMime& TCourrierHtml::AjouterPieceJointe(std::span<const uint8_t> APieceJointe, StringView ANomPieceJointe) {
  const String nom = NomFichierCompatible(ANomPieceJointe);
  TObjetMime& section =
      AjouterSection(TypeMediaExtension(ExtraireExtension(ANomPieceJointe)) + u"; " + Format(u"name=\"%s\"", nom),
                     u"base64");
  section.AjouterEntete(Format(u"Content-Description: %s", nom));
  section.AjouterEntete(Format(u"Content-Disposition: attachment; filename=\"%s\"", nom));
  // An empty file still gets its section and headers, but no content is set.
  if (!APieceJointe.empty()) section.SetContenu(EncoderEnBase64(APieceJointe));
  FAvecAttachement = true;
  return section;
}

TObjetMime& TCourrierHtml::AjouterSectionEnLigne(StringView ATypeContenu, std::span<const uint8_t> AContenu,
                                                 const std::vector<String>& AEntetes) {
  // The type is checked as the header line it will become, so a line break in it is refused.
  VerifierLigneEnteteCourrier(u"Content-Type: " + String(ATypeContenu));
  if (ATypeContenu.find(u'/') == StringView::npos)
    throw ECourrierHtml(Format(CourrierHtml_RS_EnteteIncorrect_S, ATypeContenu));
  // The extra headers are all checked before the section is created; a bad one raises the
  // exception without leaving a half-filled section in the mail.
  for (const String& entete : AEntetes) VerifierLigneEnteteCourrier(entete);
  TObjetMime& section = GetCorps().AjouterSection(ATypeContenu, u"base64");
  for (const String& entete : AEntetes) section.AjouterEntete(entete);
  section.SetContenu(EncoderEnBase64(AContenu));
  return section;
}

String TCourrierHtml::ExtraireExtension(StringView ANomCompletFichier) {
  const size_t point = ANomCompletFichier.find(u'.');
  // A name without a dot gives an empty text, which matches no table entry and so ends as
  // "application/octet-stream".
  return point == StringView::npos ? String() : String(ANomCompletFichier.substr(point + 1));
}

String TCourrierHtml::TypeMediaExtension(StringView AExtension) {
  for (const TTypeMediaCourrier& type : kTypesMediaCourrier)
    if (type.Extension == AExtension) return String(type.Type);
  return u"application/octet-stream";
}

// Builds the header lines from the current fields and changes nothing in the mail. Reply-To and
// Sender appear when they have a value; Subject, Date, X-Mailer and Message-ID are written even
// when empty.
String TCourrierHtml::EntetesEtContenu(const TypeInfoExpediteurSmtp& AInfoExpediteur) const {
  std::vector<String> lignes;
  const TypeNomEtAdresseEMail expediteur{NomAfficheCourrier(AInfoExpediteur.NomEtAdresse.Nom),
                                         ValeurEnteteCourrier(AInfoExpediteur.NomEtAdresse.Adresse)};
  lignes.push_back(u"From: " + TEncodageEnteteMime::EncoderEntete(expediteur.EnTexte(), true));
  if (!AInfoExpediteur.AdresseReponse.empty())
    lignes.push_back(u"Reply-To: " + ValeurEnteteCourrier(AInfoExpediteur.AdresseReponse));
  if (!FDeLaPartDe.empty()) lignes.push_back(u"Sender: " + ValeurEnteteCourrier(FDeLaPartDe));
  // Lines are made for the direct and copy lists alone; recipients of another kind are not named
  // in these headers.
  AjouterLignesDestinatairesCourrier(lignes, u"TO", FDestinataires[gdeDirect]);
  AjouterLignesDestinatairesCourrier(lignes, u"CC", FDestinataires[gdeEnCopie]);
  lignes.push_back(u"Subject: " + ValeurEnteteCourrier(FObjet));
  lignes.push_back(u"Date: " + ValeurEnteteCourrier(FDateRfc822));
  lignes.push_back(u"X-Mailer: " + ValeurEnteteCourrier(FNomMailer));
  lignes.push_back(u"Message-ID: <" + ValeurEnteteCourrier(FIdentifiant) + u">");
  for (const String& entete : FEntetesSup) lignes.push_back(ValeurEnteteCourrier(entete));
  return EnChaine(lignes, true);
}

// Gives the local date with its offset from UTC. The day and month names are fixed English ones,
// as the mail date format requires, whatever the user's language.
String TCourrierHtml::GetDateRfc822(int64_t AHorodatageUtcMs) {
  static constexpr const char16_t* kJours[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  static constexpr const char16_t* kMois[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                              u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  TypeSystemTime t = SystemTimeLocal(AHorodatageUtcMs);
  // Milliseconds are dropped here and, below, from the instant too, so that their difference is
  // the zone's offset and not off by a fraction of a second.
  t.wMilliseconds = 0;
  // The local wall time read as UTC: its whole days since 1601-01-01, a
  // Monday, give the day of the week; its distance to the instant gives the
  // offset the C library's zone has then.
  const int64_t murale = SystemTimeEnHorodatageUtcMs(t);
  const int64_t jours = murale / 86400000;
  const int64_t decalage = (murale - (AHorodatageUtcMs - AHorodatageUtcMs % 1000)) / 60000;
  // The sign is written apart, so hours and minutes are taken from the absolute value: -210
  // minutes gives 3 and 30, written "-0330", and 120 gives "+0200".
  const int64_t absolu = decalage < 0 ? -decalage : decalage;
  // Day 0 is a Monday and the table starts on Sunday, hence the 1 added: day 0 gives index 1,
  // "Mon", and day 6 gives index 0, "Sun".
  return Format(u"%0:s, %1:.2d %2:s %3:.4d %4:.2d:%5:.2d:%6:.2d", kJours[(jours + 1) % 7],
                static_cast<int32_t>(t.wDay), kMois[t.wMonth - 1], static_cast<int32_t>(t.wYear),
                static_cast<int32_t>(t.wHour), static_cast<int32_t>(t.wMinute), static_cast<int32_t>(t.wSecond)) +
         (decalage < 0 ? u" -" : u" +") +
         Format(u"%0:.2d%1:.2d", static_cast<int32_t>(absolu / 60), static_cast<int32_t>(absolu % 60));
}

String TCourrierHtml::GetDateRfc822() { return GetDateRfc822(GetHorodatageUtcMs()); }

// Splits the text into addresses, reading it once, character by character, and gives them all the
// same display name made of first and last name. A blank text succeeds with an empty list. On
// failure ANomsEtAdresses is left untouched, because the results gather in a local list moved out
// at the end.
bool TCourrierHtml::TryConstruireNomsEtAdressesEMail(StringView APrenom, StringView ANom, StringView AEmail,
                                                     TypeNomsEtAdressesEMail& ANomsEtAdresses) {
  const String prenom = SansBlancsCourrier(APrenom);
  const String nom = SansBlancsCourrier(ANom);
  // The joining space is added when both names are present; otherwise the one that is not empty
  // serves alone.
  const String affiche = prenom.empty() ? nom : (nom.empty() ? prenom : prenom + u" " + nom);
  TypeNomsEtAdressesEMail trouves;
  bool entreGuillemets = false;
  bool entreChevrons = false;
  String courant;
  const auto terminer = [&](StringView AAdresse) {
    if (!TOutilsAdresseMail::EstCorrectementFormee(AAdresse)) return false;
    trouves.push_back(TypeNomEtAdresseEMail::Create(affiche, AAdresse));
    return true;
  };
  for (const char16_t c : AEmail) {
    // A quote toggles the quoted state, and quoted text is dropped, so a comma or semicolon inside
    // it does not split the list. Inside angle brackets a quote is an error.
    if (c == u'"') {
      if (entreChevrons) return false;
      entreGuillemets = !entreGuillemets;
    } else if (entreGuillemets) {
      continue;
    } else if (c == u',' || c == u'/' || c == u';') {
      if (entreChevrons) return false;
      // An empty piece is skipped, so doubled or trailing separators do no harm. The same goes for
      // the separator after a closing bracket, whose address has already been taken.
      const String texte = SansBlancsCourrier(courant);
      if (!texte.empty() && !terminer(texte)) return false;
      courant.clear();
    } else if (c == u'<') {
      if (entreChevrons) return false;
      entreChevrons = true;
    } else if (c == u'>') {
      if (!entreChevrons) return false;
      entreChevrons = false;
      if (!terminer(courant)) return false;
      courant.clear();
    } else {
      courant.push_back(c);
    }
  }
  // An unclosed quote or bracket makes the whole text invalid, even when earlier addresses were
  // well formed.
  if (entreGuillemets || entreChevrons) return false;
  // The last address has no separator after it, so it is taken here.
  const String texte = SansBlancsCourrier(courant);
  if (!texte.empty() && !terminer(texte)) return false;
  ANomsEtAdresses = std::move(trouves);
  return true;
}

// Raising form of the method above, for callers that treat a malformed address as an error; the
// message quotes the text with its control characters replaced.
TypeNomsEtAdressesEMail TCourrierHtml::ConstruireNomsEtAdressesEMail(StringView APrenom, StringView ANom,
                                                                     StringView AEmail) {
  TypeNomsEtAdressesEMail resultat;
  if (!TryConstruireNomsEtAdressesEMail(APrenom, ANom, AEmail, resultat))
    throw ECourrierHtml(Format(CourrierHtml_RS_AdresseMalFormee_S, ValeurEnteteCourrier(AEmail)));
  return resultat;
}

// Stores the date as given, without checking it; GetDateRfc822 produces the expected form.
void TCourrierHtml::Finaliser(StringView ADateRfc822) { FDateRfc822 = String(ADateRfc822); }

}  // namespace ql
