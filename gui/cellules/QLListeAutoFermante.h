// A stand-in for the self-closing drop-down list that drawn combo boxes
// open (TAbstractAutoCloseListBox): a popup list under the box, which closes
// on a choice (OnCloseAccept, then OnHide) or on a click outside it
// (OnHide). Its items are drawn by the toolkit; OnDrawItem is kept, not
// called. Main thread only.
#pragma once

#include <QListWidget>
#include <QPointer>
#include <memory>

#include "gui/cellules/QLDrawControls.h"

namespace ql {

class TListeAutoFermante : public TAbstractAutoCloseListBox {
 public:
  // AHote: the control whose client coordinates DropDown is given.
  explicit TListeAutoFermante(QWidget* AHote);
  ~TListeAutoFermante() override;

  TFont& Font() override { return FPolice; }
  TCanvas* Canvas() override { return nullptr; }
  int32_t GetItemIndex() const override;
  void SetComboRect(const TRect& ARect) override { FComboRect = ARect; }
  void SetOnDrawItem(TDrawItemEvent AEvenement) override { FOnDrawItem = std::move(AEvenement); }
  void SetOnCloseAccept(TNotifyEvent AEvenement) override { FOnCloseAccept = std::move(AEvenement); }
  void SetOnHide(TNotifyEvent AEvenement) override { FOnHide = std::move(AEvenement); }
  void Hide() override;
  void DropDown(TPoint APos, const TStringList& AItems, int32_t ARefWidth, int32_t ARefHeight,
                int32_t AIndex) override;
  int32_t GetDropDownCount() const override { return FNombreVisibles; }
  void SetDropDownCount(int32_t AValeur) override { FNombreVisibles = std::max(1, AValeur); }
  void SetBoundsRect(const TRect& ARect) override;
  bool GetDroppedDown() const override;

  // The popup list (tests click its items).
  [[nodiscard]] QListWidget* Liste() const;

 private:
  class TListePopup;
  void Choisir(int32_t AIndex);
  void SurMasquage();

  QPointer<QWidget> FHote;
  std::unique_ptr<TListePopup> FListe;
  TFont FPolice;
  TRect FComboRect;
  TDrawItemEvent FOnDrawItem;
  TNotifyEvent FOnCloseAccept;
  TNotifyEvent FOnHide;
  int32_t FNombreVisibles = 8;
  int32_t FChoix = -1;
};

}  // namespace ql
