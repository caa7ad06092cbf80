// The in-place input in progress (a cell editor of a list), once for the
// process: its state, the editor registered, and the filter that ends the
// input when the user clicks elsewhere. Screens ask to leave the input
// before they act on their data (SortirSiEnSaisie). Main thread only.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>

#include "framework/objets/ClasseFinalisable.h"
#include "framework/objets/Interface.h"

class QObject;
class QWidget;

namespace ql {

// How the input in progress ended, or esInit while it runs.
enum TEtatSaisie : uint8_t {
  esInit,
  esAnnulation,
  esError,
  esValidationParClavier,
  esValidationParClickAilleurs,
  esValidationParSortirSiEnSaisie,
};

// The key that ended an input, for the in-place editors.
enum TypeToucheDeValidation : uint8_t {
  tvAucune,
  tvRetour,
  tvTabulationAvant,
  tvTabulationArriere,
  tvFlecheHaut,
  tvFlecheBas,
  tvDebut,
  tvFin,
  tvPageHaut,
  tvPageBas,
  tvFlecheGauche,
  tvFlecheDroite,
};

using TypeFonctionTestEnSaisie = std::function<bool()>;
// Lets an in-place editor's owner take a validation key over: it may change
// the key, and sets AGeree when it handled the key itself.
using TypeProcKeyOverride = std::function<void(TypeToucheDeValidation& ATouche, bool& AGeree)>;

// An in-place editor.
struct IControleDynamiqueSaisie : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{58366D2B-98DB-4F02-993B-22A3F5383FA0}");

  // Whether an input runs (the editors answer whether they are shown).
  virtual bool EstEnSaisie() = 0;
  // The editor's widget.
  virtual QWidget* FenetreSaisie() = 0;
  virtual bool TexteVide() = 0;
};

// The editor registered and the filter installed for it.
struct TypeGestionSaisieEnCours {
  IPtr<IControleDynamiqueSaisie> ControleDynamiqueSaisie;
  QPointer<QObject> Hook;
};

class TSingletonGestionSaisies : public TClasseFinalisable {
 public:
  [[nodiscard]] static TEtatSaisie EtatSaisie();
  static void SetEtatSaisie(TEtatSaisie AEtat);
  // True when an editor is registered and its input runs.
  [[nodiscard]] static bool EstEnSaisie();
  // When an input runs: the state becomes esAnnulation (AAbandonner) or
  // esValidationParSortirSiEnSaisie, for the editor to end it; answers
  // whether an input ran.
  [[nodiscard]] static bool SortirSiEnSaisie(bool AAbandonner);
  // An editor: it is registered, the state is esInit, and the mouse filter
  // is installed on the application. Nil: the filter goes and the editor
  // is forgotten; the state keeps its last value.
  static void AffecterControleDynamiqueSaisie(const IPtr<IControleDynamiqueSaisie>& AControle);
  // The tracking record, for diagnostics and tests.
  [[nodiscard]] static const TypeGestionSaisieEnCours& GestionSaisieEnCours();

  static void Finaliser();
};

}  // namespace ql
