// The class library's text encodings: objects that turn texts into the bytes
// of one code page and back, and know the byte-order mark that announces
// that code page at the start of a file.
//
// The standard encodings are shared objects that live as long as the
// process; GetEncoding makes a new one that the caller owns. Encodings keep
// no state: one object serves any number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"

namespace ql {

QL_DECLARER_EXCEPTION(EEncodingError, Exception)

// The system's ANSI code page: Western European, as the class library's
// Default and ANSI encodings use it.
inline constexpr uint32_t kPageCodesAnsi = 1252;

class TEncoding {
 public:
  virtual ~TEncoding() = default;
  TEncoding(const TEncoding&) = delete;
  TEncoding& operator=(const TEncoding&) = delete;

  // The text in this code page. A character the code page cannot hold
  // becomes "?"; the Unicode encodings hold every text as it is.
  std::vector<uint8_t> GetBytes(StringView AChaine) const;

  // The text of bytes in this code page. Bytes that form no character (a
  // malformed UTF-8 sequence, a UTF-16 text cut after an odd byte) become
  // U+FFFD. The byte-order mark, when the bytes start with one, is not
  // skipped: GetBufferEncoding gives its length.
  String GetString(const std::vector<uint8_t>& AOctets) const;
  // ACompte bytes from AIndex; a range outside the array raises
  // EArgumentOutOfRangeException "Argument hors limites".
  String GetString(const std::vector<uint8_t>& AOctets, size_t AIndex, size_t ACompte) const;

  // The byte-order mark written before a text in this encoding: EF BB BF
  // for UTF-8, FF FE and FE FF for UTF-16; none for the other code pages.
  virtual std::vector<uint8_t> GetPreamble() const;

  uint32_t CodePage() const { return FCodePage; }
  // The code page and its name, as "1252  (windows-1252)".
  String EncodingName() const;

  // A new encoding of the same code page, owned by the caller.
  virtual std::unique_ptr<TEncoding> Clone() const = 0;

  // The shared standard encodings. Default and ANSI are the same object.
  static const TEncoding* ASCII();             // code page 20127
  static const TEncoding* ANSI();              // kPageCodesAnsi
  static const TEncoding* Default();
  static const TEncoding* UTF8();              // 65001
  static const TEncoding* Unicode();           // 1200, UTF-16 little-endian
  static const TEncoding* BigEndianUnicode();  // 1201

  // A new encoding of a code page, owned by the caller: 1200, 1201 and
  // 65001 as the standard ones, the single-byte, multi-byte and UTF-32
  // code pages through ICU's tables. 0 and 3 (the system's ANSI code page),
  // 1 (its OEM one) and 2 (its Macintosh one) give those. A code page that
  // does not exist here raises EEncodingError "Page de codes non valide".
  static std::unique_ptr<TEncoding> GetEncoding(uint32_t ACodePage);

  // AEncoding is one of the shared standard encodings (nullptr is not).
  static bool IsStandardEncoding(const TEncoding* AEncoding);

  // The encoding announced by a byte-order mark at the start of ABuffer.
  // With AEncoding nullptr: the UTF-8, UTF-16 LE or UTF-16 BE mark found
  // sets AEncoding to that standard encoding and the mark's length is
  // returned; without a mark AEncoding becomes ADefaultEncoding and 0 is
  // returned. With AEncoding set: the length of its own mark when the
  // buffer starts with it, else 0.
  static int GetBufferEncoding(const std::vector<uint8_t>& ABuffer, const TEncoding*& AEncoding,
                               const TEncoding* ADefaultEncoding = Default());

 protected:
  constexpr explicit TEncoding(uint32_t ACodePage) : FCodePage(ACodePage) {}

  virtual std::vector<uint8_t> Encoder(StringView AChaine) const = 0;
  virtual String Decoder(const uint8_t* AOctets, size_t ATaille) const = 0;
  // The name shown after the code page in EncodingName.
  virtual String Nom() const = 0;

 private:
  uint32_t FCodePage;
};

// The shared UTF-8 encoding (Encodage.cpp), made when compiling: asked for
// each time a binary formatter is pointed at a stream, reached with no call.
extern const TEncoding* const EncodageUtf8Partage;
inline const TEncoding* TEncoding::UTF8() { return EncodageUtf8Partage; }

}  // namespace ql
