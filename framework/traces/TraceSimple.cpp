/*
 * Appends diagnostic lines to each trace's text file and finds traces by name in a mutex-guarded
 * list. The constructor puts a trace in the list, the destructor takes it out, and Finaliser
 * deletes those still there. Tracer and its variants test the atomic activation level, then pass
 * the text to EcrireLigne, which adds date and indentation and opens, appends to and closes the
 * file. The static overloads look a trace up, then forward to the member of the same name. The
 * list has one lock, and each trace has its own for its file.
 */
#include "framework/traces/TraceSimple.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/Flux.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/systeme/QLPath.h"
#include "framework/traces/HeureLocale.h"
#include "framework/traces/NiveauIndentation.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

// The process-wide list of the traces, in creation order. It owns the traces
// still in it at the framework's finalisation.
class TListeTracesSimples : public TClasseFinalisable {
 public:
  static void Ajouter(TTraceSimple* ATrace) {
    std::lock_guard verrou(FVerrou);
    // Finaliser clears the flag, so a trace created after it enrols the list again.
    if (!FRecensee) {
      FRecensee = true;
      Recenser<TListeTracesSimples>(cfFinalisationTardive);
    }
    FTraces.push_back(ATrace);
  }

  static void Retirer(TTraceSimple* ATrace) {
    std::lock_guard verrou(FVerrou);
    // Finds nothing when Finaliser has already emptied the list, which is harmless.
    std::erase(FTraces, ATrace);
  }

  static TTraceSimple* Trouver(StringView ANom) {
    std::lock_guard verrou(FVerrou);
    const auto trouve = std::find_if(FTraces.begin(), FTraces.end(),
                                     [ANom](const TTraceSimple* ATrace) { return ATrace->NomTrace() == ANom; });
    return trouve == FTraces.end() ? nullptr : *trouve;
  }

  static void Finaliser() {
    std::vector<TTraceSimple*> restantes;
    {
      std::lock_guard verrou(FVerrou);
      // The list is emptied under the lock but the traces are deleted after its release: each
      // destructor calls Retirer, which takes this same non-recursive mutex and would deadlock.
      restantes.swap(FTraces);
      FRecensee = false;
    }
    for (TTraceSimple* trace : restantes) delete trace;
  }

 private:
  static inline std::mutex FVerrou;
  static inline std::vector<TTraceSimple*> FTraces;
  static inline bool FRecensee = false;
};

}  // namespace

TTraceSimple::TTraceSimple(String aNomTrace, String aNomFichier, bool aTraceDatee, int32_t aNbNiveaux,
                           bool aTracesDeControle)
    : FNomTrace(std::move(aNomTrace)),
      FNomFichierTrace(std::move(aNomFichier)),
      FNbNiveaux(aNbNiveaux),
      FTraceDatee(aTraceDatee),
      FTracesControle(aTracesDeControle) {
  // Comes after the members are set, because Trouver may compare FNomTrace from another thread as
  // soon as the trace is listed.
  TListeTracesSimples::Ajouter(this);
}

TTraceSimple::~TTraceSimple() {
  // Virtual calls made from here reach this class's versions, so the closing control line goes to
  // the file given at creation, even if a derived class overrides GetNomFichier.
  Desactiver();
  TListeTracesSimples::Retirer(this);
}

String TTraceSimple::GetNomFichier() const {
  return FNomFichierTrace;
}

void TTraceSimple::Activer(int32_t aNiveau) {
  // The exchange gives each caller the level it really replaced: if two threads both set 2 from 0,
  // one gets 0 and reports the change, the other gets 2 and stays silent.
  const int32_t ancien = FNiveauActivation.exchange(aNiveau, std::memory_order_relaxed);
  if (ancien != aNiveau) ChangementActivation(ancien, aNiveau);
}

void TTraceSimple::ChangementActivation(int32_t /*aAncienNiveau*/, int32_t aNouveauNiveau) {
  if (!FTracesControle) return;
  if (aNouveauNiveau <= 0) {
    // Goes straight to EcrireLigne: the level is already 0 here, so Tracer would drop the line.
    EcrireLigne(ChargerChaineRessource(TraceSimple_RS_TraceDesactivee));
  } else {
    EcrireLigne(Format(TraceSimple_RS_TraceActivee, aNouveauNiveau));
  }
}

void TTraceSimple::Desactiver() {
  if (Niveau() > 0) Activer(0);
}

bool TTraceSimple::EstActive(int32_t aNiveau) const {
  // Level 0 and below mean inactive, whatever level a line asks for.
  const int32_t niveau = Niveau();
  // At activation level 2, lines of level 1 and 2 pass and level 3 is refused.
  return niveau > 0 && niveau >= aNiveau;
}

void TTraceSimple::Tracer(StringView aTrace, int32_t aNiveau) {
  if (EstActive(aNiveau)) EcrireLigne(aTrace);
}

void TTraceSimple::FormatterEtTracer(TPatternExecution aFormatTrace, std::initializer_list<TVarRec> aArgs,
                                     int32_t aNiveau) {
  if (!EstActive(aNiveau)) return;
  String texte;
  try {
    texte = Format(aFormatTrace, aArgs);
  } catch (...) {
    return;  // tracing never fails its caller, not even on a bad pattern
  }
  EcrireLigne(texte);
}

