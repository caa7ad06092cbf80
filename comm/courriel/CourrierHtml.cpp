#include "comm/courriel/CourrierHtml.h"

#include "framework/base/Base64.h"
#include "framework/base/Format.h"
#include "framework/texte/FluxTexte.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

// Every part is in base64, whose alphabet has no "_": no line of a part can
// be this boundary.
constexpr std::string_view kFrontiereCourrier = "=_QlCourrierHtml_7c1e";
// Base64 lines of parts, as RFC 2045 asks (at most 76 characters).
constexpr size_t kLongueurLigneBase64Courrier = 76;
// The UTF-8 bytes in one encoded word: 52 base64 characters, so that
// "=?UTF-8?B?...?=" (64) stays within RFC 2047's 75 and, after "Subject: ",
// within a line of 78.
constexpr size_t kOctetsParMotEncodeCourrier = 39;

bool EstCaractereControleCourrier(char16_t c) { return c < 0x20 || c == 0x7F; }

bool EstAsciiImprimableCourrier(StringView ATexte) {
  for (const char16_t c : ATexte)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// The text with its control characters (CR and LF among them) made spaces
// and its ends trimmed.
String NeutraliserTexteEnteteCourrier(StringView ATexte) {
  String resultat(ATexte);
  for (char16_t& c : resultat)
    if (EstCaractereControleCourrier(c)) c = u' ';
  const size_t debut = resultat.find_first_not_of(u' ');
  if (debut == String::npos) return String();
  const size_t fin = resultat.find_last_not_of(u' ');
  return resultat.substr(debut, fin - debut + 1);
}

std::string AsciiCourrier(StringView ATexte) {
  std::string resultat;
  resultat.reserve(ATexte.size());
  for (const char16_t c : ATexte) resultat.push_back(static_cast<char>(c));
  return resultat;
}

// The text as RFC 2047 encoded words ("=?UTF-8?B?...?="), each within 75
// characters, separated by CR LF and a space (a folded header). Words end
// between UTF-8 sequences, never inside one.
std::string MotsEncodesCourrier(StringView ATexte) {
  const std::string utf8 = StringVersUtf8(ATexte);
  std::string resultat;
  size_t debut = 0;
  while (debut < utf8.size()) {
    size_t fin = std::min(utf8.size(), debut + kOctetsParMotEncodeCourrier);
    while (fin < utf8.size() && fin > debut && (static_cast<uint8_t>(utf8[fin]) & 0xC0) == 0x80) --fin;
    if (!resultat.empty()) resultat += "\r\n ";
    resultat += "=?UTF-8?B?";
    resultat += AsciiCourrier(OctetsEnBase64(utf8.data() + debut, fin - debut));
    resultat += "?=";
    debut = fin;
  }
  return resultat;
}

// A free text for a header (subject): neutralised, then ASCII as it stands
// or encoded words.
std::string TexteEnteteCourrier(StringView ATexte) {
  const String texte = NeutraliserTexteEnteteCourrier(ATexte);
  if (EstAsciiImprimableCourrier(texte)) return AsciiCourrier(texte);
  return MotsEncodesCourrier(texte);
}

// A display name: a quoted string when printable ASCII, else encoded words.
std::string NomAfficheCourrier(StringView ANom) {
  const String nom = NeutraliserTexteEnteteCourrier(ANom);
  if (!EstAsciiImprimableCourrier(nom)) return MotsEncodesCourrier(nom);
  std::string resultat = "\"";
  for (const char16_t c : nom) {
    if (c == u'"' || c == u'\\') resultat.push_back('\\');
    resultat.push_back(static_cast<char>(c));
  }
  return resultat + "\"";
}

// A plain "local@domain": printable ASCII, one "@" with text on both sides,
// none of the characters that end or quote an address.
bool EstAdresseCourrierCorrecte(StringView AAdresse) {
  static constexpr std::u16string_view kInterdits = u" <>()[],;:\"\\";
  const size_t arobase = AAdresse.find(u'@');
  if (arobase == StringView::npos || arobase == 0 || arobase + 1 == AAdresse.size()) return false;
  if (AAdresse.find(u'@', arobase + 1) != StringView::npos) return false;
  if (!EstAsciiImprimableCourrier(AAdresse)) return false;
  return AAdresse.find_first_of(kInterdits) == StringView::npos;
}

void VerifierAdresseCourrier(StringView AAdresse) {
  if (!EstAdresseCourrierCorrecte(AAdresse))
    throw ECourrierHtml(Format(CourrierHtml_RS_AdresseIncorrecte_S, NeutraliserTexteEnteteCourrier(AAdresse)));
}

String SansEspacesAuxBoutsCourrier(StringView ATexte) {
  const size_t debut = ATexte.find_first_not_of(u" \t");
  if (debut == StringView::npos) return String();
  const size_t fin = ATexte.find_last_not_of(u" \t");
  return String(ATexte.substr(debut, fin - debut + 1));
}

void VerifierTexteEnteteCourrier(StringView ATexte) {
  for (const char16_t c : ATexte)
    if (c > 0x7E || EstCaractereControleCourrier(c))
      throw ECourrierHtml(Format(CourrierHtml_RS_EnteteIncorrect_S, NeutraliserTexteEnteteCourrier(ATexte)));
}

std::string ListeAdressesCourrier(const TableauNomsEtAdressesEMail& ADestinataires) {
  std::string resultat;
  for (const TypeNomEtAdresseEMail& destinataire : ADestinataires) {
    if (!resultat.empty()) resultat += ",\r\n ";
    if (NeutraliserTexteEnteteCourrier(destinataire.Nom).empty())
      resultat += AsciiCourrier(destinataire.Adresse);
    else
      resultat += NomAfficheCourrier(destinataire.Nom) + " <" + AsciiCourrier(destinataire.Adresse) + ">";
  }
  return resultat;
}

void AjouterBase64Courrier(std::string& AMessage, const void* AOctets, size_t ATaille) {
  AMessage += AsciiCourrier(OctetsEnBase64(AOctets, ATaille, kLongueurLigneBase64Courrier));
  AMessage += "\r\n";
}

}  // namespace

