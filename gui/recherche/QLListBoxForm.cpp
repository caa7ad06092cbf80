/*
 * Runs the list that drops down under a search edit. A search turns the stored entries into rows,
 * may append an add row, and shows or hides the window depending on whether rows remain.
 * Selections asked for by keys, hovering or the showing code are posted as a message and come back
 * through SelectionLigne, which updates the list and tells the edit. The list's items and
 * FObjetsLignes are parallel, and FLigneAjout indexes both, so the three change together. Placer
 * works out the geometry from the current rows and selection and has to run again when either
 * changes.
 */
#include "gui/recherche/QLListBoxForm.h"

#include <QApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <memory>
#include <utility>

#include "framework/base/Comparaisons.h"
#include "framework/texte/Chaine.h"
#include "gui/base/ConversionsQt.h"
#include "gui/controles/QLDpi.h"
#include "framework/dessin/PlacementImage.h"
#include "gui/lisse/QLDessinLisse.h"
#include "gui/lisse/QLDrawTabulaFont.h"
#include "gui/recherche/QLListBox.h"
#include "gui/recherche/QLSmartSearch.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

// The blue of a selected add row.
constexpr TColor kFondAjoutSelectionne = CouleurRgb(0x01, 0x75, 0xE4);

}  // namespace

// Watches the application's own events (a filter on the application object
// sees every event, so it is installed only while the drop-down shows).
class TQLListBoxForm::TGuetteurDesactivation : public QObject {
 public:
  explicit TGuetteurDesactivation(TQLSmartSearch& ARecherche) : FRecherche(ARecherche) {}

