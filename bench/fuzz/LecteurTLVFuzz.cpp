// Fuzz target of the TLV property store: hostile bytes read as a tree image,
// as the list screens read the column layouts they kept. Every refusal must
// be an exception of the class library; a crash, a sanitizer report, a leak
// or an allocation beyond the input's size is a fault.
//
// An image that is read is written back, read again and written again: the
// two written images must be the same bytes (what the store writes, it reads
// back unchanged). Built and run like the binary reader's target
// (scripts/fuzz.sh).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/proprietes/SauvegardeurTLV.h"

namespace {

std::vector<uint8_t> Image(const ql::TProprietes& AProps) {
  ql::TMemoryStream flux;
  ql::TSauvegardeurTLV::EcrireTLV(&AProps, flux);
  return flux.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  using namespace ql;
  TProprietes props;
  try {
    TBytesStream flux(std::vector<uint8_t>(AData, AData + ATaille));
    TSauvegardeurTLV::LireTLV(props, flux);
  } catch (const Exception&) {
    // Refused data: the expected outcome for most inputs.
    return 0;
  }

  // Every leaf is reachable by its path.
  for (auto e = props.GetEnumerator(); e.MoveNext();) {
    if (!props.ProprieteExiste(e.Current().PathProp)) __builtin_trap();
  }

  const std::vector<uint8_t> premiere = Image(props);
  TProprietes relu;
  TBytesStream flux(premiere);
  if (TSauvegardeurTLV::LireTLV(relu, flux) != 0 || flux.GetPosition() != flux.GetSize()) __builtin_trap();
  if (Image(relu) != premiere) __builtin_trap();
  return 0;
}
