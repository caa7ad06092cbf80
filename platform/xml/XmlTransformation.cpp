#include "platform/xml/XmlTransformation.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <libxslt/extensions.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/xml/XmlInterne.h"

namespace ql::platform {

namespace {

constexpr const char* kEspaceNomsXslt = "http://www.w3.org/1999/XSL/Transform";

// The longest error text kept from what libxslt reports.
constexpr size_t kTailleMaxMessageXslt = 2048;

// What libxslt reports on the calling thread, while a compilation or a
// transformation of this unit runs there; nothing is printed.
thread_local std::string* tMessagesXslt = nullptr;

void RecevoirMessageXslt(void* /*AContexte*/, const char* AFormat, ...) {
  if (tMessagesXslt == nullptr || AFormat == nullptr) return;
  char tampon[1024];
  va_list arguments;
  va_start(arguments, AFormat);
  const int ecrits = std::vsnprintf(tampon, sizeof tampon, AFormat, arguments);
  va_end(arguments);
  if (ecrits <= 0) return;
  // A longer message is cut at the buffer's size.
  tMessagesXslt->append(tampon, std::min(static_cast<size_t>(ecrits), sizeof tampon - 1));
}

void InitialiserXslt() {
  static std::once_flag fait;
  std::call_once(fait, [] {
    InitialiserXml();
    xsltInit();
    xsltSetGenericErrorFunc(nullptr, &RecevoirMessageXslt);
  });
}

// Collects libxslt's messages on this thread while it lives.
class TCaptureMessagesXslt {
 public:
  TCaptureMessagesXslt() : FAncien(tMessagesXslt) { tMessagesXslt = &FMessages; }
  ~TCaptureMessagesXslt() { tMessagesXslt = FAncien; }
  TCaptureMessagesXslt(const TCaptureMessagesXslt&) = delete;
  TCaptureMessagesXslt& operator=(const TCaptureMessagesXslt&) = delete;

  // What was reported, its lines joined by spaces (libxslt gives the place
  // of an error on one line and the error on the next), else ADefaut.
  std::string Texte(const std::string& ADefaut) const {
    std::string texte;
    size_t debut = 0;
    while (debut < FMessages.size() && texte.size() < kTailleMaxMessageXslt) {
      const size_t fin = std::min(FMessages.find('\n', debut), FMessages.size());
      if (fin > debut) {
        if (!texte.empty()) texte += ' ';
        texte.append(FMessages, debut, fin - debut);
      }
      debut = fin + 1;
    }
    if (texte.size() > kTailleMaxMessageXslt) texte.resize(kTailleMaxMessageXslt);
    return texte.empty() ? ADefaut : texte;
  }

 private:
  std::string FMessages;
  std::string* FAncien;
};

// The first error of either capture, else ADefaut.
[[noreturn]] void EchecXslt(const TCaptureErreursXml& AErreursXml, const TCaptureMessagesXslt& AMessages,
                            const std::string& ADefaut) {
  const std::string message = AMessages.Texte(std::string());
  if (!message.empty()) throw ErreurXml(message);
  throw ErreurXml(AErreursXml.Premiere(ADefaut));
}

// Whether the tree holds an xsl:import or xsl:include.
bool ImporteUneFeuille(xmlNodePtr ARacine) {
  bool importe = false;
  ParcourirElements(ARacine, [&](xmlNodePtr AElement) {
    importe = importe || (AElement->ns != nullptr && xmlStrEqual(AElement->ns->href, BAD_CAST kEspaceNomsXslt) &&
                          (xmlStrEqual(AElement->name, BAD_CAST "import") ||
                           xmlStrEqual(AElement->name, BAD_CAST "include")));
  });
  return importe;
}

// document() where the stylesheet's document does not allow it: an error
// that stops the transformation, and an empty node-set.
void FonctionDocumentRefusee(xmlXPathParserContextPtr AContexte, int ANombreArguments) {
  for (int i = 0; i < ANombreArguments; ++i) xmlXPathFreeObject(valuePop(AContexte));
  xsltTransformContextPtr transformation = xsltXPathGetTransformContext(AContexte);
  xsltTransformError(transformation, nullptr, nullptr, "the document() function is not allowed\n");
  if (transformation != nullptr) transformation->state = XSLT_STATE_STOPPED;
  valuePush(AContexte, xmlXPathNewNodeSet(nullptr));
}

// Frees what a transformation holds, in the order libxslt needs.
struct TTransformationEnCours {
  xmlDocPtr Source = nullptr;
  xsltSecurityPrefsPtr Securite = nullptr;
  xsltTransformContextPtr Contexte = nullptr;
  xmlDocPtr Resultat = nullptr;
  xmlChar* Texte = nullptr;

