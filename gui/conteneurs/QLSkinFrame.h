// The skinned frame: a frame that takes part in the skin's propagation.
// Made at run time it carries no name; parented into an initialised
// skinned container it takes that container's skin data, firing
// OnPostInitSkinData once.
//
// The frame's after-construction steps (its skin data, ApresCreationFrame,
// OnCreate) run from Create or CreateAvecSkinData, which make a frame of
// any derived class: a constructor cannot call a derived class's override.
// Main thread only.
#pragma once

#include <functional>

#include "gui/conteneurs/QLFrame.h"
#include "gui/controles/QLSkinnable.h"

namespace ql {

class TQLSkinFrame : public TQLFrame, public TPorteurSkinnable {
 public:
  using TFrameEvent = std::function<void()>;

  explicit TQLSkinFrame(QWidget* AOwner = nullptr);
  ~TQLSkinFrame() override;
  TQLSkinFrame(const TQLSkinFrame&) = delete;
  TQLSkinFrame& operator=(const TQLSkinFrame&) = delete;

  // A frame of class T made in AOwner, then ApresCreationFrame and OnCreate.
  template <class T = TQLSkinFrame>
  static T* Create(QWidget* AOwner) {
    T* frame = new T(AOwner);
    Terminer(*frame, nullptr);
    return frame;
  }
  // The same, given ASkinData before ApresCreationFrame.
  template <class T = TQLSkinFrame>
  static T* CreateAvecSkinData(QWidget* AOwner, TQLSkinData* ASkinData) {
    T* frame = new T(AOwner);
    Terminer(*frame, ASkinData);
    return frame;
  }

  ISkinnable& Skinnable() override { return *FSkinnable; }
  TQLCustomSkinnable& QLSkinInformations() { return *FSkinnable; }

  // Fires OnLoaded; frames are built in code, so nothing calls it at run
  // time.
  virtual void Loaded();

  TFrameEvent OnCreate;
  TFrameEvent OnDestroy;
  TFrameEvent OnLoaded;
  TFrameEvent OnShowingChanged;
  // Sender: the skin data.
  TEventInitSkinData OnPostInitSkinData;

 protected:
  // Empty: the end of a derived frame's construction.
  virtual void ApresCreationFrame() {}
  virtual void DeclencherShowingChanged();

  void ParentChanged(QWidget* AAncien) override;
  bool event(QEvent* AEvenement) override;

 private:
  static void Terminer(TQLSkinFrame& AFrame, TQLSkinData* ASkinData);

  TQLCustomSkinnable* FSkinnable;
};

}  // namespace ql
