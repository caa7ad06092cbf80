/*
 * Evaluates XPath expressions from a DOM node through libxml2 and keeps the prefix declarations
 * those expressions rely on. A selection builds a TEvaluationXPath, which loads a fresh context
 * with the node, the prefixes of its document and the caller's variables, then evaluates once. The
 * public methods then read the result as node handles or as text. Context and result are freed
 * when each method returns, so nothing carries over from one selection to the next.
 */
#include "platform/xml/XmlXPath.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlInterne.h"

namespace ql::platform {

// ---- TEspacesNomsXPath ----

void TEspacesNomsXPath::Declarer(std::string_view APrefixe, std::string_view AUri) {
  if (APrefixe.empty()) throw ErreurXml("an XPath namespace prefix cannot be empty");
  // Replacing in place keeps a prefix at its first position and the list free of duplicates.
  for (auto& [prefixe, uri] : FListe) {
    if (prefixe == APrefixe) {
      uri = AUri;
      return;
    }
  }
  FListe.emplace_back(APrefixe, AUri);
}

// The declarations are read as the attributes of an element, so that quotes
// and character references mean what they mean in XML.
void TEspacesNomsXPath::Analyser(std::string_view ADeclarations) {
  TDocumentXml document;
  if (!document.ChargerTexte("<d " + std::string(ADeclarations) + "/>"))
    throw ErreurXml("the namespace declarations are not a list of xmlns attributes: " +
                    document.ErreurAnalyse().Message);
  const xmlNodePtr racine = TAccesNoeudXml::Natif(document.ElementRacine());
  // An ordinary attribute such as x="1" lands in properties, since xmlns declarations are kept
  // apart in nsDef; children mean the text closed the tag itself.
  if (racine->properties != nullptr || racine->children != nullptr)
    throw ErreurXml("the namespace declarations are not a list of xmlns attributes");
  std::vector<std::pair<std::string, std::string>> liste;
  for (const xmlNs* ns = racine->nsDef; ns != nullptr; ns = ns->next) {
    if (ns->prefix == nullptr) throw ErreurXml("a default namespace has no prefix to select with");
    liste.emplace_back(TexteXml(ns->prefix), TexteXml(ns->href));
  }
  // Assigned only once the whole list is accepted, so a refused text leaves the earlier
  // declarations in force.
  FListe = std::move(liste);
}

std::string TEspacesNomsXPath::EnTexte() const {
  // Written through an element too, so that the URIs are escaped.
  TDocumentXml document;
  TNoeudXml element = document.CreerElement("d");
  for (const auto& [prefixe, uri] : FListe) element.SetAttribut("xmlns:" + prefixe, uri);
  std::string texte = element.Xml();  // <d xmlns:a="..." .../>
  const size_t debut = texte.find(' ');
  if (debut == std::string::npos) return std::string();
  // Cuts "<d " and "/>": for <d xmlns:a="urn:x"/>, 20 characters long, debut is 2 and the 20 - 2 -
  // 3 = 15 characters from index 3 remain. Without declarations there is no space to find, hence
  // the test above.
  return texte.substr(debut + 1, texte.size() - debut - 3);
}

// ---- Selections ----

namespace {

// One evaluation: its context and result, freed together.
class TEvaluationXPath {
  struct TLibererContexte {
    void operator()(xmlXPathContextPtr AContexte) const { xmlXPathFreeContext(AContexte); }
  };
  struct TLibererObjet {
    void operator()(xmlXPathObjectPtr AObjet) const { xmlXPathFreeObject(AObjet); }
  };

