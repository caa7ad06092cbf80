// A process-wide dictionary from type information to one answer about the
// type (its comparer, its serializer...): the answer is computed on the first
// question about a type and kept, an absent answer (the default value of T)
// as well, so that a type's answer never changes once given.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "framework/base/TypeInfo.h"

namespace ql {

template <class T>
class TSingletonInfosGlobales {
 public:
  // Computes the answer for a type and the size of its values.
  using TCalcul = T (*)(const TTypeInfo* AInfo, int32_t ATaille);

  // The answer kept for AInfo; otherwise ACalcul's answer, kept. Absent type
  // information answers absent. Several threads may ask at once: the lock
  // guards the dictionary only, so a computation runs without it and may ask
  // this dictionary again. Threads that ask about the same new type together
  // may each compute it; the first answer kept is the one every caller gets.
  T Chercher(const TTypeInfo* AInfo, int32_t ATaille, TCalcul ACalcul) {
    if (AInfo == nullptr) return T{};
    {
      std::lock_guard verrou(FSection);
      if (auto it = FDictionnaire.find(AInfo); it != FDictionnaire.end()) return it->second;
    }
    T reponse = ACalcul(AInfo, ATaille);
    std::lock_guard verrou(FSection);
    return FDictionnaire.try_emplace(AInfo, std::move(reponse)).first->second;
  }

  // Sets the answer for AInfo (replacing any kept one).
  void Definir(const TTypeInfo* AInfo, T AReponse) {
    if (AInfo == nullptr) return;
    std::lock_guard verrou(FSection);
    FDictionnaire.insert_or_assign(AInfo, std::move(AReponse));
  }

  // True when an answer, even an absent one, is kept for AInfo.
  bool Contient(const TTypeInfo* AInfo) {
    std::lock_guard verrou(FSection);
    return FDictionnaire.contains(AInfo);
  }

 private:
  std::mutex FSection;
  std::unordered_map<const TTypeInfo*, T> FDictionnaire;
};

}  // namespace ql
