/*
 * Alignment settings live as dynamic properties on the widgets, and two geometry passes read them:
 * AlignerControles docks the aligned children against a shrinking rectangle, AncrerControles
 * shifts or stretches the alNone ones by the container's change of size. A watcher that
 * ActiverAlignement adds as a child of the container drives both. The container's own resize runs
 * anchors, then alignment, at once; child events and changes of alignment, margins or padding post
 * one deferred AlignerControles. Without a watcher, those setters only store their value.
 */
#include "gui/controles/Alignement.h"

#include <QEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "gui/controles/I_ClientRectAtypique.h"

namespace ql {

namespace {

constexpr char kAlign[] = "ql-align";
constexpr char kAvecMarges[] = "ql-align-avec-marges";
constexpr char kMarges[] = "ql-marges";
constexpr char kPadding[] = "ql-padding";
constexpr char kAnchors[] = "ql-anchors";

QWidget* ConteneurDe(QWidget* AControle) { return AControle != nullptr ? AControle->parentWidget() : nullptr; }

void Redisposer(QWidget* AConteneur);

// The name of a container's watcher (a QObject without meta-object of its
// own, so found by name, then by its C++ type).
constexpr char kNomSurveillant[] = "ql-surveillant-alignement";

// Lays its container out again, once per turn of the loop, after the
// changes that move aligned children.
class TSurveillantAlignement : public QObject {
 public:
  explicit TSurveillantAlignement(QWidget* AConteneur) : QObject(AConteneur), FConteneur(AConteneur) {
    setObjectName(kNomSurveillant);
    AConteneur->installEventFilter(this);
    for (QObject* enfant : AConteneur->children()) {
      if (enfant->isWidgetType()) enfant->installEventFilter(this);
    }
  }

  // A burst of calls costs one pass, since FDemande stays set until the zero-delay timer fires.
  // The watcher is the timer's context, so the pass is dropped when the container is destroyed
  // first.
  void Demander() {
    if (FDemande) return;
    FDemande = true;
    QTimer::singleShot(0, this, [this] {
      // Cleared before the layout runs, so that a change raised during it can still queue another
      // pass.
      FDemande = false;
      AlignerControles(FConteneur);
    });
  }

 protected:
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    switch (AEvenement->type()) {
      case QEvent::ChildAdded:
        if (AObjet == FConteneur) {
          QObject* enfant = static_cast<QChildEvent*>(AEvenement)->child();
          if (enfant->isWidgetType()) enfant->installEventFilter(this);
          Demander();
        }
        break;
      case QEvent::ChildRemoved:
        if (AObjet == FConteneur) Demander();
        break;
      case QEvent::Resize:
        // The container's own size: at once, so that its children follow
        // in the same paint.
        if (AObjet == FConteneur) {
          AncrerControles(FConteneur, static_cast<QResizeEvent*>(AEvenement)->oldSize());
          AlignerControles(FConteneur);
        } else if (!FEnCours) {
          Demander();
        }
        break;
      case QEvent::Show:
      case QEvent::Hide:
        if (AObjet != FConteneur) Demander();
        break;
      default:
        break;
    }
    return false;
  }

 public:
  // True while AlignerControles runs: the resizes it causes on the children come back through
  // eventFilter and must not ask for another pass. Public because that free function sets it.
  bool FEnCours = false;

 private:
  QWidget* FConteneur;
  bool FDemande = false;
};

TSurveillantAlignement* Surveillant(QWidget* AConteneur) {
  for (QObject* enfant : AConteneur->children()) {
    if (enfant->objectName() == QLatin1String(kNomSurveillant)) {
      if (auto* surveillant = dynamic_cast<TSurveillantAlignement*>(enfant)) return surveillant;
    }
  }
  return nullptr;
}

void Redisposer(QWidget* AConteneur) {
  if (AConteneur == nullptr) return;
  if (TSurveillantAlignement* surveillant = Surveillant(AConteneur)) surveillant->Demander();
}

}  // namespace

void SetAlign(QWidget* AControle, TAlign AAlign) {
  AControle->setProperty(kAlign, static_cast<int>(AAlign));
  Redisposer(ConteneurDe(AControle));
}

