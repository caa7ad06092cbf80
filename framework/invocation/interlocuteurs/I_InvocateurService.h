// The object that sends the calls of a generic proxy over one connection and
// brings their answers back.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/I_ContexteSerialisation.h"

namespace ql {

struct IInvocateurService : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5B7E0C3D-2A91-4F6E-9D18-C4A3F70E8B21}");

  // The connection's kind of client (a mask), as asked of the proxy-management
  // service.
  virtual uint32_t GetTypeClient() = 0;
  // A further value of the connection; the proxies do not use it.
  virtual uint32_t GetValeurConnexion() = 0;
  // The serialization context of the connection, given to the formatters of
  // each call; the invoker holds it as long as it lives.
  virtual const IPtr<IContexteSerialisation>& GetContexteSerialisation() = 0;
  // Sends one call: the annex data are written with the connection's
  // annex-data manager beside the payload. With AAsynchronePossible the call
  // goes with call number 0 and AReponse comes back empty; otherwise the call
  // waits for its answer: AReponse receives the answer payload, or the
  // exception that came back is raised, or EAbort "L'attente a été
  // interrompue avant d'obtenir une réponse." when the wait was cut short.
  // The bytes of AParametres are copied where they must outlive the call.
  virtual void Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                        std::span<const uint8_t> AParametres, uint32_t AAutorisations,
                        bool AAsynchronePossible) = 0;
};

}  // namespace ql
