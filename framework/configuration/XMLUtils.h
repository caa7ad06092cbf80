// Helpers over the XML DOM shared by every XML file the system writes:
// creating, loading, formatting and saving documents, node selection, and
// the values of elements and attributes.
//
// Conventions of every such file: Booleans are written "true"/"false" and
// read true for "true" in any case or exactly "1"; a missing or unparsable
// value reads as the caller's default; an empty value removes the attribute
// or the text; files are UTF-8 with a byte-order mark and the declaration
// <?xml version="1.0" encoding="UTF-8"?>, indented with tabs, lines ended by
// CR LF.
//
// White space: a document is written indented (FormaterXML), and read back
// without the white space that only separates elements. Indentation goes
// only where white space is not data: between tags of an element holding no
// text of its own (text runs, CDATA sections), outside any xml:space
// "preserve". Every text value therefore survives a save and a load byte for
// byte, blanks at its ends, CR LF and a value made of blanks included.
//
// Documents are shared (TDocumentDOM): a node handle (TNoeudDOM) stays valid
// as long as its document lives.
//
// XPath: the expression given to SelectionnerNoeud is the caller's code.
// A value that comes from outside is never pasted into it: it travels as a
// variable ($nom) in AVariables.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/valeurs/Type_DateTime.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

class TStream;

QL_RESOURCESTRING(XMLUtils_RS_ValeurXsdBooleanIncorrecte, u"%s n'est pas une valeur correcte pour un type xsd:boolean.")
QL_RESOURCESTRING(XMLUtils_RS_ErreurChargement, u"Erreur de chargement de %s")
QL_RESOURCESTRING(XMLUtils_RS_BaliseNonFermee, u"Balise non fermée")
QL_RESOURCESTRING(XMLUtils_RS_CommentaireNonFerme, u"Commentaire non fermé")
QL_RESOURCESTRING(XMLUtils_RS_TropDeBalisesFermantes, u"Trop de balises fermantes")
QL_RESOURCESTRING(XMLUtils_RS_XmlNonValide_S, u"xml non valide %s")

// A document that does not load, a text that does not format, a fragment
// that does not parse.
QL_DECLARER_EXCEPTION(EExceptionXMLUtils, Exception)

using TDocumentDOM = std::shared_ptr<platform::TDocumentXml>;
using TNoeudDOM = platform::TNoeudXml;

// Levels of elements that FormaterXML indents: deeper ones are written at
// this depth, so that the tabs added stay within a small multiple of the
// text whatever its nesting.
inline constexpr int32_t kProfondeurMaxIndentationXml = 32;

class TXMLUtils : public TClasseNonInstanciable {
 public:
  // ---- Documents ----
  // A new, empty document (no declaration, no root).
  static TDocumentDOM NouveauDocument();
  // A new document with a root element named ARacine (the declaration
  // version 1.0, encoding UTF-8, is written with the document).
  static TDocumentDOM NouveauDocumentAvecRacine(StringView ARacine);
  // The document in the file AFichier (encoding from its byte-order mark or
  // declaration), without the white space that only separates elements.
  // Raises EExceptionXMLUtils "Erreur de chargement de <file name>" (the
  // name without its folder) when it cannot be read or is not well-formed.
  static TDocumentDOM ChargerDocument(StringView AFichier);
  // The document's XML text with its declaration (AssurerDeclarationUTF8),
  // indented by FormaterXML when AFormater.
  static String DocumentEnChaine(const TDocumentDOM& ADocument, bool AFormater);
  // Writes the byte-order mark and the formatted text in UTF-8 into
  // AChemin: the file is replaced whole and safely (temporary file, flush,
  // rename), so a crash leaves the old or the new content. The folder must
  // exist, unless ACreerDossier asks to create it with its parents. Answers
  // the bytes written, so that a caller may note them without reading the
  // file back. Raises EFCreateError when the file cannot be written,
  // EExceptionXMLUtils when the text does not format (nothing is written).
  static std::string SauverDocument(const TDocumentDOM& ADocument, StringView AChemin, bool ACreerDossier = false);
  // Writes the text of DocumentEnChaine in UTF-8 at the stream's position,
  // without byte-order mark.
  static void SauverDocument(const TDocumentDOM& ADocument, TStream& AFlux, bool AFormater);
  // AContenu indented: each tag of element content on its own line, one tab
  // a level (at most kProfondeurMaxIndentationXml), lines ended by CR LF; an
  // element holding only text, blanks or nothing on one line. Only white
  // space between two tags of element content is replaced; every other text
  // run (mixed content, CDATA sections, the inside of xml:space "preserve")
  // is kept byte for byte. Raises EExceptionXMLUtils "Balise non fermée",
  // "Commentaire non fermé" or "Trop de balises fermantes"; the text is read
  // in one pass without recursion.
  static String FormaterXML(StringView AContenu);
  // Parses AContenu (inside a root element "root" when AAjouterNoeudRoot)
  // and appends copies of the children of its root element under
  // ANoeudPere, in order; white space between elements is dropped. Raises
  // EExceptionXMLUtils "xml non valide <text parsed>" when it does not parse,
  // ANoeudPere unchanged.
  static void AjouterXML(const TNoeudDOM& ANoeudPere, StringView AContenu, bool AAjouterNoeudRoot);
  // Makes ATexte begin with an XML declaration naming the UTF-8 encoding:
  // adds <?xml version="1.0" encoding="UTF-8"?> and CR LF when it has none,
  // sets the encoding of one that names another, adds it to one that names
  // none (after the version when there is one).
  static void AssurerDeclarationUTF8(String& ATexte);