// An unset property converts to 0, which is alNone, so a widget nobody aligned counts as not
// aligned.
TAlign GetAlign(const QWidget* AControle) { return static_cast<TAlign>(AControle->property(kAlign).toInt()); }

void SetAlignWithMargins(QWidget* AControle, bool AAvecMarges) {
  AControle->setProperty(kAvecMarges, AAvecMarges);
  Redisposer(ConteneurDe(AControle));
}

bool GetAlignWithMargins(const QWidget* AControle) { return AControle->property(kAvecMarges).toBool(); }

void SetMargins(QWidget* AControle, const QMargins& AMarges) {
  AControle->setProperty(kMarges, QVariant::fromValue(AMarges));
  Redisposer(ConteneurDe(AControle));
}

QMargins GetMargins(const QWidget* AControle) {
  const QVariant valeur = AControle->property(kMarges);
  // The isValid test tells margins never set, which get the default, from margins set to zero.
  return valeur.isValid() ? valeur.value<QMargins>()
                          : QMargins(kMargeParDefaut, kMargeParDefaut, kMargeParDefaut, kMargeParDefaut);
}

QMargins MargesEffectives(const QWidget* AControle) {
  return GetAlignWithMargins(AControle) ? GetMargins(AControle) : QMargins();
}

void SetPadding(QWidget* AConteneur, const QMargins& APadding) {
  AConteneur->setProperty(kPadding, QVariant::fromValue(APadding));
  Redisposer(AConteneur);
}

QMargins GetPadding(const QWidget* AConteneur) { return AConteneur->property(kPadding).value<QMargins>(); }

// Each docked child takes its strip off reste, so the order of the placer calls decides who gets
// the corners. In a 200 x 100 container without padding or margins, an alTop child 20 high gets
// (0, 0, 200, 20) and reste then starts at y 20. An alLeft child 50 wide gets (0, 20, 50, 80), and
// the alClient child the rest, (50, 20, 150, 80).
void AlignerControles(QWidget* AConteneur) {
  TSurveillantAlignement* surveillant = Surveillant(AConteneur);
  if (surveillant != nullptr) surveillant->FEnCours = true;
  QRect reste = AConteneur->rect().marginsRemoved(GetPadding(AConteneur));
  // A container that gives its own client rectangle replaces the padded one altogether: its
  // padding is not taken off here.
  if (const auto* atypique = dynamic_cast<const IClientRectAtypique*>(AConteneur)) reste = atypique->ClientRectAtypique();
  const auto placer = [&](TAlign AAlign) {
    for (QObject* objet : AConteneur->children()) {
      auto* enfant = qobject_cast<QWidget*>(objet);
      if (enfant == nullptr || enfant->isWindow() || enfant->isHidden() || GetAlign(enfant) != AAlign) continue;
      const QMargins m = MargesEffectives(enfant);
      const int largeur = enfant->width();
      const int hauteur = enfant->height();
      QRect place;
      switch (AAlign) {
        case alTop:
          place = QRect(reste.left() + m.left(), reste.top() + m.top(), reste.width() - m.left() - m.right(), hauteur);
          // QRect::bottom() is the last row inside (19 for 20 rows from 0), hence the + 1 to reach
          // the first free row. The other sides correct by 1 for the same reason.
          reste.setTop(place.bottom() + 1 + m.bottom());
          break;
        case alBottom:
          place = QRect(reste.left() + m.left(), reste.bottom() + 1 - m.bottom() - hauteur,
                        reste.width() - m.left() - m.right(), hauteur);
          reste.setBottom(place.top() - 1 - m.top());
          break;
        case alLeft:
          place = QRect(reste.left() + m.left(), reste.top() + m.top(), largeur, reste.height() - m.top() - m.bottom());
          reste.setLeft(place.right() + 1 + m.right());
          break;
        case alRight:
          place = QRect(reste.right() + 1 - m.right() - largeur, reste.top() + m.top(), largeur,
                        reste.height() - m.top() - m.bottom());
          reste.setRight(place.left() - 1 - m.left());
          break;
        default:
          // reste is left as it is, so several alClient children start from the same rectangle and
          // overlap.
          place = reste.marginsRemoved(m);
          break;
      }
      // reste can go negative once earlier children have used up the room; the stretched side of
      // the child is then 0.
      place.setWidth(std::max(place.width(), 0));
      place.setHeight(std::max(place.height(), 0));
      enfant->setGeometry(place);
    }
  };
  placer(alTop);
  placer(alBottom);
  placer(alLeft);
  placer(alRight);
  placer(alClient);
  if (surveillant != nullptr) surveillant->FEnCours = false;
}

