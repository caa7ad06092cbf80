// What the TCP server's blacklisting service asks of the two companions it
// owns, the settings storage and the connection report, and the creators the
// composition root gives it for them (CreateurStockageParametresSecurite,
// CreateurRapportConnexionsServeurTCP). The service calls a creator once its
// engine and limiter exist.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace ql {

class TBlackListageServeurTCP;

// Reads the stored settings into the service (its engine and level) once at
// creation, writes them after each change.
class IStockageParametresSecuriteServeurTCP {
 public:
  virtual ~IStockageParametresSecuriteServeurTCP() = default;
  virtual void Lire() = 0;
  virtual void Ecrire() = 0;
};

// The report's timer follows the security level. A report offered to the
// statistics export stays registered there until it is destroyed.
class IRapportConnexionsServeurTCP {
 public:
  virtual ~IRapportConnexionsServeurTCP() = default;
  virtual void DefinirMinuterie(int32_t ANiveauSecurite) = 0;
};

using TCreateurStockageParametresSecurite =
    std::function<std::unique_ptr<IStockageParametresSecuriteServeurTCP>(TBlackListageServeurTCP&)>;
using TCreateurRapportConnexionsServeurTCP =
    std::function<std::unique_ptr<IRapportConnexionsServeurTCP>(TBlackListageServeurTCP&)>;

}  // namespace ql