 public:
  TEvaluationXPath(xmlNodePtr ANoeud, std::string_view AXPath, const TVariablesXPath& AVariables) {
    if (ANoeud == nullptr) throw ErreurXml("the node is absent");
    const std::string expression(AXPath);
    // libxml2 reads the expression as a C string, so a NUL inside would silently cut it short.
    if (expression.size() != AXPath.size() || expression.find('\0') != std::string::npos)
      throw ErreurXml("an XPath expression cannot hold a NUL character");
    TCaptureErreursXml capture;
    FContexte.reset(xmlXPathNewContext(ANoeud->doc));
    if (!FContexte) throw std::bad_alloc();
    // Relative paths start from this node, while those beginning with / start from the root of its
    // document.
    FContexte->node = ANoeud;
    const TDocumentXml& document = TAccesNoeudXml::Noeud(ANoeud).Document();
    // Prefixes declared in the XML itself are unknown to the expression; it resolves those
    // registered here.
    for (const auto& [prefixe, uri] : document.EspacesNomsSelection().Liste())
      xmlXPathRegisterNs(FContexte.get(), Xc(prefixe), Xc(uri));
    for (const auto& [nom, valeur] : AVariables) {
      VerifierTexteXml(valeur);
      // The context owns the value from here.
      xmlXPathRegisterVariable(FContexte.get(), Xc(nom), xmlXPathNewCString(valeur.c_str()));
    }
    FResultat.reset(xmlXPathEvalExpression(Xc(expression), FContexte.get()));
    // Null means the evaluation failed, for example on a syntax error or an undefined variable; a
    // selection that matches nothing still gives an object.
    if (!FResultat) {
      const TErreurXml erreur = capture.Premiere("the XPath expression cannot be evaluated");
      throw ErreurXml(TErreurXml{erreur.Message + ": " + expression, 0, 0});
    }
  }

  TEvaluationXPath(const TEvaluationXPath&) = delete;
  TEvaluationXPath& operator=(const TEvaluationXPath&) = delete;

  xmlXPathObjectPtr Resultat() const { return FResultat.get(); }

  // The nodes selected, in document order; namespace nodes are left out
  // (the DOM has no handle for them).
  std::vector<TNoeudXml> Noeuds(std::string_view AXPath) const {
    // An expression such as count(//a) yields a number, which has no nodes to return.
    if (FResultat->type != XPATH_NODESET)
      throw ErreurXml("the XPath expression does not select nodes: " + std::string(AXPath));
    std::vector<TNoeudXml> noeuds;
    const xmlNodeSet* ensemble = FResultat->nodesetval;
    // libxml2 may represent an empty node-set by a null pointer.
    if (ensemble == nullptr) return noeuds;
    noeuds.reserve(static_cast<size_t>(ensemble->nodeNr));
    for (int i = 0; i < ensemble->nodeNr; ++i) {
      xmlNodePtr noeud = ensemble->nodeTab[i];
      // The handles stay usable after the evaluation is freed, because freeing a node-set leaves
      // the document's own nodes alone.
      if (noeud->type != XML_NAMESPACE_DECL) noeuds.push_back(TAccesNoeudXml::Noeud(noeud));
    }
    return noeuds;
  }

 private:
  // The result goes before the context.
  std::unique_ptr<xmlXPathContext, TLibererContexte> FContexte;
  std::unique_ptr<xmlXPathObject, TLibererObjet> FResultat;
};

}  // namespace

std::vector<TNoeudXml> TNoeudXml::SelectionnerNoeuds(std::string_view AXPath, const TVariablesXPath& AVariables) const {
  const TEvaluationXPath evaluation(FNoeud, AXPath, AVariables);
  return evaluation.Noeuds(AXPath);
}

// Evaluates the full selection and keeps its first node; no match gives a null handle, not an
// exception.
TNoeudXml TNoeudXml::SelectionnerNoeud(std::string_view AXPath, const TVariablesXPath& AVariables) const {
  const TEvaluationXPath evaluation(FNoeud, AXPath, AVariables);
  const std::vector<TNoeudXml> noeuds = evaluation.Noeuds(AXPath);
  return noeuds.empty() ? TNoeudXml() : noeuds.front();
}

std::string TNoeudXml::EvaluerTexte(std::string_view AXPath, const TVariablesXPath& AVariables) const {
  const TEvaluationXPath evaluation(FNoeud, AXPath, AVariables);
  // Accepts any result type, unlike Noeuds: a number or boolean is converted, and a node-set gives
  // the text of its first node, or "" when empty. The returned buffer is the caller's to free.
  xmlChar* texte = xmlXPathCastToString(evaluation.Resultat());
  std::string resultat = TexteXml(texte);
  xmlFree(texte);
  return resultat;
}

}  // namespace ql::platform