  // ---- Selection ----
  // The first node that AXPath selects from ANoeud (absent when none, or
  // when ANoeud is absent).
  static TNoeudDOM SelectionnerNoeud(const TNoeudDOM& ANoeud, StringView AXPath,
                                     const platform::TVariablesXPath& AVariables = {});
  // Every node AXPath selects from ANoeud, in document order (none when
  // ANoeud is absent).
  static std::vector<TNoeudDOM> SelectionnerNoeuds(const TNoeudDOM& ANoeud, StringView AXPath,
                                                   const platform::TVariablesXPath& AVariables = {});
  // Whether AXPath selects at least one node from ANoeud.
  static bool ExisteNoeud(const TNoeudDOM& ANoeud, StringView AXPath,
                          const platform::TVariablesXPath& AVariables = {});

  // ---- Reading values ----
  // Each reader reads the first node AXPath selects from ANoeud (an empty
  // AXPath: ANoeud itself) and never raises on bad text: it answers
  // ADefaut.
  // The text of an element is its first text child (not a CDATA section nor
  // a comment; ADefaut when it has none: an empty element reads as
  // ADefaut); of any other node, its value. ADefaut too when ANoeud is
  // absent or nothing is selected.
  static String ValeurTexte(const TNoeudDOM& ANoeud, StringView AXPath, StringView ADefaut);
  // The node value of the selected node (an attribute's value, a text's
  // text, empty for an element); empty when nothing is selected.
  static String ValeurXPath(const TNoeudDOM& ANoeud, StringView AXPath);
  // True for "true" in any case or exactly "1"; ADefaut for an empty or
  // missing text; false for any other text.
  static bool ValeurBool(const TNoeudDOM& ANoeud, StringView AXPath, bool ADefaut);
  // A decimal 32-bit signed integer; ADefaut when the text is not one.
  static int32_t ValeurInt(const TNoeudDOM& ANoeud, StringView AXPath, int32_t ADefaut);
  static int32_t ValeurTexteInt(const TNoeudDOM& ANoeud, int32_t ADefaut);
  // A decimal 32-bit unsigned integer (0 to 4294967295); ADefaut otherwise.
  static uint32_t ValeurCardinal(const TNoeudDOM& ANoeud, StringView AXPath, uint32_t ADefaut);
  static uint32_t ValeurTexteCardinal(const TNoeudDOM& ANoeud, uint32_t ADefaut);
  // Decimal 64-bit integers, signed and unsigned; ADefaut otherwise.
  static int64_t ValeurInt64(const TNoeudDOM& ANoeud, StringView AXPath, int64_t ADefaut);
  static uint64_t ValeurUInt64(const TNoeudDOM& ANoeud, StringView AXPath, uint64_t ADefaut);
  static uint64_t ValeurTexteUInt64(const TNoeudDOM& ANoeud, uint64_t ADefaut);
  // An XML Schema dateTime ("2025-01-31T08:05:09.123Z", fraction and zone
  // optional, the zone "Z" or "+hh:mm"/"-hh:mm") converted to local time; a
  // text without zone is local time already. ADefaut when the text is empty
  // or is not such a date.
  static TDateTime ValeurDateTime(const TNoeudDOM& ANoeud, StringView AXPath, TDateTime ADefaut);
  // The attribute's value, empty when absent.
  static String ValeurAttribut(const TNoeudDOM& ANoeud, StringView ANom);
  // The attribute read as ValeurBool and ValeurInt read a text.
  static bool ValeurAttributBool(const TNoeudDOM& ANoeud, StringView ANom, bool ADefaut);
  static int32_t ValeurAttributInt(const TNoeudDOM& ANoeud, StringView ANom, int32_t ADefaut);

