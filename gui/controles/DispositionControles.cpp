/*
 * Works out the size a container needs for its children, stacks a group of siblings that share an
 * alignment, and keeps a tab order as a property on each widget. CalculerTailleMinimale measures
 * the visible children and, when recursive, goes down through CalculerTailleAvecMarges, which adds
 * margins and padding at each level. OrdonnerControlesAlignes follows the order of the list it is
 * given, moves the controls itself, renumbers them through SetTabOrder and returns the edge it
 * reached.
 */
#include "gui/controles/DispositionControles.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "gui/controles/Alignement.h"
#include "gui/controles/I_ClientRectAtypique.h"

namespace ql {

namespace {

constexpr char kOrdreTab[] = "ql-ordre-tabulation";

std::vector<QWidget*> EnfantsVisibles(QWidget* AConteneur) {
  std::vector<QWidget*> enfants;
  for (QObject* objet : AConteneur->children()) {
    auto* enfant = qobject_cast<QWidget*>(objet);
    if (enfant != nullptr && !enfant->isWindow() && !enfant->isHidden()) enfants.push_back(enfant);
  }
  return enfants;
}

bool AEnfantsWidgets(const QWidget* AControle) {
  return std::any_of(AControle->children().begin(), AControle->children().end(),
                     [](const QObject* AObjet) { return AObjet->isWidgetType(); });
}

// The control itself is in the result, in child order. Hidden siblings count too, so places do not
// shift when one of them is hidden.
std::vector<QWidget*> FreresWidgets(const QWidget* AControle) {
  std::vector<QWidget*> freres;
  if (const QWidget* parent = AControle->parentWidget()) {
    for (QObject* objet : parent->children()) {
      if (auto* frere = qobject_cast<QWidget*>(objet); frere != nullptr && !frere->isWindow()) freres.push_back(frere);
    }
  }
  return freres;
}

}  // namespace

QSize CalculerTailleMinimale(QWidget* AConteneur, bool ARecursif) {
  // sT, sB, sL and sR add up the strips docked on each side, wTB and hLR hold their cross sizes,
  // wC and hC the client child's size, fR and fB the far edges of the remaining children.
  int sT = 0, sB = 0, sL = 0, sR = 0, wTB = 0, hLR = 0, wC = 0, hC = 0, fR = 0, fB = 0;
  for (QWidget* enfant : EnfantsVisibles(AConteneur)) {
    const QMargins m = MargesEffectives(enfant);
    const int largeur = enfant->width() + m.left() + m.right();
    const int hauteur = enfant->height() + m.top() + m.bottom();
    const TAlign align = GetAlign(enfant);
    switch (align) {
      case alTop:
      case alBottom:
        (align == alTop ? sT : sB) += hauteur;
        wTB = largeur;
        break;
      case alLeft:
      case alRight:
        (align == alLeft ? sL : sR) += largeur;
        hLR = hauteur;
        break;
      case alClient:
        wC = largeur;
        hC = hauteur;
        break;
      default:
        fR = std::max(fR, enfant->geometry().right() + 1);
        fB = std::max(fB, enfant->geometry().bottom() + 1);
        break;
    }
    // For a docked child, what its own children need raises only the cross size, width for top and
    // bottom or height for left and right; its strip keeps its current thickness.
    if (ARecursif && AEnfantsWidgets(enfant)) {
      const QSize besoin = CalculerTailleAvecMarges(enfant, true);
      if (align == alTop || align == alBottom) {
        wTB = std::max(wTB, besoin.width());
      } else if (align == alLeft || align == alRight) {
        hLR = std::max(hLR, besoin.height());
      } else if (align == alClient) {
        wC = std::max(wC, besoin.width());
        hC = std::max(hC, besoin.height());
      }
    }
  }
  const int largeur = std::max(wTB, sL + wC + sR);
  const bool horizontaux = sL > 0 || sR > 0;
  const bool verticaux = sT > 0 || sB > 0;
  // Left and right children stand between the top and bottom ones, so with both kinds the heights
  // add up: sT 20, hLR 80, hC 60 and sB 10 give 20 + 80 + 10 = 110. With side strips alone, the
  // taller of hLR and hC counts.
  int hauteur = horizontaux && verticaux ? sT + std::max(hLR, hC) + sB : std::max(hLR, sT + hC + sB);
  QSize taille(largeur, hauteur);
  if (fR != 0 || fB != 0) {
    int gauche = 0;
    int haut = 0;
    // Child geometry is relative to the container's corner, not to its client area: when that area
    // starts at y 30, a child ending at 130 needs a height of 100.
    if (const auto* atypique = dynamic_cast<const IClientRectAtypique*>(AConteneur)) {
      gauche = atypique->ClientRectAtypique().left();
      haut = atypique->ClientRectAtypique().top();
    }
    taille.setWidth(std::max(taille.width(), std::max(wTB, fR - gauche)));
    taille.setHeight(std::max(taille.height(), std::max(hLR, fB - haut)));
  }
  return taille;
}

QSize CalculerTailleAvecMarges(QWidget* AControle, bool ARecursif) {
  const QSize taille = CalculerTailleMinimale(AControle, ARecursif);
  const QMargins m = MargesEffectives(AControle);
  const QMargins p = GetPadding(AControle);
  return {taille.width() + m.left() + m.right() + p.left() + p.right(),
          taille.height() + m.top() + m.bottom() + p.top() + p.bottom()};
}

int32_t OrdonnerControlesAlignes(const std::vector<QWidget*>& AControles) {
  std::vector<QWidget*> controles;
  for (QWidget* controle : AControles) {
    if (controle != nullptr && controle->parentWidget() != nullptr) controles.push_back(controle);
  }
  if (controles.empty()) return 0;
  QWidget* parent = controles.front()->parentWidget();
  const TAlign align = GetAlign(controles.front());
  for (QWidget* controle : controles) {
    const TAlign a = GetAlign(controle);
    // The whole list is checked before the first control is moved or renumbered, so a refused
    // group is left exactly as it was.
    if (controle->parentWidget() != parent || a != align || a == alNone || a == alClient) return 0;
  }
  QRect client = parent->rect().marginsRemoved(GetPadding(parent));
  if (const auto* atypique = dynamic_cast<const IClientRectAtypique*>(parent)) client = atypique->ClientRectAtypique();
  int bord = 0;
  switch (align) {
    case alTop: bord = client.top(); break;
    // For bottom and right, bord is the first pixel past the room: with a client 100 high and no
    // margins, a control 20 high goes to top 80, and bord becomes 80 for the next one.
    case alBottom: bord = client.bottom() + 1; break;
    case alLeft: bord = client.left(); break;
    default: bord = client.right() + 1; break;
  }
  // Numbering starts from the lowest order among the shown controls: 7, 4, 5 become 4, 5, 6 in
  // list order. If all are hidden, base stays at INT_MAX but the loop below skips them all.
  int base = INT_MAX;
  for (QWidget* controle : controles) {
    if (!controle->isHidden()) base = std::min(base, GetTabOrder(controle));
  }
  for (QWidget* controle : controles) {
    if (controle->isHidden()) continue;
    SetTabOrder(controle, base++);
    const QMargins m = MargesEffectives(controle);
    // Only the position along the docking axis changes; the size and the other coordinate stay as
    // they are.
    QRect g = controle->geometry();
    switch (align) {
      case alTop:
        g.moveTop(bord + m.top());
        bord = g.bottom() + 1 + m.bottom();
        break;
      case alBottom:
        g.moveTop(bord - g.height() - m.bottom());
        bord = g.top() - m.top();
        break;
      case alLeft:
        g.moveLeft(bord + m.left());
        bord = g.right() + 1 + m.right();
        break;
      default:
        g.moveLeft(bord - g.width() - m.right());
        bord = g.left() - m.left();
        break;
    }
    controle->setGeometry(g);
  }
  return bord;
}

void SetTabOrder(QWidget* AControle, int32_t AOrdre) {
  AControle->setProperty(kOrdreTab, AOrdre);
  std::vector<QWidget*> freres = FreresWidgets(AControle);
  // Stable, so siblings with equal orders stay in child order. A sibling never given an order is
  // compared by its place among the siblings.
  std::stable_sort(freres.begin(), freres.end(),
                   [](const QWidget* A, const QWidget* B) { return GetTabOrder(A) < GetTabOrder(B); });
  // Only the siblings that take the focus: the toolkit makes no link to or
  // from one that takes none, which would break the chain there.
  std::erase_if(freres, [](const QWidget* AFrere) { return AFrere->focusPolicy() == Qt::NoFocus; });
  // Each call puts the second widget right after the first in the focus chain, so the pairs have
  // to run from first to last.
  for (size_t i = 1; i < freres.size(); ++i) QWidget::setTabOrder(freres[i - 1], freres[i]);
}

int32_t GetTabOrder(const QWidget* AControle) {
  const QVariant ordre = AControle->property(kOrdreTab);
  if (ordre.isValid()) return ordre.toInt();
  const std::vector<QWidget*> freres = FreresWidgets(AControle);
  // With no order set, the place in child order stands in for it. Without a parent the list is
  // empty and the result is 0.
  const auto place = std::find(freres.begin(), freres.end(), AControle);
  return static_cast<int32_t>(place - freres.begin());
}

}  // namespace ql
