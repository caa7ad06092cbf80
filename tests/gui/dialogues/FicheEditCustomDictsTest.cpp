// What a user sees of the custom dictionaries editor: the dictionaries
// listed by their tags, the one in use preselected; words added, modified and
// deleted from the buttons and the keys, the list greyed when empty; the
// files written only on confirmation, their "#LID" header kept first, and a
// failing write reported with the window left open.
#include "gui/dialogues/FicheEditCustomDicts.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "framework/orthographe/CorrecteurSysteme.h"
#include "framework/orthographe/I_SpellQuorlane.h"
#include "gui/base/ConversionsQt.h"
#include "gui/comctrls/QLComCtrls.h"
#include "gui/conteneurs/QLSkinPanel.h"
#include "gui/controles/QLDpi.h"
#include "gui/controles/QLLabel.h"
#include "gui/messages/QLMessageBoites.h"
#include "gui/messages/QLMessages.h"
#include "gui/recherche/QLListBox.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "gui/standard/QLStdCtrls.h"
#include "gui/titre/QLPanelTitre.h"
#include "tests/gui/EnvironnementGui.h"
#include "tests/gui/PiloteDialogues.h"

namespace ql::test_FicheEditCustomDicts {
namespace {

// A checker over word files of a test folder: Recharger reads them again.
class TCorrecteurEssai : public TImplemente<TObjetInterfacable, IQuorlaneSpellChecker> {
 public:
  TCorrecteurEssai() : TImplemente(true) {}
  // The order here is the order of the combo box: FR is row 0, EN row 1, DE row 2, and a language
  // a test adds comes after them. GetDictionnaires gives out the address of this very list, so a
  // test that alters an entry alters the original, not a copy.
  TListeFileDicObj Dictionnaires;
  // Compared with UIName, not with the tag: "English" preselects the row shown as "EN". Left empty
  // it matches no entry and row 0 is taken, which is why the tests that leave it unset work on the
  // French words.
  String NomAffiche;
  // When false, GetDictionnaires answers false yet still sets the pointer to a filled list, so the
  // window must go by the returned value and not by the pointer.
  bool AvecListe = true;

  void SetActif(bool) override {}
  bool GetActif() override { return true; }
  String GetNomLangueAffiche() override { return NomAffiche; }
  void ChoisirLangue(const String&) override {}
  String GetLangue() override { return {}; }
  bool EstDisponible() override { return true; }
  bool GetDictionnaires(TListeFileDicObj*& ADictionnaires) override {
    ADictionnaires = &Dictionnaires;
    return AvecListe;
  }
  void AjouterAuDictionnaire(const String&) override {}
  bool Suggestions(const String&, std::vector<String>&) override { return false; }
  bool Verifier(const String&, TListeSpellingErrors&) override { return false; }
  void IgnorerMots(const std::vector<String>&) override {}
  // The argument is ignored. An entry without a file is skipped and keeps what it holds; the
  // others are loaded from disk again. Ajouter only records a path, so words get into memory
  // through a load like this one.
  void Recharger(int32_t) override {
    for (auto& dictionnaire : Dictionnaires) {
      if (dictionnaire->DicIsPresent()) dictionnaire->LoadDic();
    }
  }
  void SetObservateur(const IPtr<IObservateurCorrecteurOrthographe>&) override {}
};

// Gives the exact bytes, for files that must stay untouched. A file that cannot be opened gives an
// empty array, just as an empty file does.
QByteArray Lire(const QString& AChemin) {
  QFile fichier(AChemin);
  if (!fichier.open(QIODevice::ReadOnly)) return {};
  return fichier.readAll();
}

// The file as the spell checker reads it: its header, then its words.
QStringList Relire(const QString& AChemin) {
  // A new object is loaded, so the result comes from the disk and owes nothing to the lines the
  // window holds in memory. The header takes the first place even when it is empty: a French file
  // left with one word gives {"#LID 1036", "merci"}.
  TFileDicObj dictionnaire;
  dictionnaire.FilePath = DepuisQString(AChemin);
  dictionnaire.LoadDic();
  QStringList lignes{VersQString(dictionnaire.DicFileHeaderLangID)};
  for (int i = 0; i < dictionnaire.FileLines.Count(); ++i) lignes << VersQString(dictionnaire.FileLines[i]);
  return lignes;
}

void Ecrire(const QString& AChemin, const QByteArray& AContenu) {
  // Opening a file for writing does not create its folder, and each language has a folder of its
  // own.
  QDir().mkpath(QFileInfo(AChemin).path());
  QFile fichier(AChemin);
  // A fatal assertion returns from this helper only, so the calling test goes on after the failure
  // is recorded. It also requires the function to return void.
  ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
  fichier.write(AContenu);
}

// Dictionaries "FR" (default), "EN" and "DE" in a test folder, the checker
// registered while the fixture lives.
struct TDictionnairesEssai {
  // Declared before the checker and so destroyed after it: the folder is removed once the fixture
  // has let go of its reference to the checker.
  QTemporaryDir Dossier;
  IPtr<TCorrecteurEssai> Correcteur = Creer<TCorrecteurEssai>();

