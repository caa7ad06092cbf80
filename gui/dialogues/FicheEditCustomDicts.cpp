/*
 * Lets the user edit the word lists of the speller's custom dictionaries in one modal window. The
 * combo box entries carry pointers to the speller's own dictionary objects, and choosing one
 * copies its words into the list box. Adding, changing and deleting act on the object and the list
 * box together, so that row i stays FileLines[i], and mark the dictionary as modified. Files are
 * written only on OK, which goes through every dictionary in the combo box and not just the one on
 * display.
 */
#include "gui/dialogues/FicheEditCustomDicts.h"

#include <QInputDialog>
#include <QPointer>

#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/orthographe/I_SpellQuorlane.h"
#include "framework/texte/Chaine.h"
#include "gui/base/ConversionsQt.h"
#include "gui/comctrls/QLComCtrls.h"
#include "gui/conteneurs/QLSkinPanel.h"
#include "gui/controles/Alignement.h"
#include "gui/controles/QLDpi.h"
#include "gui/controles/QLLabel.h"
#include "gui/controles/QLUtilitairesAffichage.h"
#include "gui/fiches/Type_Fiche.h"
#include "gui/messages/QLMessageBoites.h"
#include "gui/recherche/QLListBox.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "gui/standard/QLStdCtrls.h"