  TTransformationEnCours() = default;
  TTransformationEnCours(const TTransformationEnCours&) = delete;
  TTransformationEnCours& operator=(const TTransformationEnCours&) = delete;
  ~TTransformationEnCours() {
    if (Texte != nullptr) xmlFree(Texte);
    if (Resultat != nullptr) xmlFreeDoc(Resultat);
    if (Contexte != nullptr) xsltFreeTransformContext(Contexte);
    if (Securite != nullptr) xsltFreeSecurityPrefs(Securite);
    if (Source != nullptr) xmlFreeDoc(Source);
  }
};

}  // namespace

struct TFeuilleStyleXslt::TEtat {
  xsltStylesheetPtr Feuille = nullptr;
  bool AutoriserFonctionDocument = false;

  ~TEtat() {
    // Frees the stylesheet's own copy of the document too.
    if (Feuille != nullptr) xsltFreeStylesheet(Feuille);
  }
};

TFeuilleStyleXslt::TFeuilleStyleXslt(const TDocumentXml& AFeuille) : FEtat(std::make_unique<TEtat>()) {
  InitialiserXslt();
  if (AFeuille.ElementRacine().EstNul()) throw ErreurXml("the stylesheet document is empty");
  xmlDocPtr document = TAccesNoeudXml::Document(AFeuille);
  if (ImporteUneFeuille(xmlDocGetRootElement(document)))
    throw ErreurXml("a stylesheet may not import or include another");
  TCaptureErreursXml erreursXml;
  TCaptureMessagesXslt messages;
  xmlDocPtr copie = xmlCopyDoc(document, 1);
  if (copie == nullptr) throw ErreurXml("the stylesheet document cannot be copied");
  xsltStylesheetPtr feuille = xsltParseStylesheetDoc(copie);
  if (feuille == nullptr) {
    // A failed compilation leaves the document to its caller.
    xmlFreeDoc(copie);
    EchecXslt(erreursXml, messages, "the document is not an XSLT stylesheet");
  }
  FEtat->Feuille = feuille;
  if (feuille->errors != 0) EchecXslt(erreursXml, messages, "the document is not an XSLT stylesheet");
  FEtat->AutoriserFonctionDocument = AFeuille.AutoriserFonctionDocument();
}

TFeuilleStyleXslt::~TFeuilleStyleXslt() = default;

std::string TFeuilleStyleXslt::Transformer(const TDocumentXml& ADocument) const {
  TCaptureErreursXml erreursXml;
  TCaptureMessagesXslt messages;
  TTransformationEnCours en;
  // A copy: the transformation strips white space from its source as
  // xsl:strip-space asks, which would free nodes the DOM's handles hold.
  xmlDocPtr source = TAccesNoeudXml::Document(ADocument);
  en.Source = source != nullptr ? xmlCopyDoc(source, 1) : xmlNewDoc(BAD_CAST "1.0");
  if (en.Source == nullptr) throw ErreurXml("the document cannot be copied");

  en.Contexte = xsltNewTransformContext(FEtat->Feuille, en.Source);
  en.Securite = xsltNewSecurityPrefs();
  if (en.Contexte == nullptr || en.Securite == nullptr) throw ErreurXml("the transformation cannot start");
  for (const xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE,
                                          XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK,
                                          XSLT_SECPREF_WRITE_NETWORK}) {
    if (xsltSetSecurityPrefs(en.Securite, option, xsltSecurityForbid) != 0)
      throw ErreurXml("the transformation's security cannot be set");
  }
  if (xsltSetCtxtSecurityPrefs(en.Securite, en.Contexte) != 0)
    throw ErreurXml("the transformation's security cannot be set");
  xsltSetTransformErrorFunc(en.Contexte, nullptr, &RecevoirMessageXslt);
  if (!FEtat->AutoriserFonctionDocument) {
    // Removed, then registered again as a refusal.
    xmlXPathRegisterFuncNS(en.Contexte->xpathCtxt, BAD_CAST "document", nullptr, nullptr);
    if (xmlXPathRegisterFunc(en.Contexte->xpathCtxt, BAD_CAST "document", &FonctionDocumentRefusee) != 0)
      throw ErreurXml("the document() function cannot be refused");
  }

  en.Resultat = xsltApplyStylesheetUser(FEtat->Feuille, en.Source, nullptr, nullptr, nullptr, en.Contexte);
  if (en.Resultat == nullptr || en.Contexte->state != XSLT_STATE_OK)
    EchecXslt(erreursXml, messages, "the transformation failed");
  int taille = 0;
  if (xsltSaveResultToString(&en.Texte, &taille, en.Resultat, FEtat->Feuille) != 0)
    throw ErreurXml("the result of the transformation cannot be written");
  if (en.Texte == nullptr || taille <= 0) return std::string();
  return std::string(reinterpret_cast<const char*>(en.Texte), static_cast<size_t>(taille));
}

}  // namespace ql::platform
