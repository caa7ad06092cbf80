// The parameters of a base modification, by name: a hash dictionary from a
// parameter's name to the parameter object. Names compare exactly.
#pragma once

#include <unordered_map>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/parametres/CustomParametre.h"

namespace ql {

class TDictionnaireParametres {
 public:
  // Raises EListError when ANom is already present.
  void Add(const String& ANom, IPtr<ICustomParametre> AParametre);
  // Adds or replaces.
  void AddOrSetValue(const String& ANom, IPtr<ICustomParametre> AParametre);
  bool TryGetValue(const String& ANom, IPtr<ICustomParametre>& AParametre) const;
  bool ContainsKey(const String& ANom) const { return FParametres.contains(ANom); }
  void Remove(const String& ANom) { FParametres.erase(ANom); }
  void Clear() { FParametres.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FParametres.size()); }

  auto begin() const { return FParametres.begin(); }
  auto end() const { return FParametres.end(); }

 private:
  std::unordered_map<String, IPtr<ICustomParametre>> FParametres;
};

}  // namespace ql
