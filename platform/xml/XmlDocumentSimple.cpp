#include "platform/xml/XmlDocumentSimple.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <new>
#include <limits>

#include "platform/xml/XmlEntree.h"
#include "platform/xml/XmlErreur.h"
#include "platform/xml/XmlInterne.h"

namespace ql::platform {

namespace {

constexpr uint32_t kAucun = std::numeric_limits<uint32_t>::max();

std::string_view Vue(const xmlChar* ATexte) {
  return ATexte != nullptr ? std::string_view(reinterpret_cast<const char*>(ATexte)) : std::string_view();
}

// What xmlIsBlankNode takes for blank.
bool EstTexteBlanc(std::string_view ATexte) {
  for (const char c : ATexte)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

// The room taken ahead for the elements of ATexte: one for every two "<"
// (each element has a start and an end tag, but for an empty one), within
// the bound, instead of growing the table by doubling and copying it.
size_t ElementsPrevus(std::string_view ATexte, size_t ANombreMaxElements) {
  return std::min(static_cast<size_t>(std::count(ATexte.begin(), ATexte.end(), '<')) / 2 + 1, ANombreMaxElements);
}

}  // namespace

// The parse under way: the elements open, and whether the document is still
// taken.
struct TDocumentXmlSimple::TLecture {
  TDocumentXmlSimple& Document;
  xmlParserCtxtPtr Contexte;
  size_t NombreMaxElements;
  size_t ProfondeurMax;
  // The open elements, innermost last, and whether each has a child
  // element already (its text is then blanks between children, dropped).
  std::vector<uint32_t> Ouverts;
  std::vector<uint8_t> AvecEnfants;
  bool Refuse = false;
  // What a handler raised (no room), raised again once the parser is left:
  // no exception crosses libxml2's frames.
  std::exception_ptr Echec;

  template <class F>
  void Proteger(F AFaire) {
    try {
      AFaire();
    } catch (...) {
      Echec = std::current_exception();
      Refuser();
    }
  }

  void Refuser() {
    Refuse = true;
    xmlStopParser(Contexte);
  }

  void Ouvrir(const xmlChar* ANomLocal, const xmlChar* AEspace, int ANombreEspaces, const xmlChar** AEspaces,
              int ANombreAttributs, const xmlChar** AAttributs) {
    if (Refuse) return;
    std::vector<TElement>& elements = Document.FElements;
    std::string& textes = Document.FTextes;
    if (elements.size() >= NombreMaxElements || Ouverts.size() >= ProfondeurMax) return Refuser();
    // libxml2 leaves "&amp;" of a namespace declaration as "&#38;" (the DOM
    // puts it right): not taken.
    for (int k = 0; k < ANombreEspaces; ++k)
      if (Vue(AEspaces[2 * k + 1]).find('&') != std::string_view::npos) return Refuser();
    const auto indice = static_cast<uint32_t>(elements.size());
    if (!Ouverts.empty()) {
      // Text before a child: blanks only, dropped.
      TElement& parent = elements[Ouverts.back()];
      if (!AvecEnfants.back()) {
        if (!EstTexteBlanc(std::string_view(textes).substr(parent.DebutTexte))) return Refuser();
        textes.resize(parent.DebutTexte);
        AvecEnfants.back() = 1;
      }
      if (parent.DernierEnfant == kAucun)
        parent.PremierEnfant = indice;
      else
        elements[parent.DernierEnfant].Suivant = indice;
      parent.DernierEnfant = indice;
    }
    TElement element{};
    element.NomLocal = Vue(ANomLocal);
    element.EspaceNoms = Vue(AEspace);
    element.PremierEnfant = element.Suivant = element.DernierEnfant = kAucun;
    element.PremierAttribut = static_cast<uint32_t>(Document.FAttributs.size());
    element.NombreAttributs = static_cast<uint32_t>(ANombreAttributs);
    // localname, prefix, URI, value, end of value, for each.
    for (int k = 0; k < ANombreAttributs; ++k) {
      const xmlChar* const* attribut = AAttributs + 5 * k;
      const std::string_view valeur(reinterpret_cast<const char*>(attribut[3]),
                                    static_cast<size_t>(attribut[4] - attribut[3]));
      const std::string_view espace = Vue(attribut[2]);
      if (espace == reinterpret_cast<const char*>(XML_XML_NAMESPACE) || valeur.find('&') != std::string_view::npos)
        return Refuser();
      Document.FAttributs.push_back(
          TAttribut{Vue(attribut[0]), espace, static_cast<uint32_t>(textes.size()), static_cast<uint32_t>(valeur.size())});
      textes.append(valeur);
    }
    element.DebutTexte = static_cast<uint32_t>(textes.size());
    elements.push_back(element);
    Ouverts.push_back(indice);
    AvecEnfants.push_back(0);
  }

