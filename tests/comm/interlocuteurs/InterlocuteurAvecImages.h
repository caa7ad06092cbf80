// Test helper: an interlocutor whose image identifiers are what the test
// sets, for notification tests that need images without building them.
#pragma once

#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"

namespace ql::test {

class TInterlocuteurAvecImages : public TInterlocuteur {
 public:
  using TInterlocuteur::TInterlocuteur;
  std::vector<TGUID> IdentifiantsImages() const override { return Images; }
  std::vector<TGUID> Images;
};

}  // namespace ql::test
