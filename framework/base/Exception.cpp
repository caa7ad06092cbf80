/*
 * Keeps each exception's message in two forms, UTF-16 for the program and UTF-8 for what(), and
 * gives a message and a class name for exceptions of foreign classes too, trying the system's own
 * type before any fallback.
 */
#include "framework/base/Exception.h"

#include <typeinfo>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

Exception::Exception(String AMessage)
    : FMessage(std::move(AMessage)), FMessageUtf8(StringVersUtf8(FMessage)) {}

void Exception::SetMessage(String AMessage) {
  // Both copies change together, because what() returns a pointer into FMessageUtf8; a pointer
  // obtained before this call must not be used after it.
  FMessage = std::move(AMessage);
  FMessageUtf8 = StringVersUtf8(FMessage);
}

void LeverErreurInterfaceNonSupportee() {
  throw EInvalidCast(ChargerChaineRessource(TextesBibliotheque_RS_InterfaceNonSupportee));
}

void LeverErreurTranstypage() {
  throw EInvalidCast(ChargerChaineRessource(TextesBibliotheque_RS_TranstypageIncorrect));
}

String MessageException(const std::exception& AException) {
  if (const auto* exception = dynamic_cast<const Exception*>(&AException)) return exception->Message();
  if (std::optional<String> message = MessageErreurPlateforme(AException)) return std::move(*message);
  return Utf8VersString(AException.what());
}

String NomClasseException(const std::exception& AException) {
  if (const auto* exception = dynamic_cast<const Exception*>(&AException)) return exception->ClassName();
  return NomClasse(typeid(AException));
}

}  // namespace ql
