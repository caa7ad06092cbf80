/*
 * Drives a search edit. A text change by the user restarts a timer, and when it runs out the text
 * is searched and the drop-down filled; text set through SetTexteProgramme starts no search. Keys
 * move the selection by messages the drop-down posts, which come back through ChangementLigne.
 * Closing with a row taken ends in Valider, which stores the choice and reports it; when
 * completing, the choice is made earlier, as the selection changes.
 */
#include "gui/recherche/QLSmartSearch.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <algorithm>

#include "framework/texte/Chaine.h"
#include "gui/base/ConversionsQt.h"
#include "gui/boucle/MinuteriesNumerotees.h"
#include "gui/recherche/QLListBox.h"
#include "gui/recherche/QLListBoxForm.h"

namespace ql {

namespace {

constexpr int32_t kHauteurLigneMinimale = 16;

}  // namespace

TQLSmartSearch::TQLSmartSearch(QWidget* AParent, IPtr<IHorlogeTicks> AHorloge)
    : TQLEdit(AParent),
      FMinuteries(std::make_unique<TMinuteriesNumerotees>([this](uint32_t ANumero) { MinuterieEchue(ANumero); },
                                                          AHorloge)) {
  DefinirHorlogeMinuteries(std::move(AHorloge));
  FDropDown = new TQLListBoxForm(*this);
  SetShowResetButton(true);
}

TQLSmartSearch::~TQLSmartSearch() = default;

// ----- entries ------------------------------------------------------------

void TQLSmartSearch::Clear() { FDropDown->ViderEntrees(); }

int32_t TQLSmartSearch::AddObject(const String& ATexte, TObject* AObjet) {
  return FDropDown->AjouterEntree(ATexte, AObjet);
}

// ----- settings -----------------------------------------------------------

void TQLSmartSearch::SetDropDownItemHeight(int32_t AValeur) {
  // In pixels at 96 dpi, scaled later by HauteurLigne; a value of 10 becomes 16.
  FDropDownItemHeight = std::max(AValeur, kHauteurLigneMinimale);
}

void TQLSmartSearch::SetShowResetButton(bool AValeur) {
  FShowResetButton = AValeur;
  ActualiserBouton();
}

void TQLSmartSearch::SetAlwaysShowButton(bool AValeur) {
  FAlwaysShowButton = AValeur;
  ActualiserBouton();
}

void TQLSmartSearch::SetAutosizeListWidth(bool AValeur) {
  FAutosizeListWidth = AValeur;
  // Without automatic width no add row is offered. Turning the width back on does not restore the
  // permission, so SetAjoutAutorise has to be called after it.
  if (!AValeur) FAjoutAutorise = false;
}

void TQLSmartSearch::SetAjoutAutorise(bool AValeur) { FAjoutAutorise = AValeur; }

void TQLSmartSearch::ActualiserBouton() {
  if (FShowResetButton || FAlwaysShowButton) {
    if (Glyphe().empty()) SetGlyphe(String(1, kGlypheReset), clNone);
  } else if (!Glyphe().empty()) {
    SupprimerGlyphe();
  }
  update();
}

bool TQLSmartSearch::BoutonResetVisible() const {
  // FAlwaysShowButton only lifts the need for text; the reset still requires FShowResetButton.
  return !Glyphe().empty() && FShowResetButton && (FAlwaysShowButton || !text().isEmpty());
}

void TQLSmartSearch::DoButtonDown() {
  TQLEdit::DoButtonDown();
  if (BoutonResetVisible()) ReinitialiserRecherche();
}

// ----- searching ----------------------------------------------------------

void TQLSmartSearch::RelancerRecherche() {
  (void)FMinuteries->KillTimer(kMinuterieRecherche);
  // The running timer is killed first, so each change starts the delay anew and a burst of typing
  // ends in a single search.
  FMinuteries->SetTimer(kMinuterieRecherche, kDelaiRechercheMs);
  ActualiserBouton();
}

void TQLSmartSearch::Change() {
  if (!FTexteProgramme) {
    RelancerRecherche();
  } else {
    ActualiserBouton();
  }
  TQLEdit::Change();
}

void TQLSmartSearch::SetTexteProgramme(const String& ATexte) {
  FTexteProgramme = true;
  setText(VersQString(ATexte));
  FTexteProgramme = false;
}

void TQLSmartSearch::MinuterieEchue(uint32_t ANumero) {
  if (ANumero != kMinuterieRecherche) return;
  (void)FMinuteries->KillTimer(kMinuterieRecherche);
  const String texte = DepuisQString(text());
  // Blank before and blank now means nothing to search, except when completing.
  if (Rogner(FDernierTexteCherche).empty() && Rogner(texte).empty() && !AutoComplete) return;
  const int curseur = cursorPosition();
  FDernierTexteCherche = texte;
  // Called before the search so that a handler can refill the entries it will use; the caret is
  // put back afterwards in case either step moved it.
  if (OnUpdateValueNeeded) OnUpdateValueNeeded(*this, texte);
  FDropDown->Rechercher(texte);
  setCursorPosition(curseur);
  if (OnSearchDone) OnSearchDone(*this, texte, FDropDown->Resultats());
}

void TQLSmartSearch::ReinitialiserRecherche() {
  setCursorPosition(0);
  // Clearing counts as a change and arms the search timer, which is why the timer is killed after
  // this line and not before.
  clear();
  (void)FMinuteries->KillTimer(kMinuterieRecherche);
  FDernierTexteCherche.clear();
  if (OnSearchDone) {
    FDropDown->ViderResultats();
    FDropDown->ViderLignes();
    FDropDown->Cacher();
    OnSearchDone(*this, String(), FDropDown->Resultats());
  }
}

// ----- taking a row -------------------------------------------------------

void TQLSmartSearch::CloseUp(bool APrendre) {
  if (!FDropDown->isVisible()) return;
  FDropDown->Cacher();
  FDropDown->OublierSouris();
  if (!APrendre) return;
  if (AutoComplete) {
    // Cacher has just posted a no-row message; with the rows gone there is no current row when it
    // arrives, so it is ignored and the choice already made stands.
    FDropDown->ViderLignes();
    if (!text().isEmpty()) {
      SetTexteProgramme(DepuisQString(text()) + u" ");
      end(false);
    }
    return;
  }
  const int32_t ligne = FDropDown->LigneSelectionnee();
  // LigneAjout is -1 when there is no add row, so without the first test an empty selection would
  // look like one.
  if (ligne >= 0 && ligne == FDropDown->LigneAjout()) {
    FDropDown->AjouterSaisie();
    return;
  }
  Valider();
  FDropDown->RetirerLigneAjout();
}

void TQLSmartSearch::Valider() {
  const int32_t ligne = FDropDown->LigneSelectionnee();
  if (ligne < 0) {
    FTexteChoisi.clear();
    FObjetChoisi = nullptr;
  } else {
    // When completing, the edit keeps its own text and FTexteChoisi takes that rather than the
    // row's.
    if (!AutoComplete) SetTexteProgramme(FDropDown->TexteLigne(ligne));
    FTexteChoisi = DepuisQString(text());
    FObjetChoisi = FDropDown->ObjetLigne(ligne);
  }
  deselect();
  end(false);
  if (OnItemSelected) OnItemSelected(*this);
}

void TQLSmartSearch::ChangementLigne(int32_t AOrigine, int32_t ALigne) {
  if (ALigne >= 0 && FDropDown->isVisible()) FDropDown->Placer();
  if (ALigne == kAucuneLigneValidee) {
    int32_t hauteurApercu = 0;
    if (OnDropDownChange) OnDropDownChange(*this, String(), nullptr, nullptr, hauteurApercu);
    Valider();
    return;
  }
  if (ALigne >= kAucuneLigne && AutoComplete && AOrigine == 1) Valider();
}

// ----- keys and focus -----------------------------------------------------

void TQLSmartSearch::DeplacerSelection(int32_t ADelta) {
  const int32_t nombre = FDropDown->NombreLignes();
  if (nombre == 0) return;
  // From no selection (-1) one step down gives 0. With 5 rows, row 1 and a page of 8, 9 is brought
  // back to 4. The early return keeps the upper bound from being -1, below the lower one.
  const int32_t ligne = std::clamp(FDropDown->LigneSelectionnee() + ADelta, 0, nombre - 1);
  FDropDown->PosterSelection(0, ligne);
}

void TQLSmartSearch::keyPressEvent(QKeyEvent* AEvenement) {
  const bool montre = FDropDown->isVisible();
  switch (AEvenement->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Accepted even when the list is hidden, so Enter does not travel on to the parent.
      AEvenement->accept();
      if (montre) CloseUp(true);
      return;
    case Qt::Key_Escape:
      if (!montre) break;
      AEvenement->accept();
      end(false);
      CloseUp(false);
      return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      AEvenement->accept();
      if (montre) DeplacerSelection(AEvenement->key() == Qt::Key_PageUp ? -MaxResults : MaxResults);
      return;
    case Qt::Key_Up:
      AEvenement->accept();
      if (!montre) return;
      if (FDropDown->LigneSelectionnee() <= 0) {
        CloseUp(false);
      } else {
        DeplacerSelection(-1);
      }
      return;
    case Qt::Key_Down:
      if (!AcceptDropDown) break;
      AEvenement->accept();
      if (montre) {
        DeplacerSelection(1);
      } else if (FDropDown->NombreLignes() > 0) {
        // Reopens on the rows of the last search, without searching again.
        FDropDown->Montrer();
      }
      return;
    default:
      break;
  }
  TQLEdit::keyPressEvent(AEvenement);
}

void TQLSmartSearch::focusOutEvent(QFocusEvent* AEvenement) {
  TQLEdit::focusOutEvent(AEvenement);
  // Checked once the focus has settled: a click in the list keeps it open.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (hasFocus() || FDropDown->SourisEnfoncee() || FDropDown->isActiveWindow()) return;
        CloseUp(false);
      },
      Qt::QueuedConnection);
}

void TQLSmartSearch::contextMenuEvent(QContextMenuEvent* AEvenement) { AEvenement->accept(); }

}  // namespace ql
