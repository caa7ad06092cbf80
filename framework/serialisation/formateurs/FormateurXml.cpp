#include "framework/serialisation/formateurs/FormateurXml.h"

#include "framework/base/Format.h"

namespace ql {

namespace {

// The byte-order mark, then the declaration, with no line break after it.
constexpr StringView kEnteteXml = u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// Keeps two values of one element apart in the text; the DOM makes them
// two text nodes, and an element's text does not show it.
constexpr StringView kSeparateurValeurs = u"<!---->";

[[noreturn]] void LeverTypeNoeudInattendu() {
  throw Exception(ChargerChaineRessource(FormateurXml_RS_TypeNoeudInattendu));
}

// The escaped text, or a refusal for a character XML 1.0 cannot hold. A
// carriage return is written as a reference: a raw one would be read back
// as a line feed.
String EchapperXml(StringView ATexte) {
  String resultat;
  resultat.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    bool permis = c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r';
    if (c >= 0xD800 && c <= 0xDBFF) {
      permis = i + 1 < ATexte.size() && ATexte[i + 1] >= 0xDC00 && ATexte[i + 1] <= 0xDFFF;
      if (permis) {
        resultat.push_back(c);
        resultat.push_back(ATexte[++i]);
        continue;
      }
    } else if ((c >= 0xDC00 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
      permis = false;
    }
    if (!permis)
      throw EConvertError(Format(FormateurXml_RS_CaractereNonXml_D, int32_t{c}));
    switch (c) {
      case u'&': resultat += u"&amp;"; break;
      case u'<': resultat += u"&lt;"; break;
      case u'>': resultat += u"&gt;"; break;
      case u'\r': resultat += u"&#13;"; break;
      default: resultat.push_back(c);
    }
  }
  return resultat;
}

bool EstTexteBlanc(const std::string& ATexte) { return ATexte.find_first_not_of(" \t\r\n") == std::string::npos; }

bool EstTexteOuElement(platform::TTypeNoeudXml AType) {
  return AType == platform::TTypeNoeudXml::Element || AType == platform::TTypeNoeudXml::Texte ||
         AType == platform::TTypeNoeudXml::SectionCData;
}

// Every element and text node of the document in document order: what the
// selection "//*|//text()" answers, in one walk (the XPath union compares
// its two sets node by node, which grows with the square of the document).
std::vector<platform::TNoeudXml> ElementsEtTextes(const platform::TDocumentXml& ADocument) {
  std::vector<platform::TNoeudXml> noeuds;
  const platform::TNoeudXml racine = ADocument.ElementRacine();
  platform::TNoeudXml noeud = racine;
  while (!noeud.EstNul()) {
    const platform::TTypeNoeudXml type = noeud.Type();
    if (EstTexteOuElement(type)) noeuds.push_back(noeud);
    if (type == platform::TTypeNoeudXml::Element && noeud.AEnfants()) {
      noeud = noeud.PremierEnfant();
      continue;
    }
    while (noeud != racine && noeud.Suivant().EstNul()) noeud = noeud.Parent();
    if (noeud == racine) break;
    noeud = noeud.Suivant();
  }
  return noeuds;
}

}  // namespace

TFormateurXml::TFormateurXml(TStream* AFlux, bool ALibererFlux)
    : TCustomFormateurTexte(TEncoding::UTF8(), AFlux, ALibererFlux, kEnteteXml) {}

// ---- Writing ----

void TFormateurXml::EcrireBalise(StringView ABalise) {
  TCustomFormateurTexte::EcrireTexte(ABalise);
  FApresValeur = false;
}

void TFormateurXml::EcrireTexte(StringView AJeton) {
  if (AJeton.empty()) return;
  if (FApresValeur) TCustomFormateurTexte::EcrireTexte(kSeparateurValeurs);
  TCustomFormateurTexte::EcrireTexte(AJeton);
  FApresValeur = true;
}

void TFormateurXml::EcrireChaine(StringView AValeur, TOptionsFormateur, const TTypeInfo*) {
  EcrireTexte(EchapperXml(AValeur));
}

void TFormateurXml::EcrireScalaire(TGenreScalaire AGenre, const void* AValeur, TOptionsFormateur AOptions,
                                   const TTypeInfo* AInfo) {
  if (AGenre == TGenreScalaire::gsChar)
    EcrireTexte(EchapperXml(StringView(static_cast<const char16_t*>(AValeur), 1)));
  else
    TCustomFormateurTexte::EcrireScalaire(AGenre, AValeur, AOptions, AInfo);
}

void TFormateurXml::EcrireDebutSection(StringView ANom) {
  if (!platform::EstNomXmlValide(StringVersUtf8(ANom)))
    throw Exception(Format(FormateurXml_RS_NomBaliseIncorrect_S, ANom));
  EcrireBalise(u"<" + String(ANom) + u">");
  FBalisesOuvertes.emplace_back(ANom);
}

void TFormateurXml::EcrireFinSection() {
  if (FBalisesOuvertes.empty()) throw Exception(ChargerChaineRessource(FormateurXml_RS_BalisesDiscordantes));
  const String nom = std::move(FBalisesOuvertes.back());
  FBalisesOuvertes.pop_back();
  EcrireBalise(u"</" + nom + u">");
}

// ---- Reading ----

void TFormateurXml::ChargerSiDebut() {
  TStream* flux = GetFlux();
  if (flux->GetPosition() != 0) return;
  const int64_t taille = flux->GetSize();
  std::vector<uint8_t> octets(static_cast<size_t>(taille > 0 ? taille : 0));
  if (!octets.empty()) flux->ReadBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  FNoeuds.clear();
  FElementsLus.clear();
  FCurseur = 0;
  FDocument = std::make_unique<platform::TDocumentXml>();
  // Every character counts: a value of blanks is a value.
  FDocument->SetPreserverEspaces(true);
  if (!FDocument->ChargerOctets(octets.data(), octets.size()))
    throw Exception(ChargerChaineRessource(FormateurXml_RS_XmlMalForme));
  FNoeuds = ElementsEtTextes(*FDocument);
}

bool TFormateurXml::EstTexte(size_t ARang) const {
  const platform::TTypeNoeudXml type = FNoeuds[ARang].Type();
  return type == platform::TTypeNoeudXml::Texte || type == platform::TTypeNoeudXml::SectionCData;
}

void TFormateurXml::LireDebutSection(StringView ANom) {
  ChargerSiDebut();
  // Blanks between elements (an indented document) are no values.
  while (FCurseur < FNoeuds.size() && EstTexte(FCurseur) && EstTexteBlanc(FNoeuds[FCurseur].Valeur())) ++FCurseur;
  if (FCurseur >= FNoeuds.size()) LeverTypeNoeudInattendu();
  const platform::TNoeudXml noeud = FNoeuds[FCurseur];
  if (noeud.Type() != platform::TTypeNoeudXml::Element || noeud.Nom() != StringVersUtf8(ANom))
    LeverTypeNoeudInattendu();
  ++FCurseur;
  FElementsLus.push_back(noeud);
}

void TFormateurXml::LireFinSection() {
  if (!FElementsLus.empty()) FElementsLus.pop_back();
}

void TFormateurXml::LireTexte(String& AJeton) {
  ChargerSiDebut();
  AJeton.clear();
  if (FCurseur >= FNoeuds.size() || !EstTexte(FCurseur)) return;
  // The text of another element (blanks after an empty element, in an
  // indented document) is not this value.
  const platform::TNoeudXml noeud = FNoeuds[FCurseur];
  if (!FElementsLus.empty() && noeud.Parent() != FElementsLus.back()) return;
  AJeton = Utf8VersString(noeud.Valeur());
  ++FCurseur;
}

void TFormateurXml::VerifierNombreLisible(int64_t ANombre, int64_t) {
  if (ANombre < 0 || static_cast<uint64_t>(ANombre) > FNoeuds.size() - FCurseur) LeverErreurLecture();
}

}  // namespace ql
