/*
 * Serves a stream's lines through a cursor over a list, which Decoder fills when ReadLine or
 * GetNbLignes first needs it and Rembobiner drops.
 */
#include "framework/texte/StreamReader.h"

#include <utility>

#include "framework/texte/FluxTexte.h"

namespace ql {

TTextStreamReader::TTextStreamReader(TStream& AStream, const TEncoding* AEncodingSiPasBOM)
    : FStream(&AStream), FDefaultEncoding(AEncodingSiPasBOM != nullptr ? AEncodingSiPasBOM : TEncoding::ANSI()) {
  Rembobiner();
}

TTextStreamReader::~TTextStreamReader() = default;

void TTextStreamReader::Rembobiner() {
  FStream->SetPosition(0);
  FStrs.reset();
  FCurseur = 0;
}

void TTextStreamReader::Decoder() {
  if (FStrs) return;
  String texte;
  LireTexteFlux(*FStream, texte, FDefaultEncoding);
  auto lignes = std::make_unique<TStringList>();
  lignes->SetText(texte);
  FStrs = std::move(lignes);
}

String TTextStreamReader::ReadLine() {
  Decoder();
  if (FCurseur >= FStrs->Count()) return String();
  return FStrs->Strings(FCurseur++);
}

// Being const, this cannot decode: on a stream without lines, a loop testing Eof first still makes
// one ReadLine, which returns an empty text.
bool TTextStreamReader::Eof() const { return FStrs && FCurseur >= FStrs->Count(); }

int32_t TTextStreamReader::GetNbLignes() {
  Decoder();
  return FStrs->Count();
}

}  // namespace ql
