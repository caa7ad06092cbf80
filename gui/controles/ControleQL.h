// The base of the console's controls over QWidget, with the hooks the
// skinned controls override. For now: the change of scale when the
// control's screen changes its pixels per inch.
#pragma once

#include <QWidget>
#include <cstdint>

namespace ql {

class TControleQL : public QWidget {
 public:
  explicit TControleQL(QWidget* AParent = nullptr);

  // The pixels per inch the control was last laid out at.
  int32_t PixelsPerInch() const { return FPixelsParPouce; }

 protected:
  // The control's screen went from AD to AM pixels per inch (once per
  // change): a font set on the control itself in pixels scales by AM / AD,
  // and so does the control's size (a child's whole geometry). Children
  // get their own call.
  virtual void ChangeScale(int32_t AM, int32_t AD);
  bool event(QEvent* AEvenement) override;

 private:
  int32_t FPixelsParPouce;
};

}  // namespace ql
