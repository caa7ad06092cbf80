// Test helper: a journal keeping its lines, active or not as a test says.
#pragma once

#include <vector>

#include "framework/base/Format.h"
#include "framework/base/ValeurJson.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"

namespace ql::tests {

// Texts and formatted lines share one list, in call order. JSON, indentation and headers are
// dropped even while active.
class TJournalMemoire : public TImplemente<TObjetInterfacable, ICustomJournal> {
 public:
  TJournalMemoire() : TImplemente(true) {}
  void Ecrire(StringView ATexte) override {
    // Actif is read at each write: a line written while it is false is lost, and setting it back
    // to true does not recover it.
    if (Actif) Lignes.emplace_back(ATexte);
  }
  void EcrireJson(TValeurJson) override {}
  using ICustomJournal::EcrireFormat;
  void EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> AArgs) override {
    if (Actif) Lignes.push_back(Format(AFormat, AArgs));
  }
  void Indenter() override {}
  void Desindenter() override {}
  bool GetActif() override { return Actif; }
  void SetActif(bool AValeur) override { Actif = AValeur; }
  void SetEntete(StringView) override {}

  bool Actif = true;
  std::vector<String> Lignes;
};

}  // namespace ql::tests
