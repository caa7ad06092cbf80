// The message boxes as a user meets them: a borderless box framed in its
// kind's colour, a title band of that colour with the kind's white glyph
// and title, the focus on Fermer or Oui, a help button only when a card
// answers the box's help topic, and information boxes waiting their turn
// behind the one on screen.
#include "gui/messages/QLMessageBoites.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "framework/objets/DictionnaireExtensions.h"
#include "gui/fiches/I_MonsieurFiche.h"
#include "gui/lisse/QLTabulaFontImage.h"
#include "gui/messages/QLMessages.h"
#include "gui/standard/QLStdCtrls.h"
#include "gui/titre/QLPanelTitre.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLMessageBoites {
namespace {

QWidget* Contenu() {
  auto* contenu = new QWidget;
  contenu->resize(300, 60);
  return contenu;
}

// Runs AAction once ABox is on screen; a box the action leaves open fails
// the test instead of hanging it.
void QuandAffichee(TQLCustomMessage* ABoite, std::function<void()> AAction) {
  // Assigning OnShow replaces any handler already there, so SurAffichageMessage is called
  // explicitly to keep that display step running.
  ABoite->OnShow = [ABoite, AAction](TQLCustomForm&) {
    ABoite->SurAffichageMessage();
    QTimer::singleShot(0, ABoite, AAction);
    // Both timers have the box as context, so they are dropped if it is deleted first. A box
    // closed and deleted within 3 seconds never reaches this failure.
    QTimer::singleShot(3000, ABoite, [ABoite] {
      ADD_FAILURE() << "still open";
      ABoite->SetModalResult(mrAbort);
    });
  };
}

void Cliquer(QWidget* ABouton) { QTest::mouseClick(ABouton, Qt::LeftButton, {}, ABouton->rect().center()); }

struct TCas {
  const char* nom;
  // A factory and not a box, so each box is built only when the loop reaches its case.
  std::function<TQLCustomMessage*()> creer;
  TColor couleur;
  char16_t glyphe;
  String titre;
  bool viaPile;
  TQLBDBouton focus;
};

TEST(QLMessageBoites, EachKindShowsItsColourGlyphTitleAndFocusedButton) {
  const std::vector<TCas> cas = {
      {"information", [] { return CreerFiche<TQLInformation>(nullptr, Contenu()); }, kCouleurTitreInformation,
       0xF05A, TitreInformation(), true, QLBFermer},
      {"confirmation", [] { return CreerFiche<TQLConfirmation>(nullptr, TQLBDBoutons{QLBYes, QLBNo}, Contenu()); },
       kCouleurTitreConfirmation, 0xF06A, TitreConfirmation(), false, QLBYes},
      {"dérive", [] { return CreerFiche<TQLDoDeriv>(nullptr, u"Incident", Contenu()); }, kCouleurTitreDoDeriv, 0xF059,
       u"Incident", false, QLBFermer},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.nom);
    // The QPointer becomes null if the box is deleted elsewhere, which keeps the final delete from
    // freeing it twice.
    QPointer<TQLCustomMessage> boite = c.creer();
    EXPECT_TRUE(boite->SansBordure());
    EXPECT_FALSE(boite->EstModale());
    EXPECT_EQ(boite->ViaPileMessages(), c.viaPile);
    TQLPanelTitre* titre = boite->PanneauTitre();
    EXPECT_EQ(titre->Caption(), c.titre);
    EXPECT_EQ(titre->Color(), c.couleur);
    EXPECT_EQ(titre->CouleurTitre(), clWhite);
    EXPECT_EQ(titre->ImageGlyphe()->Glyphe().FCodeChar, c.glyphe);
    EXPECT_EQ(titre->ImageGlyphe()->Glyphe().FontColor, clWhite);
    EXPECT_FALSE(titre->GetBouton(BoutonAide)) << "no help topic";
    EXPECT_GT(boite->GetHauteurHaut(), 0);
    // The content lies under the band.
    EXPECT_GE(boite->Contenu()->y(), titre->y() + titre->height());
    bool focusVu = false;
    TModalResult attendu = c.focus == QLBYes ? mrYes : mrOk;
    // Capturing locals by reference works because Executer, called below, returns only after this
    // action has run and closed the box.
    QuandAffichee(boite, [&] {
      const QImage vue = boite->grab().toImage();
      const int32_t w = boite->width();
      const int32_t h = boite->height();
      const int32_t b = boite->LargeurBordure();
      // The frame on the four sides, in the kind's colour, around the band
      // and the button panel.
      for (const QPoint& bord : {QPoint(2, h / 2), QPoint(w - 2, h / 2), QPoint(w / 2, 2), QPoint(w / 2, h - 2)}) {
        EXPECT_EQ(test::PixelEn(vue, bord.x(), bord.y()), c.couleur) << bord.x() << "," << bord.y();
      }
      // The band fills the width between the two side borders: with w = 300 and b = 4 it would
      // start at 4 and be 292 wide.
      EXPECT_EQ(titre->geometry(), QRect(b, b, w - 2 * b, titre->height()));
      // QRect::bottom() is the last row inside the rectangle, hence the extra 1: with h = 200 and
      // b = 4 the panel would end on row 195.
      EXPECT_EQ(boite->PanneauBoutons()->geometry().bottom(), h - b - 1);
      EXPECT_GE(boite->PanneauBoutons()->y(), boite->Contenu()->geometry().bottom());
      // The band in its colour, the glyph white on it.
      EXPECT_EQ(test::PixelEn(vue, titre->x() + titre->width() - 4, titre->y() + 3), c.couleur);
      // The glyph's geometry is relative to the band, while the picture was taken of the whole
      // box, so it is shifted by the band's position.
      const QRect glyphe = titre->ImageGlyphe()->geometry().translated(titre->pos());
      EXPECT_EQ(test::PixelEn(vue, glyphe.left() + 1, glyphe.top() + 1), c.couleur);
      // One white pixel on the glyph's middle row is enough, and the scan stops there.
      bool blanc = false;
      for (int32_t x = glyphe.left(); x <= glyphe.right() && !blanc; ++x) {
        blanc = test::PixelEn(vue, x, glyphe.center().y()) == clWhite;
      }
      EXPECT_TRUE(blanc) << "the glyph shows";
      // The focus is read before the click, which could itself move it or close the box, and is
      // checked once Executer has returned.
      focusVu = boite->focusWidget() == boite->Bouton(c.focus);
      Cliquer(boite->Bouton(c.focus));
    });
    EXPECT_EQ(boite->Executer(), attendu);
    EXPECT_TRUE(focusVu);
    delete boite.data();
  }
}

