// Line-by-line reading of a text stream (files imported by the user and
// similar line-oriented texts).
#pragma once

#include <cstdint>
#include <memory>

#include "framework/base/Chaine.h"
#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/base/ListeChaines.h"

namespace ql {

// Decodes the whole stream once, on first use, with the encoding of its
// byte-order mark or else the default encoding, then hands the lines out one
// after the other. Owns neither the stream nor the encoding, which must
// outlive it.
class TTextStreamReader {
 public:
  // AEncodingSiPasBOM nullptr: the system's ANSI encoding.
  explicit TTextStreamReader(TStream& AStream, const TEncoding* AEncodingSiPasBOM = nullptr);
  virtual ~TTextStreamReader();
  TTextStreamReader(const TTextStreamReader&) = delete;
  TTextStreamReader& operator=(const TTextStreamReader&) = delete;

  // Back to the stream's start: the next read decodes it again.
  void Rembobiner();
  // The next line; an empty text once every line has been handed out.
  String ReadLine();
  // True once the lines have been decoded and all handed out; false before
  // the first read, whatever the stream holds.
  bool Eof() const;
  // The number of lines (decoding them if not yet done).
  int32_t GetNbLignes();

 private:
  void Decoder();

  TStream* FStream;
  const TEncoding* FDefaultEncoding;
  std::unique_ptr<TStringList> FStrs;  // nil until the first read
  int32_t FCurseur = 0;
};

}  // namespace ql