 protected:
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    if (AObjet != QCoreApplication::instance()) return false;
    const bool desactivee =
        AEvenement->type() == QEvent::ApplicationDeactivate ||
        (AEvenement->type() == QEvent::ApplicationStateChange &&
         static_cast<QApplicationStateChangeEvent*>(AEvenement)->applicationState() != Qt::ApplicationActive);
    // Closed from the loop: the event's sender is still delivering it.
    if (desactivee) {
      // Both event types can announce the same deactivation; the second queued call then finds the
      // drop-down hidden and CloseUp returns at once. Using this as the context drops the call if
      // the watcher is destroyed first.
      QMetaObject::invokeMethod(this, [this] { FRecherche.CloseUp(false); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  TQLSmartSearch& FRecherche;
};

TQLListBoxForm::TQLListBoxForm(TQLSmartSearch& ARecherche)
    : TQLSkinPanel(&ARecherche),
      FRecherche(ARecherche),
      FGuetteur(std::make_unique<TGuetteurDesactivation>(ARecherche)) {
  // A tool window over the edit's window that takes neither focus nor
  // activation.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  SetBevelOuter(TCustomPanel::bvNone);
  SetColor(GetCouleurFond());
  FListBox = new TQLListBox(this);
  FListBox->setObjectName(QStringLiteral("ListBox"));
  FListBox->setFrameShape(QFrame::NoFrame);
  FListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  FListBox->setFocusPolicy(Qt::NoFocus);
  FListBox->viewport()->setFocusPolicy(Qt::NoFocus);
  FListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FListBox->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  FListBox->SetDessinLignes(
      [this](TCanvas& ACanvas, int32_t ALigne, const TRect& ARect, bool ASelectionnee) {
        DessinerLigne(ACanvas, ALigne, ARect, ASelectionnee);
      },
      [this](int32_t ALigne) { return ALigne == FLigneAjout ? HauteurLigneAjout() : HauteurLigne(); });
  // Mouse events of an item view arrive at its viewport, so the filter goes there; without
  // tracking, moves would come only with a button held and hovering could not select a row.
  FListBox->viewport()->installEventFilter(this);
  FListBox->viewport()->setMouseTracking(true);
  FApercu = new TQLSkinPanel(this);
  FApercu->setObjectName(QStringLiteral("Preview"));
  FApercu->SetBevelOuter(TCustomPanel::bvNone);
  FApercu->SetColor(GetCouleurFond());
  FApercu->hide();
  hide();
}

void TQLListBoxForm::SetPrevisualiseur(QWidget* APrevisualiseur) {
  if (FPrevisualiseur == APrevisualiseur) return;
  if (FPrevisualiseur != nullptr) FPrevisualiseur->setParent(nullptr);
  FPrevisualiseur = APrevisualiseur;
  if (FPrevisualiseur == nullptr) {
    FApercu->hide();
    return;
  }
  FPrevisualiseur->setParent(FApercu);
  FPrevisualiseur->show();
}

// Defined here because the unique_ptr member needs the complete TGuetteurDesactivation to delete
// it, and the header only declares that class.
TQLListBoxForm::~TQLListBoxForm() = default;

int32_t TQLListBoxForm::HauteurLigne() const { return ConvertirDPI(FRecherche.DropDownItemHeight()); }

// ----- entries and rows ---------------------------------------------------

void TQLListBoxForm::ViderEntrees() {
  FEntrees.clear();
  FNormalisees.clear();
}

int32_t TQLListBoxForm::AjouterEntree(const String& ATexte, TObject* AObjet) {
  FEntrees.push_back({ATexte, AObjet});
  FNormalisees.clear();
  return static_cast<int32_t>(FEntrees.size()) - 1;
}

void TQLListBoxForm::PreparerNormalisees() {
  // Equal sizes mean the copies are current: adding or clearing entries empties them, and
  // AjouterSaisie appends to both vectors. Copy i must stay the normalised form of entry i.
  if (FNormalisees.size() == FEntrees.size()) return;
  FNormalisees.clear();
  FNormalisees.reserve(FEntrees.size());
  for (const TEntreeRecherche& e : FEntrees) FNormalisees.push_back(NormaliserRecherche(e.Texte));
}

void TQLListBoxForm::ViderLignes() {
  FListBox->clear();
  FObjetsLignes.clear();
  FLigneAjout = kAucuneLigne;
}

void TQLListBoxForm::AjouterLigne(const String& ATexte, TObject* AObjet) {
  FListBox->addItem(VersQString(ATexte));
  FObjetsLignes.push_back(AObjet);
}

int32_t TQLListBoxForm::NombreLignes() const { return FListBox->count(); }

String TQLListBoxForm::TexteLigne(int32_t ALigne) const {
  const QListWidgetItem* item = FListBox->item(ALigne);
  return item != nullptr ? DepuisQString(item->text()) : String();
}

TObject* TQLListBoxForm::ObjetLigne(int32_t ALigne) const {
  return ALigne >= 0 && std::cmp_less(ALigne, FObjetsLignes.size()) ? FObjetsLignes[static_cast<size_t>(ALigne)]
                                                                     : nullptr;
}

int32_t TQLListBoxForm::LigneSelectionnee() const { return FListBox->currentRow(); }

// ----- searching ----------------------------------------------------------

void TQLListBoxForm::Rechercher(const String& ATexte) {
  FLigneAjout = kAucuneLigne;
  // In this mode nothing is matched: every entry becomes a row, in order and without the
  // MaxResults cap. The edit calls OnUpdateValueNeeded just before, which gives a handler the
  // chance to supply them.
  if (FRecherche.SearchDepth == sdCustom) {
    FTexteRecherche = ATexte;
    ViderLignes();
    for (const TEntreeRecherche& e : FEntrees) AjouterLigne(e.Texte, e.Objet);
    OffrirLigneAjout();
    MontrerOuCacher();
    return;
  }
  const String t(Rogner(ATexte));
  if (t.empty() || std::cmp_less(t.size(), FRecherche.MinSearchLength)) {
    // Text that is merely too short only hides the list and keeps its rows: with MinSearchLength
    // 3, "ab" ends here. Emptied text also drops the choice, since kAucuneLigneValidee leads
    // ChangementLigne to Valider with no row selected.
    if (t.empty() && NombreLignes() > 0) {
      PosterSelection(0, kAucuneLigneValidee);
      ViderLignes();
    }
    Cacher();
    return;
  }
  FTexteRecherche = t;
  PreparerNormalisees();
  RechercherEntrees(FEntrees, FNormalisees, t, FRecherche.SearchDepth, FRecherche.MaxResults, FResultats);
  bool tousIdentiques = true;
  for (const TResultInfo& r : FResultats) tousIdentiques = tousIdentiques && r.FString == t;
  if (FRecherche.RemplirListe) {
    ViderLignes();
    bool identiquesJusquIci = true;
    for (const TResultInfo& r : FResultats) {
      // The cap waits until a row differs from the typed text. With MaxResults 2 and results
      // equal, equal, equal, x, y, the three equal ones and x are added, and y stops the loop.
      if (NombreLignes() >= FRecherche.MaxResults && !identiquesJusquIci) break;
      AjouterLigne(r.FString, r.FObject);
      identiquesJusquIci = identiquesJusquIci && r.FString == t;
    }
  }
  if (FResultats.empty() || tousIdentiques) OffrirLigneAjout();
  MontrerOuCacher();
}

void TQLListBoxForm::OffrirLigneAjout() {
  if (!FRecherche.AjoutAutorise() || FTexteRecherche.empty()) return;
  for (int32_t i = 0; i < NombreLignes(); ++i) {
    if (MemeTexte(TexteLigne(i), FTexteRecherche)) return;
  }
  // This string is not what is painted: DessinerLigneAjout draws FTexteRecherche and the caption
  // itself. The item's text serves Placer when it measures the row's width.
  AjouterLigne(ChargerChaineRessource(QLListBoxForm_RS_Ajouter) + u" " + DepuisQString(FRecherche.text()), nullptr);
  FLigneAjout = NombreLignes() - 1;
  // The row was inserted while FLigneAjout was still unset and so counted as an ordinary one; the
  // heights are recomputed now that the index is known.
  FListBox->ActualiserHauteurs();
}

void TQLListBoxForm::RetirerLigneAjout() {
  if (FLigneAjout >= 0 && FLigneAjout < NombreLignes()) {
    delete FListBox->takeItem(FLigneAjout);
    FObjetsLignes.erase(FObjetsLignes.begin() + FLigneAjout);
  }
  FLigneAjout = kAucuneLigne;
}

void TQLListBoxForm::AjouterSaisie() {
  const String entree(Rogner(DepuisQString(FRecherche.text())));
  if (FRecherche.OnAddNewEntry && !FRecherche.OnAddNewEntry(FRecherche, entree)) return;
  RetirerLigneAjout();
  AjouterLigne(entree, nullptr);
  // Selected directly rather than by PosterSelection, because Valider reads the current row a few
  // lines below, before a posted message could arrive.
  FListBox->setCurrentRow(NombreLignes() - 1);
  FEntrees.push_back({entree, nullptr});
  // Keeps the sizes in step when the copies were current. If they had been emptied, say 5 entries
  // and 0 copies, the result is 6 against 1 and PreparerNormalisees rebuilds them.
  FNormalisees.push_back(NormaliserRecherche(entree));
  FRecherche.Valider();
}

// ----- showing ------------------------------------------------------------

void TQLListBoxForm::MontrerOuCacher() {
  if (!FRecherche.AcceptDropDown) return;
  if (NombreLignes() == 0) {
    Cacher();
  } else {
    Montrer();
  }
}

void TQLListBoxForm::Montrer() {
  FApercu->hide();
  Placer();
  // When completing, no row is preselected, so showing the list does not take one; otherwise the
  // row whose text matches the edit is chosen, or row 0 if none does.
  if (FRecherche.AutoComplete) {
    PosterSelection(1, kAucuneLigne);
    return;
  }
  int32_t ligne = 0;
  const String texte = DepuisQString(FRecherche.text());
  for (int32_t i = 0; i < NombreLignes(); ++i) {
    if (MemeTexte(TexteLigne(i), texte)) {
      ligne = i;
      break;
    }
  }
  PosterSelection(1, ligne);
}

void TQLListBoxForm::Cacher() {
  hide();
  FApercu->hide();
  if (FRecherche.isEnabled() && FRecherche.isVisible()) FRecherche.setFocus();
  // A no-row message from origin 1 makes ChangementLigne drop the choice when a row is still
  // current on arrival; if none is, SelectionLigne ignores it.
  if (FRecherche.AutoComplete) PosterSelection(1, kAucuneLigne);
}

void TQLListBoxForm::Placer() {
  const int32_t m = ConvertirDPI(2);
  const int32_t h = HauteurLigne();
  // The edit's client origin, inside its border.
  const TRect client = FRecherche.ZoneClient();
  const QPoint origine = FRecherche.mapToGlobal(QPoint(client.Left, client.Top));
  int32_t gauche = origine.x() - 2;
  int32_t haut = origine.y() + FRecherche.height() - 1;
  int32_t largeur = FRecherche.width();
  const bool avecAjout = FLigneAjout >= 0;
  // The add row is half a row taller than the others. Three rows of 20 pixels including it, with m
  // = 2, give 60 + 2 + 10 = 72, the 70 pixels of the rows plus the margin.
  int32_t hauteur = NombreLignes() * h + m + (avecAjout ? h / 2 : 0);
  if (FRecherche.AutosizeListWidth()) {
    const QFontMetrics mesures(FListBox->font());
    for (int32_t i = 0; i < NombreLignes(); ++i) {
      int32_t l = mesures.horizontalAdvance(FListBox->item(i)->text()) + 2 * m;
      if (i == FLigneAjout) l += h + m;
      largeur = std::max(largeur, l);
    }
  }
  if (NombreLignes() > FRecherche.MaxResults) largeur += FListBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int32_t largeurListe = largeur;
  const int32_t hauteurListe = hauteur;
  const int32_t ligne = LigneSelectionnee();
  const bool apercu = FPrevisualiseur != nullptr && !(ligne >= 0 && ligne == FLigneAjout);
  int32_t largeurApercu = 0;
  if (apercu) {
    int32_t hauteurApercu = hauteur;
    if (ligne >= 0) {
      // The handler runs at each placement with a current row while the preview is up, so it can
      // be called again for the same row. It may change the height: with m = 2, a list of 72 and
      // an answer of 150 give max(152, 72) = 152.
      if (FRecherche.OnDropDownChange) {
        FRecherche.OnDropDownChange(FRecherche, TexteLigne(ligne), ObjetLigne(ligne), FPrevisualiseur, hauteurApercu);
      }
      hauteurApercu += m;
    }
    largeurApercu = FApercu->width();
    if (!ApercuADroite) gauche = origine.x() - largeurApercu - 1;
    largeur += largeurApercu;
    hauteur = std::max(hauteurApercu, hauteurListe);
  }
  FApercu->setVisible(apercu);
  const QScreen* ecran = FRecherche.screen();
  const QRect moniteur = ecran != nullptr ? ecran->geometry() : QRect(0, 0, 1 << 15, 1 << 15);
  // Height is cut to the larger of the spaces above and below the edit; bottom() + 1 is the first
  // pixel past the screen. On a screen 1080 pixels high with origine.y() 900 and haut 923, only
  // 157 pixels remain below, so a height of 300 exceeds them and haut becomes 600.
  hauteur = std::min(hauteur, std::max(origine.y() - moniteur.top(), moniteur.bottom() + 1 - haut));
  if (haut + hauteur > moniteur.bottom() + 1) haut = origine.y() - hauteur;
  if (gauche + largeur > moniteur.right() + 1) gauche = moniteur.right() + 1 - largeur;
  const QRect bornes(gauche, haut, largeur, hauteur);
  if (geometry() != bornes) setGeometry(bornes);
  const int32_t gaucheListe = apercu && !ApercuADroite ? largeurApercu : 0;
  FListBox->setGeometry(gaucheListe, 0, largeurListe, hauteur);
  if (apercu) {
    FApercu->setGeometry(ApercuADroite ? largeurListe : 0, 0, largeurApercu, hauteur);
    FPrevisualiseur->setGeometry(0, 0, largeurApercu, hauteur);
  }
  FListBox->ActualiserHauteurs();
  if (!isVisible()) show();
  raise();
}

// ----- selection ----------------------------------------------------------

void TQLListBoxForm::PosterSelection(int32_t AOrigine, int32_t ALigne) {
  // Posted, so the change is handled after the current event has finished, and the row may be gone
  // by then; SelectionLigne checks it again.
  PosterMessage(kMessageSelectionLigne, static_cast<uint64_t>(AOrigine), ALigne);
}

void TQLListBoxForm::MessagePrive(uint32_t AMessage, uint64_t W, int64_t L) {
  if (AMessage == kMessageSelectionLigne) {
    SelectionLigne(static_cast<int32_t>(W), static_cast<int32_t>(L));
    return;
  }
  TQLSkinPanel::MessagePrive(AMessage, W, L);
}

void TQLListBoxForm::SelectionLigne(int32_t AOrigine, int32_t ALigne) {
  // Repeats are dropped, so moving the mouse within one row does not rebuild the preview.
  // kAucuneLigneValidee gets through regardless, because it has to reach Valider even with nothing
  // selected.
  if (ALigne == LigneSelectionnee() && ALigne != kAucuneLigneValidee) return;
  FListBox->setCurrentRow(ALigne >= 0 && ALigne < NombreLignes() ? ALigne : -1);
  if (FListBox->currentRow() >= 0 && FListBox->currentRow() == FLigneAjout) {
    FApercu->hide();
    Placer();
    return;
  }
  FRecherche.ChangementLigne(AOrigine, ALigne);
}

// ----- mouse and activation -----------------------------------------------

bool TQLListBoxForm::eventFilter(QObject* AObjet, QEvent* AEvenement) {
  if (AObjet != FListBox->viewport()) return TQLSkinPanel::eventFilter(AObjet, AEvenement);
  switch (AEvenement->type()) {
    case QEvent::MouseMove:
      if (FRecherche.ShowHints || FPrevisualiseur != nullptr) {
        const auto* souris = static_cast<QMouseEvent*>(AEvenement);
        const int32_t ligne = FListBox->indexAt(souris->position().toPoint()).row();
        // Below the last row indexAt gives -1 and the selection stays. Origin 0 marks a mere
        // highlight, which ChangementLigne does not take when completing.
        if (ligne >= 0) PosterSelection(0, ligne);
      }
      return false;
    case QEvent::MouseButtonPress:
      // The edit's focusOutEvent reads this flag to keep the list open during a click; CloseUp
      // clears it.
      FSourisEnfoncee = true;
      return false;
    case QEvent::MouseButtonRelease: {
      const auto* souris = static_cast<QMouseEvent*>(AEvenement);
      if (souris->button() != Qt::LeftButton) return true;
      // The press was passed on, so the list has already made the clicked row current. When
      // completing, the row must be taken before CloseUp, which empties the rows in that mode.
      if (FRecherche.AutoComplete) FRecherche.ChangementLigne(1, LigneSelectionnee());
      FRecherche.CloseUp(true);
      return true;
    }
    default:
      return false;
  }
}

void TQLListBoxForm::showEvent(QShowEvent* AEvenement) {
  TQLSkinPanel::showEvent(AEvenement);
  QCoreApplication::instance()->installEventFilter(FGuetteur.get());
}

void TQLListBoxForm::hideEvent(QHideEvent* AEvenement) {
  QCoreApplication::instance()->removeEventFilter(FGuetteur.get());
  TQLSkinPanel::hideEvent(AEvenement);
}

bool TQLListBoxForm::event(QEvent* AEvenement) {
  const bool traite = TQLSkinPanel::event(AEvenement);
  // An activation the platform gave anyway goes back to the edit's window.
  if (AEvenement->type() == QEvent::WindowActivate) FRecherche.window()->activateWindow();
  return traite;
}

// ----- drawing ------------------------------------------------------------

std::vector<std::pair<size_t, size_t>> TQLListBoxForm::Plages(int32_t ALigne) const {
  std::vector<std::pair<size_t, size_t>> plages;
  const String texte = TexteLigne(ALigne);
  for (const TResultInfo& r : FResultats) {
    if (r.FString != texte || r.FObject != ObjetLigne(ALigne)) continue;
    for (size_t i = 0; i < r.FWordMask.size();) {
      if (r.FWordMask[i] == 0) {
        ++i;
        continue;
      }
      // Turns a run of non-zero mask values into a start and a length: 0, 1, 1, 0, 1 gives (1, 2)
      // and (4, 1).
      size_t fin = i;
      while (fin < r.FWordMask.size() && r.FWordMask[fin] != 0) ++fin;
      plages.emplace_back(i, fin - i);
      i = fin;
    }
    return plages;
  }
  // For a row without a result, the words are looked up in the normalised text and the positions
  // applied to the text as shown, which requires normalising to keep character positions.
  const String normalise = NormaliserRecherche(texte);
  for (const String& mot : MotsRecherche(NormaliserRecherche(FTexteRecherche))) {
    for (size_t p = normalise.find(mot); p != String::npos; p = normalise.find(mot, p + 1)) {
      plages.emplace_back(p, mot.size());
    }
  }
  return plages;
}

void TQLListBoxForm::DessinerLigne(TCanvas& ACanvas, int32_t ALigne, const TRect& ARect, bool ASelectionnee) {
  if (ALigne == FLigneAjout) {
    DessinerLigneAjout(ACanvas, ALigne, ARect, ASelectionnee);
    return;
  }
  const int32_t m = ConvertirDPI(2);
  const int32_t h = HauteurLigne();
  const TColor fond = ASelectionnee ? GetCouleurSelection() : GetCouleurFondClair();
  TFont police = FListBox->Police();
  police.Color = ASelectionnee ? GetCouleurTexteSelection() : GetCouleurTexte(true);
  ACanvas.SetFont(police);
  ACanvas.SetBrush(TBrush{fond, bsSolid});
  ACanvas.FillRect(ARect);
  String texte = TexteLigne(ALigne);
  bool parDefaut = true;
  TRect rect = ARect;
  const TGraphic* graphique = nullptr;
  TypeInfoChar glyphe = TypeInfoChar::Empty();
  if (FRecherche.OnDropDownDrawItem) {
    FRecherche.OnDropDownDrawItem(FRecherche, ACanvas, ALigne, texte, ObjetLigne(ALigne), rect, ASelectionnee,
                                  graphique, glyphe, parDefaut);
  }
  // The handler can clear parDefaut after painting the row itself; otherwise the text, rectangle,
  // graphic and glyph it left are drawn here.
  if (!parDefaut) return;
  // A graphic, then a glyph, each in a square of the row height at the
  // left; the text follows them in the font the handler left.
  const TFont policeTexte = ACanvas.Font();
  int32_t gauche = rect.Left;
  // gauche is captured by reference, so the square moves along with it. With rect.Left 0, h = 20
  // and m = 2, the graphic starts at 0, the glyph at 22 and the text at 46.
  const auto carre = [&] { return TRect{gauche, rect.Top, gauche + h, rect.Top + h}; };
  if (graphique != nullptr && !graphique->Empty()) {
    (void)DessinerImagePng(ACanvas, carre(), graphique, kImageCentreeH, kImageCentreeV);
    gauche += h + m;
  }
  if (glyphe.Initialized()) {
    (void)DessinerGlypheTabulaFont(ACanvas, carre(), glyphe, 2, 2, clNone);
    gauche += h + m;
  }
  ACanvas.SetFont(policeTexte);
  const int32_t y = rect.Top + ((rect.Bottom - rect.Top) - ACanvas.TextHeight(u"0")) / 2;
  int32_t x = gauche + m;
  if (!FRecherche.HighLightWords || ASelectionnee) {
    ACanvas.SetBrush(TBrush{fond, bsClear});
    ACanvas.TextOut(x, y, texte);
    return;
  }
  const std::vector<std::pair<size_t, size_t>> plages = Plages(ALigne);
  auto surligne = [&](size_t AIndex) {
    return std::any_of(plages.begin(), plages.end(),
                       [&](const auto& APlage) { return AIndex >= APlage.first && AIndex < APlage.first + APlage.second; });
  };
  for (size_t i = 0; i < texte.size(); ++i) {
    const String caractere(1, texte[i]);
    const int32_t l = ACanvas.TextWidth(caractere);
    ACanvas.SetBrush(TBrush{surligne(i) ? kCouleurSurlignage : fond, bsSolid});
    ACanvas.FillRect(TRect{x, rect.Top, x + l, rect.Top + h});
    ACanvas.SetBrush(TBrush{fond, bsClear});
    ACanvas.TextOut(x, y, caractere);
    x += l;
  }
}

void TQLListBoxForm::DessinerLigneAjout(TCanvas& ACanvas, int32_t ALigne, const TRect& ARect, bool ASelectionnee) {
  const int32_t m = ConvertirDPI(2);
  const int32_t h = HauteurLigne();
  ACanvas.SetBrush(TBrush{clWhite, bsSolid});
  ACanvas.FillRect(ARect);
  // A lone add row is set slightly higher to leave space for the rule beneath it. With a row of
  // 30, h = 20 and m = 2, the offset is (30 - 20 - 2) / 2 = 4, against 5 under other rows.
  const int32_t haut = ARect.Top + (ALigne == 0 ? ((ARect.Bottom - ARect.Top) - h - m) / 2 : ((ARect.Bottom - ARect.Top) - h) / 2);
  const TRect zone{ARect.Left, haut, ARect.Right, haut + h};
  TColor couleurTexte = GetCouleurTexte(false);
  if (ASelectionnee) {
    ACanvas.SetBrush(TBrush{kFondAjoutSelectionne, bsSolid});
    ACanvas.FillRect(zone);
    couleurTexte = GetCouleurTexteSelection();
  }
  const TRect cercle{ARect.Left + m, haut, ARect.Left + m + h, haut + h};
  if (std::unique_ptr<TGraphiqueGP> graphique = CreerGraphiqueGDIPlus(ACanvas)) {
    DessinerPlusCercle(*graphique, ACanvas, couleurTexte, cercle);
  }
  TFont police = FListBox->Police();
  police.Color = couleurTexte;
  police.Style = {fsBold};
  ACanvas.SetFont(police);
  ACanvas.SetBrush(TBrush{clWhite, bsClear});
  const int32_t y = haut + (h - ACanvas.TextHeight(u"0")) / 2;
  int32_t x = cercle.Right + m;
  ACanvas.TextOut(x, y, FTexteRecherche);
  x += ACanvas.TextWidth(FTexteRecherche) + m;
  police.Style = {fsBold, fsItalic};
  ACanvas.SetFont(police);
  ACanvas.TextOut(x, y, ChargerChaineRessource(QLListBoxForm_RS_Ajouter));
  ACanvas.SetPen(TPen{clGray, 1, psSolid});
  const int32_t yLigne = ALigne == 0 ? ARect.Bottom - m : ARect.Top;
  ACanvas.MoveTo(ARect.Left, yLigne);
  ACanvas.LineTo(ARect.Right, yLigne);
}

}  // namespace ql