TableauNomsEtAdressesEMail TCourrierHtml::ConstruireNomsEtAdressesEMail(StringView AAdresses) {
  TableauNomsEtAdressesEMail resultat;
  size_t debut = 0;
  while (debut <= AAdresses.size()) {
    size_t fin = AAdresses.find_first_of(u";,", debut);
    if (fin == StringView::npos) fin = AAdresses.size();
    const String entree = SansEspacesAuxBoutsCourrier(AAdresses.substr(debut, fin - debut));
    debut = fin + 1;
    if (entree.empty()) continue;
    TypeNomEtAdresseEMail element;
    const size_t ouvrant = entree.rfind(u'<');
    if (ouvrant != String::npos && entree.back() == u'>') {
      element.Nom = SansEspacesAuxBoutsCourrier(StringView(entree).substr(0, ouvrant));
      if (element.Nom.size() >= 2 && element.Nom.front() == u'"' && element.Nom.back() == u'"')
        element.Nom = element.Nom.substr(1, element.Nom.size() - 2);
      element.Adresse =
          SansEspacesAuxBoutsCourrier(StringView(entree).substr(ouvrant + 1, entree.size() - ouvrant - 2));
    } else {
      element.Adresse = entree;
    }
    VerifierAdresseCourrier(element.Adresse);
    resultat.push_back(std::move(element));
  }
  return resultat;
}

