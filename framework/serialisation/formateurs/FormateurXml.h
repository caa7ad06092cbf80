// The text formatter that writes and reads XML: each section is an element
// named after it, each value the text of its element.
//
//   <?xml version="1.0" encoding="UTF-8"?><Objet><NomMetaInfo>TPARAMETRESTRING</NomMetaInfo>
//   <Nom>X</Nom><LibererValeur>false</LibererValeur><Valeur>abc</Valeur></Objet>   (one line)
//
// Writing: UTF-8, the byte-order mark and the declaration in front, then the
// elements on one line, no root of its own (the caller opens one section
// around everything, or writes one object). Strings and characters are
// escaped; a character XML cannot hold (controls other than tab, line feed
// and carriage return, a lone surrogate, U+FFFE, U+FFFF) is refused rather
// than written into a document that would not read. Two values written one
// after the other in the same element are kept apart by an empty comment,
// which the element's text does not show.
//
// Reading: at the first read while the stream is at its beginning, the whole
// stream is loaded (no DTD, no entity, no network: a document with a DOCTYPE
// is "XML mal formé"); then every element and text node is visited in
// document order. A value is the text node that comes next inside the
// element being read (empty when there is none); a section is the element
// that comes next, blanks between elements skipped.
#pragma once

#include <memory>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/serialisation/formateurs/CustomFormateurTexte.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

QL_RESOURCESTRING(FormateurXml_RS_XmlMalForme, u"XML mal formé")
QL_RESOURCESTRING(FormateurXml_RS_TypeNoeudInattendu, u"Type de noeud inattendu")
QL_RESOURCESTRING(FormateurXml_RS_BalisesDiscordantes, u"Des balises XML ouvrantes et fermantes ne concordent pas.")
QL_RESOURCESTRING(FormateurXml_RS_NomBaliseIncorrect_S, u"« %s » n'est pas un nom de balise XML correct")
QL_RESOURCESTRING(FormateurXml_RS_CaractereNonXml_D, u"Le caractère U+%.4x ne peut pas être écrit en XML")

class TFormateurXml : public TCustomFormateurTexte {
  QL_CLASSE(TFormateurXml, TCustomFormateurTexte)

 public:
  // Without a stream, the formatter writes into an in-memory stream of its own.
  explicit TFormateurXml(TStream* AFlux = nullptr, bool ALibererFlux = false);

  // "<name>"; a name that is not a valid XML name is refused.
  void EcrireDebutSection(StringView ANom) override;
  // The next element must be named ANom, else "Type de noeud inattendu"
  // (also when no node remains).
  void LireDebutSection(StringView ANom) override;
  // "</name>" of the last section opened; none open raises "Des balises XML
  // ouvrantes et fermantes ne concordent pas.".
  void EcrireFinSection() override;
  // Reads nothing: closing tags are not nodes.
  void LireFinSection() override;

  // Values: written as they come, apart from the previous value of the same
  // element.
  void EcrireTexte(StringView AJeton) override;
  void LireTexte(String& AJeton) override;

 protected:
  // Strings and characters: the text with "&", "<", ">" and carriage returns
  // escaped.
  void EcrireChaine(StringView AValeur, TOptionsFormateur AOptions, const TTypeInfo* AInfo) override;
  void EcrireScalaire(TGenreScalaire AGenre, const void* AValeur, TOptionsFormateur AOptions,
                      const TTypeInfo* AInfo) override;

  // A count read must not pass the nodes left to read.
  void VerifierNombreLisible(int64_t ANombre, int64_t ATailleMinElement) override;

 private:
  void EcrireBalise(StringView ABalise);
  // Loads the stream at the first read made at its beginning.
  void ChargerSiDebut();
  bool EstTexte(size_t ARang) const;

  std::vector<String> FBalisesOuvertes;
  bool FApresValeur = false;

  std::unique_ptr<platform::TDocumentXml> FDocument;
  std::vector<platform::TNoeudXml> FNoeuds;
  size_t FCurseur = 0;
  // The elements entered by LireDebutSection and not left yet.
  std::vector<platform::TNoeudXml> FElementsLus;
};

}  // namespace ql