  void Fermer() {
    if (Refuse || Ouverts.empty()) return;
    TElement& element = Document.FElements[Ouverts.back()];
    std::string& textes = Document.FTextes;
    if (AvecEnfants.back()) {
      element.DebutTexte = static_cast<uint32_t>(textes.size());
    } else if (EstTexteBlanc(std::string_view(textes).substr(element.DebutTexte))) {
      textes.resize(element.DebutTexte);
    } else {
      element.LongueurTexte = static_cast<uint32_t>(textes.size() - element.DebutTexte);
    }
    element.FinSousArbre = static_cast<uint32_t>(Document.FElements.size());
    Ouverts.pop_back();
    AvecEnfants.pop_back();
  }

  void Caracteres(const xmlChar* ATexte, int ALongueur) {
    if (Refuse || Ouverts.empty()) return;
    const std::string_view texte(reinterpret_cast<const char*>(ATexte), static_cast<size_t>(ALongueur));
    // After a child element: blanks only (they are dropped), else the
    // element holds both elements and text.
    if (AvecEnfants.back()) {
      if (!EstTexteBlanc(texte)) Refuser();
      return;
    }
    std::string& textes = Document.FTextes;
    const TElement& element = Document.FElements[Ouverts.back()];
    if (textes.size() - element.DebutTexte + texte.size() > XML_MAX_TEXT_LENGTH) return Refuser();
    textes.append(texte);
  }
};

namespace {

using TLecture = TDocumentXmlSimple::TLecture;

thread_local TLecture* tLecture = nullptr;

void OuvrirElementSax(void*, const xmlChar* ANomLocal, const xmlChar*, const xmlChar* AEspace, int ANombreEspaces,
            const xmlChar** AEspaces, int ANombreAttributs, int, const xmlChar** AAttributs) {
  tLecture->Proteger(
      [&] { tLecture->Ouvrir(ANomLocal, AEspace, ANombreEspaces, AEspaces, ANombreAttributs, AAttributs); });
}

void FermerElementSax(void*, const xmlChar*, const xmlChar*, const xmlChar*) {
  tLecture->Proteger([] { tLecture->Fermer(); });
}

void CaracteresSax(void*, const xmlChar* ATexte, int ALongueur) {
  tLecture->Proteger([&] { tLecture->Caracteres(ATexte, ALongueur); });
}

// A DOCTYPE, a CDATA section, a comment, a processing instruction, an
// entity reference left as it is: not taken.
void RefuserSousEnsemble(void*, const xmlChar*, const xmlChar*, const xmlChar*) { tLecture->Refuser(); }
void RefuserBloc(void*, const xmlChar*, int) { tLecture->Refuser(); }
void RefuserTexte(void*, const xmlChar*) { tLecture->Refuser(); }
void RefuserInstruction(void*, const xmlChar*, const xmlChar*) { tLecture->Refuser(); }

// Errors are not reported: a document not taken is read again by the DOM,
// which says what is wrong.
void IgnorerErreur(void*, xmlErrorPtr) {}

xmlSAXHandler GestionnaireSimple() {
  xmlSAXHandler gestionnaire{};
  gestionnaire.initialized = XML_SAX2_MAGIC;
  gestionnaire.startElementNs = OuvrirElementSax;
  gestionnaire.endElementNs = FermerElementSax;
  gestionnaire.characters = CaracteresSax;
  gestionnaire.ignorableWhitespace = CaracteresSax;
  gestionnaire.internalSubset = RefuserSousEnsemble;
  gestionnaire.externalSubset = RefuserSousEnsemble;
  gestionnaire.cdataBlock = RefuserBloc;
  gestionnaire.comment = RefuserTexte;
  gestionnaire.reference = RefuserTexte;
  gestionnaire.processingInstruction = RefuserInstruction;
  gestionnaire.serror = IgnorerErreur;
  return gestionnaire;
}

}  // namespace

TDocumentXmlSimple::~TDocumentXmlSimple() { Vider(); }

void TDocumentXmlSimple::Vider() {
  FTextes.resize(FTextes.capacity());
  explicit_bzero(FTextes.data(), FTextes.size());
  FTextes.clear();
  FElements.clear();
  FAttributs.clear();
  if (FNoms != nullptr) xmlDictFree(FNoms);
  FNoms = nullptr;
}

bool TDocumentXmlSimple::Charger(std::string_view AOctets, size_t ANombreMaxElements, size_t AProfondeurMax) {
  Vider();
  InitialiserXml();
  std::string decode;
  std::string_view texte;
  try {
    texte = TexteUtf8Document(AOctets, decode);
    if (texte.size() > static_cast<size_t>(INT_MAX)) return false;
    VerifierAttributsParElement(texte);
  } catch (const ErreurXml&) {
    return false;
  }
  TCaptureErreursXml capture;
  xmlParserCtxtPtr contexte = xmlNewParserCtxt();
  if (contexte == nullptr) throw std::bad_alloc();
  *contexte->sax = GestionnaireSimple();
  // Room for every text at once (they are never longer than the
  // document): no copy of a secret is left behind by a reallocation.
  FTextes.reserve(texte.size());
  FElements.reserve(ElementsPrevus(texte, ANombreMaxElements));
  TLecture lecture{*this, contexte, ANombreMaxElements, AProfondeurMax, {}, {}, false, nullptr};
  tLecture = &lecture;
  // Bytes taken as they are, without a byte-order mark, are UTF-8 with no
  // declaration of another encoding: the parser, naming none, reads them
  // as UTF-8 straight from its buffer. Named "UTF-8", it would copy them
  // through its UTF-8 converter piece by piece as it reads. A converted
  // text keeps the declaration of its first encoding, so it is named.
  const bool sansConversion = texte.data() == AOctets.data() && !texte.starts_with("\xEF\xBB\xBF");
  xmlDocPtr doc = xmlCtxtReadMemory(contexte, texte.data(), static_cast<int>(texte.size()), nullptr,
                                    sansConversion ? nullptr : "UTF-8", kOptionsAnalyseXml);
  tLecture = nullptr;
  if (doc != nullptr) xmlFreeDoc(doc);  // none is built
  const bool bienForme = contexte->wellFormed != 0 && contexte->nsWellFormed != 0;
  // libxml2 takes a null character for the end of the text.
  const long consommes = xmlByteConsumed(contexte);
  const bool pris = !lecture.Refuse && bienForme && lecture.Ouverts.empty() && !FElements.empty() &&
                    consommes >= 0 && static_cast<size_t>(consommes) >= texte.size();
  if (pris) {
    FNoms = contexte->dict;
    xmlDictReference(FNoms);
  }
  xmlFreeParserCtxt(contexte);
  explicit_bzero(decode.data(), decode.size());
  if (!pris) Vider();
  if (lecture.Echec) std::rethrow_exception(lecture.Echec);
  return pris;
}

TElementXmlSimple TDocumentXmlSimple::ElementRacine() const {
  return FElements.empty() ? TElementXmlSimple() : TElementXmlSimple(this, 0);
}

// ---- TElementXmlSimple ----

std::string_view TElementXmlSimple::NomLocal() const { return FDocument->FElements[FIndice].NomLocal; }

std::string_view TElementXmlSimple::EspaceNoms() const { return FDocument->FElements[FIndice].EspaceNoms; }

TElementXmlSimple TElementXmlSimple::PremierEnfant() const {
  const uint32_t enfant = FDocument->FElements[FIndice].PremierEnfant;
  return enfant == kAucun ? TElementXmlSimple() : TElementXmlSimple(FDocument, enfant);
}

TElementXmlSimple TElementXmlSimple::Suivant() const {
  const uint32_t suivant = FDocument->FElements[FIndice].Suivant;
  return suivant == kAucun ? TElementXmlSimple() : TElementXmlSimple(FDocument, suivant);
}

void TElementXmlSimple::LireTexte(std::string& ATexte) const {
  const auto& elements = FDocument->FElements;
  const TDocumentXmlSimple::TElement& element = elements[FIndice];
  const std::string_view textes = FDocument->FTextes;
  ATexte.assign(textes.substr(element.DebutTexte, element.LongueurTexte));
  // An element with children has no text of its own: its descendants'.
  for (uint32_t k = FIndice + 1; k < element.FinSousArbre; ++k)
    ATexte.append(textes.substr(elements[k].DebutTexte, elements[k].LongueurTexte));
}

bool TElementXmlSimple::TexteEnPlace(std::string_view& ATexte) const {
  const TDocumentXmlSimple::TElement& element = FDocument->FElements[FIndice];
  if (element.FinSousArbre != FIndice + 1) return false;
  ATexte = std::string_view(FDocument->FTextes).substr(element.DebutTexte, element.LongueurTexte);
  return true;
}

std::string_view TElementXmlSimple::AttributNS(std::string_view AEspaceNoms, std::string_view ANomLocal) const {
  const TDocumentXmlSimple::TElement& element = FDocument->FElements[FIndice];
  for (uint32_t k = 0; k < element.NombreAttributs; ++k) {
    const TDocumentXmlSimple::TAttribut& attribut = FDocument->FAttributs[element.PremierAttribut + k];
    if (attribut.NomLocal == ANomLocal && attribut.EspaceNoms == AEspaceNoms)
      return std::string_view(FDocument->FTextes).substr(attribut.DebutValeur, attribut.LongueurValeur);
  }
  return {};
}

}  // namespace ql::platform
