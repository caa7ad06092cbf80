#include "framework/base/Exception.h"

#include <typeinfo>

#include "platform/NomClasse.h"

namespace ql {

Exception::Exception(String AMessage)
    : FMessage(std::move(AMessage)), FMessageUtf8(StringVersUtf8(FMessage)) {}

void Exception::SetMessage(String AMessage) {
  FMessage = std::move(AMessage);
  FMessageUtf8 = StringVersUtf8(FMessage);
}

String Exception::ClassName() const {
  return Latin1VersString(platform::NomClasse(typeid(*this)));
}

}  // namespace ql
