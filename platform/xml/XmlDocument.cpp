/*
 * Wraps libxml2 trees in a DOM whose handles are bare node pointers. Loading turns bytes or text
 * into checked UTF-8, parses it with DOCTYPE refused, repairs namespace URIs, drops blanks if
 * asked, and hands the tree to the document's state, which frees the previous one. That state is
 * reached from a node through the native document's private pointer, so node methods need no
 * reference to their document. Nodes created or removed are owned by a detached set until they are
 * placed, which keeps their handles usable. Insertions are checked first, then linked by hand,
 * then have their namespaces reconciled. Writing escapes namespace URIs in the tree for the time
 * of the dump.
 */
#include "platform/xml/XmlDocument.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <unordered_set>
#include <utility>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/Descripteur.h"
#include "platform/fichiers/Fichier.h"
#include "platform/xml/XmlEntree.h"
#include "platform/xml/XmlInterne.h"
#include "platform/xml/XmlSchema.h"

namespace ql::platform {

ErreurXml::ErreurXml(const TErreurXml& AErreur)
    : std::runtime_error(AErreur.Ligne > 0 ? AErreur.Message + " (line " + std::to_string(AErreur.Ligne) + ")"
                                           : AErreur.Message),
      FErreur(AErreur) {}

// The document's native tree and what the handles need: the nodes that are
// not (or no longer) in the tree are kept here until the document ends, so
// that every handle stays valid meanwhile.
struct TDocumentXml::TEtat {
  // Owned here and replaced at every load. Its _private field points back to this structure.
  xmlDocPtr Doc = nullptr;
  // Holds the roots of detached subtrees, not the nodes below them. A node must be either here or
  // under a parent, never both, or it would be freed twice.
  std::unordered_set<xmlNodePtr> Detaches;
  // The TDocumentXml that holds this state now; the move operations keep it up to date.
  TDocumentXml* Proprietaire = nullptr;
  TErreurXml ErreurAnalyse;
  // Read while a document is being loaded; changing it does nothing to a tree already there.
  bool PreserverEspaces = false;
  bool AutoriserFonctionDocument = false;
  TEspacesNomsXPath EspacesNoms;
  std::shared_ptr<TCacheSchemasXml> Schemas;

  ~TEtat() { LibererArbre(); }

  // Frees the detached subtrees and the tree, which ends the life of every handle into them.
  void LibererArbre() {
    // Detached nodes use the document's dictionary: they go first.
    for (xmlNodePtr noeud : Detaches) xmlFreeNode(noeud);
    // Emptied because this runs again at the next load or in the destructor, which would otherwise
    // free the same nodes twice.
    Detaches.clear();
    if (Doc != nullptr) xmlFreeDoc(Doc);
    Doc = nullptr;
  }

