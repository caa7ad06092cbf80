// Helpers over the XML DOM shared by the settings files and the option
// files: new documents, saving, node selection, attribute access and the
// values of child elements.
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
#include "framework/objets/ClasseFinalisable.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

QL_RESOURCESTRING(XMLUtils_RS_ValeurXsdBooleanIncorrecte, u"%s n'est pas une valeur correcte pour un type xsd:boolean.")

using TDocumentDOM = std::shared_ptr<platform::TDocumentXml>;
using TNoeudDOM = platform::TNoeudXml;

class TXMLUtils : public TClasseNonInstanciable {
 public:
  // A new, empty document (no declaration, no root).
  static TDocumentDOM NouveauDocument();
  // A new document with a root element named ARacine (the declaration
  // version 1.0, encoding UTF-8, is written by SauverDocument).
  static TDocumentDOM NouveauDocumentAvecRacine(StringView ARacine);
  // Writes the document as indented UTF-8 text, beginning with the
  // byte-order mark and the declaration, into AChemin: the file is replaced
  // whole and safely (temporary file, flush, rename), so a crash leaves the
  // old or the new content. The folder must exist, unless ACreerDossier asks
  // to create it with its parents. Answers the bytes written, so that a
  // caller may note them without reading the file back. Raises EFCreateError
  // on failure.
  static std::string SauverDocument(const TDocumentDOM& ADocument, StringView AChemin, bool ACreerDossier = false);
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

  // Values. Each reader reads the first node AXPath selects from ANoeud (an
  // empty AXPath: ANoeud itself) and never raises on bad text: it answers
  // ADefaut.
  // The text of an element is its first text child (ADefaut when it has
  // none: an empty element reads as ADefaut); of any other node, its value.
  // ADefaut too when ANoeud is absent or nothing is selected.
  static String ValeurTexte(const TNoeudDOM& ANoeud, StringView AXPath, StringView ADefaut);
  // True for "true" in any case or exactly "1"; ADefaut for an empty or
  // missing text; false for any other text.
  static bool ValeurBool(const TNoeudDOM& ANoeud, StringView AXPath, bool ADefaut);
  // A decimal 32-bit signed integer; ADefaut when the text is not one.
  static int32_t ValeurInt(const TNoeudDOM& ANoeud, StringView AXPath, int32_t ADefaut);
  // A decimal 32-bit unsigned integer (0 to 4294967295); ADefaut otherwise.
  static uint32_t ValeurCardinal(const TNoeudDOM& ANoeud, StringView AXPath, uint32_t ADefaut);

  // The attribute's value, empty when absent.
  static String ValeurAttribut(const TNoeudDOM& ANoeud, StringView ANom);
  // Creates or replaces the attribute.
  static void AffecterAttribut(const TNoeudDOM& AElement, StringView ANom, StringView AValeur);
  // Appends a new child element named ANom and answers it.
  static TNoeudDOM AjouterNoeudFils(const TNoeudDOM& AParent, StringView ANom);
  // Appends a new child element named ANom holding the text AValeur (an
  // empty AValeur leaves the element empty) and answers it.
  static TNoeudDOM AjouterNoeudTexte(const TNoeudDOM& AParent, StringView ANom, StringView AValeur);
  // The same with the value in decimal, or "true"/"false".
  static TNoeudDOM AjouterNoeudInt(const TNoeudDOM& AParent, StringView ANom, int32_t AValeur);
  static TNoeudDOM AjouterNoeudCard(const TNoeudDOM& AParent, StringView ANom, uint32_t AValeur);
  static TNoeudDOM AjouterNoeudBool(const TNoeudDOM& AParent, StringView ANom, bool AValeur);
  // Removes the node from its parent (nothing for a detached node).
  static void SupprimerNoeud(const TNoeudDOM& ANoeud);
};

// An xsd:boolean text: "true" or "1" give true, "false" or "0" false; any
// other text (spaces and case included) raises EConvertError
// XMLUtils_RS_ValeurXsdBooleanIncorrecte.
bool ValeurXsdBoolean(StringView ATexte);

}  // namespace ql