  // ---- Writing values ----
  // Creates or replaces the attribute; an empty AValeur removes it.
  static void AffecterAttribut(const TNoeudDOM& AElement, StringView ANom, StringView AValeur);
  // The same; a prefixed name not in scope is declared for ANamespace.
  static void AffecterAttributNS(const TNoeudDOM& AElement, StringView ANamespace, StringView ANom,
                                 StringView AValeur);
  // Sets the first text child (not a CDATA section) to AValeur, or appends
  // one when there is none; an empty AValeur removes that first text child
  // only.
  static void AffecterTexte(const TNoeudDOM& ANoeud, StringView AValeur);
  static void AffecterBool(const TNoeudDOM& ANoeud, bool AValeur);
  // The dateTime text of AValeur with milliseconds: with AHeureLocale,
  // AValeur is local time and the local offset in force then follows it
  // ("+01:00", "Z" when it is zero); without, AValeur is UTC and "Z" follows.
  static void AffecterDateTime(const TNoeudDOM& ANoeud, TDateTime AValeur, bool AHeureLocale);
  // Appends AFils (a node of AParent's document) as last child and answers it.
  static TNoeudDOM AjouterNoeudFils(const TNoeudDOM& AParent, const TNoeudDOM& AFils);
  // Appends a new child element named ANom and answers it.
  static TNoeudDOM AjouterNoeudFils(const TNoeudDOM& AParent, StringView ANom);
  // The same with an element of the namespace ANamespace.
  static TNoeudDOM AjouterNoeudFilsNS(const TNoeudDOM& AParent, StringView ANamespace, StringView ANom);
  // Appends a new child element named ANom holding the text AValeur (an
  // empty AValeur leaves the element empty) and answers it.
  static TNoeudDOM AjouterNoeudTexte(const TNoeudDOM& AParent, StringView ANom, StringView AValeur);
  // The same with the value in decimal, or "true"/"false".
  static TNoeudDOM AjouterNoeudInt(const TNoeudDOM& AParent, StringView ANom, int32_t AValeur);
  static TNoeudDOM AjouterNoeudCard(const TNoeudDOM& AParent, StringView ANom, uint32_t AValeur);
  static TNoeudDOM AjouterNoeudInt64(const TNoeudDOM& AParent, StringView ANom, int64_t AValeur);
  static TNoeudDOM AjouterNoeudBool(const TNoeudDOM& AParent, StringView ANom, bool AValeur);
  // Appends a child element; a date other than 0 is written in it as
  // AffecterDateTime writes it.
  static TNoeudDOM AjouterNoeudDatetime(const TNoeudDOM& AParent, StringView ANom, TDateTime ADate,
                                        bool AHeureLocale);
  // Removes the node from its parent (nothing for a detached node).
  static void SupprimerNoeud(const TNoeudDOM& ANoeud);
};

// An xsd:boolean text: "true" or "1" give true, "false" or "0" false; any
// other text (spaces and case included) raises EConvertError
// XMLUtils_RS_ValeurXsdBooleanIncorrecte.
bool ValeurXsdBoolean(StringView ATexte);

}  // namespace ql