  // Takes ownership of ADoc, which must not be null, after freeing the former tree. The settings,
  // selection namespaces and schemas are left alone, so they carry over from one load to the next.
  void Adopter(xmlDocPtr ADoc) {
    LibererArbre();
    Doc = ADoc;
    // EtatDe depends on this link: a tree that did not pass through here has no state to find its
    // detached set or its document.
    Doc->_private = this;
  }
};

namespace {

using TEtat = TDocumentXml::TEtat;

[[noreturn]] void EchecXml(const std::string& AMessage) { throw ErreurXml(AMessage); }

// Works for detached nodes too, since libxml2 leaves a node's doc pointer set when it is unlinked,
// and for the document node, whose doc field is itself. ANoeud must not be null.
TEtat& EtatDe(xmlNodePtr ANoeud) { return *static_cast<TEtat*>(ANoeud->doc->_private); }

// Raises on an absent node, else hands it back so that the check can sit inside an expression.
xmlNodePtr Verifie(xmlNodePtr ANoeud) {
  if (ANoeud == nullptr) EchecXml("the node is absent");
  return ANoeud;
}

// Accepts null, answering false, unlike Element, which raises.
bool EstElement(xmlNodePtr ANoeud) { return ANoeud != nullptr && ANoeud->type == XML_ELEMENT_NODE; }

xmlNodePtr Element(xmlNodePtr ANoeud) {
  if (!EstElement(Verifie(ANoeud))) EchecXml("the node is not an element");
  return ANoeud;
}

// "p" and "nom" give "p:nom"; a null or empty prefix gives "nom" alone.
std::string NomQualifie(const xmlChar* APrefixe, const xmlChar* ANom) {
  if (APrefixe == nullptr || *APrefixe == 0) return TexteXml(ANom);
  return TexteXml(APrefixe) + ":" + TexteXml(ANom);
}

// The namespace of an element or attribute; null for the other nodes, whose
// structures may have no namespace field at all.
const xmlNs* EspaceDe(xmlNodePtr ANoeud) {
  // An attribute is another structure than a node, with its namespace at another place, so it must
  // be cast before the field is read.
  switch (ANoeud->type) {
    case XML_ATTRIBUTE_NODE: return reinterpret_cast<xmlAttrPtr>(ANoeud)->ns;
    case XML_ELEMENT_NODE: return ANoeud->ns;
    default: return nullptr;
  }
}

// The qualified name of an element or attribute.
std::string NomQualifie(xmlNodePtr ANoeud) {
  const xmlNs* ns = EspaceDe(ANoeud);
  return NomQualifie(ns != nullptr ? ns->prefix : nullptr, ANoeud->name);
}

// The text comes as a copy allocated by libxml2, which the caller must release with xmlFree once
// it is in the string.
std::string Contenu(xmlNodePtr ANoeud) {
  xmlChar* contenu = xmlNodeGetContent(ANoeud);
  std::string texte = TexteXml(contenu);
  xmlFree(contenu);
  return texte;
}

// "p:nom" gives "p" and "nom"; "nom" gives "" and "nom".
std::pair<std::string, std::string> Decouper(std::string_view ANomQualifie) {
  const size_t deuxPoints = ANomQualifie.find(':');
  if (deuxPoints == std::string_view::npos) return {std::string(), std::string(ANomQualifie)};
  return {std::string(ANomQualifie.substr(0, deuxPoints)), std::string(ANomQualifie.substr(deuxPoints + 1))};
}

// Run before a name reaches libxml2's creation functions, which do not check names themselves.
void VerifierNomQualifie(std::string_view ANom) {
  if (!EstNomXmlValide(ANom)) EchecXml("'" + std::string(ANom) + "' is not a valid XML name");
}

// Declarations need their own route because libxml2 keeps them in an element's nsDef list, not
// among its attributes. The colon is part of the test: "xmlnsx" is an ordinary attribute.
bool EstDeclarationEspace(std::string_view ANom) { return ANom == "xmlns" || ANom.starts_with("xmlns:"); }

// The prefix a declaration attribute ("xmlns" or "xmlns:p") declares: empty
// for the default namespace.
std::string PrefixeDeclare(std::string_view ADeclaration) {
  // Six is the length of "xmlns:", so "xmlns:p" gives "p".
  return ADeclaration == "xmlns" ? std::string() : std::string(ADeclaration.substr(6));
}

// A prefix as libxml2 keys declarations: null for the default namespace.
const xmlChar* ClePrefixe(const std::string& APrefixe) { return APrefixe.empty() ? nullptr : Xc(APrefixe); }

// The declaration of a prefix (null for the default namespace) made on the
// element itself.
xmlNsPtr DeclarationLocale(xmlNodePtr AElement, const xmlChar* APrefixe) {
  // Ancestors are not looked at. xmlStrEqual holds two null pointers equal, so a null prefix finds
  // the default declaration.
  for (xmlNsPtr ns = AElement->nsDef; ns != nullptr; ns = ns->next)
    if (xmlStrEqual(ns->prefix, APrefixe)) return ns;
  return nullptr;
}

// Compares names as written, prefix included: "a:x" and "b:x" are different here even when both
// prefixes stand for the same namespace. The methods ending in NS compare by namespace instead.
xmlAttrPtr TrouverAttribut(xmlNodePtr AElement, std::string_view ANom) {
  for (xmlAttrPtr attribut = AElement->properties; attribut != nullptr; attribut = attribut->next)
    if (NomQualifie(reinterpret_cast<xmlNodePtr>(attribut)) == ANom) return attribut;
  return nullptr;
}

// Climbs from ANoeud to the top of its tree, or of its detached subtree, whose root has no parent.
bool EstAncetreOuSoi(xmlNodePtr AAncetre, xmlNodePtr ANoeud) {
  for (xmlNodePtr n = ANoeud; n != nullptr; n = n->parent)
    if (n == AAncetre) return true;
  return false;
}

// Takes a node out of its place and keeps it with the detached nodes.
void Detacher(xmlNodePtr ANoeud) {
  // Unlinks without freeing: ownership passes from the parent to the detached set. Also used for
  // attributes, which xmlUnlinkNode takes out of their element's attribute list.
  xmlUnlinkNode(ANoeud);
  EtatDe(ANoeud).Detaches.insert(ANoeud);
}

// Links an unlinked node under AParent, before AReference (at the end when
// null). libxml2's own insertions merge adjacent texts and free the node
// added, which would leave a handle dangling: the links are set here.
void Lier(xmlNodePtr AParent, xmlNodePtr ANoeud, xmlNodePtr AReference) {
  // ANoeud must already be out of its former place and AReference, when given, must be a child of
  // AParent; neither is checked here. AParent may be the document, whose structure starts with the
  // same link fields as a node.
  ANoeud->parent = AParent;
  if (AReference == nullptr) {
    ANoeud->prev = AParent->last;
    ANoeud->next = nullptr;
    // With no last child the parent was empty, so the new node is also its first child.
    if (AParent->last != nullptr)
      AParent->last->next = ANoeud;
    else
      AParent->children = ANoeud;
    AParent->last = ANoeud;
  } else {
    ANoeud->next = AReference;
    ANoeud->prev = AReference->prev;
    // A reference without a previous sibling was the first child, so the parent's head pointer
    // moves to the new node.
    if (AReference->prev != nullptr)
      AReference->prev->next = ANoeud;
    else
      AParent->children = ANoeud;
    AReference->prev = ANoeud;
  }
}

// After a subtree moved: its namespace references point to declarations in
// scope at its new place (declared on it when needed), and an element
// without namespace under a default namespace declares xmlns="" so that it
// keeps having none once written and read again.
void ReconcilierEspaces(xmlNodePtr ANoeud) {
  if (ANoeud->type != XML_ELEMENT_NODE) return;
  // libxml2's option "remove redundant declarations" (its own header
  // leaves the constant out).
  constexpr int kSupprimerRedondances = 1 << 0;
  // Must run once the node is linked, since it looks for declarations through the ancestors of the
  // new place.
  xmlDOMWrapReconcileNamespaces(nullptr, ANoeud, kSupprimerRedondances);
  ParcourirElements(ANoeud, [](xmlNodePtr AElement) {
    if (AElement->ns != nullptr) return;
    // A null prefix asks for the nearest default namespace. An empty URI found there means an
    // xmlns="" is already in force, so no second one is needed.
    const xmlNs* defaut = xmlSearchNs(AElement->doc, AElement, nullptr);
    if (defaut != nullptr && defaut->href != nullptr && *defaut->href != 0)
      xmlNewNs(AElement, reinterpret_cast<const xmlChar*>(""), nullptr);
  });
}

// Null when the document has no element, as in a new document or after a failed load.
xmlNodePtr ElementRacine(xmlDocPtr ADoc) { return xmlDocGetRootElement(ADoc); }

// Checks that ANoeud may become a child of AParent at this place (AIgnore:
// a child about to leave, for a replacement).
void VerifierInsertion(xmlNodePtr AParent, xmlNodePtr ANoeud, xmlNodePtr AIgnore) {
  // Changes nothing, so an insertion refused here leaves both places as they were.
  Verifie(AParent);
  Verifie(ANoeud);
  // A node's memory and detached set belong to one document; Importer makes a copy that can be
  // inserted in another.
  if (ANoeud->doc != AParent->doc) EchecXml("the node belongs to another document");
  if (AParent->type != XML_ELEMENT_NODE && AParent->type != XML_DOCUMENT_NODE)
    EchecXml("this node cannot have children");
  switch (ANoeud->type) {
    case XML_ELEMENT_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
      if (AParent->type == XML_DOCUMENT_NODE) EchecXml("a document cannot hold text outside its root element");
      break;
    // Attributes land here: they are set through the attribute methods, never as children.
    default:
      EchecXml("this node cannot be a child");
  }
  // Linking a node under its own descendant would make a loop, on which every climb through
  // parents would run for ever.
  if (EstAncetreOuSoi(ANoeud, AParent)) EchecXml("a node cannot be added under itself");
  if (AParent->type == XML_DOCUMENT_NODE && ANoeud->type == XML_ELEMENT_NODE) {
    const xmlNodePtr racine = ElementRacine(reinterpret_cast<xmlDocPtr>(AParent));
    // The present root may be moved within the document (racine == ANoeud), and the one being
    // replaced does not count.
    if (racine != nullptr && racine != ANoeud && racine != AIgnore) EchecXml("a document has only one root element");
  }
}

// Moves ANoeud (checked) under AParent before AReference.
void Placer(xmlNodePtr AParent, xmlNodePtr ANoeud, xmlNodePtr AReference) {
  // Putting a node before itself leaves it in place; going on would unlink it and then link it to
  // itself.
  if (ANoeud == AReference) return;
  TEtat& etat = EtatDe(ANoeud);
  // No parent means the node is the root of a detached subtree, so it leaves the set as the tree
  // takes ownership. A node with a parent, in the tree or inside a detached subtree, is not in the
  // set and only needs unlinking.
  if (ANoeud->parent == nullptr)
    etat.Detaches.erase(ANoeud);
  else
    xmlUnlinkNode(ANoeud);
  Lier(AParent, ANoeud, AReference);
  ReconcilierEspaces(ANoeud);
}

// The DOCTYPE refusal: the parser stops at the declaration, before any of
// its entities is read.
struct TRefusDoctype {
  // Tells Analyser that the parser stopped because of a DOCTYPE, and at which line.
  bool Refuse = false;
  int64_t Ligne = 0;
};
// Points to a local variable of Analyser during a parse and is null otherwise. Being per thread,
// it lets parses on several threads report separately.
thread_local TRefusDoctype* tRefusDoctype = nullptr;

// Installed as the parser's internalSubset handler, which libxml2 calls on meeting a DOCTYPE. The
// line is noted before the parser is stopped, while its position is still that of the declaration.
void RefuserDoctype(void* AContexte, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* contexte = static_cast<xmlParserCtxtPtr>(AContexte);
  if (tRefusDoctype != nullptr) {
    tRefusDoctype->Refuse = true;
    tRefusDoctype->Ligne = xmlSAX2GetLineNumber(AContexte);
  }
  xmlStopParser(contexte);
}

// Without entity substitution, libxml2 leaves "&amp;" of a namespace
// declaration as the reference "&#38;" in the namespace's URI, where every
// other attribute value gets its "&": the URIs are put right.
void CorrigerUrisEspaces(xmlNodePtr ARacine) {
  ParcourirElements(ARacine, [](xmlNodePtr AElement) {
    for (xmlNsPtr ns = AElement->nsDef; ns != nullptr; ns = ns->next) {
      if (ns->href == nullptr || xmlStrstr(ns->href, reinterpret_cast<const xmlChar*>("&#38;")) == nullptr) continue;
      std::string uri = TexteXml(ns->href);
      // The search resumes after the "&" just written, so each reference is decoded once:
      // "a&#38;#38;b" becomes "a&#38;b" and stops there, instead of shrinking further to "a&b".
      for (size_t position = uri.find("&#38;"); position != std::string::npos; position = uri.find("&#38;", position + 1))
        uri.replace(position, 5, "&");
      // The old URI can go because uri is a copy; the replacement must come from libxml2's
      // allocator, which frees it with the tree.
      xmlFree(const_cast<xmlChar*>(ns->href));
      ns->href = xmlStrdup(Xc(uri));
    }
  });
}

// libxml2 writes namespace URIs without escaping them: while a subtree is
// written, the URIs that hold "&" or "<" are replaced by their escaped form.
class TUrisEspacesEchappees {
 public:
  explicit TUrisEspacesEchappees(xmlNodePtr ARacine) {
    // An empty document has no root, hence nothing to escape.
    if (ARacine == nullptr) return;
    ParcourirElements(ARacine, [this](xmlNodePtr AElement) {
      for (xmlNsPtr ns = AElement->nsDef; ns != nullptr; ns = ns->next) {
        const std::string uri = TexteXml(ns->href);
        if (uri.find_first_of("&<") == std::string::npos) continue;
        std::string echappee;
        // "u?a=1&b=2" is written as "u?a=1&amp;b=2".
        for (char c : uri) echappee += c == '&' ? "&amp;" : c == '<' ? "&lt;" : std::string(1, c);
        // The original pointer is kept rather than copied, so that the destructor can put back the
        // very same string.
        FOriginales.emplace_back(ns, ns->href);
        ns->href = xmlStrdup(Xc(echappee));
      }
    });
  }
  // Frees the escaped forms and restores the originals. Until then, reading the tree gives escaped
  // URIs, so a document must not be read on another thread while it is being written.
  ~TUrisEspacesEchappees() {
    for (auto& [ns, href] : FOriginales) {
      xmlFree(const_cast<xmlChar*>(ns->href));
      ns->href = href;
    }
  }
  // A copy would free the same escaped strings and restore the originals a second time.
  TUrisEspacesEchappees(const TUrisEspacesEchappees&) = delete;
  TUrisEspacesEchappees& operator=(const TUrisEspacesEchappees&) = delete;

