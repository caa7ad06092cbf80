/*
 * Turns each text into one composed line, writes it as UTF-8 to a stream picked once at
 * construction, then hands the same line to the event. The pattern, paragraph and attribute calls
 * all end in the plain TracerChaine, so its tests for an inactive tracer and an empty text, and
 * its numbering, cover them too.
 */
#include "framework/traces/CustomTraceur.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/base/Encodage.h"
#include "framework/traces/HeureLocale.h"

namespace ql {

namespace {

// Only a stream error leads to memory; another exception leaves the constructor.
std::unique_ptr<TStream> OuvrirFlux(const String& ANomFichier) {
  if (!ANomFichier.empty()) {
    try {
      return TFileStream::OuvrirEnAjout(ANomFichier, fmShareDenyWrite);
    } catch (const EStreamError&) {
      // The lines go to memory instead.
    }
  }
  return std::make_unique<TMemoryStream>();
}

}  // namespace

TCustomTraceur::TCustomTraceur(const String& ANomFichier) : FStream(OuvrirFlux(ANomFichier)) {}

TCustomTraceur::~TCustomTraceur() = default;

void TCustomTraceur::SetIndentation(int32_t AValeur) {
  FIndentation = std::max(AValeur, 0);
}

void TCustomTraceur::SetTailleIndent(int32_t AValeur) {
  FTailleIndent = std::clamp(AValeur, 1, 8);
}

String TCustomTraceur::ComposerLigne(StringView AChaine) const {
  String ligne;
  // Number and date stand once, before the first line; the following lines of a text get the
  // indentation alone.
  if (FAvecNumerosDeLigne) ligne += Format(u"[ %5d ] ", FLigneCourante);
  if (FAvecDateEtHeure) {
    const TypeSystemTime t = HeureLocaleCourante();
    ligne +=
        Format(u"%.2d/%.2d/%.2d %.2d:%.2d:%.2d | ", t.wDay, t.wMonth, t.wYear % 100, t.wHour, t.wMinute, t.wSecond);
  }
  if (FIndentation > 0) {
    const String espaces(static_cast<size_t>(FIndentation) * static_cast<size_t>(FTailleIndent), u' ');
    ligne += espaces;
    // Every following line of the text gets the same indentation.
    size_t debut = 0;
    // With level 2 and step 2, "a", CR LF, "b" becomes four spaces, "a", CR LF, four spaces, "b".
    // Stepping debut past each CR LF keeps the search from finding the same one again.
    for (size_t fin = AChaine.find(u"\r\n"); fin != StringView::npos; fin = AChaine.find(u"\r\n", debut)) {
      ligne.append(AChaine.substr(debut, fin + 2 - debut));
      ligne += espaces;
      debut = fin + 2;
    }
    ligne.append(AChaine.substr(debut));
  } else {
    ligne.append(AChaine);
  }
  ligne += u"\r\n";
  return ligne;
}

void TCustomTraceur::EcrireDansFlux(const String& ALigne) {
  const std::string octets = StringVersUtf8(ALigne);
  try {
    // Tested at each write: once bytes are in the stream the position is no longer 0, so the mark
    // is not repeated.
    if (FStream->GetPosition() == 0) {
      const std::vector<uint8_t> marque = TEncoding::UTF8()->GetPreamble();
      FStream->Write(marque.data(), static_cast<int64_t>(marque.size()));
    }
    FStream->Write(octets.data(), static_cast<int64_t>(octets.size()));
  } catch (const EStreamError&) {
    // A refused write loses the line; the event below still sees it.
  }
}

String TCustomTraceur::TracerChaine(StringView AChaine) {
  if (!FActif || AChaine.empty()) return String();
  // Counted after the test above, so a skipped text uses no number, while a line the stream
  // refuses does.
  ++FLigneCourante;
  const String ligne = ComposerLigne(AChaine);
  EcrireDansFlux(ligne);
  if (FOnTraceChangeEvent) FOnTraceChangeEvent(this, ligne);
  return ligne;
}

String TCustomTraceur::TracerChaine(TPatternExecution AFormat, std::initializer_list<TVarRec> AArgs) {
  // The pattern is formatted even when the tracer is inactive, as that test comes in the called
  // overload.
  return TracerChaine(Format(AFormat, AArgs));
}

void TCustomTraceur::TracerDebutParagraphe(StringView /*ATypeParagraphe*/, StringView ANomParagraphe) {
  TracerChaine(ANomParagraphe);
}

void TCustomTraceur::TracerFinParagraphe(StringView /*ATypeParagraphe*/) {}

void TCustomTraceur::TracerAttribut(StringView ANomAttribut, StringView AValeur) {
  String ligne(ANomAttribut);
  ligne += u" = ";
  ligne.append(AValeur);
  TracerChaine(ligne);
}

}  // namespace ql