void SetAnchors(QWidget* AControle, TAnchors AAnchors) { AControle->setProperty(kAnchors, static_cast<unsigned>(AAnchors)); }

TAnchors GetAnchors(const QWidget* AControle) {
  const QVariant valeur = AControle->property(kAnchors);
  // A stored 0 is a choice of its own, no edge held, so only a property never set falls back to
  // left and top.
  return valeur.isValid() ? static_cast<TAnchors>(valeur.toUInt()) : static_cast<TAnchors>(akLeft | akTop);
}

void AncrerControles(QWidget* AConteneur, const QSize& AAvant) {
  // A widget's first resize event can carry an invalid old size, which gives nothing to measure a
  // change from.
  if (!AAvant.isValid()) return;
  const int dx = AConteneur->width() - AAvant.width();
  const int dy = AConteneur->height() - AAvant.height();
  if (dx == 0 && dy == 0) return;
  // One axis: the child's start and length for a change of ADelta.
  const auto axe = [](int ADebut, int ALongueur, bool AAvantBord, bool AApresBord, int ADelta, int& ANouveauDebut,
                      int& ANouvelleLongueur) {
    ANouveauDebut = ADebut;
    ANouvelleLongueur = ALongueur;
    // For a child at 10 with length 50 in a container that grows by 40: both edges held give start
    // 10 and length 90, the far edge alone 50 and 50, neither edge 30 and 50. With the near edge
    // alone nothing changes.
    if (AAvantBord && AApresBord) {
      ANouvelleLongueur = std::max(0, ALongueur + ADelta);
    } else if (AApresBord) {
      ANouveauDebut = ADebut + ADelta;
    } else if (!AAvantBord) {
      ANouveauDebut = ADebut + ADelta / 2;
    }
  };
  for (QObject* objet : AConteneur->children()) {
    auto* enfant = qobject_cast<QWidget*>(objet);
    // Hidden children are moved too, unlike in AlignerControles: the change is relative to the
    // previous size, so one missed now would not be caught up when the child is shown.
    if (enfant == nullptr || enfant->isWindow() || GetAlign(enfant) != alNone) continue;
    const TAnchors ancres = GetAnchors(enfant);
    int x = 0, largeur = 0, y = 0, hauteur = 0;
    axe(enfant->x(), enfant->width(), (ancres & akLeft) != 0, (ancres & akRight) != 0, dx, x, largeur);
    axe(enfant->y(), enfant->height(), (ancres & akTop) != 0, (ancres & akBottom) != 0, dy, y, hauteur);
    enfant->setGeometry(x, y, largeur, hauteur);
  }
}

void SetConstraints(QWidget* AControle, const TConstraints& AConstraints) {
  AControle->setMinimumSize(AConstraints.MinWidth, AConstraints.MinHeight);
  // Qt takes a maximum of 0 literally and would shrink the control to nothing, so "no limit" has
  // to become QWIDGETSIZE_MAX.
  AControle->setMaximumSize(AConstraints.MaxWidth > 0 ? AConstraints.MaxWidth : QWIDGETSIZE_MAX,
                            AConstraints.MaxHeight > 0 ? AConstraints.MaxHeight : QWIDGETSIZE_MAX);
}

void ActiverAlignement(QWidget* AConteneur) {
  if (Surveillant(AConteneur) == nullptr) {
    // The container owns the watcher as its parent. The test above keeps it to one per container,
    // so calling this again only lays out once more.
    new TSurveillantAlignement(AConteneur);
  }
  AlignerControles(AConteneur);
}

}  // namespace ql
