// Fuzz target of the stored two-factor records: hostile bytes read as the
// current layout and as the older one. Every failure must be an exception of
// the class library and leave the record as it was; a record read whole must
// write back the same bytes. A crash, a sanitizer report, a leak, an
// allocation beyond the input's size or a record changed by a refused read
// is a fault. Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/fuzz/GrainesFuzz.h"
#include "framework/base/Exception.h"
#include "security/secrets/Type_GestionDoubleAuthentification.h"

namespace ql {
namespace {

// A record of the layout with texts of a few bytes, as the seeds hold.
template <class TNet>
TNet RecordGraineDoubleAuth() {
  TNet net;
  net.Mode = MGDA_SaisieCodePIN;
  net.Alea.FValeurChiffree = {1, 2, 3, 4};
  net.EmpreinteCodePIN.FValeurChiffree = std::vector<uint8_t>(48, 0xA5);
  net.DateModif = 45000.5;
  return net;
}

template <class TNet>
void LireRecordDoubleAuth(const std::vector<uint8_t>& AOctets) {
  TNet net = RecordGraineDoubleAuth<TNet>();
  const std::vector<uint8_t> avant = net.GetOctets();
  try {
    net.LireOctets(AOctets);
  } catch (const Exception&) {
    // Refused: the record must be the one it was.
    if (net.GetOctets() != avant) __builtin_trap();
    return;
  }
  if (net.GetOctets() != AOctets) __builtin_trap();
}

}  // namespace
}  // namespace ql

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  using namespace ql;
  TypeNetGestionDoubleAuthentification courant = RecordGraineDoubleAuth<TypeNetGestionDoubleAuthentification>();
  courant.Temporaire = true;
  fuzz::EcrireGraines(
      *AArgc, *AArgv,
      {{"courant", courant.GetOctets()},
       {"avant-pin-temporaire",
        RecordGraineDoubleAuth<TypeNetGestionDoubleAuthentificationAvantPINTemporaire>().GetOctets()}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  using namespace ql;
  const std::vector<uint8_t> octets(AData, AData + ATaille);
  LireRecordDoubleAuth<TypeNetGestionDoubleAuthentification>(octets);
  LireRecordDoubleAuth<TypeNetGestionDoubleAuthentificationAvantPINTemporaire>(octets);
  return 0;
}
