/*
 * Builds what the inspector shows: texts gathered by section, entries of a command list and small
 * formatted strings. It also paints the design outline, first the frame, then an optional caption
 * whose height is measured before it is placed.
 */
#include "gui/controles/services/I_InfoDebug.h"

#include "framework/base/Format.h"
#include "framework/dessin/Canvas.h"
#include "gui/base/ConversionsQt.h"

namespace ql {

void TypeDicoDebug::AjouterTexte(TypeDebugGenerique ACle, const String& ATexte) {
  // One lookup serves both cases, as try_emplace leaves an existing value alone: "a" then "b"
  // gives "a<br>b".
  const auto [position, ajoute] = try_emplace(ACle, ATexte);
  if (!ajoute) position->second += u"<br>" + ATexte;
}

void TypeDicoDebug::Fusionner(std::unique_ptr<TypeDicoDebug>& ASource) {
  if (!ASource) return;
  for (const auto& [cle, texte] : *ASource) AjouterTexte(cle, texte);
  ASource.reset();
}

void AjouterCommande(TDbgCommandList& AListe, const String& ANom, const TDbgCommand::TCmdProc& AExecuter,
                     int32_t ATag, TObject* AData) {
  TDbgCommand& commande = AListe.emplace_back();
  commande.Name = ANom;
  commande.Execute = AExecuter;
  commande.Tag = ATag;
  commande.Data = AData;
}

// Execute and Event stay empty here, so code that runs a command must test them first.
void AjouterCommandeClasse(TDbgCommandList& AListe, const String& ANom, const String& ANomClasse) {
  TDbgCommand& commande = AListe.emplace_back();
  commande.Name = ANom;
  commande.ClassName = ANomClasse;
}

String TexteRectDebug(const TRect& ARect) {
  return Format(u"(%d,%d) (%d,%d)", ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
}

String TexteErreurDebug(const String& ATexte) {
  return Format(u"<div style=\"color: red; font-weight: bold;\">%s</div>", ATexte);
}

void DessinerCadreConception(TCanvas& ACanvas, const QWidget& AControle, int32_t AFlags, TAlignment AHorizontal,
                             TVerticalAlignment AVertical) {
  const TRect client{0, 0, AControle.width(), AControle.height()};
  // This pen and the font set below stay on the canvas after the call.
  ACanvas.SetPen(TPen{clGrayText, 1, psDot});
  ACanvas.Rectangle(client);
  TFont police = ACanvas.Font();
  police.Color = clGrayText;
  police.Style = TFontStyles{fsBold, fsUnderline};
  ACanvas.SetFont(police);
  // The null name matches a child of any name; a single direct child widget is enough to leave
  // only the frame.
  if ((AFlags & kCadreConceptionSansTexteSiEnfants) != 0 &&
      AControle.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) != nullptr)
    return;

  TRect rect{client.Left + 2, client.Top + 2, client.Right - 2, client.Bottom - 2};
  String texte;
  // Flags 1 + 2 give, for example, "Panel1: QWidget, Left: 10, Top: 20, Width: 100, Height: 50".
  // The class comes from Qt's meta-object, so a class without Q_OBJECT shows its nearest base that
  // has one.
  if ((AFlags & kCadreConceptionNom) != 0)
    texte = Format(u"%s: %s", DepuisQString(AControle.objectName()),
                   DepuisQString(QString::fromLatin1(AControle.metaObject()->className())));
  if ((AFlags & kCadreConceptionBornes) != 0)
    texte += Format(u", Left: %d, Top: %d, Width: %d, Height: %d",
                    AControle.x(), AControle.y(), AControle.width(), AControle.height());
  if (texte.empty()) return;

  const uint32_t horizontal = AHorizontal == taRightJustify ? DT_RIGHT : AHorizontal == taCenter ? DT_CENTER : DT_LEFT;
  if (AVertical != taAlignTop) {
    // Multi-line text has no bottom or centred placement of its own: the
    // rectangle's top is moved by the measured height.
    TRect mesure = rect;
    (void)ACanvas.DrawText(texte, mesure, DT_CALCRECT | DT_LEFT | DT_TOP | DT_WORDBREAK);
    // For a control 100 high, rect runs from 2 to 98. A measured height of 20 puts the top at 78
    // for the bottom placement, and at 2 + (96 - 20) / 2 = 40 when centred. The measure must use
    // the same width and word breaking as the final drawing, or the height would differ.
    const int32_t hauteur = mesure.Bottom - mesure.Top;
    if (AVertical == taAlignBottom) {
      rect.Top = rect.Bottom - hauteur;
    } else {
      rect.Top += (rect.Bottom - rect.Top - hauteur) / 2;
    }
  }
  (void)ACanvas.DrawText(texte, rect, DT_TOP | DT_WORDBREAK | horizontal);
}

}  // namespace ql