// The card service as a test stands for it.
class TMonsieurFicheEssai : public TImplemente<TObjetInterfacable, IMonsieurFiche> {
  QL_CLASSE(TMonsieurFicheEssai, TObjetInterfacable)

 public:
  TMonsieurFicheEssai() : TImplemente(true) {}
  // The names of the cards asked for, in order, so that a test can tell whether the service was
  // used.
  std::vector<String> Ouvertes;
  int32_t Afficher(const String& ANom) override {
    Ouvertes.push_back(ANom);
    return 0;
  }
  String GetTitre(const String& ANom) override { return u"Fiche " + ANom; }
  int32_t AfficherFiche(const String& ANom) override { return Afficher(ANom); }
  String GetTitreFiche(const String& ANom) override { return GetTitre(ANom); }
};

TEST(QLMessageBoites, TheHelpButtonShowsOnlyForAHelpTopicWithTheCardService) {
  QPointer<TQLDoDeriv> boite = CreerFiche<TQLDoDeriv>(nullptr, u"Incident", Contenu());
  TQLPanelTitre* titre = boite->PanneauTitre();
  int aides = 0;
  boite->OnAide = [&](TObject*) { ++aides; };
  // The button is brought up to date by this call, so the test repeats it after each change of
  // topic or service.
  boite->ActualiserAide();
  EXPECT_FALSE(titre->GetBouton(BoutonAide)) << "no topic";
  boite->DefinirAideTitre(u"MIncident", nullptr);
  boite->ActualiserAide();
  EXPECT_FALSE(titre->GetBouton(BoutonAide)) << "no card service";

  const IPtr<TMonsieurFicheEssai> service = Creer<TMonsieurFicheEssai>();
  // The dictionary is shared by the whole program, so the service stays visible to other code
  // until it is removed further down.
  TSingletonDictionnaireExtensions::AjouterExtensions({IMonsieurFiche::IID}, service);
  boite->ActualiserAide();
  ASSERT_TRUE(titre->GetBouton(BoutonAide));
  TQLBoutonTitre* aide = titre->BoutonTitre(BoutonAide);
  // The hint is the title given by the service: "Fiche " followed by the topic "MIncident".
  EXPECT_EQ(aide->Hint(), u"Fiche MIncident");
  boite->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(boite.data()));
  titre->VerifierDisposition();
  QTest::mouseMove(aide, aide->rect().center());
  Cliquer(aide);
  EXPECT_EQ(service->Ouvertes, std::vector<String>{u"MIncident"});
  EXPECT_EQ(aides, 0);
  TSingletonDictionnaireExtensions::SupprimerExtension(IMonsieurFiche::IID);
  // ActualiserAide has not run since the removal, so the button is still there. The click finds no
  // service any more and falls back to OnAide.
  Cliquer(aide);
  EXPECT_EQ(aides, 1) << "without the service the box's own help runs";
  boite->ActualiserAide();
  EXPECT_FALSE(titre->GetBouton(BoutonAide));
  delete boite.data();
}

TEST(QLMessageBoites, AnInformationGivenWhileAnotherShowsComesAfterItAndGoesAwayWhenClosed) {
  QPointer<TQLInformation> premiere = CreerFiche<TQLInformation>(nullptr, Contenu());
  QPointer<TQLInformation> seconde = CreerFiche<TQLInformation>(nullptr, Contenu());
  std::vector<int> vues;
  bool deuxALaFois = false;
  QuandAffichee(seconde, [&] {
    vues.push_back(2);
    deuxALaFois = deuxALaFois || (premiere && premiere->isVisible());
    Cliquer(seconde->Bouton(QLBFermer));
  });
  QuandAffichee(premiere, [&] {
    vues.push_back(1);
    // With false the call returns without waiting for the box to close. Events are then processed
    // to give the second box a chance to appear too early.
    seconde->Executer(false);
    QApplication::processEvents();
    EXPECT_EQ(vues, std::vector<int>{1}) << "the second waits";
    Cliquer(premiere->Bouton(QLBFermer));
  });
  EXPECT_EQ(premiere->Executer(), mrOk);
  // By the time the first Executer returns, both boxes have come and gone: the first logs 1,
  // queues the second and closes, then the second logs 2 and closes.
  EXPECT_EQ(vues, (std::vector<int>{1, 2}));
  EXPECT_FALSE(deuxALaFois);
  // Deferred deletions are delivered by hand, since no event loop is running here to do it.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(seconde.isNull()) << "a box queued without waiting frees itself when closed";
  // The first box was run with a waiting Executer, so it remains the caller's to delete.
  delete premiere.data();
}

}  // namespace
}  // namespace ql::test_QLMessageBoites
