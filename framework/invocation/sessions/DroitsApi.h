// The base of the right objects a session holds as extensions, and the
// rights of an API caller: the set of names its key was granted, offered in
// the API session's interface list.
#pragma once

#include <set>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

struct IDroitsApi : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0B6E4F29-8D31-4A7C-B5E2-73C19A0D8F46}");

  virtual bool PossedeDroit(const String& ADroit) = 0;
  virtual std::vector<String> GetDroits() = 0;
};

// A right object: holding it (the session answers its interface) is the
// right. No state of its own; freed with its last reference.
class TDroit : public TObjetInterfacable {
  QL_CLASSE(TDroit, TObjetInterfacable)

 public:
  TDroit() : TObjetInterfacable(true) {}
};

class TDroitsApi : public TImplemente<TDroit, IDroitsApi> {
  QL_CLASSE(TDroitsApi, TDroit)

 public:
  explicit TDroitsApi(const std::vector<String>& ADroits)
      : FDroits(ADroits.begin(), ADroits.end()) {}

  bool PossedeDroit(const String& ADroit) override { return FDroits.contains(ADroit); }
  // In the order of the texts' code units.
  std::vector<String> GetDroits() override { return {FDroits.begin(), FDroits.end()}; }

 private:
  std::set<String> FDroits;
};

}  // namespace ql
