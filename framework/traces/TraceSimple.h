// TTraceSimple: a named diagnostic trace written to its own text file, active
// from a level chosen at run time, optionally dated, with indentation.
//
// Every trace registers itself in a process-wide list, so that code that
// does not hold it can reach it by name (TTraceSimple::Tracer(u"Nom", ...)).
// A line of level n is written when the trace's activation level is at least
// n; level 0 (the initial one) writes nothing. Each line opens and closes the
// file, so that the file can be read, moved or deleted between two lines;
// tracing never fails its caller.
//
// Also here: TracerDebug, the developer's debug output.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <type_traits>
#include <utility>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/Format.h"

namespace ql {

QL_RESOURCESTRING(TraceSimple_RS_TraceActivee, u"Trace activée (%d).")
QL_RESOURCESTRING(TraceSimple_RS_TraceDesactivee, u"Trace désactivée.")

class TTraceSimple : public TObject {
  QL_CLASSE(TTraceSimple, TObject)

 public:
  // Inactive, not indented; registered in the process-wide list. Traces left
  // in the list at the framework's finalisation are freed there.
  TTraceSimple(String aNomTrace, String aNomFichier, bool aTraceDatee, int32_t aNbNiveaux,
               bool aTracesDeControle);
  // Desactiver, then leaves the list.
  ~TTraceSimple() override;
  TTraceSimple(const TTraceSimple&) = delete;
  TTraceSimple& operator=(const TTraceSimple&) = delete;

  // Sets the activation level. With control traces, a change is written:
  // "Trace désactivée." for 0 or less, else "Trace activée (%d).".
  void Activer(int32_t aNiveau);
  // When active: "Trace désactivée." (with control traces), then level 0.
  void Desactiver();

  // Writes the line when lines of aNiveau are written.
  void Tracer(StringView aTrace, int32_t aNiveau);
  // The same for a formatted text, formatted only when it is written.
  void FormatterEtTracer(TPatternExecution aFormatTrace, std::initializer_list<TVarRec> aArgs, int32_t aNiveau);
  // The same with a pattern known when compiling, checked against the
  // arguments; the level comes first.
  template <class... A>
    requires(std::is_constructible_v<TVarRec, A &&> && ...)
  void FormatterEtTracer(int32_t aNiveau, TPatternVerifie<std::decay_t<A>...> aFormatTrace, A&&... aArgs) {
    FormatterEtTracer(TPatternExecution(aFormatTrace), {std::forward<A>(aArgs)...}, aNiveau);
  }
  // Tracer, only when aCond is true.
  void TracerSi(StringView aTrace, bool aCond, int32_t aNiveau);

  // Indentation + 2 spaces; Desindenter: − 2 when above 1.
  void Indenter();
  void Desindenter();

  // Deletes the trace's file (a missing file is no failure).
  void Effacer();

  // Whether lines of aNiveau are written.
  bool EstActive(int32_t aNiveau) const;

  int32_t Niveau() const { return FNiveauActivation.load(std::memory_order_relaxed); }
  void SetNiveau(int32_t aNiveau) { Activer(aNiveau); }
  String NomFichier() const { return GetNomFichier(); }
  const String& NomTrace() const { return FNomTrace; }
  int32_t NbNiveaux() const { return FNbNiveaux; }
  int32_t NiveauIndentation() const { return FNiveauIndentation.load(std::memory_order_relaxed); }

  // The trace registered under exactly that name (case-sensitive), the first
  // registered when several share it; nil when there is none. The pointer is
  // valid while the trace lives: use it on the thread that frees traces.
  static TTraceSimple* Trouver(StringView aNomTrace);

  // The operations above applied to the trace of that name; nothing when
  // there is none.
  static void Activer(StringView aNomTrace, int32_t aNiveau);
  static void Desactiver(StringView aNomTrace);
  static void Tracer(StringView aNomTrace, StringView aTrace, int32_t aNiveau);
  static void FormatterEtTracer(StringView aNomTrace, TPatternExecution aFormatTrace,
                                std::initializer_list<TVarRec> aArgs, int32_t aNiveau);
  template <class... A>
    requires(std::is_constructible_v<TVarRec, A &&> && ...)
  static void FormatterEtTracer(StringView aNomTrace, int32_t aNiveau,
                                TPatternVerifie<std::decay_t<A>...> aFormatTrace, A&&... aArgs) {
    FormatterEtTracer(aNomTrace, TPatternExecution(aFormatTrace), {std::forward<A>(aArgs)...}, aNiveau);
  }
  static void TracerSi(StringView aNomTrace, StringView aTrace, bool aCond, int32_t aNiveau);
  static void Indenter(StringView aNomTrace);
  static void Desindenter(StringView aNomTrace);
  static void Effacer(StringView aNomTrace);
  static bool EstActive(StringView aNomTrace, int32_t aNiveau);

 protected:
  // The file the lines go to. The base: the file given at creation.
  virtual String GetNomFichier() const;
  // A change of activation level; the base writes the control line when
  // control traces are on.
  virtual void ChangementActivation(int32_t aAncienNiveau, int32_t aNouveauNiveau);

  // Writes one line whatever the level; failures are swallowed.
  void EcrireLigne(StringView aTexte);

 private:
  const String FNomTrace;
  const String FNomFichierTrace;
  const int32_t FNbNiveaux;
  std::atomic<int32_t> FNiveauActivation{0};
  std::atomic<int32_t> FNiveauIndentation{0};
  const bool FTraceDatee;
  const bool FTracesControle;
  // Lines of this trace from several threads go one at a time, so that
  // none overwrites another.
  std::mutex FVerrouEcriture;
};

// The controller's exchange-format trace: dated, 2 levels, control traces.
class TTraceFormatEchanges : public TTraceSimple {
  QL_CLASSE(TTraceFormatEchanges, TTraceSimple)

 public:
  TTraceFormatEchanges(String aNomTrace, String aNomFichier);
};

// Formats the text and hands it to the developer's debug output (the
// process's standard error, one line per call).
void TracerDebug(TPatternExecution AFormat, std::initializer_list<TVarRec> AArgs);
// The same with a pattern known when compiling, checked against the
// arguments.
template <class... A>
  requires(std::is_constructible_v<TVarRec, A &&> && ...)
void TracerDebug(TPatternVerifie<std::decay_t<A>...> AFormat, A&&... AArgs) {
  TracerDebug(TPatternExecution(AFormat), {std::forward<A>(AArgs)...});
}

}  // namespace ql
