// Whole texts read from and written to streams, the encoding taken from a
// byte-order mark; and the conversions of plain text to HTML and back
// (escaping, entity decoding, entities for characters an encoding cannot
// hold).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"

namespace ql {

class TEntitesSgml;

QL_RESOURCESTRING(FluxTexte_RS_EntiteNonTerminee, u"Une entité n'est pas terminée dans la chaîne \"%0:s\".")
QL_RESOURCESTRING(FluxTexte_RS_ErreurConversionUcs4, u"Erreur de conversion UTF-16 vers UCS-4.")

// Reads the whole stream, from its start, as text: the byte-order mark at the
// start (UTF-8, UTF-16 LE or BE) gives the encoding and is skipped; without
// one AEncodageParDefaut is used (nullptr: TEncoding::Default()). Answers the
// stream's size in bytes, mark included; an empty stream gives an empty text
// and 0. Read failures propagate as the stream raises them.
int64_t LireTexteFlux(TStream& AFlux, String& ATexte, const TEncoding* AEncodageParDefaut);

// A file read and written as a whole text.
class TFichierTexte : public TFileStream {
 public:
  using TFileStream::TFileStream;

  // See LireTexteFlux.
  int64_t LireContenu(String& AContenu, const TEncoding* AEncodageParDefaut);
  // Replaces the file's content by the encoding's byte-order mark (if it has
  // one) and the encoded text, in one write; answers the bytes written. An
  // empty text leaves an empty file, without mark. nullptr: Default().
  int64_t EcrireContenu(const String& AContenu, const TEncoding* AEncodage);
};

// Bytes in memory read as a whole text.
class TFluxMemoireTexte : public TBytesStream {
 public:
  using TBytesStream::TBytesStream;

  // See LireTexteFlux.
  int64_t LireContenu(String& AContenu, const TEncoding* AEncodageParDefaut);
};

// A text resource of the program. The program's resources are not yet
// embedded: the resource's bytes are handed in by the caller.
class TRessourceTexte : public TBytesStream {
 public:
  explicit TRessourceTexte(std::vector<uint8_t> AOctets) : TBytesStream(std::move(AOctets)) {}

  // See LireTexteFlux.
  int64_t LireContenu(String& AContenu, const TEncoding* AEncodageParDefaut);
};

// Escapes, in this order, "&" as "&amp;", "<" as "&lt;", ">" as "&gt;" and,
// when AAvecGuillemets, '"' as "&quot;".
String EncoderEntitesHtml(const String& ATexte, bool AAvecGuillemets);
// The reverse, in the reverse order: "&amp;" last.
String DecoderEntitesHtml(const String& ATexte, bool AAvecGuillemets);
// Every CR LF becomes "<br>" CR LF.
String SautsDeLigneEnHtml(const String& ATexte);
// EncoderEntitesHtml without quotes, then SautsDeLigneEnHtml.
String TexteEnHtml(const String& ATexte);
// EncoderEntitesHtml with quotes, then every CR LF replaced by "<br />": the
// form of the captions the notification lists show.
String TexteEnHtmlAvecSauts(const String& ATexte);

// The marker that tells the rich-text displays a text is HTML.
inline constexpr char16_t kMarqueurTexteHtml[] = u"<quorlanehtml!>";
// Marks ATexte as HTML for those displays: the marker, ANumero in square
// brackets, then the text as it stands ("<quorlanehtml!>[0]texte").
String MarquerTexteHTML(const String& ATexte, int32_t ANumero);
// ATexte begins with the marker, whatever its letter case.
[[nodiscard]] bool EstTexteHTML(StringView ATexte);
// ATexte without its marker and the "[n]" right after it (n a 32-bit
// integer) when present; AValeur: n, or ADefaut when there is none or it is
// 0. A text without the marker comes back as it is.
[[nodiscard]] String ExtraireTexteHTML(StringView ATexte, int32_t& AValeur, int32_t ADefaut);
// The HTML escaping of a text shown in those displays: EncoderEntitesHtml
// without quotes.
inline String EchapperHTML(const String& ATexte) { return EncoderEntitesHtml(ATexte, false); }

// Replaces the named and numeric entities of the text by their characters;
// with ASeulementNonAscii, only those of characters above 127 (the others
// stay as they are). Ampersands are produced last, so that no decoded "&"
// starts another entity. Raises Exception "Une entité n'est pas terminée
// dans la chaîne "%0:s"." for an "&" with no ";" after it, and the table's
// error for an unknown name.
String DecoderEntitesSgml(const String& ATexte, const TEntitesSgml& ATable, bool ASeulementNonAscii);

// Replaces each character that AEncodage cannot hold by its entity from
// ATable (named, else numeric); the rest of the text is unchanged. Raises
// Exception "Erreur de conversion UTF-16 vers UCS-4." when the encoding
// changes the text in a way no entity can mend.
String EncoderEntitesPourEncodage(const String& ATexte, const TEncoding& AEncodage, const TEntitesSgml& ATable);

}  // namespace ql
