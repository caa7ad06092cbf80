// Where the large byte arrays of a message that stays inside one process
// wait for their reader. A serialization context that answers
// kNomDepotOctetsPartages with a depot (only the in-process connection's
// do) lets the byte-array serializer deposit an array's block there and
// write a reference to it in place of its bytes: the reader takes the same
// block back, shared read-only, without a copy. Over a channel no context
// answers one: the bytes travel, the same as ever.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/serialiseurs/OctetsPartages.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IDepotOctetsPartages : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{792982CC-4DE3-4E38-9CEB-6E071974216C}");
  // Keeps AOctets for their reader; answers the number the reference holds.
  virtual int32_t Deposer(TOctetsPartages AOctets) = 0;
  // The bytes deposited under ANumero, taken out (once); raises "Erreur de
  // lecture du flux" when there are none.
  virtual TOctetsPartages Retirer(int32_t ANumero) = 0;
};

// The name a context answers its depot under.
inline constexpr char16_t kNomDepotOctetsPartages[] = u"DepotOctetsPartages";
// What a reference writes in place of the count (a count is never
// negative: a peer that sends this is refused as before), its number after.
inline constexpr int32_t kMarqueOctetsDeposes = -2;
// Arrays of plain bytes from this size on travel by reference.
inline constexpr int64_t kTailleMinOctetsDeposes = 16 * 1024;

}  // namespace ql
