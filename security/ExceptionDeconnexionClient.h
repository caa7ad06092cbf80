// The exception by which the controller refuses or ends a remote
// application's connection; it crosses the remote call, so that the client
// learns why.
#pragma once

#include "framework/invocation/interlocuteurs/Type_ModeDeconnexionApplicatif.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

namespace ql {

class EExceptionDeconnexionClient : public EExceptionSerialisable {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EExceptionDeconnexionClient, EExceptionSerialisable)

 public:
  // The message argument is there for the instantiator: the message is empty.
  explicit EExceptionDeconnexionClient(const String& AMessage = String());
  explicit EExceptionDeconnexionClient(TypeModeDeconnexionApplicatif AModeDeconnexion);

  TypeModeDeconnexionApplicatif ModeDeconnexion() const { return FModeDeconnexion; }

  // The inherited part, then the reason as its ordinal (one byte); a reason
  // this system does not know raises EReadError on reading.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  TypeModeDeconnexionApplicatif FModeDeconnexion = MDA_Aucun;
};

}  // namespace ql
