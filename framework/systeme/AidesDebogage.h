// Aids for developers at run time:
// - a numbered buffer of long texts, from which a debugger that truncates
//   long evaluations reads them back by number, a part at a time;
// - the names of the images, icon-font characters and raw texts the user
//   interface draws, recorded while the developer inspection is on, for the
//   screen-capture traces of the graphical console.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/containers/Generics.Ensemble.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

QL_RESOURCESTRING(AidesDebogage_RS_TamponDetruit, u"Le tampon d'évaluations a déjà été détruit.")

// Class-level buffer of texts, usable from any thread. Created at the unit's
// initialisation, freed at the early finalisation; using it afterwards raises
// Exception AidesDebogage_RS_TamponDetruit.
class TTamponEvaluationsDebogueur : public TClasseFinalisable {
 public:
  // Stores the text and answers its number (1, 2, 3...); 0 for an empty
  // text, which is not stored.
  static uint32_t AjouterEvaluation(StringView AEvaluation);
  // The text stored under the number; empty for 0. An unknown number raises
  // EListError "Élément introuvable".
  static String GetEvaluation(uint32_t AIndice);
  // The length of that text written as a literal: between single quotes,
  // each single quote doubled.
  static int32_t TailleEvaluation(uint32_t AIndice);

  // Frees the buffer for good.
  static void Finaliser();

 private:
  struct TEtat;
  // The buffer's state, created at first use; raises once it was destroyed.
  static TEtat& Etat();

  static std::unique_ptr<TEtat> FEtat;
  static bool FDetruit;
};

// The kinds of drawn names, in this order.
enum TDebugType : uint8_t { dtTabulaChar, dtPng, dtTextBrut };

// Class-level record of what the user interface draws. Main thread only
// (checked in the builds with checks).
class TDebuggerListeImage : public TClasseNonInstanciable {
 public:
  // Each adds the text to the set of its kind (dtPng, dtTextBrut,
  // dtTabulaChar) when the developer inspection is on and the text is not
  // empty. Nothing is written or displayed.
  static void TraceImgRessource(StringView AImgRes);
  static void TraceTexteBrut(StringView ATexte);
  static void TraceTabulaFontChar(StringView AChars);

  // Forgets every name of every kind.
  static void Reset();

  // The names recorded for a kind, ascending; empty when none.
  static TypeEnsemble<String> Liste(TDebugType AType);

  // The library option of developer inspection (EspionStructureQuorlane).
  static bool EstActif();

 private:
  static void Tracer(TDebugType AType, StringView ATexte);
  static std::map<TDebugType, TypeEnsemble<String>>& Dictionnaire();
};

}  // namespace ql