 private:
  std::vector<std::pair<xmlNsPtr, const xmlChar*>> FOriginales;
};

// Drops the text nodes made of white space only, where no xml:space
// "preserve" is in scope.
void SupprimerBlancs(xmlNodePtr ARacine) {
  // Works element by element: blanks between inline elements go too, so in mixed content the space
  // between two adjacent elements is lost unless it is preserved. CDATA sections are kept even
  // when blank.
  ParcourirElements(ARacine, [](xmlNodePtr AElement) {
    // xml:space, looked up through every ancestor, is asked only of an
    // element holding blanks (not of each leaf holding a value).
    bool preserveDemande = false;
    for (xmlNodePtr enfant = AElement->children; enfant != nullptr;) {
      // Read first, because the child may be freed below.
      const xmlNodePtr suivant = enfant->next;
      if (enfant->type == XML_TEXT_NODE && xmlIsBlankNode(enfant)) {
        // std::exchange answers false for the first blank only, so xml:space is looked up at most
        // once per element. When it says preserve, this element is left as it is; its descendants
        // are judged on their own visit.
        if (!std::exchange(preserveDemande, true) && xmlNodeGetSpacePreserve(AElement) == 1) return;
        xmlUnlinkNode(enfant);
        // Freed at once instead of being kept detached: the tree is not yet adopted, so no handle
        // can point to the node.
        xmlFreeNode(enfant);
      }
      enfant = suivant;
    }
  });
}

}  // namespace

bool EstNomXmlValide(std::string_view ANom) {
  const std::string nom(ANom);
  // A null character is refused explicitly because libxml2 would stop at it and judge only the
  // part before. The 0 passed to xmlValidateQName forbids surrounding blanks, and its result is 0
  // for a valid name.
  return !nom.empty() && nom.find('\0') == std::string::npos && xmlValidateQName(Xc(nom), 0) == 0;
}

// The pointer is borrowed: the document still owns it, and the next load frees it.
xmlDocPtr TAccesNoeudXml::Document(const TDocumentXml& ADocument) { return ADocument.FEtat->Doc; }

// ---- TNoeudXml ----

TTypeNoeudXml TNoeudXml::Type() const {
  switch (Verifie(FNoeud)->type) {
    case XML_ELEMENT_NODE: return TTypeNoeudXml::Element;
    case XML_ATTRIBUTE_NODE: return TTypeNoeudXml::Attribut;
    case XML_TEXT_NODE: return TTypeNoeudXml::Texte;
    case XML_CDATA_SECTION_NODE: return TTypeNoeudXml::SectionCData;
    case XML_PI_NODE: return TTypeNoeudXml::InstructionTraitement;
    case XML_COMMENT_NODE: return TTypeNoeudXml::Commentaire;
    case XML_DOCUMENT_NODE: return TTypeNoeudXml::Document;
    // Kinds without a value of their own, such as entity references, end here rather than raising.
    default: return TTypeNoeudXml::Autre;
  }
}

std::string TNoeudXml::Nom() const {
  switch (Verifie(FNoeud)->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return NomQualifie(FNoeud);
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    case XML_DOCUMENT_NODE: return "#document";
    // For a processing instruction this is its target.
    default: return TexteXml(FNoeud->name);
  }
}

// Drops the prefix of elements and attributes; the kinds named by a "#" word keep the name given
// by Nom.
std::string TNoeudXml::NomLocal() const {
  const xmlElementType type = Verifie(FNoeud)->type;
  if (type == XML_ELEMENT_NODE || type == XML_ATTRIBUTE_NODE || type == XML_PI_NODE) return TexteXml(FNoeud->name);
  return Nom();
}

std::string TNoeudXml::Prefixe() const {
  const xmlNs* ns = EspaceDe(Verifie(FNoeud));
  return ns != nullptr ? TexteXml(ns->prefix) : std::string();
}

std::string TNoeudXml::EspaceNoms() const {
  const xmlNs* ns = EspaceDe(Verifie(FNoeud));
  return ns != nullptr ? TexteXml(ns->href) : std::string();
}

std::string TNoeudXml::Texte() const {
  Verifie(FNoeud);
  // A document's text is that of its root element, empty when there is no root.
  if (FNoeud->type == XML_DOCUMENT_NODE) {
    const xmlNodePtr racine = ElementRacine(FNoeud->doc);
    return racine != nullptr ? Contenu(racine) : std::string();
  }
  return Contenu(FNoeud);
}

// Gives the same text as Texte, but for the commonest element, empty or with one text child, it
// copies straight into ATexte and so reuses its memory. "<a>x</a>" takes this path;
// "<a>x<b/>y</a>" goes through Texte.
void TNoeudXml::LireTexte(std::string& ATexte) const {
  Verifie(FNoeud);
  const xmlNodePtr enfant = FNoeud->children;
  if (FNoeud->type == XML_ELEMENT_NODE &&
      (enfant == nullptr ||
       (enfant->next == nullptr && (enfant->type == XML_TEXT_NODE || enfant->type == XML_CDATA_SECTION_NODE)))) {
    const xmlChar* contenu = enfant != nullptr ? enfant->content : nullptr;
    if (contenu == nullptr)
      ATexte.clear();
    else
      ATexte.assign(reinterpret_cast<const char*>(contenu));
    return;
  }
  ATexte = Texte();
}

// For an element, replaces all children by one text; for other kinds, changes the value. The text
// is taken literally, so "&" means itself and is escaped when written.
void TNoeudXml::SetTexte(std::string_view ATexte) {
  Verifie(FNoeud);
  VerifierTexteXml(ATexte);
  switch (FNoeud->type) {
    // The former children are detached, not freed, so handles to them stay usable. An empty text
    // leaves the element without children rather than with an empty text node.
    case XML_ELEMENT_NODE: {
      while (FNoeud->children != nullptr) Detacher(FNoeud->children);
      if (!ATexte.empty())
        Lier(FNoeud, xmlNewDocTextLen(FNoeud->doc, reinterpret_cast<const xmlChar*>(ATexte.data()),
                                      static_cast<int>(ATexte.size())),
             nullptr);
      return;
    }
    case XML_ATTRIBUTE_NODE: {
      auto* attribut = reinterpret_cast<xmlAttrPtr>(FNoeud);
      const std::string valeur(ATexte);
      if (attribut->parent != nullptr) {
        // libxml2 finds this attribute again by name and namespace and changes its value in place,
        // so the handle stays valid.
        xmlSetNsProp(attribut->parent, attribut->ns, attribut->name, Xc(valeur));
      } else {
        // A detached attribute has no element to set it through: its text child is replaced by
        // hand, with the parent and both ends of the child list set as libxml2 expects.
        xmlFreeNodeList(attribut->children);
        attribut->children = attribut->last = nullptr;
        xmlNodePtr texte = xmlNewDocText(attribut->doc, Xc(valeur));
        texte->parent = FNoeud;
        attribut->children = attribut->last = texte;
      }
      return;
    }
    // Such a text could not be read back: "--" is forbidden inside a comment, and a final "-"
    // would run into the closing mark.
    case XML_COMMENT_NODE:
      if (ATexte.find("--") != std::string_view::npos || ATexte.ends_with('-'))
        EchecXml("a comment cannot hold \"--\" or end with \"-\"");
      [[fallthrough]];
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_PI_NODE:
      xmlNodeSetContentLen(FNoeud, reinterpret_cast<const xmlChar*>(ATexte.data()), static_cast<int>(ATexte.size()));
      return;
    default: EchecXml("the text of this node cannot be set");
  }
}

// Differs from Texte for elements and documents, which have no value of their own and give an
// empty string instead of the text below them.
std::string TNoeudXml::Valeur() const {
  switch (Verifie(FNoeud)->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
    case XML_ATTRIBUTE_NODE: return Contenu(FNoeud);
    default: return std::string();
  }
}

int64_t TNoeudXml::Ligne() const {
  Verifie(FNoeud);
  // libxml2 keeps no line for attributes, so the element's is given; a detached attribute has none
  // and answers 0.
  if (FNoeud->type == XML_ATTRIBUTE_NODE) return FNoeud->parent != nullptr ? xmlGetLineNo(FNoeud->parent) : 0;
  if (FNoeud->type == XML_DOCUMENT_NODE) return 0;
  const long ligne = xmlGetLineNo(FNoeud);
  // libxml2 answers -1 when the line is unknown, turned into 0 here.
  return ligne > 0 ? ligne : 0;
}

// ---- Attributes ----

bool TNoeudXml::AAttribut(std::string_view ANom) const {
  if (!EstElement(Verifie(FNoeud))) return false;
  // Only a declaration made on this very element counts, not one inherited from an ancestor.
  if (EstDeclarationEspace(ANom)) {
    // Held in a variable because the key made from it may point into its characters.
    const std::string prefixe = PrefixeDeclare(ANom);
    return DeclarationLocale(FNoeud, ClePrefixe(prefixe)) != nullptr;
  }
  return TrouverAttribut(FNoeud, ANom) != nullptr;
}

// An absent attribute and an empty one both give an empty string; AAttribut tells them apart.
std::string TNoeudXml::Attribut(std::string_view ANom) const {
  if (!EstElement(Verifie(FNoeud))) return std::string();
  if (EstDeclarationEspace(ANom)) {
    const std::string prefixe = PrefixeDeclare(ANom);
    const xmlNs* ns = DeclarationLocale(FNoeud, ClePrefixe(prefixe));
    return ns != nullptr ? TexteXml(ns->href) : std::string();
  }
  const xmlAttrPtr attribut = TrouverAttribut(FNoeud, ANom);
  return attribut != nullptr ? Contenu(reinterpret_cast<xmlNodePtr>(attribut)) : std::string();
}

// A declaration such as "xmlns:p" gives a null handle, since libxml2 has no attribute node for it.
TNoeudXml TNoeudXml::NoeudAttribut(std::string_view ANom) const {
  if (!EstElement(Verifie(FNoeud))) return TNoeudXml();
  return TNoeudXml(reinterpret_cast<xmlNodePtr>(TrouverAttribut(FNoeud, ANom)));
}

void TNoeudXml::SetAttribut(std::string_view ANom, std::string_view AValeur) {
  Element(FNoeud);
  VerifierNomQualifie(ANom);
  VerifierTexteXml(AValeur);
  const std::string valeur(AValeur);
  if (EstDeclarationEspace(ANom)) {
    const std::string prefixe = PrefixeDeclare(ANom);
    const xmlChar* cle = ClePrefixe(prefixe);
    // Changing the URI in place changes it for every node that refers to this declaration: with
    // "xmlns:p" set again on an element, the "p:" elements bound to it move to the new namespace.
    if (xmlNsPtr ns = DeclarationLocale(FNoeud, cle)) {
      xmlFree(const_cast<xmlChar*>(ns->href));
      ns->href = xmlStrdup(Xc(valeur));
    } else if (xmlNewNs(FNoeud, Xc(valeur), cle) == nullptr) {
      EchecXml("the namespace declaration '" + std::string(ANom) + "' cannot be made");
    }
    return;
  }
  // An attribute already written under this name keeps its own namespace and its node; only its
  // value changes.
  if (xmlAttrPtr attribut = TrouverAttribut(FNoeud, ANom)) {
    xmlSetNsProp(FNoeud, attribut->ns, attribut->name, Xc(valeur));
    return;
  }
  const auto [prefixe, local] = Decouper(ANom);
  xmlNsPtr ns = nullptr;
  if (!prefixe.empty()) {
    // The prefix must be declared on the element or above it. SetAttributNS is the method that can
    // declare one as it goes.
    ns = xmlSearchNs(FNoeud->doc, FNoeud, Xc(prefixe));
    if (ns == nullptr) EchecXml("the prefix '" + prefixe + "' is not declared");
  }
  xmlSetNsProp(FNoeud, ns, Xc(local), Xc(valeur));
}

void TNoeudXml::SupprimerAttribut(std::string_view ANom) {
  if (!EstElement(Verifie(FNoeud))) return;
  // The attribute is detached rather than freed, so a handle from NoeudAttribut survives. An
  // absent name is no error.
  if (xmlAttrPtr attribut = TrouverAttribut(FNoeud, ANom)) Detacher(reinterpret_cast<xmlNodePtr>(attribut));
}

std::string TNoeudXml::AttributNS(std::string_view AEspaceNoms, std::string_view ANomLocal) const {
  if (!EstElement(Verifie(FNoeud))) return std::string();
  // An element without attributes in a document without a DTD (whose
  // defaults libxml2 would look up) has none: no name copied to learn it.
  const xmlDocPtr doc = FNoeud->doc;
  if (FNoeud->properties == nullptr && (doc == nullptr || (doc->intSubset == nullptr && doc->extSubset == nullptr)))
    return std::string();
  const std::string uri(AEspaceNoms), local(ANomLocal);
  // A null URI asks for an attribute without namespace, whereas an empty string would be taken for
  // a namespace name.
  const xmlAttrPtr attribut = xmlHasNsProp(FNoeud, Xc(local), uri.empty() ? nullptr : Xc(uri));
  // libxml2 may answer with a DTD's default declaration, which is another structure than an
  // attribute and must not be read as one.
  if (attribut == nullptr || attribut->type != XML_ATTRIBUTE_NODE) return std::string();
  return Contenu(reinterpret_cast<xmlNodePtr>(attribut));
}

void TNoeudXml::SetAttributNS(std::string_view AEspaceNoms, std::string_view ANomQualifie, std::string_view AValeur) {
  Element(FNoeud);
  VerifierNomQualifie(ANomQualifie);
  VerifierTexteXml(AValeur);
  const auto [prefixe, local] = Decouper(ANomQualifie);
  const std::string uri(AEspaceNoms), valeur(AValeur);
  xmlNsPtr ns = nullptr;
  if (uri.empty()) {
    if (!prefixe.empty()) EchecXml("an attribute without namespace has no prefix");
  } else {
    // In XML namespaces a default declaration does not apply to attributes, so only a prefix can
    // place an attribute in a namespace.
    if (prefixe.empty()) EchecXml("an attribute in a namespace needs a prefix");
    ns = xmlSearchNs(FNoeud->doc, FNoeud, Xc(prefixe));
    // If "p" is bound to "urn:a" on an ancestor and "urn:b" is asked, a new declaration on this
    // element hides the ancestor's. If this element itself binds "p" to "urn:a", the call is
    // refused, as one element cannot declare a prefix twice.
    if (ns == nullptr || !xmlStrEqual(ns->href, Xc(uri))) {
      if (DeclarationLocale(FNoeud, Xc(prefixe)) != nullptr)
        EchecXml("the prefix '" + prefixe + "' is already bound to another namespace here");
      ns = xmlNewNs(FNoeud, Xc(uri), Xc(prefixe));
      if (ns == nullptr) EchecXml("the prefix '" + prefixe + "' cannot be declared");
    }
  }
  // libxml2 looks for an existing attribute by namespace and local name, so one written with
  // another prefix for the same URI is updated, not duplicated.
  xmlSetNsProp(FNoeud, ns, Xc(local), Xc(valeur));
}

void TNoeudXml::SupprimerAttributNS(std::string_view AEspaceNoms, std::string_view ANomLocal) {
  if (!EstElement(Verifie(FNoeud))) return;
  const std::string uri(AEspaceNoms), local(ANomLocal);
  const xmlAttrPtr attribut = xmlHasNsProp(FNoeud, Xc(local), uri.empty() ? nullptr : Xc(uri));
  if (attribut != nullptr && attribut->type == XML_ATTRIBUTE_NODE) Detacher(reinterpret_cast<xmlNodePtr>(attribut));
}

std::vector<TNoeudXml> TNoeudXml::Attributs() const {
  std::vector<TNoeudXml> attributs;
  if (!EstElement(Verifie(FNoeud))) return attributs;
  // Namespace declarations are not listed, as they are not in this chain.
  for (xmlAttrPtr attribut = FNoeud->properties; attribut != nullptr; attribut = attribut->next)
    attributs.push_back(TNoeudXml(reinterpret_cast<xmlNodePtr>(attribut)));
  return attributs;
}

// ---- Tree ----

TNoeudXml TNoeudXml::Parent() const {
  // The root element's parent is the document node, a detached node's is a null handle.
  Verifie(FNoeud);
  if (FNoeud->type == XML_DOCUMENT_NODE) return TNoeudXml();
  return TNoeudXml(FNoeud->parent);
}

TNoeudXml TNoeudXml::PremierEnfant() const { return TNoeudXml(Verifie(FNoeud)->children); }
TNoeudXml TNoeudXml::DernierEnfant() const { return TNoeudXml(Verifie(FNoeud)->last); }

// For an attribute this is the next attribute of its element, as libxml2 chains them through the
// same field.
TNoeudXml TNoeudXml::Suivant() const {
  if (Verifie(FNoeud)->type == XML_DOCUMENT_NODE) return TNoeudXml();
  return TNoeudXml(FNoeud->next);
}

TNoeudXml TNoeudXml::Precedent() const {
  if (Verifie(FNoeud)->type == XML_DOCUMENT_NODE) return TNoeudXml();
  return TNoeudXml(FNoeud->prev);
}

bool TNoeudXml::AEnfants() const { return Verifie(FNoeud)->children != nullptr; }

// The list is taken once, so the children can be moved or removed while going through it.
std::vector<TNoeudXml> TNoeudXml::Enfants() const {
  std::vector<TNoeudXml> enfants;
  for (xmlNodePtr enfant = Verifie(FNoeud)->children; enfant != nullptr; enfant = enfant->next)
    enfants.push_back(TNoeudXml(enfant));
  return enfants;
}

// Looks at direct children only, and compares the name with its prefix as written; a null handle
// means none was found.
TNoeudXml TNoeudXml::PremierElement(std::string_view ANom) const {
  for (xmlNodePtr enfant = Verifie(FNoeud)->children; enfant != nullptr; enfant = enfant->next)
    if (enfant->type == XML_ELEMENT_NODE && NomQualifie(enfant) == ANom) return TNoeudXml(enfant);
  return TNoeudXml();
}

TNoeudXml TNoeudXml::AjouterEnfant(TNoeudXml AEnfant) {
  // A node already placed elsewhere in the document is moved, not copied.
  VerifierInsertion(FNoeud, AEnfant.FNoeud, nullptr);
  Placer(FNoeud, AEnfant.FNoeud, nullptr);
  return AEnfant;
}

TNoeudXml TNoeudXml::InsererAvant(TNoeudXml ANouveau, TNoeudXml AReference) {
  if (AReference.EstNul()) return AjouterEnfant(ANouveau);
  VerifierInsertion(FNoeud, ANouveau.FNoeud, nullptr);
  // An attribute has this element as parent yet is not in its child list, so the parent test alone
  // would let it through.
  if (AReference.FNoeud->parent != FNoeud || AReference.FNoeud->type == XML_ATTRIBUTE_NODE)
    EchecXml("the reference node is not a child of this node");
  Placer(FNoeud, ANouveau.FNoeud, AReference.FNoeud);
  return ANouveau;
}

// The node taken out can be inserted again. If it is not, it uses memory until the document is
// reloaded or destroyed; LibererEnfant is for callers that want it gone at once.
TNoeudXml TNoeudXml::SupprimerEnfant(TNoeudXml AEnfant) {
  Verifie(FNoeud);
  Verifie(AEnfant.FNoeud);
  if (AEnfant.FNoeud->parent != FNoeud || AEnfant.FNoeud->type == XML_ATTRIBUTE_NODE)
    EchecXml("the node is not a child of this node");
  Detacher(AEnfant.FNoeud);
  return AEnfant;
}

// Frees the subtree immediately: handles to the child or to nodes below it must not be used
// afterwards, AEnfant included.
void TNoeudXml::LibererEnfant(TNoeudXml AEnfant) {
  Verifie(FNoeud);
  Verifie(AEnfant.FNoeud);
  if (AEnfant.FNoeud->parent != FNoeud || AEnfant.FNoeud->type == XML_ATTRIBUTE_NODE)
    EchecXml("the node is not a child of this node");
  // Nodes in the tree are never among the detached ones: nothing there
  // points into the subtree.
  xmlUnlinkNode(AEnfant.FNoeud);
  xmlFreeNode(AEnfant.FNoeud);
}

TNoeudXml TNoeudXml::RemplacerEnfant(TNoeudXml ANouveau, TNoeudXml AAncien) {
  // The old child is passed as the one to ignore, which is what lets a root element be replaced by
  // another.
  VerifierInsertion(FNoeud, ANouveau.FNoeud, AAncien.FNoeud);
  Verifie(AAncien.FNoeud);
  if (AAncien.FNoeud->parent != FNoeud || AAncien.FNoeud->type == XML_ATTRIBUTE_NODE)
    EchecXml("the node replaced is not a child of this node");
  if (ANouveau == AAncien) return AAncien;
  xmlNodePtr reference = AAncien.FNoeud->next;
  // With children A, N, C and A replaced by N, the node after A is N itself, which is about to
  // move; C becomes the reference, giving N, C.
  if (reference == ANouveau.FNoeud) reference = reference->next;
  // Detached before the new node is placed. The reference was taken beforehand, since unlinking
  // clears the old node's sibling links.
  Detacher(AAncien.FNoeud);
  Placer(FNoeud, ANouveau.FNoeud, reference);
  return AAncien;
}

TNoeudXml TNoeudXml::Cloner(bool AProfond) const {
  Verifie(FNoeud);
  if (FNoeud->type == XML_DOCUMENT_NODE) EchecXml("a document node cannot be copied into itself");
  // For xmlDocCopyNode, 1 copies the whole subtree and 2 only the node with its attributes and
  // namespaces.
  xmlNodePtr copie = xmlDocCopyNode(FNoeud, FNoeud->doc, AProfond ? 1 : 2);
  if (copie == nullptr) EchecXml("the node cannot be copied");
  // The copy has no parent, so the detached set owns it until it is inserted.
  EtatDe(FNoeud).Detaches.insert(copie);
  return TNoeudXml(copie);
}

// Answers the object that holds the tree now, even if the document was moved since the handle was
// obtained.
TDocumentXml& TNoeudXml::Document() const { return *EtatDe(Verifie(FNoeud)).Proprietaire; }

std::string TNoeudXml::Xml() const {
  Verifie(FNoeud);
  xmlBufferPtr tampon = xmlBufferCreate();
  if (tampon == nullptr) EchecXml("out of memory");
  {
    // The inner block ends right after the dump so that the original URIs are back before the
    // result is handled.
    const TUrisEspacesEchappees echappees(FNoeud->type == XML_DOCUMENT_NODE ? ElementRacine(FNoeud->doc) : FNoeud);
    xmlNodeDump(tampon, FNoeud->doc, FNoeud, 0, 0);
  }
  std::string texte = TexteXml(xmlBufferContent(tampon));
  xmlBufferFree(tampon);
  // An attribute is written with the blank that separates it from its element.
  if (FNoeud->type == XML_ATTRIBUTE_NODE && !texte.empty() && texte.front() == ' ') texte.erase(0, 1);
  return texte;
}

// ---- TDocumentXml ----

TDocumentXml::TDocumentXml() : FEtat(std::make_unique<TEtat>()) {
  // Comes before the first libxml2 call of the constructor.
  InitialiserXml();
  FEtat->Proprietaire = this;
  // A new document starts with an empty tree, so the handles and EtatDe have a native document to
  // rely on from the outset.
  xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  if (doc == nullptr) throw std::bad_alloc();
  FEtat->Adopter(doc);
}

// Defined here because deleting the state needs its full definition, which is in this source.
TDocumentXml::~TDocumentXml() = default;

// The state itself does not move in memory, so the trees' back pointers and all node handles stay
// valid; only the owner changes. The source is left without state and may only be destroyed or
// assigned to.
TDocumentXml::TDocumentXml(TDocumentXml&& AAutre) noexcept : FEtat(std::move(AAutre.FEtat)) {
  if (FEtat) FEtat->Proprietaire = this;
}

TDocumentXml& TDocumentXml::operator=(TDocumentXml&& AAutre) noexcept {
  // The tree held until now is freed here, along with its detached nodes, ending the handles into
  // it.
  FEtat = std::move(AAutre.FEtat);
  if (FEtat) FEtat->Proprietaire = this;
  return *this;
}

namespace {

// Parses a document: AOctets is UTF-8 text already when AEnUtf8 (its
// declaration's encoding then ignored), else bytes decoded first. Null with
// AErreur set on failure.
xmlDocPtr Analyser(std::string_view AOctets, bool AEnUtf8, bool APreserverEspaces, TErreurXml& AErreur) {
  // Collects libxml2's errors during the parse; the first one is reported if the text is not
  // well-formed.
  TCaptureErreursXml capture;
  // Declared outside the try block because texte may be a view of it, read later by the parser.
  std::string decode;
  std::string_view texte;
  try {
    // libxml2 always reads UTF-8: what is checked here is what it parses.
    texte = AEnUtf8 ? AOctets : TexteUtf8Document(AOctets, decode);
    // libxml2 takes the length as an int; a larger size would be cut by the conversion below.
    if (texte.size() > static_cast<size_t>(INT_MAX)) throw ErreurXml("the document is too large");
    VerifierAttributsParElement(texte);
  } catch (const ErreurXml& e) {
    AErreur = e.Erreur();
    return nullptr;
  }
  xmlParserCtxtPtr contexte = xmlNewParserCtxt();
  if (contexte == nullptr) throw std::bad_alloc();
  // Replaced on this context alone, so other parses keep their own handlers.
  contexte->sax->internalSubset = RefuserDoctype;
  TRefusDoctype refus;
  tRefusDoctype = &refus;
  xmlDocPtr doc =
      xmlCtxtReadMemory(contexte, texte.data(), static_cast<int>(texte.size()), nullptr, "UTF-8", kOptionsAnalyseXml);
  tRefusDoctype = nullptr;
  // Read before the context is freed. An undeclared prefix leaves a tree but clears this flag, so
  // the tree alone does not prove the document correct.
  const bool espacesCorrects = contexte->nsWellFormed != 0;
  // libxml2 takes a null character for the end of the text: what follows it
  // (another element...) would be dropped without a word.
  const long consommes = xmlByteConsumed(contexte);
  const int64_t ligneFin = contexte->input != nullptr ? contexte->input->line : 0;
  xmlFreeParserCtxt(contexte);
  // Tested first: stopping the parser also makes the document look malformed, and the more precise
  // message would be lost.
  if (refus.Refuse || (doc != nullptr && (doc->intSubset != nullptr || doc->extSubset != nullptr))) {
    if (doc != nullptr) xmlFreeDoc(doc);
    AErreur = TErreurXml{"a document type declaration (DOCTYPE) is not allowed", refus.Ligne, 0};
    return nullptr;
  }
  if (doc == nullptr || !espacesCorrects || ElementRacine(doc) == nullptr) {
    if (doc != nullptr) xmlFreeDoc(doc);
    AErreur = capture.Premiere("the document is not well-formed");
    return nullptr;
  }
  // "<a/>", a null character, then "<b/>" make 9 bytes, but the parser ends after 4: 4 < 9, so the
  // text is refused. A negative count means the position is unknown and is refused as well.
  if (consommes < 0 || static_cast<size_t>(consommes) < texte.size()) {
    xmlFreeDoc(doc);
    AErreur = TErreurXml{"content after the end of the document is not allowed", ligneFin, 0};
    return nullptr;
  }
  CorrigerUrisEspaces(ElementRacine(doc));
  if (!APreserverEspaces) SupprimerBlancs(ElementRacine(doc));
  AErreur = TErreurXml{};
  return doc;
}

}  // namespace

namespace {

// Replaces the document's tree by the one parsed (an empty one on failure).
bool Charger(TEtat& AEtat, std::string_view AOctets, bool AEnUtf8) {
  // On failure the former document is lost too: an empty tree takes its place, so the object stays
  // usable and ErreurAnalyse says why. Handles from before the call are invalid either way.
  TErreurXml erreur;
  xmlDocPtr doc = Analyser(AOctets, AEnUtf8, AEtat.PreserverEspaces, erreur);
  const bool reussi = doc != nullptr;
  if (!reussi) doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  if (doc == nullptr) throw std::bad_alloc();
  AEtat.Adopter(doc);
  // Set on success as well, which clears the error of an earlier load.
  AEtat.ErreurAnalyse = erreur;
  return reussi;
}

}  // namespace

// The text is UTF-8 already, whatever its declaration says.
bool TDocumentXml::ChargerTexte(std::string_view AXml) { return Charger(*FEtat, AXml, true); }

bool TDocumentXml::ChargerOctets(const void* AOctets, size_t ATaille) {
  return Charger(*FEtat, std::string_view(static_cast<const char*>(AOctets), ATaille), false);
}

// A file that cannot be opened or read is reported like a parse failure, by false and
// ErreurAnalyse, not by an exception.
bool TDocumentXml::ChargerFichier(const std::string& AChemin) {
  std::string contenu;
  try {
    TFichier fichier(OuvrirFichierOrdinaireLecture(AChemin));
    contenu.resize(static_cast<size_t>(fichier.Taille()));
    // Cut to what was really read, in case the file gave fewer bytes than its size announced.
    contenu.resize(static_cast<size_t>(fichier.Lire(contenu.data(), static_cast<int64_t>(contenu.size()))));
  } catch (const ErreurPlateforme& e) {
    FEtat->Adopter(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    FEtat->ErreurAnalyse = TErreurXml{"cannot read " + AChemin + ": " + MessageSysteme(e.Code()), 0, 0};
    return false;
  }
  return ChargerOctets(contenu.data(), contenu.size());
}

const TErreurXml& TDocumentXml::ErreurAnalyse() const { return FEtat->ErreurAnalyse; }

// Counts detached subtrees, not their nodes. It grows with nodes created, copied or removed, and
// shrinks when one is inserted or a document is loaded.
size_t TDocumentXml::NombreNoeudsDetaches() const { return FEtat->Detaches.size(); }

bool TDocumentXml::PreserverEspaces() const { return FEtat->PreserverEspaces; }
// Must be called before loading: blanks already dropped do not come back.
void TDocumentXml::SetPreserverEspaces(bool AValeur) { FEtat->PreserverEspaces = AValeur; }

// Indenting adds white space between elements, which can change signed content, so a signed
// document should be written without it.
std::string TDocumentXml::EnTexte(bool AIndenter) const {
  xmlChar* memoire = nullptr;
  int taille = 0;
  {
    const TUrisEspacesEchappees echappees(xmlDocGetRootElement(FEtat->Doc));
    xmlDocDumpFormatMemoryEnc(FEtat->Doc, &memoire, &taille, "UTF-8", AIndenter ? 1 : 0);
  }
  if (memoire == nullptr) EchecXml("the document cannot be written");
  std::string texte(reinterpret_cast<const char*>(memoire), static_cast<size_t>(taille));
  xmlFree(memoire);
  return texte;
}

void TDocumentXml::EnregistrerFichier(const std::string& AChemin, bool AIndenter) const {
  // The whole text is made before the file is touched, so a document that cannot be written leaves
  // the file as it was.
  const std::string texte = EnTexte(AIndenter);
  RemplacerFichier(AChemin, texte.data(), static_cast<int64_t>(texte.size()));
}

// The cast holds because a libxml2 document begins with the same fields as a node.
TNoeudXml TDocumentXml::Noeud() const { return TAccesNoeudXml::Noeud(reinterpret_cast<xmlNodePtr>(FEtat->Doc)); }

TNoeudXml TDocumentXml::ElementRacine() const { return TAccesNoeudXml::Noeud(xmlDocGetRootElement(FEtat->Doc)); }

// The former root is detached, not freed, and can still be used. Setting the present root again
// changes nothing.
void TDocumentXml::SetElementRacine(TNoeudXml AElement) {
  if (AElement.EstNul() || AElement.Type() != TTypeNoeudXml::Element) EchecXml("the root must be an element");
  const TNoeudXml ancienne = ElementRacine();
  if (ancienne.EstNul())
    Noeud().AjouterEnfant(AElement);
  else
    Noeud().RemplacerEnfant(AElement, ancienne);
}

TNoeudXml TDocumentXml::CreerElement(std::string_view ANom, std::string_view AEspaceNoms) {
  VerifierNomQualifie(ANom);
  const auto [prefixe, local] = Decouper(ANom);
  const std::string uri(AEspaceNoms);
  if (uri.empty() && !prefixe.empty()) EchecXml("the prefix '" + prefixe + "' has no namespace");
  xmlNodePtr element = xmlNewDocNode(FEtat->Doc, nullptr, Xc(local), nullptr);
  if (element == nullptr) throw std::bad_alloc();
  // Registered before the steps that may raise, so that the element is freed with the document if
  // one of them does.
  FEtat->Detaches.insert(element);
  if (!uri.empty()) {
    // A new element has no ancestors, so it carries its own declaration. Once inserted where the
    // same prefix and URI are in scope, the redundant one is removed by ReconcilierEspaces.
    xmlNsPtr ns = xmlNewNs(element, Xc(uri), prefixe.empty() ? nullptr : Xc(prefixe));
    if (ns == nullptr) EchecXml("the namespace '" + uri + "' cannot be declared");
    xmlSetNs(element, ns);
  }
  return TAccesNoeudXml::Noeud(element);
}

TNoeudXml TDocumentXml::CreerTexte(std::string_view ATexte) {
  VerifierTexteXml(ATexte);
  xmlNodePtr texte = xmlNewDocTextLen(FEtat->Doc, reinterpret_cast<const xmlChar*>(ATexte.data()),
                                      static_cast<int>(ATexte.size()));
  if (texte == nullptr) throw std::bad_alloc();
  FEtat->Detaches.insert(texte);
  return TAccesNoeudXml::Noeud(texte);
}

TNoeudXml TDocumentXml::CreerCommentaire(std::string_view ATexte) {
  // Created empty, then filled by SetTexte, which applies the checks on comments. If the text is
  // refused, the empty comment stays among the detached nodes until the tree is released.
  xmlNodePtr commentaire = xmlNewDocComment(FEtat->Doc, reinterpret_cast<const xmlChar*>(""));
  if (commentaire == nullptr) throw std::bad_alloc();
  FEtat->Detaches.insert(commentaire);
  TNoeudXml noeud = TAccesNoeudXml::Noeud(commentaire);
  noeud.SetTexte(ATexte);
  return noeud;
}

TNoeudXml TDocumentXml::CreerSectionCData(std::string_view ATexte) {
  VerifierTexteXml(ATexte);
  // The mark would close the section early when the document is read again.
  if (ATexte.find("]]>") != std::string_view::npos) EchecXml("a CDATA section cannot hold \"]]>\"");
  xmlNodePtr section = xmlNewCDataBlock(FEtat->Doc, reinterpret_cast<const xmlChar*>(ATexte.data()),
                                        static_cast<int>(ATexte.size()));
  if (section == nullptr) throw std::bad_alloc();
  FEtat->Detaches.insert(section);
  return TAccesNoeudXml::Noeud(section);
}

// Copies a node, usually from another document, into this one; the source is left as it is, and
// the copy is detached until inserted. Attributes and documents are refused.
TNoeudXml TDocumentXml::Importer(TNoeudXml ANoeud, bool AProfond) {
  const xmlNodePtr source = Verifie(TAccesNoeudXml::Natif(ANoeud));
  switch (source->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      break;
    default: EchecXml("this node cannot be imported");
  }
  xmlNodePtr copie = xmlDocCopyNode(source, FEtat->Doc, AProfond ? 1 : 2);
  if (copie == nullptr) throw std::bad_alloc();
  FEtat->Detaches.insert(copie);
  return TAccesNoeudXml::Noeud(copie);
}

// The prefixes are kept in the state, so they survive the loading of another document.
TEspacesNomsXPath& TDocumentXml::EspacesNomsSelection() { return FEtat->EspacesNoms; }
const TEspacesNomsXPath& TDocumentXml::EspacesNomsSelection() const { return FEtat->EspacesNoms; }

std::vector<TNoeudXml> TDocumentXml::SelectionnerNoeuds(std::string_view AXPath,
                                                        const TVariablesXPath& AVariables) const {
  // Evaluated from the document node, so a relative path starts above the root element.
  return Noeud().SelectionnerNoeuds(AXPath, AVariables);
}

TNoeudXml TDocumentXml::SelectionnerNoeud(std::string_view AXPath, const TVariablesXPath& AVariables) const {
  return Noeud().SelectionnerNoeud(AXPath, AVariables);
}

bool TDocumentXml::AutoriserFonctionDocument() const { return FEtat->AutoriserFonctionDocument; }
void TDocumentXml::SetAutoriserFonctionDocument(bool AValeur) { FEtat->AutoriserFonctionDocument = AValeur; }

const std::shared_ptr<TCacheSchemasXml>& TDocumentXml::Schemas() const { return FEtat->Schemas; }

std::shared_ptr<TCacheSchemasXml> TDocumentXml::SetSchemas(std::shared_ptr<TCacheSchemasXml> ASchemas) {
  // The swap leaves the former collection in the parameter, which is returned to the caller;
  // passing null detaches the collection.
  std::swap(FEtat->Schemas, ASchemas);
  return ASchemas;
}

// Raises without a schema collection, so that an empty error list cannot be mistaken for a
// validation that never ran.
std::vector<TErreurXml> TDocumentXml::Valider() const {
  if (!FEtat->Schemas) EchecXml("no schema collection is attached to the document");
  return FEtat->Schemas->Valider(*this);
}

}  // namespace ql::platform
