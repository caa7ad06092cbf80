// Serializers that write a value from its own storage, without a container:
// the record serializer writes such a field of a record standing alone
// (TSerialisateurParametreRecord::EcrireSansCouplage) straight from the
// record, instead of copying it into the field's container first.
#pragma once

#include "framework/serialisation/Serialisation.h"

namespace ql {

class IEcritureDepuisStockage {
 public:
  // Writes the value at AAdresse exactly as Ecrire writes it from a
  // container holding that value.
  virtual void EcrireDepuisStockage(const void* AAdresse, IFormatter& AFormateur) = 0;

 protected:
  ~IEcritureDepuisStockage() = default;
};

}  // namespace ql
