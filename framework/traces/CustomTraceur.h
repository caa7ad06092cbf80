// TCustomTraceur: a tracer that writes numbered, optionally dated and
// indented lines to a file or to memory, and tells each line to an event
// (the dialogue of a mail-server test is captured this way, in memory).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"

namespace ql {

class TCustomTraceur;

// Told of every line written, with the tracer that wrote it.
using TOnTraceChangeEvent = std::function<void(TCustomTraceur* ASender, const String& ALigne)>;

class TCustomTraceur : public TObject {
  QL_CLASSE(TCustomTraceur, TObject)

 public:
  // Without a file name the lines go to memory. With one, an existing file
  // is appended to and a missing one created (shared for reading only); when
  // it can be neither opened nor created, the lines go to memory instead.
  // Active, line counter 0, no line numbers, no date, indentation 0, step 2.
  explicit TCustomTraceur(const String& ANomFichier = String());
  ~TCustomTraceur() override;
  TCustomTraceur(const TCustomTraceur&) = delete;
  TCustomTraceur& operator=(const TCustomTraceur&) = delete;

  // Writes one line and answers it (with its CR LF); the empty text when
  // inactive or when AChaine is empty. The line: "[ %5d ] " and the line
  // number (with line numbers), the local "dd/mm/yy hh:nn:ss" and " | " (with
  // date and time), the indentation spaces, the text with the same spaces
  // after each of its CR LF, then CR LF; in UTF-8, after a byte-order mark
  // when the stream is at its start. A write the stream refuses is lost; the
  // event still receives the line.
  virtual String TracerChaine(StringView AChaine);
  virtual String TracerChaine(TPatternExecution AFormat, std::initializer_list<TVarRec> AArgs);
  // The same with a pattern known when compiling, checked against the
  // arguments.
  template <class... A>
    requires(std::is_constructible_v<TVarRec, A &&> && ...)
  String TracerChaine(TPatternVerifie<std::decay_t<A>...> APattern, A&&... AArgs) {
    return TracerChaine(TPatternExecution(APattern), {std::forward<A>(AArgs)...});
  }
  // The paragraph's name as a line; the end of a paragraph writes nothing.
  virtual void TracerDebutParagraphe(StringView ATypeParagraphe, StringView ANomParagraphe);
  virtual void TracerFinParagraphe(StringView ATypeParagraphe);
  // "name = value" as a line.
  virtual void TracerAttribut(StringView ANomAttribut, StringView AValeur);

  bool Actif() const { return FActif; }
  void SetActif(bool AValeur) { FActif = AValeur; }
  // The indentation level, kept at 0 or more.
  int32_t Indentation() const { return FIndentation; }
  void SetIndentation(int32_t AValeur);
  // Spaces per level, kept between 1 and 8.
  int32_t TailleIndent() const { return FTailleIndent; }
  void SetTailleIndent(int32_t AValeur);
  // The output stream, owned by the tracer.
  TStream& Stream() { return *FStream; }
  bool AvecNumerosDeLigne() const { return FAvecNumerosDeLigne; }
  void SetAvecNumerosDeLigne(bool AValeur) { FAvecNumerosDeLigne = AValeur; }
  bool AvecDateEtHeure() const { return FAvecDateEtHeure; }
  void SetAvecDateEtHeure(bool AValeur) { FAvecDateEtHeure = AValeur; }
  int32_t LigneCourante() const { return FLigneCourante; }
  void SetOnTraceChangeEvent(TOnTraceChangeEvent AEvenement) { FOnTraceChangeEvent = std::move(AEvenement); }

 private:
  String ComposerLigne(StringView AChaine) const;
  void EcrireDansFlux(const String& ALigne);

  bool FActif = true;
  int32_t FIndentation = 0;
  int32_t FTailleIndent = 2;
  std::unique_ptr<TStream> FStream;
  int32_t FLigneCourante = 0;
  bool FAvecNumerosDeLigne = false;
  bool FAvecDateEtHeure = false;
  TOnTraceChangeEvent FOnTraceChangeEvent;
};

}  // namespace ql
