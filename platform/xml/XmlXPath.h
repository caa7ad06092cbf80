// What XPath selections over the XML DOM take besides the expression: the
// namespace prefixes the expression may use, and the values of its variables.
//
// Outside values never enter an expression by concatenation: the expression
// names a variable ($nom) and the value travels beside it, so that quotes or
// brackets in the value cannot change what is selected.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ql::platform {

// Variables of one selection, by name (without the $): string values.
//   noeud.SelectionnerNoeuds("//user[@login=$login]", {{"login", saisie}})
using TVariablesXPath = std::vector<std::pair<std::string, std::string>>;

// The prefixes an XPath expression may use, each bound to a namespace URI.
// A prefix declared twice keeps its last URI.
class TEspacesNomsXPath {
 public:
  // Declares APrefixe (not empty) for AUri.
  void Declarer(std::string_view APrefixe, std::string_view AUri);

  // Replaces every declaration by those of a list of xmlns attributes, as
  // the "SelectionNamespaces" property of the document takes them:
  //   xmlns:a='urn:exemple:a' xmlns:b="urn:exemple:b"
  // Raises ErreurXml when the list is not made of such attributes (a default
  // namespace xmlns='...' has no prefix to select with, and is refused).
  void Analyser(std::string_view ADeclarations);

  // The declarations in the same form (empty when there are none).
  std::string EnTexte() const;

  const std::vector<std::pair<std::string, std::string>>& Liste() const { return FListe; }
  bool EstVide() const { return FListe.empty(); }
  void Vider() { FListe.clear(); }

 private:
  std::vector<std::pair<std::string, std::string>> FListe;  // prefix, URI
};

}  // namespace ql::platform
