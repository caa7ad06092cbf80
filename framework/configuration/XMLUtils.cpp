/*
 * Loads, formats, saves, queries and edits XML documents, converting between the UTF-16 strings of
 * callers and the UTF-8 of the platform's DOM. Loading keeps all white space, then drops the
 * blanks that merely separate elements; formatting works on text, in two passes over the same tag
 * scanner, and puts such blanks back. The value readers go through ValeurTexte and fall back on a
 * default, and the writers go through AffecterTexte or AjouterNoeudTexte. Nodes are taken by const
 * reference and copied to a local handle before a change, which still acts on the caller's node.
 */
#include "framework/configuration/XMLUtils.h"

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/texte/MappageTexte.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

using platform::TTypeNoeudXml;

constexpr StringView kDeclarationXmlUtf8 = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr StringView kFinLigneXml = u"\r\n";

bool EstBlancXml(char16_t C) { return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n'; }

// A template so that it serves both the UTF-16 text being formatted and the UTF-8 values of DOM
// nodes. An empty text counts as blank.
template <class C>
bool EstTexteBlancXml(std::basic_string_view<C> ATexte) {
  for (const C c : ATexte)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// ---- Formatting ----

enum class TGenreBaliseXml : uint8_t { Aucune, Ouvrante, Fermante, Feuille };

// The text run from a position up to the next tag, and that tag. A CDATA
// section belongs to the run (it is text); Aucune: no tag left, the run
// goes to the end.
struct TBaliseXml {
  size_t DebutTexte = 0;
  // Also where the tag starts, so the tag itself is the range from FinTexte to Fin.
  size_t FinTexte = 0;
  size_t Fin = 0;  // just after the tag
  TGenreBaliseXml Genre = TGenreBaliseXml::Aucune;
};

[[noreturn]] void LeverFormatageXml(const TResourceString& AMessage) {
  throw EExceptionXMLUtils(ChargerChaineRessource(AMessage));
}

// The position just after the ">" that ends the tag opened at ADebut, quoted
// attribute values skipped; npos when there is none.
size_t FinBaliseXml(StringView ATexte, size_t ADebut) {
  // The quote that opened the current value, 0 outside one. Only the same quote closes it, so the
  // first ">" of <a b="x>y"> is passed over and so is an apostrophe between double quotes.
  char16_t guillemet = 0;
  for (size_t i = ADebut + 1; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    if (guillemet != 0) {
      if (c == guillemet) guillemet = 0;
    } else if (c == u'"' || c == u'\'') {
      guillemet = c;
    } else if (c == u'>') {
      return i + 1;
    }
  }
  return StringView::npos;
}

// Pure scanner: it keeps no state, and the caller goes on by passing Fin as the next APosition.
// ContenusBruts and FormaterXML both rely on it, so they see the same tags in the same order.
TBaliseXml BaliseXmlSuivante(StringView ATexte, size_t APosition) {
  TBaliseXml balise;
  balise.DebutTexte = APosition;
  size_t debut = ATexte.find(u'<', APosition);
  // A "<" inside a section is not a tag, so the search resumes after each "]]>". In
  // a<![CDATA[<b>]]>c<d> the run is everything before <d>.
  while (debut != StringView::npos && ATexte.substr(debut).starts_with(u"<![")) {
    const size_t finSection = ATexte.find(u"]]>", debut + 3);
    if (finSection == StringView::npos) LeverFormatageXml(XMLUtils_RS_BaliseNonFermee);
    debut = ATexte.find(u'<', finSection + 3);
  }
  if (debut == StringView::npos) {
    balise.FinTexte = balise.Fin = ATexte.size();
    return balise;
  }
  balise.FinTexte = debut;
  const StringView reste = ATexte.substr(debut);
  if (reste.starts_with(u"<!-")) {
    // The search starts after the opening characters, so the dashes of <!-- cannot also count as
    // those of the closing mark.
    const size_t fin = ATexte.find(u"-->", debut + (reste.starts_with(u"<!--") ? 4 : 3));
    if (fin == StringView::npos) LeverFormatageXml(XMLUtils_RS_CommentaireNonFerme);
    balise.Fin = fin + 3;
    balise.Genre = TGenreBaliseXml::Feuille;
  } else if (reste.starts_with(u"<?")) {
    const size_t fin = ATexte.find(u"?>", debut + 2);
    if (fin == StringView::npos) LeverFormatageXml(XMLUtils_RS_BaliseNonFermee);
    balise.Fin = fin + 2;
    balise.Genre = TGenreBaliseXml::Feuille;
  } else {
    balise.Fin = FinBaliseXml(ATexte, debut);
    if (balise.Fin == StringView::npos) LeverFormatageXml(XMLUtils_RS_BaliseNonFermee);
    // The closing test comes first. Then a "/" just before the final ">" or a leading "<!" makes a
    // leaf, which changes no depth; what remains opens an element.
    if (reste.size() > 1 && reste[1] == u'/')
      balise.Genre = TGenreBaliseXml::Fermante;
    else if (ATexte[balise.Fin - 2] == u'/' || reste.starts_with(u"<!"))
      balise.Genre = TGenreBaliseXml::Feuille;
    else
      balise.Genre = TGenreBaliseXml::Ouvrante;
  }
  return balise;
}

// Whether an opening tag carries xml:space="preserve" (either quote, blanks
// around the "=").
bool PreserveEspacesXml(StringView ABalise) {
  for (size_t position = ABalise.find(u"xml:space"); position != StringView::npos;
       position = ABalise.find(u"xml:space", position + 1)) {
    // 9 is the length of xml:space. An occurrence not followed by "=" and a quote is passed over
    // and the search goes on.
    size_t i = position + 9;
    while (i < ABalise.size() && EstBlancXml(ABalise[i])) ++i;
    if (i >= ABalise.size() || ABalise[i] != u'=') continue;
    ++i;
    while (i < ABalise.size() && EstBlancXml(ABalise[i])) ++i;
    if (i >= ABalise.size() || (ABalise[i] != u'"' && ABalise[i] != u'\'')) continue;
    // With i on the opening quote, the 8 letters of the value end at i + 8, so i + 9 must hold the
    // same quote; this refuses longer values such as "preserved".
    if (ABalise.substr(i + 1).starts_with(u"preserve") && ABalise.substr(i + 9).starts_with(ABalise[i])) return true;
  }
  return false;
}

// First pass: checks the tags and tells, for each opening tag in order,
// whether its element's content must stay as it is (it holds text of its
// own, or preserves its white space). AHorsRacine: the same for what lies
// outside every element.
std::vector<bool> ContenusBruts(StringView ATexte, bool& AHorsRacine) {
  // One entry per opening tag, in text order; leaves get none. FormaterXML counts opening tags the
  // same way to find its entry, so both must keep this order.
  std::vector<bool> bruts;
  std::vector<size_t> ouverts;  // positions in bruts of the open elements
  AHorsRacine = false;
  size_t position = 0;
  for (;;) {
    const TBaliseXml balise = BaliseXmlSuivante(ATexte, position);
    // The run before a tag belongs to the innermost element open at that point, even after a child
    // has closed: in <p>a<b/>c</p> both texts mark p.
    if (!EstTexteBlancXml(ATexte.substr(balise.DebutTexte, balise.FinTexte - balise.DebutTexte))) {
      if (ouverts.empty())
        AHorsRacine = true;
      else
        bruts[ouverts.back()] = true;
    }
    if (balise.Genre == TGenreBaliseXml::Aucune) return bruts;
    if (balise.Genre == TGenreBaliseXml::Ouvrante) {
      ouverts.push_back(bruts.size());
      bruts.push_back(PreserveEspacesXml(ATexte.substr(balise.FinTexte, balise.Fin - balise.FinTexte)));
    } else if (balise.Genre == TGenreBaliseXml::Fermante) {
      // Raising here also protects FormaterXML, whose own pop_back on closing tags has no test for
      // an empty stack.
      if (ouverts.empty()) LeverFormatageXml(XMLUtils_RS_TropDeBalisesFermantes);
      ouverts.pop_back();
    }
    position = balise.Fin;
  }
}

void AjouterRetourIndente(String& AResultat, size_t AProfondeur) {
  AResultat += kFinLigneXml;
  // The depth is capped for the tabs only, so very deep elements line up at the same column.
  AResultat.append(std::min(AProfondeur, static_cast<size_t>(kProfondeurMaxIndentationXml)), u'\t');
}

// ---- Loading ----

// Drops the text nodes made of white space only from the elements whose
// content is elements (and comments, processing instructions), outside any
// xml:space "preserve": the white space a formatted file puts between
// tags. An element holding only text or only blanks keeps it, and so does
// one holding text beside its elements. Walks without recursion.
void RetirerBlancsEntreElements(const TNoeudDOM& ARacine) {
  // The elements still to visit, used as a stack. The order of visits does not matter, since each
  // entry carries the preserve state inherited from its parent.
  std::vector<std::pair<TNoeudDOM, bool>> aVoir;  // element, inside xml:space "preserve"
  aVoir.emplace_back(ARacine, false);
  while (!aVoir.empty()) {
    const auto [element, preserveParent] = aVoir.back();
    aVoir.pop_back();
    const std::string espace = element.Attribut("xml:space");
    // The nearest xml:space wins: "default" cancels an inherited "preserve", and an absent or
    // other value inherits.
    const bool preserve = espace == "preserve" || (preserveParent && espace != "default");
    bool texte = false;
    bool balises = false;
    for (TNoeudDOM enfant = element.PremierEnfant(); !enfant.EstNul(); enfant = enfant.Suivant()) {
      switch (enfant.Type()) {
        case TTypeNoeudXml::Texte:
          if (!EstTexteBlancXml(std::string_view(enfant.Valeur()))) texte = true;
          break;
        // A section counts as text whatever it holds, even only blanks, so the white space around
        // it stays.
        case TTypeNoeudXml::SectionCData: texte = true; break;
        // The element is queued for its own visit and also counts as markup, hence the fall into
        // the default case that comments and processing instructions use.
        case TTypeNoeudXml::Element: aVoir.emplace_back(enfant, preserve); [[fallthrough]];
        default: balises = true; break;
      }
    }
    // All children had to be seen before this decision, because text after the last element
    // protects the blanks before the first one. Without markup the blanks are the element's value,
    // as in <a> </a>.
    if (preserve || texte || !balises) continue;
    for (TNoeudDOM enfant = element.PremierEnfant(); !enfant.EstNul();) {
      // Read before the removal, since a removed node no longer leads to its neighbour.
      const TNoeudDOM suivant = enfant.Suivant();
      if (enfant.Type() == TTypeNoeudXml::Texte) TNoeudDOM(element).SupprimerEnfant(enfant);
      enfant = suivant;
    }
  }
}

// A new document holding AXml (UTF-8), white space between elements
// dropped; null when it does not parse.
TDocumentDOM AnalyserDocumentXml(std::string_view AXml) {
  TDocumentDOM document = TXMLUtils::NouveauDocument();
  // Must come before the parse: RetirerBlancsEntreElements decides which blanks go, and needs them
  // all present to do so.
  document->SetPreserverEspaces(true);
  if (!document->ChargerTexte(AXml)) return nullptr;
  RetirerBlancsEntreElements(document->ElementRacine());
  return document;
}

// ---- Numbers and dates ----

// A decimal integer of type T: an optional sign ("-" only when T is
// signed), then digits only, within T's range.
template <class T>
bool LireDecimalXml(StringView ATexte, T& AValeur) {
  bool negatif = false;
  if (!ATexte.empty() && (ATexte[0] == u'+' || (std::is_signed_v<T> && ATexte[0] == u'-'))) {
    negatif = ATexte[0] == u'-';
    ATexte.remove_prefix(1);
  }
  if (ATexte.empty()) return false;
  using TNonSigne = std::make_unsigned_t<T>;
  // A negative number may go one further than the maximum: for int32_t the limit is 2147483648
  // with a minus sign and 2147483647 without.
  const TNonSigne limite = negatif ? static_cast<TNonSigne>(std::numeric_limits<T>::max()) + 1
                                   : static_cast<TNonSigne>(std::numeric_limits<T>::max());
  TNonSigne valeur = 0;
  for (const char16_t c : ATexte) {
    if (c < u'0' || c > u'9') return false;
    const auto chiffre = static_cast<TNonSigne>(c - u'0');
    // Tests before multiplying, so the value cannot wrap. With limit 2147483647 and 214748364 read
    // so far, a digit 7 gives (2147483647 - 7) / 10 = 214748364 and passes, while 8 gives
    // 214748363 and is refused.
    if (valeur > (limite - chiffre) / 10) return false;
    valeur = static_cast<TNonSigne>(valeur * 10 + chiffre);
  }
  // Negated while still unsigned: the lowest value has no positive counterpart in T, so converting
  // first and negating after would overflow.
  AValeur = negatif ? static_cast<T>(0 - valeur) : static_cast<T>(valeur);
  return true;
}

// T, and with it the accepted range and the minus sign, comes from the type of ADefaut. Empty,
// malformed or out-of-range text gives ADefaut, never a clipped value.
template <class T>
T ValeurDecimaleXml(StringView ATexte, T ADefaut) {
  T valeur = ADefaut;
  return LireDecimalXml(ATexte, valeur) ? valeur : ADefaut;
}

// Lenient reading: 1, or "true" in any case, is true and everything else is false.
// ValeurXsdBoolean is the strict one.
bool BooleenXml(StringView ATexte) {
  return ATexte == u"1" || platform::MajusculesInvariantes(ATexte) == u"TRUE";
}

// ALongueur decimal digits at APosition, or -1.
int32_t ChiffresXml(StringView ATexte, size_t APosition, size_t ALongueur) {
  // Text that is too short gives -1 as a stray character does, so callers need test only for a
  // negative result.
  if (APosition + ALongueur > ATexte.size()) return -1;
  int32_t valeur = 0;
  for (size_t i = APosition; i < APosition + ALongueur; ++i) {
    if (ATexte[i] < u'0' || ATexte[i] > u'9') return -1;
    valeur = valeur * 10 + (ATexte[i] - u'0');
  }
  return valeur;
}

constexpr int64_t kMsParMinuteXml = 60000;

// An XML Schema dateTime as a UTC timestamp (ALocale: the text had no zone
// and the timestamp is its wall time read as UTC). False for another text.
bool LireDateTimeXml(StringView ATexte, int64_t& AHorodatage, bool& ALocale) {
  // 19 is the length of 2024-01-05T10:20:30, the shortest form accepted. The length test must stay
  // first, as it makes the fixed positions readable.
  if (ATexte.size() < 19 || ATexte[4] != u'-' || ATexte[7] != u'-' || ATexte[10] != u'T' || ATexte[13] != u':' ||
      ATexte[16] != u':')
    return false;
  const int32_t champs[] = {ChiffresXml(ATexte, 0, 4),  ChiffresXml(ATexte, 5, 2),  ChiffresXml(ATexte, 8, 2),
                            ChiffresXml(ATexte, 11, 2), ChiffresXml(ATexte, 14, 2), ChiffresXml(ATexte, 17, 2)};
  for (const int32_t champ : champs)
    if (champ < 0) return false;
  size_t position = 19;
  int32_t millisecondes = 0;
  if (position < ATexte.size() && ATexte[position] == u'.') {
    ++position;
    const size_t debut = position;
    while (position < ATexte.size() && ATexte[position] >= u'0' && ATexte[position] <= u'9') {
      // Digits past the third are read but dropped, so .1239 gives 123; the loop below pads short
      // fractions, so .5 gives 500.
      if (position - debut < 3) millisecondes = millisecondes * 10 + (ATexte[position] - u'0');
      ++position;
    }
    if (position == debut) return false;
    for (size_t n = position - debut; n < 3; ++n) millisecondes *= 10;
  }
  TypeSystemTime st;
  st.wYear = static_cast<uint16_t>(champs[0]);
  st.wMonth = static_cast<uint16_t>(champs[1]);
  st.wDay = static_cast<uint16_t>(champs[2]);
  st.wHour = static_cast<uint16_t>(champs[3]);
  st.wMinute = static_cast<uint16_t>(champs[4]);
  st.wSecond = static_cast<uint16_t>(champs[5]);
  st.wMilliseconds = static_cast<uint16_t>(millisecondes);
  TFileTime fileTime = 0;
  // No range test on month, day or hour is made above; fields that the conversion refuses make the
  // whole text refused.
  if (!SystemTimeEnFileTime(st, fileTime)) return false;
  AHorodatage = FileTimeEnHorodatageUtcMs(fileTime);
  const StringView zone = ATexte.substr(position);
  // Set before the zone is checked, so it means something only when the function returns true.
  ALocale = zone.empty();
  if (zone.empty() || zone == u"Z") return true;
  if (zone.size() != 6 || (zone[0] != u'+' && zone[0] != u'-') || zone[3] != u':') return false;
  const int32_t heures = ChiffresXml(zone, 1, 2);
  const int32_t minutes = ChiffresXml(zone, 4, 2);
  if (heures < 0 || heures > 14 || minutes < 0 || minutes > 59) return false;
  const int64_t decalage = (heures * 60 + minutes) * kMsParMinuteXml;
  // The text holds local time, so the offset is taken away to reach UTC: 12:00:00+02:00 becomes
  // 10:00, and 12:00:00-02:00 becomes 14:00.
  AHorodatage += zone[0] == u'+' ? -decalage : decalage;
  return true;
}

// With AHeureLocale the value is taken as local time and its zone offset is written. Otherwise its
// fields go out unchanged with "Z", so the caller must pass a UTC value.
String DateTimeEnTexteXml(TDateTime AValeur, bool AHeureLocale) {
  // The wall time as it stands: its fields, read as UTC.
  const int64_t murale = DateTimeEnHorodatageUtcMs(AValeur, true);
  const TypeSystemTime st = HorodatageUtcMsEnSystemTime(murale);
  String texte = Format(u"%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                        st.wSecond, st.wMilliseconds);
  // The offset is the gap between the wall time and true UTC at that date: 14:00 on the wall for
  // 12:00 UTC gives 120 minutes, written +02:00. A zero offset is written "Z".
  const int64_t minutes = AHeureLocale ? (murale - DateTimeEnHorodatageUtcMs(AValeur, false)) / kMsParMinuteXml : 0;
  if (minutes == 0) return texte + u"Z";
  // The sign is written apart, because division and remainder of a negative number would each
  // carry their own: -210 becomes 210, then -03:30.
  const int64_t absolu = minutes < 0 ? -minutes : minutes;
  return texte + Format(u"%s%.2d:%.2d", String(minutes > 0 ? u"+" : u"-"), absolu / 60, absolu % 60);
}

}  // namespace

// ---- Documents ----

TDocumentDOM TXMLUtils::NouveauDocument() { return std::make_shared<platform::TDocumentXml>(); }

TDocumentDOM TXMLUtils::NouveauDocumentAvecRacine(StringView ARacine) {
  TDocumentDOM document = NouveauDocument();
  document->SetElementRacine(document->CreerElement(StringVersUtf8(ARacine)));
  return document;
}

TDocumentDOM TXMLUtils::ChargerDocument(StringView AFichier) {
  TDocumentDOM document = NouveauDocument();
  // Set before loading so that the blanks reach RetirerBlancsEntreElements, which keeps those that
  // are an element's value.
  document->SetPreserverEspaces(true);
  if (!document->ChargerFichier(StringVersUtf8(AFichier)))
    throw EExceptionXMLUtils(
        Format(XMLUtils_RS_ErreurChargement, TPath::NomDe(AFichier)));
  RetirerBlancsEntreElements(document->ElementRacine());
  return document;
}

// The DOM gives unformatted text and FormaterXML alone lays it out. The declaration is settled
// last, on the final text, and always names UTF-8 as the encoding when it has one to set.
String TXMLUtils::DocumentEnChaine(const TDocumentDOM& ADocument, bool AFormater) {
  String texte = Utf8VersString(ADocument->EnTexte(false));
  if (AFormater) texte = FormaterXML(texte);
  AssurerDeclarationUTF8(texte);
  return texte;
}

std::string TXMLUtils::SauverDocument(const TDocumentDOM& ADocument, StringView AChemin, bool ACreerDossier) {
  static constexpr char kMarqueOrdreOctets[] = "\xEF\xBB\xBF";
  // The file starts with the UTF-8 byte order mark, and so does the returned text, which is
  // exactly what was written. The text is complete before the disk is touched, so a formatting
  // error leaves the existing file alone.
  std::string texte = kMarqueOrdreOctets + StringVersUtf8(DocumentEnChaine(ADocument, true));
  try {
    const String dossier = TPath::DossierDe(AChemin);
    if (ACreerDossier && !dossier.empty()) platform::CreerDossierEtParents(StringVersUtf8(dossier));
    platform::RemplacerFichier(StringVersUtf8(AChemin), texte.data(), static_cast<int64_t>(texte.size()));
  } catch (const platform::ErreurPlateforme& e) {
    throw EFCreateError(
        Format(Flux_RS_CreationFichierImpossible, String(AChemin), MessageSystemeErreur(e.Code())));
  }
  return texte;
}

// No byte order mark here, unlike the file overload: the stream receives only the text.
void TXMLUtils::SauverDocument(const TDocumentDOM& ADocument, TStream& AFlux, bool AFormater) {
  const std::string texte = StringVersUtf8(DocumentEnChaine(ADocument, AFormater));
  AFlux.WriteBuffer(texte.data(), static_cast<int64_t>(texte.size()));
}

// Second pass, driven by the marks of ContenusBruts. For <a><b>x</b><c/></a> they are false for a
// and true for b, so b and c each go on a new line with one tab, x stays against its tags, and
// </a> returns to column zero.
String TXMLUtils::FormaterXML(StringView AContenu) {
  bool horsRacineBrut = false;
  const std::vector<bool> bruts = ContenusBruts(AContenu, horsRacineBrut);
  String resultat;
  resultat.reserve(AContenu.size() + AContenu.size() / 4);
  // Whether each open element's content stays as it is (its own or an
  // ancestor's); their count is the depth.
  std::vector<bool> ouverts;
  size_t numeroOuvrante = 0;
  bool ouverture = false;  // the last tag opened an element
  size_t position = 0;
  for (;;) {
    const TBaliseXml balise = BaliseXmlSuivante(AContenu, position);
    const StringView texte = AContenu.substr(balise.DebutTexte, balise.FinTexte - balise.DebutTexte);
    // Taken before the switch changes the stack, so it describes the content the run lies in; for
    // a closing tag that is the element being closed.
    const bool brut = ouverts.empty() ? horsRacineBrut : ouverts.back();
    const StringView tag = AContenu.substr(balise.FinTexte, balise.Fin - balise.FinTexte);
    switch (balise.Genre) {
      case TGenreBaliseXml::Aucune:
        if (brut) resultat += texte;
        return resultat;
      case TGenreBaliseXml::Fermante:
        // Popped before the indentation is written, so the closing tag lines up with its opening
        // tag.
        ouverts.pop_back();
        // Right after the opening tag the run is the element's whole content: an empty element
        // stays on one line and a value of blanks is kept.
        if (ouverture || brut)
          resultat += texte;
        else
          AjouterRetourIndente(resultat, ouverts.size());
        ouverture = false;
        break;
      case TGenreBaliseXml::Ouvrante:
      case TGenreBaliseXml::Feuille:
        if (brut)
          resultat += texte;
        else if (!resultat.empty())
          AjouterRetourIndente(resultat, ouverts.size());
        ouverture = balise.Genre == TGenreBaliseXml::Ouvrante;
        if (ouverture) {
          // The count moves only on opening tags, in step with ContenusBruts. An element also
          // inherits its parent's mark, because a line break added deeper would alter kept
          // content.
          const bool propre = bruts[numeroOuvrante++];
          ouverts.push_back(brut || propre);
        }
        break;
    }
    resultat += tag;
    position = balise.Fin;
  }
}

void TXMLUtils::AjouterXML(const TNoeudDOM& ANoeudPere, StringView AContenu, bool AAjouterNoeudRoot) {
  // The children of the root are what gets appended, never the root itself. Wrapping thus allows
  // several nodes or bare text side by side; without it AContenu needs a root of its own, which is
  // dropped.
  const String texte = AAjouterNoeudRoot ? u"<root>" + String(AContenu) + u"</root>" : String(AContenu);
  const TDocumentDOM fragment = AnalyserDocumentXml(StringVersUtf8(texte));
  if (!fragment) throw EExceptionXMLUtils(Format(XMLUtils_RS_XmlNonValide_S, texte));
  TNoeudDOM pere = ANoeudPere;
  platform::TDocumentXml& document = pere.Document();
  // Every copy is made before the first is appended: a copy that fails
  // leaves ANoeudPere unchanged.
  std::vector<TNoeudDOM> copies;
  for (TNoeudDOM enfant = fragment->ElementRacine().PremierEnfant(); !enfant.EstNul(); enfant = enfant.Suivant())
    copies.push_back(document.Importer(enfant, true));
  for (const TNoeudDOM& copie : copies) pere.AjouterEnfant(copie);
}

// Changes the text in place: adds a whole declaration, corrects its encoding or inserts one. A
// text opening with "<?" but lacking "?>" is left as it is.
void TXMLUtils::AssurerDeclarationUTF8(String& ATexte) {
  if (!ATexte.starts_with(u"<?")) {
    ATexte.insert(0, String(kDeclarationXmlUtf8) + String(kFinLigneXml));
    return;
  }
  const size_t finDeclaration = ATexte.find(u"?>", 2);
  if (finDeclaration == String::npos) return;
  const StringView declaration = StringView(ATexte).substr(0, finDeclaration);
  // The value of a pseudo-attribute: where its quote opens, or npos.
  const auto ouvertureValeur = [&](StringView ANom) {
    for (size_t position = declaration.find(ANom); position != StringView::npos;
         position = declaration.find(ANom, position + 1)) {
      size_t i = position + ANom.size();
      while (i < declaration.size() && EstBlancXml(declaration[i])) ++i;
      if (i >= declaration.size() || declaration[i] != u'=') continue;
      ++i;
      while (i < declaration.size() && EstBlancXml(declaration[i])) ++i;
      if (i < declaration.size() && (declaration[i] == u'"' || declaration[i] == u'\'')) return i;
    }
    return StringView::npos;
  };
  const String encodage = u" encoding=\"UTF-8\"";
  const size_t encoding = ouvertureValeur(u"encoding");
  if (encoding != StringView::npos) {
    const size_t fin = ATexte.find(ATexte[encoding], encoding + 1);
    if (fin == String::npos) return;
    const String valeur = ATexte.substr(encoding + 1, fin - encoding - 1);
    // Case is ignored, so an existing "utf-8" is not rewritten.
    if (platform::MajusculesInvariantes(valeur) != u"UTF-8") ATexte.replace(encoding + 1, fin - encoding - 1, u"UTF-8");
    return;
  }
  const size_t version = ouvertureValeur(u"version");
  const size_t finVersion = version == StringView::npos ? String::npos : ATexte.find(ATexte[version], version + 1);
  // Inserted right after the version value, since XML wants version, encoding, standalone in that
  // order. <?xml version="1.0" standalone="yes"?> gets the encoding between the two; with no
  // version found it goes just before "?>".
  ATexte.insert(finVersion != String::npos && finVersion < finDeclaration ? finVersion + 1 : finDeclaration, encodage);
}

// ---- Selection ----

TNoeudDOM TXMLUtils::SelectionnerNoeud(const TNoeudDOM& ANoeud, StringView AXPath,
                                       const platform::TVariablesXPath& AVariables) {
  if (ANoeud.EstNul()) return {};
  return ANoeud.SelectionnerNoeud(StringVersUtf8(AXPath), AVariables);
}

std::vector<TNoeudDOM> TXMLUtils::SelectionnerNoeuds(const TNoeudDOM& ANoeud, StringView AXPath,
                                                     const platform::TVariablesXPath& AVariables) {
  if (ANoeud.EstNul()) return {};
  return ANoeud.SelectionnerNoeuds(StringVersUtf8(AXPath), AVariables);
}

bool TXMLUtils::ExisteNoeud(const TNoeudDOM& ANoeud, StringView AXPath, const platform::TVariablesXPath& AVariables) {
  return !SelectionnerNoeud(ANoeud, AXPath, AVariables).EstNul();
}

// ---- Reading values ----

String TXMLUtils::ValeurTexte(const TNoeudDOM& ANoeud, StringView AXPath, StringView ADefaut) {
  // An empty path means the node itself, which the ValeurTexteInt family uses. Attributes and text
  // nodes give their value; an element gives its first direct text child, so text in a section or
  // a nested element is not seen and ADefaut comes back.
  const TNoeudDOM noeud = AXPath.empty() ? ANoeud : SelectionnerNoeud(ANoeud, AXPath);
  if (noeud.EstNul()) return String(ADefaut);
  if (noeud.Type() != TTypeNoeudXml::Element) return Utf8VersString(noeud.Valeur());
  for (TNoeudDOM enfant = noeud.PremierEnfant(); !enfant.EstNul(); enfant = enfant.Suivant()) {
    if (enfant.Type() == TTypeNoeudXml::Texte) return Utf8VersString(enfant.Valeur());
  }
  return String(ADefaut);
}

String TXMLUtils::ValeurXPath(const TNoeudDOM& ANoeud, StringView AXPath) {
  const TNoeudDOM noeud = AXPath.empty() ? ANoeud : SelectionnerNoeud(ANoeud, AXPath);
  return noeud.EstNul() ? String() : Utf8VersString(noeud.Valeur());
}

bool TXMLUtils::ValeurBool(const TNoeudDOM& ANoeud, StringView AXPath, bool ADefaut) {
  const String texte = ValeurTexte(ANoeud, AXPath, {});
  // Only absent or empty text gives ADefaut; any other unrecognised word reads as false.
  return texte.empty() ? ADefaut : BooleenXml(texte);
}

int32_t TXMLUtils::ValeurInt(const TNoeudDOM& ANoeud, StringView AXPath, int32_t ADefaut) {
  int32_t valeur = ADefaut;
  // What counts as a number is decided by TryChaineEnEntier here, not by LireDecimalXml as in the
  // unsigned and 64-bit readers.
  return TryChaineEnEntier(ValeurTexte(ANoeud, AXPath, {}), valeur) ? valeur : ADefaut;
}

int32_t TXMLUtils::ValeurTexteInt(const TNoeudDOM& ANoeud, int32_t ADefaut) { return ValeurInt(ANoeud, {}, ADefaut); }

uint32_t TXMLUtils::ValeurCardinal(const TNoeudDOM& ANoeud, StringView AXPath, uint32_t ADefaut) {
  return ValeurDecimaleXml(ValeurTexte(ANoeud, AXPath, {}), ADefaut);
}

uint32_t TXMLUtils::ValeurTexteCardinal(const TNoeudDOM& ANoeud, uint32_t ADefaut) {
  return ValeurCardinal(ANoeud, {}, ADefaut);
}

int64_t TXMLUtils::ValeurInt64(const TNoeudDOM& ANoeud, StringView AXPath, int64_t ADefaut) {
  return ValeurDecimaleXml(ValeurTexte(ANoeud, AXPath, {}), ADefaut);
}

uint64_t TXMLUtils::ValeurUInt64(const TNoeudDOM& ANoeud, StringView AXPath, uint64_t ADefaut) {
  return ValeurDecimaleXml(ValeurTexte(ANoeud, AXPath, {}), ADefaut);
}

uint64_t TXMLUtils::ValeurTexteUInt64(const TNoeudDOM& ANoeud, uint64_t ADefaut) {
  return ValeurUInt64(ANoeud, {}, ADefaut);
}

TDateTime TXMLUtils::ValeurDateTime(const TNoeudDOM& ANoeud, StringView AXPath, TDateTime ADefaut) {
  int64_t horodatage = 0;
  bool locale = false;
  if (!LireDateTimeXml(ValeurTexte(ANoeud, AXPath, {}), horodatage, locale)) return ADefaut;
  // A text with a zone is converted to local time; one without keeps its hours as written.
  return HorodatageUtcMsEnDateTime(horodatage, locale);
}

String TXMLUtils::ValeurAttribut(const TNoeudDOM& ANoeud, StringView ANom) {
  if (ANoeud.EstNul()) return {};
  // A missing attribute and an empty one are not told apart, so the typed readers below use their
  // default for both.
  return Utf8VersString(ANoeud.Attribut(StringVersUtf8(ANom)));
}

bool TXMLUtils::ValeurAttributBool(const TNoeudDOM& ANoeud, StringView ANom, bool ADefaut) {
  const String texte = ValeurAttribut(ANoeud, ANom);
  return texte.empty() ? ADefaut : BooleenXml(texte);
}

int32_t TXMLUtils::ValeurAttributInt(const TNoeudDOM& ANoeud, StringView ANom, int32_t ADefaut) {
  int32_t valeur = ADefaut;
  return TryChaineEnEntier(ValeurAttribut(ANoeud, ANom), valeur) ? valeur : ADefaut;
}

// ---- Writing values ----

void TXMLUtils::AffecterAttribut(const TNoeudDOM& AElement, StringView ANom, StringView AValeur) {
  TNoeudDOM element = AElement;
  // An empty value removes the attribute rather than storing it empty, which reads back the same
  // through ValeurAttribut.
  if (AValeur.empty())
    element.SupprimerAttribut(StringVersUtf8(ANom));
  else
    element.SetAttribut(StringVersUtf8(ANom), StringVersUtf8(AValeur));
}

void TXMLUtils::AffecterAttributNS(const TNoeudDOM& AElement, StringView ANamespace, StringView ANom,
                                   StringView AValeur) {
  TNoeudDOM element = AElement;
  const std::string nom = StringVersUtf8(ANom);
  const size_t deuxPoints = nom.find(':');
  // An attribute of that name already, or no prefix to declare: by name.
  if (AValeur.empty() || ANamespace.empty() || deuxPoints == std::string::npos || element.AAttribut(nom)) {
    AffecterAttribut(AElement, ANom, AValeur);
    return;
  }
  element.SetAttributNS(StringVersUtf8(ANamespace), nom, StringVersUtf8(AValeur));
}

// Acts on the first direct text child, the one ValeurTexte reads, and leaves child elements and
// later texts in place. The loop returns at once after a removal, so it never steps on from a
// removed node.
void TXMLUtils::AffecterTexte(const TNoeudDOM& ANoeud, StringView AValeur) {
  TNoeudDOM noeud = ANoeud;
  for (TNoeudDOM enfant = noeud.PremierEnfant(); !enfant.EstNul(); enfant = enfant.Suivant()) {
    if (enfant.Type() != TTypeNoeudXml::Texte) continue;
    if (AValeur.empty())
      noeud.SupprimerEnfant(enfant);
    else
      enfant.SetTexte(StringVersUtf8(AValeur));
    return;
  }
  if (!AValeur.empty()) noeud.AjouterEnfant(noeud.Document().CreerTexte(StringVersUtf8(AValeur)));
}

void TXMLUtils::AffecterBool(const TNoeudDOM& ANoeud, bool AValeur) {
  AffecterTexte(ANoeud, AValeur ? u"true" : u"false");
}

void TXMLUtils::AffecterDateTime(const TNoeudDOM& ANoeud, TDateTime AValeur, bool AHeureLocale) {
  AffecterTexte(ANoeud, DateTimeEnTexteXml(AValeur, AHeureLocale));
}

TNoeudDOM TXMLUtils::AjouterNoeudFils(const TNoeudDOM& AParent, const TNoeudDOM& AFils) {
  TNoeudDOM parent = AParent;
  // The returned node is the one to go on with, as AjouterNoeudTexte does when it fills the new
  // element.
  return parent.AjouterEnfant(AFils);
}

TNoeudDOM TXMLUtils::AjouterNoeudFils(const TNoeudDOM& AParent, StringView ANom) {
  return AjouterNoeudFils(AParent, AParent.Document().CreerElement(StringVersUtf8(ANom)));
}

TNoeudDOM TXMLUtils::AjouterNoeudFilsNS(const TNoeudDOM& AParent, StringView ANamespace, StringView ANom) {
  return AjouterNoeudFils(AParent,
                          AParent.Document().CreerElement(StringVersUtf8(ANom), StringVersUtf8(ANamespace)));
}

TNoeudDOM TXMLUtils::AjouterNoeudTexte(const TNoeudDOM& AParent, StringView ANom, StringView AValeur) {
  TNoeudDOM element = AjouterNoeudFils(AParent, ANom);
  // An empty value leaves the element without a text child, so ValeurTexte later gives the
  // reader's default.
  if (!AValeur.empty()) element.SetTexte(StringVersUtf8(AValeur));
  return element;
}

TNoeudDOM TXMLUtils::AjouterNoeudInt(const TNoeudDOM& AParent, StringView ANom, int32_t AValeur) {
  return AjouterNoeudTexte(AParent, ANom, Format(u"%d", AValeur));
}

TNoeudDOM TXMLUtils::AjouterNoeudCard(const TNoeudDOM& AParent, StringView ANom, uint32_t AValeur) {
  return AjouterNoeudTexte(AParent, ANom, Format(u"%u", AValeur));
}

TNoeudDOM TXMLUtils::AjouterNoeudInt64(const TNoeudDOM& AParent, StringView ANom, int64_t AValeur) {
  return AjouterNoeudTexte(AParent, ANom, Format(u"%d", AValeur));
}

TNoeudDOM TXMLUtils::AjouterNoeudBool(const TNoeudDOM& AParent, StringView ANom, bool AValeur) {
  return AjouterNoeudTexte(AParent, ANom, AValeur ? u"true" : u"false");
}

TNoeudDOM TXMLUtils::AjouterNoeudDatetime(const TNoeudDOM& AParent, StringView ANom, TDateTime ADate,
                                          bool AHeureLocale) {
  TNoeudDOM element = AjouterNoeudFils(AParent, ANom);
  // A zero date means none: the element is added empty, and ValeurDateTime reads it back as its
  // default.
  if (ADate != 0) AffecterDateTime(element, ADate, AHeureLocale);
  return element;
}

void TXMLUtils::SupprimerNoeud(const TNoeudDOM& ANoeud) {
  TNoeudDOM parent = ANoeud.Parent();
  // A node without a parent is left alone, there being nothing to detach it from.
  if (!parent.EstNul()) parent.SupprimerEnfant(ANoeud);
}

// Strict and case-sensitive: the four forms are accepted as written, while "TRUE", blanks around
// the word or an empty text raise.
bool ValeurXsdBoolean(StringView ATexte) {
  if (ATexte == u"true" || ATexte == u"1") return true;
  if (ATexte == u"false" || ATexte == u"0") return false;
  throw EConvertError(Format(XMLUtils_RS_ValeurXsdBooleanIncorrecte, String(ATexte)));
}

}  // namespace ql
