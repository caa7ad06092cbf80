// Test helper: what a test needs to call a served operation through a
// serving list the way a remote call arrives, and to read its refusal.
//
//   services.InvoquerService(IID, test::kPremierSlot + position, {}, test::OctetsIdSession(id), annexes, ...)
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"

namespace ql::test {

// The serving list's two refusals.
inline const String kNonAuthentifie = u"L'accès est interdit aux utilisateurs non authentifiés.";
inline const String kDroitsInsuffisants = u"Droits insuffisants";

// The first method is at slot 3 on the wire.
inline constexpr int32_t kPremierSlot = 3;

// The annex data of a call naming the session AId.
inline std::vector<uint8_t> OctetsIdSession(const TGUID& AId) {
  const auto* octets = reinterpret_cast<const uint8_t*>(&AId);
  return {octets, octets + sizeof(AId)};
}

}  // namespace ql::test
