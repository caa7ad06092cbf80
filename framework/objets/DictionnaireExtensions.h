// The extension dictionary: the services of an owner (the application object,
// a user session...) keyed by the identifier of the interface they implement.
// Components find each other through it rather than through globals.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/GUID.h"
#include "framework/base/HachageGUID.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/objets/Interface.h"
#include "platform/boucle/Thread.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(DictionnaireExtensions_RS_ExtensionNonRecensee, u"Extension non recensée %s")
QL_RESOURCESTRING(DictionnaireExtensions_RS_AccesPlusieursThreads,
                  u"On ne doit pas accéder aux extensions plusieurs threads.")

// A required extension is missing. Callers must not swallow it.
QL_DECLARER_EXCEPTION(EExtensionNonSupportee_GraveNePasIgnorer, Exception)

// Owned by its owner as a plain object. Each registered object is kept alive
// by the dictionary until its entry goes. No lock: it belongs to the first
// thread that uses it (checked in the builds with checks); its destruction
// may happen elsewhere.
class TDictionnaireExtensions {
 public:
  // The flag is accepted for the callers' sake; it changes nothing.
  explicit TDictionnaireExtensions(bool AOrdreStrictSuppressions = false);
  virtual ~TDictionnaireExtensions();
  TDictionnaireExtensions(const TDictionnaireExtensions&) = delete;
  TDictionnaireExtensions& operator=(const TDictionnaireExtensions&) = delete;

  // Removes every identifier under which AExtension (compared by identity)
  // is registered.
  virtual void SupprimerExtensionPartout(IInterface* AExtension);
  // Registers AExtension under AGuid; a nil extension is ignored. Raises
  // EListError "Doublons non autorisés", changing nothing, when AGuid is
  // already registered: to replace an extension, remove it first.
  virtual void AjouterExtension(const TGUID& AGuid, const IPtr<IInterface>& AExtension);
  // AjouterExtension for each identifier in turn, with the same object.
  virtual void AjouterExtensions(const std::vector<TGUID>& AGuids, const IPtr<IInterface>& AExtension);
  // Removes the object registered under AGuid, under all its identifiers.
  virtual void SupprimerExtension(const TGUID& AGuid);

  bool EstVide() const {
    QL_VERIFIER_SEQUENCE(FSequence);
    return FExtensions.empty();
  }
  void Vider();
  bool Connait(const TGUID& AGuid) const {
    QL_VERIFIER_SEQUENCE(FSequence);
    return FExtensions.contains(AGuid);
  }
  // The registered objects, each once however many identifiers it is
  // registered under, in no set order. A copy taken inside the operation
  // (on the dictionary's thread, like every other): the caller may call each
  // object, and the dictionary change meanwhile, without holding any of it.
  std::vector<IPtr<IInterface>> ListerExtensions() const;

  // Asks the object registered under AGuid for the interface AGuid (a query,
  // not a cast): an object registered under an identifier it does not
  // implement is not found.
  bool TryGetNonType(const TGUID& AGuid, IPtr<IInterface>& AExtension) const;
  // TryGetNonType; when it fails, nil if AAutoriserNil, else raises
  // EExtensionNonSupportee_GraveNePasIgnorer "Extension non recensée %s".
  IPtr<IInterface> GetNonType(const TGUID& AGuid, bool AAutoriserNil) const;

  // The typed forms, for the interface I.
  template <class I>
  bool TryGet(IPtr<I>& AExtension) const {
    // Held for the query: the object may remove itself meanwhile.
    const IPtr<IInterface> extension = Enregistree(I::IID);
    return Supports<I>(extension, AExtension);
  }
  template <class I>
  IPtr<I> Get(bool AAutoriserNil) const {
    IPtr<I> extension;
    if (!TryGet<I>(extension) && !AAutoriserNil) LeverExtensionNonRecensee(I::IID);
    return extension;
  }

 private:
  [[noreturn]] static void LeverExtensionNonRecensee(const TGUID& AGuid);
  // The object registered under AGuid, nil when none.
  const IPtr<IInterface>& Enregistree(const TGUID& AGuid) const;

  std::unordered_map<TGUID, IPtr<IInterface>> FExtensions;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The process-wide dictionary, created on first use and freed at the early
// finalisation. Only the first thread that reaches it may use it.
class TSingletonDictionnaireExtensions : public TClasseFinalisable {
 public:
  // Raises "On ne doit pas accéder aux extensions plusieurs threads." (and
  // creates nothing) when called from another thread than the first caller.
  static TDictionnaireExtensions& GetDictionnaireExtensions(bool AOrdreStrictSuppressions = false);
  static void AjouterExtensions(const std::vector<TGUID>& AGuids, const IPtr<IInterface>& AExtension);
  static void SupprimerExtension(const TGUID& AGuid);

  // Frees the dictionary; a later use creates a new one.
  static void Finaliser();

 private:
  static void VerifierThread();

  static inline std::unique_ptr<TDictionnaireExtensions> FDictionnaire;
  // The first thread that reached the dictionary. Checked in every build:
  // this refusal is the dictionary's own behaviour, not a debugging aid.
  static inline platform::TAffiniteThread FAffinite;
};

}  // namespace ql
