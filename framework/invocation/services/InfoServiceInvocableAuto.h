// Builds the description of an invocable service from its declaration
// (QL_SERVICE_INVOCABLE, DeclarationServiceInvocable.h).
//
//   IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<ICalcul>();
//
// GUID and name from the declaration, AutorisationsSpeciales 0; slots 0-2
// "QueryInterface", "_AddRef", "_Release", then the declared methods; a
// function's parameter 0 is "Result" {mpSortant, mpParReference}; each
// parameter's a-priori modes follow its passing; serializers come from the
// types (CreerSerialisateurParametre), enciphered texts and obfuscated values
// travelling as records of their bytes (and comparison mode); then the frame
// of each method.
#pragma once

#include <vector>

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"

namespace ql {

class TInfoServiceInvocableAuto {
 public:
  TInfoServiceInvocableAuto() = delete;

  static IPtr<TInfoServiceInvocable> Create(const TDeclarationServiceInvocable& ADeclaration);
  template <class I>
  static IPtr<TInfoServiceInvocable> Create() {
    return Create(DeclarationService<I>());
  }

  // The serializers that Create gives the parameters of each declared
  // method (its result first), made the same way, without the rest of a
  // description (names, modes, frames).
  using TSerialisateursMethodes = std::vector<std::vector<IPtr<ISerialisateurParametre>>>;
  static TSerialisateursMethodes CreerSerialisateurs(const TDeclarationServiceInvocable& ADeclaration);

  // The a-priori modes of a declared passing (ASet: the type is a set;
  // AFlottantOuTableauOuvert: a floating-point type or an open array).
  static TypeModesParametre ModesAPriori(TypePassageParametre APassage, bool AFlottantOuTableauOuvert, bool ASet);
};

}  // namespace ql