  TDictionnairesEssai() {
    // Only the French file starts with a "#LID" line, which makes it the one that shows whether a
    // header is kept apart from the words and written back.
    Ajouter(u"FR", u"Français", true, "#LID 1036\nbonjour\nmerci\n");
    Ajouter(u"EN", u"English", false, "hello\nthanks\n");
    Ajouter(u"DE", u"Deutsch", false, "danke\n");
    TSpellQuorlane::Init(Correcteur);
  }
  // The registration is global and would outlast the test. The tests declare the fixture before
  // their windows, so the windows are destroyed first.
  ~TDictionnairesEssai() { TSpellQuorlane::SetNil(); }

  QString Chemin(const String& ALangue) const { return Dossier.filePath(VersQString(ALangue) + "/default.dic"); }

  void Ajouter(const String& ALangue, const String& ANom, bool ADefaut, const QByteArray& AContenu) {
    auto dictionnaire = std::make_unique<TFileDicObj>();
    dictionnaire->DictLangName = ALangue;
    dictionnaire->UIName = ANom;
    dictionnaire->Default = ADefaut;
    dictionnaire->FilePath = DepuisQString(Chemin(ALangue));
    // A null array means no file at all, whereas an empty but non-null one would create an empty
    // file. Both still put the entry in the list.
    if (!AContenu.isNull()) Ecrire(Chemin(ALangue), AContenu);
    Correcteur->Dictionnaires.push_back(std::move(dictionnaire));
  }
};

std::unique_ptr<TFormEditCustomDicts> Ouvrir() {
  // No parent is given, so the returned pointer is the window's sole owner. The window is shown
  // without a modal loop: control comes back to the test, which clicks and then reads ModalResult.
  // A message raised on opening appears during this call, so its answer must be queued beforehand.
  std::unique_ptr<TFormEditCustomDicts> fiche(TFormEditCustomDicts::CreateAvecJeuCouleurs(nullptr, 1));
  fiche->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(fiche.get()));
  return fiche;
}

QStringList Mots(const QListWidget& AListe) {
  QStringList mots;
  for (int i = 0; i < AListe.count(); ++i) mots << AListe.item(i)->text();
  return mots;
}

// Scans the rows from the top, so the indices come out in ascending order whatever the order of
// selection.
QList<int> Selection(const QListWidget& AListe) {
  QList<int> lignes;
  for (int i = 0; i < AListe.count(); ++i) {
    if (AListe.item(i)->isSelected()) lignes << i;
  }
  return lignes;
}

// The input box answered as a user would: the text typed over the proposal, then Enter.
test::TPiloteDialogues::TAction Taper(const QString& ATexte) {
  // The text is captured by copy because the action runs later, when the input box opens, long
  // after the argument's lifetime may have ended.
  return [ATexte](QWidget* ADialogue) {
    auto* champ = ADialogue->findChild<QLineEdit*>();
    ASSERT_NE(champ, nullptr);
    champ->selectAll();
    // Clears the proposal explicitly, so that the field holds just the typed characters, leading
    // and trailing blanks included.
    QTest::keyClick(champ, Qt::Key_Backspace);
    QTest::keyClicks(champ, ATexte);
    QTest::keyClick(champ, Qt::Key_Return);
  };
}

// A message box as a user reads it: which kind it is, its text, then Fermer.
struct TMessageLu {
  // Set from the box's actual class, not from its icon or text. Both flags stay false for a box of
  // another kind.
  bool Information = false;
  bool Erreur = false;
  // The title in the box's band.
  QString Titre;
  QString Texte;
};

test::TPiloteDialogues::TAction Lire(TMessageLu& ALu) {
  // Captured by reference: the TMessageLu must still exist when the box opens. Everything is
  // copied out of the box before the click on Fermer, which dismisses it.
  return [&ALu](QWidget* ABoite) {
    ALu.Information = dynamic_cast<TQLInformation*>(ABoite) != nullptr;
    ALu.Erreur = dynamic_cast<TQLDoDeriv*>(ABoite) != nullptr;
    auto* boite = dynamic_cast<TQLCustomMessage*>(ABoite);
    ASSERT_NE(boite, nullptr);
    ALu.Titre = VersQString(boite->PanneauTitre()->Caption());
    auto* libelle = ABoite->findChild<TQLLabel*>(QStringLiteral("LblMessage"));
    ASSERT_NE(libelle, nullptr);
    EXPECT_TRUE(libelle->isVisible());
    ALu.Texte = VersQString(libelle->Caption());
    QAbstractButton* fermer = test::BoutonDeLegende(ABoite, QStringLiteral("Fermer"));
    ASSERT_NE(fermer, nullptr);
    QTest::mouseClick(fermer, Qt::LeftButton);
  };
}

void Attendre(const test::TPiloteDialogues& APilote) {
  // Keeps events running for at most 400 turns of 5 ms, about 2 s, until every queued answer has
  // been played, then 10 ms more for the last box to unwind. Running out of time is not a failure
  // here; the checks on Vus() that follow catch it.
  for (int i = 0; i < 400 && !APilote.ScriptFini(); ++i) QTest::qWait(5);
  QTest::qWait(10);
}

TEST(TFormEditCustomDicts, ListsTheDictionariesByTagAndPreselectsTheOneInUse) {
  TDictionnairesEssai essai;
  essai.Ajouter(u"IT", u"Italiano", false, QByteArray());  // no file: not offered
  essai.Correcteur->NomAffiche = u"English";
  auto fiche = Ouvrir();
  EXPECT_EQ(fiche->windowTitle(), QString("Edition des dictionnaires personnalisés du système"));
  ASSERT_EQ(fiche->CBDictNames->count(), 3);
  // The suffix marks the entry whose Default is set and is absent from the others.
  EXPECT_EQ(fiche->CBDictNames->itemText(0), QString("FR (par défaut)"));
  EXPECT_EQ(fiche->CBDictNames->itemText(1), QString("EN"));
  EXPECT_EQ(fiche->CBDictNames->currentIndex(), 1);
  EXPECT_EQ(Mots(*fiche->LBWords), (QStringList{"hello", "thanks"}));
  EXPECT_TRUE(fiche->BtnAdd->isEnabled());
  // Modifying and deleting need a selected word, and none is selected on opening; adding needs
  // only a dictionary.
  EXPECT_FALSE(fiche->BtnMod->isEnabled());
  EXPECT_FALSE(fiche->BtnDel->isEnabled());

  // A name no entry carries falls back to row 0.
  essai.Correcteur->NomAffiche = u"Klingon";
  auto autre = Ouvrir();
  EXPECT_EQ(autre->CBDictNames->currentIndex(), 0);
  EXPECT_EQ(Mots(*autre->LBWords), (QStringList{"bonjour", "merci"}));  // never the header
}

TEST(TFormEditCustomDicts, TheListFillsTheRoomBetweenTheSkinnedPanels) {
  TDictionnairesEssai essai;
  auto fiche = Ouvrir();
  auto* panelObject = fiche->findChild<TQLSkinPanel*>("PanelObject");
  auto* panelCmd = fiche->findChild<TQLSkinPanel*>("PanelCmd");
  auto* panelBtns = fiche->findChild<TQLSkinPanel*>("PanelBtns");
  ASSERT_NE(panelObject, nullptr);
  ASSERT_NE(panelCmd, nullptr);
  ASSERT_NE(panelBtns, nullptr);
  EXPECT_EQ(fiche->CBDictNames->parentWidget(), panelObject);
  const int cinq = ConvertirDPI(5);
  const int trois = ConvertirDPI(3);
  EXPECT_EQ(panelObject->geometry(), QRect(cinq, cinq, fiche->width() - 2 * cinq, ConvertirDPI(22)));
  // QRect::bottom() is top + height - 1, the last row inside the rectangle, hence the extra 1 here
  // and in the checks on right().
  EXPECT_EQ(panelBtns->geometry().bottom(), fiche->height() - cinq - 1);
  EXPECT_EQ(panelCmd->geometry().right(), fiche->width() - cinq - 1);
  EXPECT_EQ(panelCmd->width(), ConvertirDPI(138));
  // The word list between the three panels.
  const QRect liste = fiche->LBWords->geometry();
  EXPECT_EQ(liste.top(), panelObject->geometry().bottom() + 1 + trois);
  EXPECT_EQ(liste.right(), panelCmd->geometry().left() - 1);
  // Rows of 14 pixels, whole ones only: the list ends at its last whole row
  // above the buttons' panel, whatever the window's height.
  const int ligne = ConvertirDPI(14);
  const int cadre = 2 * fiche->LBWords->frameWidth();
  // The three heights are computed once, before the first resize, so 5 and 11 are both added to
  // the original height and do not accumulate.
  for (const int hauteur : {fiche->height(), fiche->height() + 5, fiche->height() + 11}) {
    SCOPED_TRACE(hauteur);
    fiche->resize(fiche->width(), hauteur);
    QCoreApplication::processEvents();
    const QRect r = fiche->LBWords->geometry();
    // Lowest pixel row the list may reach, three scaled pixels above the buttons. The two bounds
    // below pin its bottom to one row's span: with bas at 200 and rows of 14 it lies between 187
    // and 200, so another row would not fit.
    const int bas = panelBtns->geometry().top() - trois - 1;
    EXPECT_EQ(fiche->LBWords->visualItemRect(fiche->LBWords->item(0)).height(), ligne);
    EXPECT_EQ((r.height() - cadre) % ligne, 0);
    EXPECT_LE(r.bottom(), bas);
    EXPECT_GT(r.bottom() + ligne, bas);
  }
  // A word wider than the list is cut, as the system does past the list's
  // 32-pixel scroll width: no horizontal scroll bar.
  fiche->LBWords->addItem(QString(200, QChar(u'm')));
  QCoreApplication::processEvents();
  EXPECT_FALSE(fiche->LBWords->horizontalScrollBar()->isVisible());
  // The opposite case: a list of 20, narrower than its scroll width of 32, does scroll, by exactly
  // the part that its viewport cannot show.
  TQLListBox etroite;
  etroite.SetScrollWidth(32);
  etroite.resize(ConvertirDPI(20), ConvertirDPI(60));
  etroite.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(etroite.horizontalScrollBar()->maximum(), ConvertirDPI(32) - etroite.viewport()->width());
  // Position inside the command panel: 3 of margin, 132 of button and 3 of margin make up the
  // panel's width of 138.
  EXPECT_EQ(fiche->BtnAdd->geometry(), QRect(trois, trois, ConvertirDPI(132), ConvertirDPI(22)));
  EXPECT_EQ(fiche->BtnMod->geometry().top(), fiche->BtnAdd->geometry().bottom() + 1 + trois);
  // Valider on the right edge, Annuler left of it.
  EXPECT_EQ(fiche->BtnOK->geometry().right(), panelBtns->width() - 1);
  EXPECT_EQ(fiche->BtnCancel->geometry().right(), fiche->BtnOK->geometry().left() - 1);
}

TEST(TFormEditCustomDicts, AddedWordsAreTrimmedAndNotDoubledWhateverTheirCase) {
  TDictionnairesEssai essai;
  auto fiche = Ouvrir();
  test::TPiloteDialogues pilote;
  // Queued before the clicks that open the boxes. The first answer is added without its blanks,
  // the second is refused because "bonjour" is already there, and the third is empty once trimmed.
  pilote.Puis(Taper("  au revoir  ")).Puis(Taper("BONJOUR")).Puis(Taper("   "));
  QTest::mouseClick(fiche->BtnAdd, Qt::LeftButton);
  QTest::mouseClick(fiche->BtnAdd, Qt::LeftButton);
  fiche->LBWords->setFocus();
  QTest::keyClick(fiche->LBWords, Qt::Key_Insert);
  Attendre(pilote);
  ASSERT_EQ(pilote.Vus().size(), 3u);
  EXPECT_EQ(pilote.Vus()[0].Titre, QString("Ajouter un mot dans le dictionnaire personnalisé"));
  EXPECT_EQ(Mots(*fiche->LBWords), (QStringList{"bonjour", "merci", "au revoir"}));
  // The added word becomes the sole selection, at row 2 after the two existing words.
  EXPECT_EQ(Selection(*fiche->LBWords), (QList<int>{2}));
  EXPECT_TRUE(fiche->DictionnaireCourant()->Modified);
  // The dictionary's own lines follow each edit at once, without waiting for Valider.
  EXPECT_EQ(fiche->DictionnaireCourant()->FileLines.Count(), 3);
}

TEST(TFormEditCustomDicts, ModifyingIntoItselfOrItsOtherCaseChangesNothing) {
  TDictionnairesEssai essai;
  auto fiche = Ouvrir();
  fiche->LBWords->item(1)->setSelected(true);
  test::TPiloteDialogues pilote;
  // Three answers for three openings: the word itself, its other case, then a real change with
  // blanks to trim. The first two must leave Modified false, or an unchanged dictionary would
  // count as edited.
  pilote.Puis(Taper("merci")).Puis(Taper("MERCI")).Puis(Taper(" grand merci "));
  QTest::mouseClick(fiche->BtnMod, Qt::LeftButton);
  fiche->LBWords->setFocus();
  QTest::keyClick(fiche->LBWords, Qt::Key_F2);
  Attendre(pilote);
  EXPECT_EQ(Mots(*fiche->LBWords), (QStringList{"bonjour", "merci"}));
  EXPECT_FALSE(fiche->DictionnaireCourant()->Modified);
  QTest::keyClick(fiche->LBWords, Qt::Key_F2);
  Attendre(pilote);
  EXPECT_EQ(pilote.Vus().size(), 3u);
  EXPECT_EQ(Mots(*fiche->LBWords), (QStringList{"bonjour", "grand merci"}));
  // Index 1 is also the row in the list: the header is held apart and does not shift the words.
  EXPECT_EQ(fiche->DictionnaireCourant()->FileLines[1], u"grand merci");
  EXPECT_EQ(Selection(*fiche->LBWords), (QList<int>{1}));
}

TEST(TFormEditCustomDicts, DeletingSelectsTheRowThatFollowedTheFirstDeletedOne) {
  TDictionnairesEssai essai;
  essai.Correcteur->NomAffiche = u"Deutsch";
  // Written before the window opens, since the words are loaded on opening; it replaces the
  // "danke" file of the fixture.
  Ecrire(essai.Chemin(u"DE"), "a\nb\nc\nd\ne\nf\n");
  auto fiche = Ouvrir();
  fiche->LBWords->item(2)->setSelected(true);
  fiche->LBWords->item(4)->setSelected(true);
  QTest::mouseClick(fiche->BtnDel, Qt::LeftButton);
  EXPECT_EQ(Mots(*fiche->LBWords), (QStringList{"a", "b", "d", "f"}));
  // "c" (row 2) and "e" (row 4) are gone. "d", which followed "c", has moved up to row 2 and is
  // selected.
  EXPECT_EQ(Selection(*fiche->LBWords), (QList<int>{2}));
  // Without this, "d" would still be selected and be deleted along with "f".
  fiche->LBWords->clearSelection();
  fiche->LBWords->item(3)->setSelected(true);
  fiche->LBWords->setFocus();
  QTest::keyClick(fiche->LBWords, Qt::Key_Delete);
  EXPECT_EQ(Mots(*fiche->LBWords), (QStringList{"a", "b", "d"}));
  // "f" was the last row, so nothing followed it and no word is selected, which greys the delete
  // button.
  EXPECT_TRUE(Selection(*fiche->LBWords).isEmpty());
  EXPECT_FALSE(fiche->BtnDel->isEnabled());
}

TEST(TFormEditCustomDicts, SelectAllThenDeleteEmptiesAndGreysTheList) {
  TDictionnairesEssai essai;
  auto fiche = Ouvrir();
  fiche->LBWords->setFocus();
  QTest::keyClick(fiche->LBWords, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Selection(*fiche->LBWords), (QList<int>{0, 1}));
  // Modifying needs a single selected word, while deleting accepts several.
  EXPECT_FALSE(fiche->BtnMod->isEnabled());
  EXPECT_TRUE(fiche->BtnDel->isEnabled());
  QTest::keyClick(fiche->LBWords, Qt::Key_Delete);
  EXPECT_EQ(fiche->LBWords->count(), 0);
  EXPECT_FALSE(fiche->LBWords->isEnabled());
  EXPECT_FALSE(fiche->BtnMod->isEnabled());
  EXPECT_FALSE(fiche->BtnDel->isEnabled());
  EXPECT_TRUE(fiche->BtnAdd->isEnabled());
  // With no row left to paint, the middle of the viewport shows the bare background.
  const QImage image = fiche->LBWords->viewport()->grab().toImage();
  EXPECT_EQ(test::PixelEn(image, image.width() / 2, image.height() / 2), GetCouleurFondEdition(true));
  EXPECT_EQ(fiche->DictionnaireCourant()->FileLines.Count(), 0);
}

TEST(TFormEditCustomDicts, ConfirmingKeepsTheHeaderFirstAndCancellingWritesNothing) {
  TDictionnairesEssai essai;
  const QByteArray anglais = Lire(essai.Chemin(u"EN"));
  {
    auto fiche = Ouvrir();
    fiche->LBWords->item(0)->setSelected(true);
    QTest::mouseClick(fiche->BtnDel, Qt::LeftButton);
    // The deletion was made in memory only, so after Annuler both files still hold their bytes.
    QTest::mouseClick(fiche->BtnCancel, Qt::LeftButton);
    EXPECT_EQ(fiche->ModalResult(), mrCancel);
  }
  EXPECT_EQ(Lire(essai.Chemin(u"FR")), QByteArray("#LID 1036\nbonjour\nmerci\n"));
  EXPECT_EQ(Lire(essai.Chemin(u"EN")), anglais);
  auto fiche = Ouvrir();
  EXPECT_EQ(Mots(*fiche->LBWords), (QStringList{"bonjour", "merci"}));  // read again
  fiche->LBWords->item(0)->setSelected(true);
  QTest::mouseClick(fiche->BtnDel, Qt::LeftButton);
  QTest::mouseClick(fiche->BtnOK, Qt::LeftButton);
  EXPECT_EQ(fiche->ModalResult(), mrOk);
  // Compared through a load rather than byte by byte, so the check bears on the header and words
  // and not on how the lines are encoded or ended.
  EXPECT_EQ(Relire(essai.Chemin(u"FR")), (QStringList{"#LID 1036", "merci"}));
  EXPECT_EQ(Lire(essai.Chemin(u"EN")), anglais);
}

TEST(TFormEditCustomDicts, AFailingWriteIsReportedAndLeavesTheWindowOpen) {
  TDictionnairesEssai essai;
  auto fiche = Ouvrir();
  // All three dictionaries are edited, so that Valider has one to write before the failing one and
  // one after it.
  for (int i = 0; i < 3; ++i) {
    fiche->CBDictNames->setCurrentIndex(i);
    fiche->LBWords->item(0)->setSelected(true);
    QTest::mouseClick(fiche->BtnDel, Qt::LeftButton);
  }
  // The English file's folder becomes a plain file: its replacement fails.
  const QByteArray allemand = Lire(essai.Chemin(u"DE"));
  // A path that passes through a plain file cannot be created, whatever rights the user running
  // the tests has.
  Ecrire(essai.Dossier.filePath("bloque"), "x");
  essai.Correcteur->Dictionnaires[1]->FilePath = DepuisQString(essai.Dossier.filePath("bloque/default.dic"));
  test::TPiloteDialogues pilote;
  TMessageLu lu;
  pilote.Puis(Lire(lu));
  QTest::mouseClick(fiche->BtnOK, Qt::LeftButton);
  Attendre(pilote);
  ASSERT_EQ(pilote.Vus().size(), 1u);
  EXPECT_TRUE(lu.Erreur);
  EXPECT_EQ(lu.Titre, fiche->windowTitle());
  EXPECT_TRUE(lu.Texte.contains("« EN »")) << lu.Texte.toStdString();
  EXPECT_NE(fiche->ModalResult(), mrOk);
  EXPECT_TRUE(fiche->isVisible());
  // Writing goes in list order and stops at the failure: FR is already saved and is not rolled
  // back, EN's original file is intact, and DE is never reached.
  EXPECT_EQ(Relire(essai.Chemin(u"FR")), (QStringList{"#LID 1036", "merci"}));
  EXPECT_EQ(Lire(essai.Chemin(u"EN")), QByteArray("hello\nthanks\n"));
  EXPECT_EQ(Lire(essai.Chemin(u"DE")), allemand);
  EXPECT_EQ(fiche->LBWords->count(), 0);  // the German list, emptied, still shown
}

TEST(TFormEditCustomDicts, AnOversizedWordFileIsReportedNotLoaded) {
  TDictionnairesEssai essai;
  // One byte over the limit, the smallest size that must be refused.
  Ecrire(essai.Chemin(u"DE"), QByteArray(static_cast<int>(kTailleMaxFichierMots) + 1, 'a'));
  essai.Correcteur->NomAffiche = u"Deutsch";
  test::TPiloteDialogues pilote;
  TMessageLu lu;
  pilote.Puis(Lire(lu));
  auto fiche = Ouvrir();
  Attendre(pilote);
  ASSERT_EQ(pilote.Vus().size(), 1u);
  EXPECT_TRUE(lu.Information);
  EXPECT_TRUE(lu.Texte.contains("default.dic")) << lu.Texte.toStdString();
  EXPECT_EQ(fiche->LBWords->count(), 0);
  // The list is empty but unmodified; confirming must not write it over the file, whose size is
  // checked next.
  QTest::mouseClick(fiche->BtnOK, Qt::LeftButton);
  EXPECT_EQ(QFileInfo(essai.Chemin(u"DE")).size(), kTailleMaxFichierMots + 1);
}

TEST(TFormEditCustomDicts, WithoutCheckerOrDictionariesTheMessageShowsAndTheWindowIsEmpty) {
  struct TCas {
    bool AvecCorrecteur;
    QString Message;
  };
  for (const TCas& cas : {TCas{false, "Il n'y a pas de correcteur orthographique chargé"},
                          TCas{true, "Il n'y a pas de dictionnaires recensés"}}) {
    // Rebuilt on each turn, which registers a checker again after the first case has removed it.
    TDictionnairesEssai essai;
    essai.Correcteur->AvecListe = false;
    if (!cas.AvecCorrecteur) TSpellQuorlane::SetNil();
    test::TPiloteDialogues pilote;
    TMessageLu lu;
    pilote.Puis(Lire(lu));
    auto fiche = Ouvrir();
    Attendre(pilote);
    ASSERT_EQ(pilote.Vus().size(), 1u);
    EXPECT_TRUE(lu.Information);
    EXPECT_EQ(lu.Titre, VersQString(TitreInformation()));
    EXPECT_EQ(lu.Texte, cas.Message);
    EXPECT_EQ(fiche->CBDictNames->count(), 0);
    EXPECT_FALSE(fiche->BtnAdd->isEnabled());
    EXPECT_FALSE(fiche->BtnMod->isEnabled());
    EXPECT_FALSE(fiche->BtnDel->isEnabled());
    EXPECT_FALSE(fiche->LBWords->isEnabled());
    // Sent to the window itself, because the list is disabled and would not take the key.
    QTest::keyClick(fiche.get(), Qt::Key_Insert);  // no dictionary: no input box
    QTest::qWait(20);
    EXPECT_EQ(pilote.Vus().size(), 1u);
    QTest::mouseClick(fiche->BtnOK, Qt::LeftButton);
    EXPECT_EQ(fiche->ModalResult(), mrOk);
  }
}

}  // namespace
}  // namespace ql::test_FicheEditCustomDicts
