// The timer driver of the GUI tests' dialogs: while it exists, a Qt timer
// looks every few milliseconds for a modal dialog it has not handled yet,
// waits until it is shown, writes down what a user sees in it (title, text,
// icon, the buttons' captions) and answers it with the next scripted action,
// the way a user would: a click on the button of that caption (QTest). A
// dialog beyond the script is closed (Escape) and written down as such, so
// that a test never hangs on a box it did not expect.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace ql::test {

struct TDialogueVu {
  QString Titre;
  QString Texte;
  QMessageBox::Icon Icone = QMessageBox::NoIcon;
  QStringList Boutons;
  // Closed because the script had nothing left for it.
  bool Inattendu = false;
};

// A caption without its accelerator marks.
inline QString SansAccelerateur(QString ATexte) { return ATexte.remove(u'&'); }

// The visible button of ADialogue whose caption is ALegende, nil when none.
inline QAbstractButton* BoutonDeLegende(QWidget* ADialogue, const QString& ALegende) {
  for (QAbstractButton* bouton : ADialogue->findChildren<QAbstractButton*>()) {
    if (bouton->isVisible() && SansAccelerateur(bouton->text()) == ALegende) return bouton;
  }
  return nullptr;
}

class TPiloteDialogues {
 public:
  // Called with the dialog once it is shown and written down; answers it.
  using TAction = std::function<void(QWidget* ADialogue)>;

  TPiloteDialogues() {
    QObject::connect(&FMinuterie, &QTimer::timeout, [this] { Examiner(); });
    FMinuterie.start(5);
  }

  // Next dialog: a click on the button captioned ALegende (Escape when there
  // is none, written down as unexpected).
  TPiloteDialogues& Cliquer(const QString& ALegende) {
    return Puis([this, ALegende](QWidget* ADialogue) {
      if (QAbstractButton* bouton = BoutonDeLegende(ADialogue, ALegende)) {
        QTest::mouseClick(bouton, Qt::LeftButton);
      } else {
        FVus.back().Inattendu = true;
        Fermer(ADialogue);
      }
    });
  }
  // Next dialog: AAction.
  TPiloteDialogues& Puis(TAction AAction) {
    FScript.push_back(std::move(AAction));
    return *this;
  }

  const std::vector<TDialogueVu>& Vus() const { return FVus; }
  bool ScriptFini() const { return FScript.empty(); }

 private:
  static void Fermer(QWidget* ADialogue) {
    if (auto* dialogue = qobject_cast<QDialog*>(ADialogue)) {
      dialogue->reject();
    } else {
      ADialogue->close();
    }
  }

  void Examiner() {
    QWidget* dialogue = QApplication::activeModalWidget();
    if (dialogue == nullptr || dialogue->property("ql-pilote-vu").toBool()) return;
    if (!dialogue->isVisible() || dialogue->windowHandle() == nullptr || !dialogue->windowHandle()->isExposed()) {
      return;
    }
    dialogue->setProperty("ql-pilote-vu", true);
    TDialogueVu vu;
    vu.Titre = dialogue->windowTitle();
    if (auto* boite = qobject_cast<QMessageBox*>(dialogue)) {
      vu.Texte = boite->text();
      vu.Icone = boite->icon();
    }
    for (QAbstractButton* bouton : dialogue->findChildren<QAbstractButton*>()) {
      if (bouton->isVisible()) vu.Boutons << SansAccelerateur(bouton->text());
    }
    FVus.push_back(vu);
    if (FScript.empty()) {
      FVus.back().Inattendu = true;
      Fermer(dialogue);
      return;
    }
    // Run from the loop, not from the timer's own call: an action that opens
    // another dialog (a nested exec) leaves the timer free to find it.
    QTimer::singleShot(0, &FMinuterie, [action = std::move(FScript.front()), dialogue = QPointer<QWidget>(dialogue)] {
      if (dialogue != nullptr) action(dialogue);
    });
    FScript.pop_front();
  }

  QTimer FMinuterie;
  std::deque<TAction> FScript;
  std::vector<TDialogueVu> FVus;
};

}  // namespace ql::test
