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
//
// A description that is used as it stands is built once per process and
// shared (Partagee); a caller that declares more on a description (its
// parameters' serializers, couplings, authorisations) starts from a fresh one
// made by Create, and keeps it with Garder when every user may share it.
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

  // The description Create makes of ADeclaration (one that lives as long as
  // the program, as DeclarationService's do), made once per process and
  // shared by every user: the proxies, the invokers, the callback
  // serializers, the serializers InterfaceGeneree.h checks descriptions
  // against. Nothing changes it once made; it is never released.
  static const IPtr<TInfoServiceInvocable>& Partagee(const TDeclarationServiceInvocable& ADeclaration);
  template <class I>
  static const IPtr<TInfoServiceInvocable>& Partagee() {
    static const IPtr<TInfoServiceInvocable>& partagee = Partagee(DeclarationService<I>());
    return partagee;
  }
  // ADescription, finished by its caller, kept for the program's life and
  // shared as Partagee's are (held in a function's static, made once):
  //   static const IPtr<TInfoServiceInvocable>& info = TInfoServiceInvocableAuto::Garder([] { ... }());
  static const IPtr<TInfoServiceInvocable>& Garder(IPtr<TInfoServiceInvocable> ADescription);

  // The serializers that Create gives the parameters of each declared
  // method (its result first): those of the shared description once made.
  using TSerialisateursMethodes = std::vector<std::vector<IPtr<ISerialisateurParametre>>>;
  static TSerialisateursMethodes CreerSerialisateurs(const TDeclarationServiceInvocable& ADeclaration);

  // The a-priori modes of a declared passing (ASet: the type is a set;
  // AFlottantOuTableauOuvert: a floating-point type or an open array).
  static TypeModesParametre ModesAPriori(TypePassageParametre APassage, bool AFlottantOuTableauOuvert, bool ASet);
};

}  // namespace ql
