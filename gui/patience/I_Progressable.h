// Something that shows the progress of a treatment it is told about step by
// step (the wait window). Forms are widgets, not counted objects: callers
// hold the window itself; the identifier names the role.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

class IProgressable {
 public:
  static constexpr TGUID IID = QL_GUID("{E57D0650-E704-4263-9663-C7D6D34DAC23}");

  // From 0 to AMax, no option, then shown.
  virtual void Initialiser(int32_t AMax) = 0;
  // While the bar is enabled: the maximum grows by AAjoutMax, the value by
  // APas, then the application's messages are processed.
  virtual void Progresser(int32_t APas, int32_t AAjoutMax) = 0;
  virtual void SetTitre(const String& ATitre) = 0;
  [[nodiscard]] virtual int32_t GetValeur() = 0;
  virtual void SetValeur(int32_t AValeur) = 0;
  // Busy: the bar disabled and the hourglass cursor.
  virtual void SetOccupe(bool AOccupe) = 0;

 protected:
  ~IProgressable() = default;
};

}  // namespace ql