void TTraceSimple::TracerSi(StringView aTrace, bool aCond, int32_t aNiveau) {
  if (aCond) Tracer(aTrace, aNiveau);
}

void TTraceSimple::Indenter() {
  // Relaxed order is enough, as the count publishes no other data.
  FNiveauIndentation.fetch_add(2, std::memory_order_relaxed);
}

void TTraceSimple::Desindenter() {
  RetirerNiveauIndentation(FNiveauIndentation);
}

void TTraceSimple::Effacer() {
  // Shares EcrireLigne's lock, so the deletion falls between two lines of this trace.
  std::lock_guard verrou(FVerrouEcriture);
  try {
    platform::SupprimerFichier(StringVersUtf8(GetNomFichier()));
  } catch (...) {
  }
}

void TTraceSimple::EcrireLigne(StringView aTexte) {
  try {
    const String nomFichier = GetNomFichier();
    // Two Indenter calls give 4 spaces. A negative count is raised to 0, since the cast would turn
    // it into a huge length.
    const String indentation(static_cast<size_t>(std::max(NiveauIndentation(), 0)), u' ');
    const String ligne = FTraceDatee ? Format(u"%s : %s%s\r\n", HorodatageLigneLocale(), indentation, aTexte)
                                     : Format(u"%s%s\r\n", indentation, aTexte);
    const std::string octets = StringVersUtf8(ligne);

    std::lock_guard verrou(FVerrouEcriture);
    // Declared after the lock, so destroyed before it: the file is closed before another thread
    // can open it for this trace.
    std::unique_ptr<TFileStream> flux;
    try {
      flux = TFileStream::OuvrirEnAjout(nomFichier, fmShareDenyWrite);
    } catch (const EFCreateError&) {
      // A missing file's folder may be missing too: made, then tried again.
      const String dossier = TPath::DossierDe(nomFichier);
      // With no folder to make, a second try would change nothing; the error goes to the outer
      // catch.
      if (dossier.empty()) throw;
      platform::CreerDossierEtParents(StringVersUtf8(dossier));
      flux = TFileStream::OuvrirEnAjout(nomFichier, fmShareDenyWrite);
    }
    flux->WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  } catch (...) {
    // A trace never fails its caller: the line is lost.
  }
}

TTraceSimple* TTraceSimple::Trouver(StringView aNomTrace) {
  return TListeTracesSimples::Trouver(aNomTrace);
}

void TTraceSimple::Activer(StringView aNomTrace, int32_t aNiveau) {
  // The list lock is released once Trouver returns, so file writing does not hold up other
  // lookups.
  if (TTraceSimple* trace = Trouver(aNomTrace)) trace->Activer(aNiveau);
}

void TTraceSimple::Desactiver(StringView aNomTrace) {
  if (TTraceSimple* trace = Trouver(aNomTrace)) trace->Desactiver();
}

void TTraceSimple::Tracer(StringView aNomTrace, StringView aTrace, int32_t aNiveau) {
  if (TTraceSimple* trace = Trouver(aNomTrace)) trace->Tracer(aTrace, aNiveau);
}

void TTraceSimple::FormatterEtTracer(StringView aNomTrace, TPatternExecution aFormatTrace,
                                     std::initializer_list<TVarRec> aArgs, int32_t aNiveau) {
  if (TTraceSimple* trace = Trouver(aNomTrace)) trace->FormatterEtTracer(aFormatTrace, aArgs, aNiveau);
}

void TTraceSimple::TracerSi(StringView aNomTrace, StringView aTrace, bool aCond, int32_t aNiveau) {
  if (TTraceSimple* trace = Trouver(aNomTrace)) trace->TracerSi(aTrace, aCond, aNiveau);
}

void TTraceSimple::Indenter(StringView aNomTrace) {
  if (TTraceSimple* trace = Trouver(aNomTrace)) trace->Indenter();
}

void TTraceSimple::Desindenter(StringView aNomTrace) {
  if (TTraceSimple* trace = Trouver(aNomTrace)) trace->Desindenter();
}

void TTraceSimple::Effacer(StringView aNomTrace) {
  if (TTraceSimple* trace = Trouver(aNomTrace)) trace->Effacer();
}

bool TTraceSimple::EstActive(StringView aNomTrace, int32_t aNiveau) {
  const TTraceSimple* trace = Trouver(aNomTrace);
  // An unknown name counts as inactive.
  return trace != nullptr && trace->EstActive(aNiveau);
}

// The 2 is only what NbNiveaux reports; Activer does not limit the level to it.
TTraceFormatEchanges::TTraceFormatEchanges(String aNomTrace, String aNomFichier)
    : TTraceSimple(std::move(aNomTrace), std::move(aNomFichier), true, 2, true) {}

// Depends on no trace, level or list; a message that cannot be formatted is dropped.
void TracerDebug(TPatternExecution AFormat, std::initializer_list<TVarRec> AArgs) {
  try {
    const std::string ligne = StringVersUtf8(Format(AFormat, AArgs)) + '\n';
    // One write per message, so that lines of several threads do not mix.
    std::fwrite(ligne.data(), 1, ligne.size(), stderr);
  } catch (...) {
  }
}

}  // namespace ql
