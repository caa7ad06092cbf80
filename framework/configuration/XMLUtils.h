// Helpers over the XML DOM shared by the settings files and the option
// files: new documents, saving, node selection and attribute access.
//
// Documents are shared (TDocumentDOM): a node handle (TNoeudDOM) stays valid
// as long as its document lives.
//
// XPath: the expression given to SelectionnerNoeud is the caller's code.
// A value that comes from outside is never pasted into it: it travels as a
// variable ($nom) in AVariables.
#pragma once

#include <memory>
#include <string>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ClasseFinalisable.h"
#include "platform/XmlDocument.h"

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
  // The attribute's value, empty when absent.
  static String ValeurAttribut(const TNoeudDOM& ANoeud, StringView ANom);
  // Creates or replaces the attribute.
  static void AffecterAttribut(const TNoeudDOM& AElement, StringView ANom, StringView AValeur);
  // Appends a new child element named ANom and answers it.
  static TNoeudDOM AjouterNoeudFils(const TNoeudDOM& AParent, StringView ANom);
  // Removes the node from its parent (nothing for a detached node).
  static void SupprimerNoeud(const TNoeudDOM& ANoeud);
};

// An xsd:boolean text: "true" or "1" give true, "false" or "0" false; any
// other text (spaces and case included) raises EConvertError
// XMLUtils_RS_ValeurXsdBooleanIncorrecte.
bool ValeurXsdBoolean(StringView ATexte);

}  // namespace ql