String TCourrierHtml::GetDateRfc822(int64_t AHorodatageUtcMs) {
  static constexpr const char16_t* kJours[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  static constexpr const char16_t* kMois[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                              u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  TypeSystemTime t = SystemTimeLocal(AHorodatageUtcMs);
  t.wMilliseconds = 0;
  // The local wall time read as UTC: its whole days since 1601-01-01, a
  // Monday, give the day of the week; its distance to the instant gives the
  // offset.
  const int64_t murale = SystemTimeEnHorodatageUtcMs(t);
  const int64_t jours = murale / 86400000;
  const int64_t decalage = (murale - (AHorodatageUtcMs - AHorodatageUtcMs % 1000)) / 60000;
  const int64_t absolu = decalage < 0 ? -decalage : decalage;
  return Format(u"%s, %d %s %.4d %.2d:%.2d:%.2d %s%.2d%.2d", kJours[(jours + 1) % 7], t.wDay, kMois[t.wMonth - 1],
                t.wYear, t.wHour, t.wMinute, t.wSecond, decalage < 0 ? u"-" : u"+",
                static_cast<int32_t>(absolu / 60), static_cast<int32_t>(absolu % 60));
}

String TCourrierHtml::DebutHTML(StringView ATitre) {
  return Format(
      u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<html>\r\n  <head>\r\n"
      u"    <meta http-equiv=\"Content-Type\"\r\n          content=\"text/html; charset=us-ascii\">\r\n"
      u"    <title>%s</title>\r\n  </head>\r\n  <body>\r\n",
      EncoderEntitesHtml(String(ATitre), false));
}

String TCourrierHtml::FinHTML() { return u"  </body>\r\n</html>"; }

void TCourrierHtml::AjouterDestinatairesDeGenre(TypeGenreDestinataire AGenre,
                                                const TableauNomsEtAdressesEMail& ADestinataires) {
  for (const TypeNomEtAdresseEMail& destinataire : ADestinataires) VerifierAdresseCourrier(destinataire.Adresse);
  TableauNomsEtAdressesEMail& liste = FDestinataires[static_cast<size_t>(AGenre)];
  liste.insert(liste.end(), ADestinataires.begin(), ADestinataires.end());
}

const TableauNomsEtAdressesEMail& TCourrierHtml::GetDestinataires(TypeGenreDestinataire AGenre) const {
  return FDestinataires[static_cast<size_t>(AGenre)];
}

void TCourrierHtml::AjouterSectionEnLigne(TypeSectionMimeEnLigne ASection) {
  if (ASection.EncodageTransfert != u"base64")
    throw ECourrierHtml(
        Format(CourrierHtml_RS_EncodageNonGere_S, NeutraliserTexteEnteteCourrier(ASection.EncodageTransfert)));
  VerifierTexteEnteteCourrier(ASection.TypeContenu);
  if (ASection.TypeContenu.find(u'/') == String::npos)
    throw ECourrierHtml(Format(CourrierHtml_RS_EnteteIncorrect_S, ASection.TypeContenu));
  for (const String& entete : ASection.Entetes) {
    VerifierTexteEnteteCourrier(entete);
    const size_t deuxPoints = entete.find(u':');
    if (deuxPoints == String::npos || deuxPoints == 0 ||
        entete.substr(0, deuxPoints).find_first_of(u" \t") != String::npos)
      throw ECourrierHtml(Format(CourrierHtml_RS_EnteteIncorrect_S, entete));
  }
  FSections.push_back(std::move(ASection));
}

void TCourrierHtml::Finaliser(StringView ADateRfc822) {
  if (FDestinataires[gdDirect].empty() && FDestinataires[gdCopie].empty() && FDestinataires[gdCopieCachee].empty())
    throw ECourrierHtml(ChargerChaineRessource(CourrierHtml_RS_CourrierSansDestinataire));
  VerifierTexteEnteteCourrier(ADateRfc822);
  FDate = String(ADateRfc822);
  std::string entetes = "Date: " + AsciiCourrier(FDate) + "\r\n";
  if (!FDestinataires[gdDirect].empty()) entetes += "To: " + ListeAdressesCourrier(FDestinataires[gdDirect]) + "\r\n";
  if (!FDestinataires[gdCopie].empty()) entetes += "Cc: " + ListeAdressesCourrier(FDestinataires[gdCopie]) + "\r\n";
  entetes += "Subject: " + TexteEnteteCourrier(FObjet) + "\r\n";
  entetes += "MIME-Version: 1.0\r\n";
  entetes += "Content-Type: multipart/related; type=\"text/html\";\r\n boundary=\"";
  entetes += kFrontiereCourrier;
  entetes += "\"\r\n";
  FEntetes = std::move(entetes);
}

std::string TCourrierHtml::MessageMime() const {
  if (!EstFinalise()) throw ECourrierHtml(ChargerChaineRessource(CourrierHtml_RS_CourrierNonFinalise));
  const std::string frontiere = "--" + std::string(kFrontiereCourrier);
  std::string message = FEntetes;
  message += "\r\n";
  message += frontiere + "\r\n";
  message += "Content-Type: text/html; charset=utf-8\r\n";
  message += "Content-Transfer-Encoding: base64\r\n\r\n";
  const std::string html = StringVersUtf8(FContenuHtml);
  AjouterBase64Courrier(message, html.data(), html.size());
  for (const TypeSectionMimeEnLigne& section : FSections) {
    message += frontiere + "\r\n";
    message += "Content-Type: " + AsciiCourrier(section.TypeContenu) + "\r\n";
    message += "Content-Transfer-Encoding: base64\r\n";
    for (const String& entete : section.Entetes) message += AsciiCourrier(entete) + "\r\n";
    message += "\r\n";
    AjouterBase64Courrier(message, section.Contenu.data(), section.Contenu.size());
  }
  message += frontiere + "--\r\n";
  return message;
}

}  // namespace ql
