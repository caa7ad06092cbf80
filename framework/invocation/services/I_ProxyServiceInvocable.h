// The proxy of one service that can be reached by a remote call, keyed by the
// service's interface GUID. On the calling side it sends the calls through
// its invoker; on the serving side it calls the implementing object.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/GUID.h"
#include "framework/invocation/interlocuteurs/I_InvocateurService.h"
#include "framework/invocation/services/I_JournalInvocationsServices.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/I_ContexteSerialisation.h"

namespace ql {

// Every kind of client may receive the proxy.
inline constexpr uint32_t kTousTypesClients = 0xFFFFFFFFu;

struct IProxyServiceInvocable : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4F2B9E60-C835-4D1A-8B7F-06E5A3C9D218}");

  virtual TGUID GetGuidService() = 0;
  // The implementing object (serving side); nil on the calling side.
  virtual IPtr<IInterface> GetService() = 0;
  virtual void SetService(const IPtr<IInterface>& AService) = 0;
  // The kinds of client allowed to receive the proxy (a mask).
  virtual uint32_t GetTypesClients() = 0;
  // Calls may be sent without waiting for an answer.
  virtual bool GetAsynchronePossible() = 0;
  virtual IPtr<IInvocateurService> GetInvocateur() = 0;
  virtual void SetInvocateur(const IPtr<IInvocateurService>& AInvocateur) = 0;
  // Serving side: runs the method of slot AIndiceMethode with the serialized
  // parameters, read where they lie; the serialized outputs replace the
  // content of AReponse, whose block is kept (the connection hands the
  // caller's answer buffer down). AReponse is undefined when it raises.
  virtual void Invoquer(std::vector<uint8_t>& AReponse, int32_t AIndiceMethode,
                        const IPtr<IContexteSerialisation>& AContexteSerialisation,
                        std::span<const uint8_t> AParametres, uint32_t AAutorisations,
                        const IPtr<IJournalInvocationsServices>& AJournal) = 0;
};

}  // namespace ql
