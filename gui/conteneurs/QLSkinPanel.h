// The console's general-purpose skinned container: a panel that takes part
// in the skin's propagation, keeps a caption of its own apart from the
// toolkit's (which stays empty) and draws it with the library's caption
// routine when ShowCaption is on, fires an event before each resize and one
// after a series of them, fires OnPaint after its caption, spreads its
// enabled state with GestionActivation, shows an attached toast, and hands
// its diagnostics to the structure inspector.
//
// File drag and drop: the events are kept, but nothing registers a panel as
// a drop target, so they never fire. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/objets/Interface.h"
#include "gui/conteneurs/PanneauVcl.h"
#include "gui/conteneurs/QLTransmetteurActivation.h"
#include "gui/controles/I_Toast.h"
#include "gui/controles/QLShowCaption.h"
#include "gui/controles/QLSkinnable.h"

namespace ql {

class TQLCustomSkinPanel : public TCustomPanel,
                           public TPorteurSkinnable,
                           public ICommandesDebug,
                           public IInfoDebug,
                           public TActivationTransmise {
 public:
  enum TDragCursor : uint8_t { dcCopy, dcLink, dcMove };
  using TFileDragAction = std::function<bool(QWidget* ASender, uint32_t AShiftState, const TPoint& AMousePos,
                                             TDragCursor& ACursor)>;
  using TFileDragOver = TFileDragAction;
  using TFileDragLeave = std::function<bool(QWidget* ASender)>;
  using TFileCustomDrag = std::function<void(QWidget* ASender, const TPoint& AMousePos, TRect& ADragRect)>;

  explicit TQLCustomSkinPanel(QWidget* AParent = nullptr);
  ~TQLCustomSkinPanel() override;
  TQLCustomSkinPanel(const TQLCustomSkinPanel&) = delete;
  TQLCustomSkinPanel& operator=(const TQLCustomSkinPanel&) = delete;

  ISkinnable& Skinnable() override { return *FSkinnable; }
  TQLCustomSkinnable& QLSkinInformations() { return *FSkinnable; }

  // The panel's own caption; the toolkit's stays empty. Setting the
  // panel's name, or the caption it holds, changes nothing.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& AValeur);
  TypePCaptionFormat CaptionFormat() const { return FCaptionFormat; }
  void SetCaptionFormat(TypePCaptionFormat AValeur);
  // Where the caption was last drawn; empty while ShowCaption is off.
  const TRect& LabelRect() const { return FLabelRect; }

  // The toast attached to the panel, made on first use by the process's
  // toast factory (none while it is not set).
  void AfficherToast(uint8_t AGenre, const String& ATexte, bool AEnBasADroite);
  void MasquerToast();
  [[nodiscard]] bool EstToastVisible();

  [[nodiscard]] std::unique_ptr<TDbgCommandList> CommandesDebug() override;
  [[nodiscard]] std::unique_ptr<TypeDicoDebug> InfosDebug() override;

  TEvenementControle OnPreResize;
  TEvenementControle OnPostResize;
  TEventInitSkinData OnPostInitSkinData;
  // After the background and the caption.
  TEvenementControle OnPaint;
  TFileDragAction OnFileDragEnter;
  TFileDragAction OnFileDrop;
  TFileDragOver OnFileDragOver;
  TFileDragLeave OnFileDragLeave;
  TFileCustomDrag OnFileCustomDrag;

 protected:
  // Each calls its event when assigned, else answers true.
  virtual bool DeclencherFileDragEnter(uint32_t AShiftState, const TPoint& AMousePos, TDragCursor& ACursor);
  virtual bool DeclencherFileDrop(uint32_t AShiftState, const TPoint& AMousePos, TDragCursor& ACursor);
  virtual bool DeclencherFileDragOver(uint32_t AShiftState, const TPoint& AMousePos, TDragCursor& ACursor);
  virtual bool DeclencherFileDragLeave();
  virtual void DeclencherPostInitSkinData(TQLSkinData* AQLSkinData);
  virtual void InitSkinSiNecessaire();
  virtual void DeclencherPreResize();
  virtual void DeclencherPostResize();
  // Once, when the window is first made, after the canvas font is set.
  virtual void ApresCreationFenetre() {}

  void CreateWnd() override;
  void ParentChanged(QWidget* AAncien) override;
  void FontChanged() override;
  void VisibleChanged() override;
  void MinuterieEchue(uint32_t ANumero) override;
  void Paint(TCanvas& ACanvas) override;
  void resizeEvent(QResizeEvent* AEvenement) override;

 private:
  static constexpr uint32_t kMinuterieRetaillage = 1;

  String FCaption;
  TypePCaptionFormat FCaptionFormat = pcfDefault;
  TRect FLabelRect{};
  IPtr<IToast> FToast;
  TQLCustomSkinnable* FSkinnable;
  bool FPoliceFenetre = false;
  TRect FDragRect{};
  TDragCursor FDragCursor = dcCopy;
};

class TQLSkinPanel : public TQLCustomSkinPanel {
 public:
  using TQLCustomSkinPanel::TQLCustomSkinPanel;
};

}  // namespace ql
