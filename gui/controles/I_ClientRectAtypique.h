// A container whose client rectangle is not its plain one (the skinned
// group box, inside its frame and caption): the layout helpers place and
// measure its children against that rectangle. Found on a widget by its
// C++ type.
#pragma once

#include <QRect>

namespace ql {

class IClientRectAtypique {
 public:
  virtual QRect ClientRectAtypique() const = 0;

 protected:
  ~IClientRectAtypique() = default;
};

}  // namespace ql
