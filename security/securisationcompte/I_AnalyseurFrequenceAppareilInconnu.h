// Asked after each connection from a device the user has not registered:
// whether connections from unknown devices have become frequent enough for
// the user to be warned by a mail of its own.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "security/securisationcompte/Type_InfosSecurisationCompte.h"

namespace ql {

// The answer that asks for the warning mail.
inline constexpr int32_t kAnalyseAppareilInconnuAAvertir = 1;

struct IAnalyseurFrequenceAppareilInconnu : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1B6DAE86-80C9-4569-88BD-389981A94AFF}");

  // ACleUtilisateur identifies the user for the analyser ("<base>-<number>"),
  // AInfos is what the user answered at this connection.
  // kAnalyseAppareilInconnuAAvertir with a non-empty AMessage asks for a mail
  // with AMessage as its body; any other answer asks for nothing.
  [[nodiscard]] virtual int32_t AnalyserConnexion(StringView ACleUtilisateur, const TypeInfosSecurisationCompte& AInfos,
                                                  String& AMessage) = 0;
};

}  // namespace ql
