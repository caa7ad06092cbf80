// An extension dictionary that records its registrations ("+IName") and
// removals ("-IName") in order, for tests of who registers what and when.
// Removals are recorded whether or not the identifier was registered.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/objets/DictionnaireExtensions.h"

namespace ql::test {

class TDictionnaireEspion : public TDictionnaireExtensions {
 public:
  // Names the interface I in the journal.
  template <class I>
  TDictionnaireEspion& Nommer(const std::string& ANom) {
    FNoms[I::IID] = ANom;
    return *this;
  }

  void AjouterExtension(const TGUID& AGuid, const IPtr<IInterface>& AExtension) override {
    TDictionnaireExtensions::AjouterExtension(AGuid, AExtension);
    Journal.push_back("+" + Nom(AGuid));
  }
  void SupprimerExtension(const TGUID& AGuid) override {
    Journal.push_back("-" + Nom(AGuid));
    TDictionnaireExtensions::SupprimerExtension(AGuid);
  }

  std::vector<std::string> Journal;

 private:
  std::string Nom(const TGUID& AGuid) const {
    const auto trouve = FNoms.find(AGuid);
    return trouve != FNoms.end() ? trouve->second : "?";
  }

  std::map<TGUID, std::string> FNoms;
};

}  // namespace ql::test
