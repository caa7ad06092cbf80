// Errors of the XML layer: a text that does not load, a schema that does not
// compile, an XPath expression that does not evaluate, a document that does
// not match its schemas. Messages are the XML library's own, in English.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ql::platform {

// One error with where it was found: line and column from 1, 0 when unknown.
struct TErreurXml {
  std::string Message;
  int64_t Ligne = 0;
  int64_t Colonne = 0;

  bool operator==(const TErreurXml&) const = default;
};

// A failed XML operation.
class ErreurXml : public std::runtime_error {
 public:
  explicit ErreurXml(const TErreurXml& AErreur);
  explicit ErreurXml(const std::string& AMessage) : ErreurXml(TErreurXml{AMessage, 0, 0}) {}

  const TErreurXml& Erreur() const noexcept { return FErreur; }
  int64_t Ligne() const noexcept { return FErreur.Ligne; }
  int64_t Colonne() const noexcept { return FErreur.Colonne; }

 private:
  TErreurXml FErreur;
};

}  // namespace ql::platform
