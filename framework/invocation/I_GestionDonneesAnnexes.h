// Annex data: context that travels beside the parameters of every call. The
// calling side's managers write it; the serving side's managers read it and
// answer a backend transaction that frames the execution of the method (to
// select the caller's session or database for the duration of the call...).
#pragma once

#include <cstdint>

#include "framework/base/GUID.h"
#include "framework/invocation/services/I_JournalInvocationsServices.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/DeclarationsSerialisation.h"

namespace ql {

struct ITransactionBackendServices : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8E41B6A0-5D27-4C93-B0F8-2A6C17E9D354}");

  // Called before the method runs; answers the number of transactions begun.
  virtual int32_t Commencer(const IPtr<IJournalInvocationsServices>& AJournal) = 0;
  // Called after it, with the outcome.
  virtual void Terminer(bool ASucces) = 0;
};

struct IGestionDonneesAnnexes : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3A9C72E5-0F16-4B8D-9E24-D7B1056C8FA3}");

  // Calling side: writes this manager's annex data of a call.
  virtual void Ecrire(IFormatter& AFormateur, uint32_t AAutorisations) = 0;
  // Serving side: reads the annex data of an incoming call; the transaction
  // that frames the call, or nil.
  virtual IPtr<ITransactionBackendServices> Lire(IFormatter& AFormateur, uint32_t AAutorisations) = 0;
};

}  // namespace ql