namespace ql {

namespace {

// The sizes are given unscaled and converted here, so callers must not pass them through
// ConvertirDPI first. Automatic sizing goes off before the resize so that the fixed size holds.
TQLButton* CreerBouton(QWidget* AParent, const TResourceString& ALegende, int32_t ALargeur, int32_t AHauteur) {
  auto* bouton = new TQLButton(AParent);
  bouton->SetCaption(ChargerChaineRessource(ALegende));
  bouton->SetAutoSize(false);
  bouton->resize(ConvertirDPI(ALargeur), ConvertirDPI(AHauteur));
  return bouton;
}

void AlignerAvecMarges(QWidget* AControle, TAlign AAlign, const QMargins& AMarges) {
  SetMargins(AControle, AMarges);
  SetAlignWithMargins(AControle, true);
  SetAlign(AControle, AAlign);
}

String Rogne(const String& ATexte) { return String(Rogner(ATexte)); }

// ATexte as a message box's content: a label cut into lines within the
// box's usual width.
QWidget* ContenuMessage(const String& ATexte) {
  auto* libelle = new TQLLabel;
  libelle->setObjectName(QStringLiteral("LblMessage"));
  libelle->SetWordWrap(true);
  libelle->SetCaption(ATexte);
  // The size is measured for a width of 360 scaled units, then frozen: automatic sizing is
  // switched off before the measured size is set.
  const TRect taille = libelle->CalculerTailleAuto(ConvertirDPI(360), true);
  libelle->SetAutoSize(false);
  libelle->resize(taille.Right - taille.Left, taille.Bottom - taille.Top);
  return libelle;
}

// Shows the box modally (through the pending-message stack when its kind
// says so) and frees it.
void Montrer(TQLCustomMessage* ABoite) {
  // The box may be destroyed while its modal loop runs, for instance along with its parent. The
  // QPointer is then null and the delete does nothing, where the raw pointer would be freed twice.
  const QPointer<TQLCustomMessage> boite(ABoite);
  (void)ABoite->Executer();
  delete boite.data();
}

// The word list holds AMot, whatever its letter case.
bool Contient(const TStringList& AMots, const String& AMot) {
  for (int i = 0; i < AMots.Count(); ++i) {
    if (MemeTexte(AMots[i], AMot)) return true;
  }
  return false;
}

}  // namespace

TFormEditCustomDicts::TFormEditCustomDicts(QWidget* AOwner, int32_t ANumeroJeu) : TQLSkinForm(AOwner, ANumeroJeu) {
  SetPosition(poOwnerFormCenter);
  SetDefaultMonitor(dmDesktop);
  SetResizeable(true);
  SetMaximiser(false);
  // The form has to see the keys before the focused child does, or the shortcuts of
  // QLSkinFormKeyDown would depend on where the focus is.
  KeyPreview = true;
  const int32_t marge = ConvertirDPI(kMargeParDefaut);
  const int32_t cinq = ConvertirDPI(5);
  SetPadding(this, QMargins(cinq, cinq, cinq, cinq));

  // Children aligned in tab order: the dictionary row on top, the buttons'
  // row at the bottom, the commands on the right, the word list in the rest.
  auto* panelObject = new TQLSkinPanel(this);
  panelObject->setObjectName(QStringLiteral("PanelObject"));
  panelObject->resize(panelObject->width(), ConvertirDPI(22));
  AlignerAvecMarges(panelObject, alTop, QMargins(0, 0, 0, marge));
  auto* lblDictNames = new TQLLabel(panelObject);
  lblDictNames->setObjectName(QStringLiteral("LblDictNames"));
  lblDictNames->SetCaption(ChargerChaineRessource(FicheEditCustomDicts_RS_ListeDictionnaires));
  lblDictNames->SetLayout(taVerticalCenter);
  SetConstraints(lblDictNames, TConstraints{ConvertirDPI(100), 0, 0, 0});
  AlignerAvecMarges(lblDictNames, alLeft, QMargins(marge, marge, marge, marge));
  CBDictNames = new TQLComboBox(panelObject);
  CBDictNames->setObjectName(QStringLiteral("CBDictNames"));
  SetAlign(CBDictNames, alClient);

  LBWords = new TQLListBox(this);
  LBWords->setObjectName(QStringLiteral("LBWords"));
  LBWords->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LBWords->SetItemHeight(14);
  LBWords->SetIntegralHeight(true);
  LBWords->SetScrollWidth(32);
  SetAlign(LBWords, alClient);

  auto* panelCmd = new TQLSkinPanel(this);
  panelCmd->setObjectName(QStringLiteral("PanelCmd"));
  panelCmd->resize(ConvertirDPI(138), panelCmd->height());
  SetAlign(panelCmd, alRight);
  BtnAdd = CreerBouton(panelCmd, FicheEditCustomDicts_RS_Ajouter, 132, 22);
  BtnMod = CreerBouton(panelCmd, FicheEditCustomDicts_RS_Modifier, 132, 22);
  BtnDel = CreerBouton(panelCmd, FicheEditCustomDicts_RS_Supprimer, 132, 22);
  for (TQLButton* bouton : {BtnAdd, BtnMod, BtnDel}) AlignerAvecMarges(bouton, alTop, QMargins(marge, marge, marge, 0));

  auto* panelBtns = new TQLSkinPanel(this);
  panelBtns->setObjectName(QStringLiteral("PanelBtns"));
  panelBtns->resize(panelBtns->width(), ConvertirDPI(24));
  AlignerAvecMarges(panelBtns, alBottom, QMargins(0, marge, 0, 0));
  // The first right-aligned child takes the right edge.
  BtnOK = CreerBouton(panelBtns, FicheEditCustomDicts_RS_Valider, 69, 24);
  BtnOK->setDefault(true);
  SetAlign(BtnOK, alRight);
  BtnCancel = CreerBouton(panelBtns, FicheEditCustomDicts_RS_Annuler, 69, 24);
  SetAlign(BtnCancel, alRight);
  // Called once all the children have their sizes, margins and sides, so the layout is worked out
  // from the complete set.
  ActiverAlignement(this);

  QObject::connect(CBDictNames, &QComboBox::currentIndexChanged, this, [this] { CBDictNamesChange(); });
  QObject::connect(LBWords, &QListWidget::itemSelectionChanged, this, [this] { LBWordsClick(); });
  QObject::connect(BtnAdd, &QPushButton::clicked, this, [this] { BtnAddClick(); });
  QObject::connect(BtnMod, &QPushButton::clicked, this, [this] { BtnModClick(); });
  QObject::connect(BtnDel, &QPushButton::clicked, this, [this] { BtnDelClick(); });
  QObject::connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  QObject::connect(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

  setMinimumSize(ConvertirDPI(500), ConvertirDPI(260));
  resize(ConvertirDPI(484), ConvertirDPI(221));
  // The constructor only builds the window; the dictionaries are loaded from OnCreate, when all
  // the controls and connections used by QLSkinFormCreate exist.
  OnCreate = [this](TQLCustomForm&) { QLSkinFormCreate(); };
  OnKeyDown = [this](TQLCustomForm&, int& AKey, Qt::KeyboardModifiers AShift) { QLSkinFormKeyDown(AKey, AShift); };
}

// Reloads the speller's dictionaries, fills the combo box and shows the words of the current
// language's dictionary, or of the first one when none matches. Without a speller or a dictionary
// the user is told so and the window still opens, with nothing to edit.
void TFormEditCustomDicts::QLSkinFormCreate() {
  SetCaption(ChargerChaineRessource(FicheEditCustomDicts_RS_Titre));
  IPtr<IQuorlaneSpellChecker> correcteur;
  TListeFileDicObj* dictionnaires = nullptr;
  if (!TSpellQuorlane::TryGet(correcteur)) {
    Informer(ChargerChaineRessource(FicheEditCustomDicts_RS_PasDeCorrecteur));
  } else {
    try {
      correcteur->Recharger(1);
    } catch (const Exception& AErreur) {
      // A word file that cannot be read (or is too large) is reported; the
      // others are offered as they are.
      Informer(AErreur.Message());
    }
    // A failed call, a null list and an empty list are treated alike. The pointer is reset so that
    // the filling below has a single test to make.
    if (!correcteur->GetDictionnaires(dictionnaires) || dictionnaires == nullptr || dictionnaires->empty()) {
      dictionnaires = nullptr;
      Informer(ChargerChaineRessource(FicheEditCustomDicts_RS_PasDeDictionnaires));
    }
  }
  {
    // Qt selects the first item added to an empty combo box and signals it. Blocked here, that
    // signal cannot load a word list before the right entry is known.
    const QSignalBlocker bloqueur(CBDictNames);
    CBDictNames->clear();
    if (dictionnaires != nullptr) {
      const String courant = correcteur->GetNomLangueAffiche();
      int selection = -1;
      for (const auto& dictionnaire : *dictionnaires) {
        // Absent dictionaries get no entry, so a combo box index is not an index into the
        // speller's list. With the second of three absent, the third lands at index 1, which is
        // why the selection is taken from count() - 1.
        if (!dictionnaire->DicIsPresent()) continue;
        String texte = dictionnaire->DictLangName;
        if (dictionnaire->Default) texte += u" " + ChargerChaineRessource(FicheEditCustomDicts_RS_ParDefaut);
        // The entry borrows the dictionary object without owning it: the speller must keep that
        // object alive as long as the window uses it. It is stored as void* and has to be read
        // back as void* before the cast.
        CBDictNames->addItem(VersQString(texte), QVariant::fromValue(static_cast<void*>(dictionnaire.get())));
        if (dictionnaire->UIName == courant) selection = CBDictNames->count() - 1;
      }
      // When no entry matched, selection is -1, which undoes Qt's own choice of the first item and
      // leaves the fallback to the test below.
      CBDictNames->setCurrentIndex(selection);
    }
  }
  if (CBDictNames->count() > 0) {
    if (CBDictNames->currentIndex() < 0) {
      const QSignalBlocker bloqueur(CBDictNames);
      CBDictNames->setCurrentIndex(0);
    }
    // Called by hand because the index was set with the signals blocked; without it the word list
    // would stay empty until the user chose another entry.
    CBDictNamesChange();
  } else {
    UpdateButtons();
  }
}

void TFormEditCustomDicts::Informer(const String& ATexte) {
  Montrer(CreerFiche<TQLInformation>(this, ContenuMessage(ATexte)));
}

// Rebuilds the list box from the chosen dictionary, in the order of FileLines. The handlers below
// use a row number directly as an index into FileLines, so sorting or filtering the list box alone
// would make them change the wrong words.
void TFormEditCustomDicts::CBDictNamesChange() {
  const int index = CBDictNames->currentIndex();
  LBWords->clear();
  FDictionnaireCourant =
      index < 0 ? nullptr : static_cast<TFileDicObj*>(CBDictNames->itemData(index).value<void*>());
  if (FDictionnaireCourant != nullptr) {
    for (int i = 0; i < FDictionnaireCourant->FileLines.Count(); ++i) {
      LBWords->addItem(VersQString(FDictionnaireCourant->FileLines[i]));
    }
  }
  UpdateButtons();
}

// Has to run after each change of selection or content. With no row selected neither Modifier nor
// Supprimer is enabled, with one both are, with three only Supprimer is. An empty list is disabled
// and takes the matching background.
void TFormEditCustomDicts::UpdateButtons() {
  const int selectionnes = static_cast<int>(LBWords->selectedItems().size());
  BtnAdd->setEnabled(FDictionnaireCourant != nullptr);
  BtnMod->setEnabled(selectionnes == 1);
  BtnDel->setEnabled(selectionnes >= 1);
  const bool actif = LBWords->count() > 0;
  LBWords->setEnabled(actif);
  QPalette palette = LBWords->palette();
  // The colour goes into all three groups because Qt picks the group from the widget's state, and
  // a disabled list is painted from Disabled.
  for (QPalette::ColorGroup groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(groupe, QPalette::Base, CouleurQt(GetCouleurFondEdition(!actif)));
  }
  LBWords->setPalette(palette);
}

// Answers false on cancel, so callers test the result before they look at AReponse. The answer is
// trimmed, so one made of blanks arrives empty and is turned down by the callers.
bool TFormEditCustomDicts::Demander(const String& ACaption, const String& ADefaut, String& AReponse) {
  bool accepte = false;
  const QString reponse =
      QInputDialog::getText(this, VersQString(ACaption), VersQString(ChargerChaineRessource(FicheEditCustomDicts_RS_Mot)),
                            QLineEdit::Normal, VersQString(ADefaut), &accepte);
  AReponse = Rogne(DepuisQString(reponse));
  return accepte;
}

void TFormEditCustomDicts::SelectionnerSeule(int AIndex) {
  LBWords->clearSelection();
  if (QListWidgetItem* item = LBWords->item(AIndex)) {
    item->setSelected(true);
    // The flag neither selects nor clears, so the current item moves to this row and the selection
    // just made is kept.
    LBWords->setCurrentItem(item, QItemSelectionModel::Current);
  }
}

void TFormEditCustomDicts::BtnAddClick() {
  // Insert reaches here even with the button disabled: without a dictionary
  // there is nothing to add to.
  if (FDictionnaireCourant == nullptr) return;
  String mot;
  if (!Demander(ChargerChaineRessource(FicheEditCustomDicts_RS_AjouterMot), String(), mot)) return;
  // An empty word or one already present is dropped without a message. Letter case does not count:
  // "Paris" is not added next to "paris".
  if (mot.empty() || Contient(FDictionnaireCourant->FileLines, mot)) return;
  // The word goes to the end of both FileLines and the list box, which keeps the rows and the
  // lines in step.
  FDictionnaireCourant->FileLines.Add(mot);
  LBWords->addItem(VersQString(mot));
  FDictionnaireCourant->Modified = true;
  SelectionnerSeule(LBWords->count() - 1);
  (void)LBWords->DonnerFocusSiPossible();
  UpdateButtons();
}

// Deletes every selected word and then selects the row that moved into the lowest freed place.
// With rows 1 and 3 of five selected, row 3 goes first, then row 1; plusBas ends at 1, now the
// former row 2. When nothing is left at that place, no row is selected.
void TFormEditCustomDicts::BtnDelClick() {
  if (FDictionnaireCourant == nullptr) return;
  int plusBas = -1;
  {
    // Removing rows changes the selection; with the signals blocked, LBWordsClick does not run
    // halfway through, and UpdateButtons is called once at the end.
    const QSignalBlocker bloqueur(LBWords);
    // Going from the bottom up, a removal shifts only rows already visited, so i stays right for
    // both lists.
    for (int i = LBWords->count() - 1; i >= 0; --i) {
      if (!LBWords->item(i)->isSelected()) continue;
      FDictionnaireCourant->FileLines.Delete(i);
      // takeItem hands the item over to the caller, who must free it.
      delete LBWords->takeItem(i);
      FDictionnaireCourant->Modified = true;
      plusBas = i;
    }
    if (plusBas >= 0 && plusBas < LBWords->count()) SelectionnerSeule(plusBas);
  }
  UpdateButtons();
}

void TFormEditCustomDicts::BtnModClick() {
  if (FDictionnaireCourant == nullptr) return;
  int index = -1;
  // F2 reaches here whatever the state of the button, so there may be no selected row or several;
  // the topmost one is taken.
  for (int i = 0; i < LBWords->count() && index < 0; ++i) {
    if (LBWords->item(i)->isSelected()) index = i;
  }
  if (index < 0) return;
  const String ancien = FDictionnaireCourant->FileLines[index];
  String mot;
  if (!Demander(ChargerChaineRessource(FicheEditCustomDicts_RS_ModifierMot), ancien, mot)) return;
  if (mot.empty() || mot == ancien || Contient(FDictionnaireCourant->FileLines, mot)) return;
  FDictionnaireCourant->FileLines.SetStrings(index, mot);
  LBWords->item(index)->setText(VersQString(mot));
  SelectionnerSeule(index);
  FDictionnaireCourant->Modified = true;
  UpdateButtons();
}

// Saves the modified dictionaries one after the other and closes the window only when all have
// been written. After a failure, those already saved have lost their Modified mark, so the next OK
// starts again at the one that failed.
void TFormEditCustomDicts::BtnOKClick() {
  for (int i = 0; i < CBDictNames->count(); ++i) {
    auto* dictionnaire = static_cast<TFileDicObj*>(CBDictNames->itemData(i).value<void*>());
    if (dictionnaire == nullptr || !dictionnaire->Modified) continue;
    if (!dictionnaire->DicFileHeaderLangID.empty()) {
      dictionnaire->FileLines.Insert(0, dictionnaire->DicFileHeaderLangID);
    }
    try {
      dictionnaire->SaveDic();
    } catch (const Exception& AErreur) {
      // The file stays as it was (written through a temporary file); the
      // header goes out of the words again, and the window stays open.
      if (!dictionnaire->DicFileHeaderLangID.empty()) dictionnaire->FileLines.Delete(0);
      Montrer(CreerFiche<TQLDoDeriv>(
          this, Caption(),
          ContenuMessage(
              Format(FicheEditCustomDicts_RS_EcritureImpossible_SS, dictionnaire->DictLangName, AErreur.Message()))));
      return;
    }
    if (!dictionnaire->DicFileHeaderLangID.empty()) dictionnaire->FileLines.Delete(0);
    dictionnaire->Modified = false;
  }
  SetModalResult(mrOk);
}

// A key handled here is set to 0, which marks it as used; the others return early with AKey
// unchanged. So Ctrl+A selects all the words, while a plain A goes on to the focused control.
void TFormEditCustomDicts::QLSkinFormKeyDown(int& AKey, Qt::KeyboardModifiers AShift) {
  switch (AKey) {
    case Qt::Key_Insert:
      BtnAddClick();
      break;
    case Qt::Key_Delete:
      BtnDelClick();
      break;
    case Qt::Key_F2:
      BtnModClick();
      break;
    case Qt::Key_A:
      if ((AShift & Qt::ControlModifier) == 0) return;
      LBWords->selectAll();
      UpdateButtons();
      break;
    default:
      return;
  }
  AKey = 0;
}

}  // namespace ql
