// Whether the process holds the machine's administrative rights: the
// console and the installation modes decide from it whether to offer
// administrative actions, the certificate checks whether to trust a new
// root.
#pragma once

#include <optional>

namespace ql {

// True when the process runs with the machine's administrative rights
// (effective user 0), unless a TAdministrateurLocalSimule says otherwise.
bool EstAdministrateurLocal();

// For tests: while it lives, EstAdministrateurLocal answers AEstAdministrateur
// in every thread. Instances nest; each puts back the answer it replaced.
class TAdministrateurLocalSimule {
 public:
  explicit TAdministrateurLocalSimule(bool AEstAdministrateur);
  ~TAdministrateurLocalSimule();
  TAdministrateurLocalSimule(const TAdministrateurLocalSimule&) = delete;
  TAdministrateurLocalSimule& operator=(const TAdministrateurLocalSimule&) = delete;

 private:
  std::optional<bool> FPrecedent;
};

}  // namespace ql
