// An extension dictionary that records its registrations ("+IName") and
// removals ("-IName") in order, for tests of who registers what and when.
// Removals are recorded whether or not the identifier was registered.
// Operations keeps the same calls by identifier, with each registration's
// object, for tests that need no names.
//
// An application object built in a test is given one (TApplicationQuorlane's
// ADictionnaire), so that it leaves the process-wide dictionary alone; the
// process-wide path is tested in a child role, since the application's end
// frees the process's early holders (as in
// tests/framework/programme/ApplicationQuorlaneTest.cpp).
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
    Operations.push_back({true, AGuid, AExtension.Get()});
  }
  void SupprimerExtension(const TGUID& AGuid) override {
    Journal.push_back("-" + Nom(AGuid));
    Operations.push_back({false, AGuid, nullptr});
    TDictionnaireExtensions::SupprimerExtension(AGuid);
  }

  std::vector<std::string> Journal;
  struct TypeOperation {
    bool Ajout;
    TGUID Guid;
    const IInterface* Objet;  // the registered object; nil for a removal
  };
  std::vector<TypeOperation> Operations;

 private:
  std::string Nom(const TGUID& AGuid) const {
    const auto trouve = FNoms.find(AGuid);
    return trouve != FNoms.end() ? trouve->second : "?";
  }

  std::map<TGUID, std::string> FNoms;
};

}  // namespace ql::test
