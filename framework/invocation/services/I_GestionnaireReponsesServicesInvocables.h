// The response manager of a connection: each call that awaits an answer gets
// a call number, and the subscriber that waits for it receives the answer,
// the exception or the end. Callbacks registered under a number receive
// their calls the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/I_ContexteSerialisation.h"

namespace ql {

struct IAbonneReponseServiceInvocable : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E7A03C58-1B94-4D2F-8C6E-5F09A2B7D1C4}");

  // An answer of the call (the whole answer when AStatut is -1, a part of it
  // otherwise); for a callback registered under the number, one call of the
  // callback: AStatut is the callback method's slot, AReponse the request
  // payload, AInfo the authorisation word and AContexte the connection's
  // serialization context. The values come unchanged from the connection.
  virtual void SurReponse(int32_t AStatut, int64_t AValeur, const std::vector<uint8_t>& AReponse, uint32_t AInfo,
                          const IPtr<IContexteSerialisation>& AContexte) = 0;
  // The call failed on the serving side; the subscriber owns the exception.
  virtual void SurException(std::unique_ptr<Exception> AException) = 0;
  // The wait is over; with AEchec, AMessage explains the failure.
  virtual void SurFin(bool AEchec, StringView AMessage) = 0;
};

struct IGestionnaireReponsesServicesInvocables : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0D6F28B3-94C1-4A7E-B25D-E83F1C604A97}");

  // The subscriber's new call number (never 0, which means that no answer is
  // awaited); after 2147483647 numbering starts again at 1. A number still
  // held raises EListError "Doublons non autorisés" and nothing is added.
  virtual int32_t Abonner(const IPtr<IAbonneReponseServiceInvocable>& AAbonne) = 0;
  // Forgets the numbers given since the last call.
  virtual void OublierAbonnementsRecents() = 0;
  // Ends, as failed with AMessage, the calls numbered since the last
  // OublierAbonnementsRecents.
  virtual void TerminerAbonnementsRecents(StringView AMessage) = 0;
  // An answer (AStatut -1: the whole answer, the subscription ends) or a part
  // of one. Unknown numbers are ignored.
  virtual void RecevoirReponse(int32_t ANumero, int32_t AStatut, int64_t AValeur, const std::vector<uint8_t>& AReponse,
                               uint32_t AInfo, const IPtr<IContexteSerialisation>& AContexte) = 0;
  // The call failed; the exception of an unknown number is dropped.
  virtual void RecevoirException(int32_t ANumero, std::unique_ptr<Exception> AException) = 0;
  // Ends the subscription of ANumero (0: of every subscriber).
  virtual void Terminer(int32_t ANumero, bool AEchec, StringView AMessage) = 0;
  // True while ANumero has a subscriber: what arrives for another number is
  // dropped, and need not even be decoded.
  virtual bool EstAbonne(int32_t ANumero) = 0;
  virtual bool AucunAbonne() = 0;
};

}  // namespace ql
