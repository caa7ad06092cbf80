// A login sequence: what a login manager runs to log in one kind of client
// (client kind, login mode and method). A manager owns its sequences and
// tries them in the order they were added.
#pragma once

#include "framework/base/Classe.h"

namespace ql {

class TLogueurComplet : public TObject {
  QL_CLASSE(TLogueurComplet, TObject)

 public:
  TLogueurComplet() = default;
  ~TLogueurComplet() override = default;
  TLogueurComplet(const TLogueurComplet&) = delete;
  TLogueurComplet& operator=(const TLogueurComplet&) = delete;
};

// The sequences of the product's own method: an identification then an
// authentication by challenge and answer.
class TLogueurCompletQuorlane : public TLogueurComplet {
  QL_CLASSE(TLogueurCompletQuorlane, TLogueurComplet)
};

// The sequences of the login by token: the user's identity was established
// beforehand by another party.
class TLogueurCompletParToken : public TLogueurComplet {
  QL_CLASSE(TLogueurCompletParToken, TLogueurComplet)
};

}  // namespace ql
