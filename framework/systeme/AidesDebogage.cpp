/*
 * Keeps two independent stores for debugging. The first numbers texts and reads them back under
 * one mutex; it is built on first access, which a constant at the end of the unit triggers during
 * static initialisation, and it cannot come back once finalised. The second gathers drawn names
 * into one set per kind, takes no lock and relies on every access coming from the main thread.
 */
#include "framework/systeme/AidesDebogage.h"

#include <memory>
#include <mutex>

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/containers/Generics.HashMap.h"
#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

// --- TTamponEvaluationsDebogueur ---

struct TTamponEvaluationsDebogueur::TEtat {
  THashMap<uint32_t, String> Evaluations;
  // Starts at 1 because 0 is the answer for an empty text.
  uint32_t Prochain = 1;
};

// Destroyed once, the buffer is not made again.
std::unique_ptr<TTamponEvaluationsDebogueur::TEtat> TTamponEvaluationsDebogueur::FEtat;
bool TTamponEvaluationsDebogueur::FDetruit = false;

namespace {

// Guards the state and its creation and destruction. It lives as long as the
// process, so a call racing the finalisation finds the buffer gone instead of
// a freed lock.
std::mutex& SectionTampon() {
  static std::mutex section;
  return section;
}

}  // namespace

// The caller must already hold SectionTampon: the test, the creation and the registration for
// early finalisation are not protected here.
TTamponEvaluationsDebogueur::TEtat& TTamponEvaluationsDebogueur::Etat() {
  if (!FEtat) {
    if (FDetruit) throw Exception(ChargerChaineRessource(AidesDebogage_RS_TamponDetruit));
    FEtat = std::make_unique<TEtat>();
    Recenser<TTamponEvaluationsDebogueur>(cfFinalisationPrecoce);
  }
  return *FEtat;
}

uint32_t TTamponEvaluationsDebogueur::AjouterEvaluation(StringView AEvaluation) {
  std::lock_guard verrou(SectionTampon());
  TEtat& etat = Etat();
  // Tested after Etat(), so even an empty text raises once the buffer has been destroyed.
  if (AEvaluation.empty()) return 0;
  const uint32_t numero = etat.Prochain++;
  etat.Evaluations.Add(numero, String(AEvaluation));
  return numero;
}

String TTamponEvaluationsDebogueur::GetEvaluation(uint32_t AIndice) {
  std::lock_guard verrou(SectionTampon());
  // Fetched before the test for 0, which is how the unit's initial TailleEvaluation(0) call
  // creates the buffer although it reads no text.
  const TEtat& etat = Etat();
  if (AIndice == 0) return String();
  String evaluation;
  if (!etat.Evaluations.TryGetValue(AIndice, evaluation)) {
    throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_ElementIntrouvable));
  }
  return evaluation;
}

int32_t TTamponEvaluationsDebogueur::TailleEvaluation(uint32_t AIndice) {
  // Takes no lock itself: GetEvaluation locks the same non-recursive mutex and returns a copy,
  // which is then measured outside the lock.
  const String evaluation = GetEvaluation(AIndice);
  // The 2 counts the enclosing quotes. For l'eau: 5 + 2, plus 1 for the doubled quote, gives 8; an
  // empty text gives 2.
  int32_t taille = static_cast<int32_t>(evaluation.size()) + 2;
  for (const char16_t c : evaluation) {
    if (c == u'\'') ++taille;
  }
  return taille;
}

void TTamponEvaluationsDebogueur::Finaliser() {
  std::lock_guard verrou(SectionTampon());
  FEtat.reset();
  // Set under the same lock as the reset, so no other thread can see the buffer gone and build a
  // new one.
  FDetruit = true;
}

// --- TDebuggerListeImage ---

std::map<TDebugType, TypeEnsemble<String>>& TDebuggerListeImage::Dictionnaire() {
  static std::map<TDebugType, TypeEnsemble<String>> dictionnaire;
  return dictionnaire;
}

void TDebuggerListeImage::Tracer(TDebugType AType, StringView ATexte) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  if (!EstActif() || ATexte.empty()) return;
  Dictionnaire()[AType].Add(String(ATexte));
}

void TDebuggerListeImage::TraceImgRessource(StringView AImgRes) { Tracer(dtPng, AImgRes); }
void TDebuggerListeImage::TraceTexteBrut(StringView ATexte) { Tracer(dtTextBrut, ATexte); }
void TDebuggerListeImage::TraceTabulaFontChar(StringView AChars) { Tracer(dtTabulaChar, AChars); }

void TDebuggerListeImage::Reset() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  Dictionnaire().clear();
}

TypeEnsemble<String> TDebuggerListeImage::Liste(TDebugType AType) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  // Uses find rather than operator[], so asking for a kind never recorded adds no empty set to the
  // map.
  const auto entree = Dictionnaire().find(AType);
  return entree == Dictionnaire().end() ? TypeEnsemble<String>() : entree->second;
}

bool TDebuggerListeImage::EstActif() { return OptionsLibrairies().EspionStructureQuorlane; }

namespace {

// The unit's initialisation: the buffer exists before any debugger asks.
const bool kTamponCree = (TTamponEvaluationsDebogueur::TailleEvaluation(0), true);

}  // namespace

}  // namespace ql
