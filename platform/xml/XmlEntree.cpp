#include "platform/xml/XmlEntree.h"

#include <libxml/encoding.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/xml/XmlErreur.h"

namespace ql::platform {

namespace {

bool EstBlanc(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool MemeNom(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) {
           return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
         });
}

// The encoding named by the XML declaration at the start of an 8-bit text;
// empty when there is none (or it does not read as one: the parser then
// reports the declaration, and the text is taken as UTF-8).
std::string_view EncodageDeclare(std::string_view ATexte) {
  if (!ATexte.starts_with("<?xml") || ATexte.size() < 6 || !EstBlanc(ATexte[5])) return {};
  const std::string_view declaration = ATexte.substr(0, ATexte.find("?>"));
  size_t i = declaration.find("encoding");
  if (i == std::string_view::npos) return {};
  i += 8;
  while (i < declaration.size() && EstBlanc(declaration[i])) ++i;
  if (i == declaration.size() || declaration[i] != '=') return {};
  ++i;
  while (i < declaration.size() && EstBlanc(declaration[i])) ++i;
  if (i == declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return {};
  const size_t fin = declaration.find(declaration[i], i + 1);
  if (fin == std::string_view::npos) return {};
  return declaration.substr(i + 1, fin - i - 1);
}

struct TFermetureEncodage {
  void operator()(xmlCharEncodingHandler* AEncodage) const { xmlCharEncCloseFunc(AEncodage); }
};
struct TLiberationTampon {
  void operator()(xmlBuffer* ATampon) const { xmlBufferFree(ATampon); }
};

// AOctets converted by AEncodage (closed here) into ATampon.
void Convertir(std::string_view AOctets, xmlCharEncodingHandler* AEncodage, std::string& ATampon) {
  const std::unique_ptr<xmlCharEncodingHandler, TFermetureEncodage> encodage(AEncodage);
  // The library's conversion works on int sizes and may triple the text.
  if (AOctets.size() > INT_MAX / 4) throw ErreurXml("the document is too large");
  const std::unique_ptr<xmlBuffer, TLiberationTampon> entree(xmlBufferCreateSize(AOctets.size() + 1));
  const std::unique_ptr<xmlBuffer, TLiberationTampon> sortie(xmlBufferCreateSize(AOctets.size() * 2 + 16));
  if (!entree || !sortie ||
      xmlBufferAdd(entree.get(), reinterpret_cast<const xmlChar*>(AOctets.data()), static_cast<int>(AOctets.size())) != 0)
    throw std::bad_alloc();
  // Each call converts what fits in the output; a call that takes nothing
  // more stopped on bytes that do not decode.
  while (xmlBufferLength(entree.get()) > 0) {
    const int restant = xmlBufferLength(entree.get());
    xmlCharEncInFunc(encodage.get(), sortie.get(), entree.get());
    if (xmlBufferLength(entree.get()) == restant)
      throw ErreurXml("the document's bytes do not decode in its encoding");
  }
  ATampon.assign(reinterpret_cast<const char*>(xmlBufferContent(sortie.get())),
                 static_cast<size_t>(xmlBufferLength(sortie.get())));
}

}  // namespace

std::string_view TexteUtf8Document(std::string_view AOctets, std::string& ATampon) {
  const auto* octets = reinterpret_cast<const unsigned char*>(AOctets.data());
  const xmlCharEncoding detecte =
      xmlDetectCharEncoding(octets, static_cast<int>(std::min<size_t>(AOctets.size(), 4)));
  // An 8-bit text (ASCII-compatible; "<?xm" and the UTF-8 mark are detected
  // as UTF-8): its declaration names the encoding. A UTF-8 mark wins over it.
  if (detecte == XML_CHAR_ENCODING_NONE || detecte == XML_CHAR_ENCODING_UTF8) {
    if (AOctets.starts_with("\xEF\xBB\xBF")) return AOctets;
    const std::string_view nom = EncodageDeclare(AOctets);
    if (nom.empty() || MemeNom(nom, "UTF-8") || MemeNom(nom, "UTF8")) return AOctets;
    if (MemeNom(nom, "UTF-16") || MemeNom(nom, "UTF16"))
      throw ErreurXml("the encoding is declared UTF-16 but the bytes are 8-bit");
    const std::string nomC(nom);
    xmlCharEncodingHandler* encodage = xmlFindCharEncodingHandler(nomC.c_str());
    if (encodage == nullptr) throw ErreurXml("unsupported encoding " + nomC);
    Convertir(AOctets, encodage, ATampon);
    return ATampon;
  }
  // UTF-16, UCS-4, EBCDIC: the first bytes decide, whatever the declaration
  // says afterwards.
  xmlCharEncodingHandler* encodage = xmlGetCharEncodingHandler(detecte);
  if (encodage == nullptr) throw ErreurXml("unsupported encoding of the document's first bytes");
  Convertir(AOctets, encodage, ATampon);
  return ATampon;
}

// Every start tag the parser reads begins at a '<', and the attributes it
// reads for a tag all lie before the next '<' (a raw '<' is allowed neither
// in a name nor in a value: the tag's attributes end there), each with its
// own '=' outside its quoted value. Counting those '=' from each '<' to the
// tag's '>' or the next '<' bounds what the parser will read. A quote opens
// a value only right after '=', as in the parser: a stray quote, where the
// parser stops reading the tag's attributes, cannot hide later ones. Text
// that is not a tag (comments, character data) is scanned the same way;
// only a '<' followed by '/', '!' or '?' starts no count.
void VerifierAttributsParElement(std::string_view ATexte) {
  const size_t taille = ATexte.size();
  size_t position = ATexte.find('<');
  while (position != std::string_view::npos) {
    const size_t debut = position;
    ++position;
    if (position < taille && (ATexte[position] == '/' || ATexte[position] == '!' || ATexte[position] == '?')) {
      position = ATexte.find('<', position);
      continue;
    }
    // Up to the tag's first '=' no quote opens a value: the tag ends at the
    // first '<' or '>' when it has no '=' (most tags), found without the
    // walk below.
    while (position < taille && ATexte[position] != '<' && ATexte[position] != '>' && ATexte[position] != '=')
      ++position;
    if (position == taille || ATexte[position] != '=') {
      position = ATexte.find('<', position);
      continue;
    }
    // From the first '=' on, the walk as the parser reads the tag.
    size_t egaux = 0;
    char guillemet = 0;    // the quote of the value being read, 0 outside
    bool apresEgal = false;  // '=' then only blanks so far
    for (; position < taille; ++position) {
      const char c = ATexte[position];
      if (c == '<') break;
      if (guillemet != 0) {
        if (c == guillemet) guillemet = 0;
        continue;
      }
      if (c == '>') break;
      if (c == '=') {
        if (++egaux > kAttributsMaxParElement) {
          const int64_t ligne = 1 + std::count(ATexte.begin(), ATexte.begin() + static_cast<std::ptrdiff_t>(debut), '\n');
          throw ErreurXml(TErreurXml{"an element has more than " + std::to_string(kAttributsMaxParElement) +
                                         " attributes",
                                     ligne, 0});
        }
        apresEgal = true;
      } else if (apresEgal && (c == '"' || c == '\'')) {
        guillemet = c;
        apresEgal = false;
      } else if (!EstBlanc(c)) {
        apresEgal = false;
      }
    }
    position = ATexte.find('<', position);
  }
}

}  // namespace ql::platform
