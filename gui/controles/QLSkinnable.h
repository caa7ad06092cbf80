// Skinnable controls: a window receives one skin data object, which flows
// down the widget tree to every control that takes part (SetQLSkinData),
// and up the tree to a control created or re-parented later (Init, from the
// nearest initialised skinnable ancestor).
//
// A widget takes part by deriving from TPorteurSkinnable, which hands out
// its ISkinnable: the TQLCustomSkinnable object it owns (TWidgetSkinnable
// does all of it). Plain widgets between two skinnable ones are walked
// through; a widget being destroyed (csDestroying) is walked through and
// never assigned. Main thread only.
#pragma once

#include <QWidget>
#include <functional>

#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"
#include "gui/controles/QLSkinData.h"

namespace ql {

// Fired with the skin data once a control and its whole subtree hold it;
// never for nil.
using TEventInitSkinData = std::function<void(TQLSkinData* AQLSkinData)>;

struct ISkinnable : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{ADFAF31E-B697-40A4-917B-A68180A263C9}");

  virtual TQLSkinData* GetQLSkinData() = 0;
  virtual void SetQLSkinData(TQLSkinData* AQLSkinData) = 0;
  virtual bool IsInitialized() = 0;
  virtual TEventInitSkinData GetOnInitialiseSkinData() = 0;
  virtual void SetOnInitialiseSkinData(TEventInitSkinData AEvenement) = 0;
  virtual bool GetUseSkinFont() = 0;
  virtual void SetUseSkinFont(bool AUtiliser) = 0;
  virtual void ResetSkinData(bool ATraiteControleFils) = 0;
};

// A widget that takes part in the skin's propagation.
class TPorteurSkinnable {
 public:
  virtual ISkinnable& Skinnable() = 0;

 protected:
  ~TPorteurSkinnable() = default;
};

// The ISkinnable of a widget, nil for one that does not take part.
[[nodiscard]] ISkinnable* SkinnableDe(QWidget* AControle);

// The skin's font (Arial 8 in the theme's enabled text colour) at the
// control's pixels per inch; nothing for nil.
void AppliquerPoliceSkin(QWidget* AControle);

// The skinnable object of a control, owned by it. With UseSkinFont (the
// default), the control takes the skin's font when it receives skin data,
// before the event fires (its handler may change it); without, its font is
// left alone.
class TQLCustomSkinnable : public TImplemente<TObjetInterfacable, ISkinnable> {
  QL_CLASSE(TQLCustomSkinnable, TObjetInterfacable)

 public:
  explicit TQLCustomSkinnable(QWidget* AControle) : TImplemente(false), FControl(AControle) {}

  TQLSkinData* GetQLSkinData() override { return FQLSkinData; }
  // Assigns, propagates to the subtree, then fires the event (not for nil);
  // the same value again does nothing.
  void SetQLSkinData(TQLSkinData* AQLSkinData) override;
  // True in the designer; otherwise whether skin data is held.
  bool IsInitialized() override;
  // Looks for the nearest initialised skinnable ancestor and takes its skin
  // data; answers whether one was found (nothing changes otherwise).
  bool Init();
  void InitSiNecessaire() {
    if (!IsInitialized()) (void)Init();
  }
  TEventInitSkinData GetOnInitialiseSkinData() override { return FOnInitialiseSkinData; }
  void SetOnInitialiseSkinData(TEventInitSkinData AEvenement) override { FOnInitialiseSkinData = std::move(AEvenement); }
  bool GetUseSkinFont() override { return FUseSkinFont; }
  void SetUseSkinFont(bool AUtiliser) override { FUseSkinFont = AUtiliser; }
  // True: SetQLSkinData(nil), clearing the subtree; false: this control only.
  void ResetSkinData(bool ATraiteControleFils) override;

 protected:
  TQLSkinData* FQLSkinData = nullptr;
  TEventInitSkinData FOnInitialiseSkinData;
  bool FUseSkinFont = true;
  QWidget* const FControl;
};

class TOutilSkinnable {
 public:
  TOutilSkinnable() = delete;
  // The skin data of the nearest initialised skinnable ancestor of
  // AControle; false when there is none.
  static bool ChercherSkinDataParent(QWidget* AControle, TQLSkinData*& AQLSkinData);
  // Hands AQLSkinData to every skinnable widget below AControle, through the
  // plain ones and the ones being destroyed.
  static void AppliquerSkinDataEnfants(QWidget* AControle, TQLSkinData* AQLSkinData);
};

// A plain widget that takes part: it owns its skinnable object and, once
// its parent changes while its state is clear, looks for skin data above it.
class TWidgetSkinnable : public QWidget, public TPorteurSkinnable {
 public:
  explicit TWidgetSkinnable(QWidget* AParent = nullptr);
  ~TWidgetSkinnable() override;
  TWidgetSkinnable(const TWidgetSkinnable&) = delete;
  TWidgetSkinnable& operator=(const TWidgetSkinnable&) = delete;

  ISkinnable& Skinnable() override { return *FSkinnable; }
  TQLCustomSkinnable& QLSkinInformations() { return *FSkinnable; }

 protected:
  bool event(QEvent* AEvenement) override;

 private:
  TQLCustomSkinnable* FSkinnable;
};

}  // namespace ql
