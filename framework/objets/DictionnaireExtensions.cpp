/*
 * Keeps a map from interface identifiers to counted references and answers lookups by querying the
 * object found, so being registered is not enough to be returned. The removal paths take entries
 * out of the map first and release the objects afterwards. The process-wide holder at the end
 * checks the calling thread, creates its dictionary on demand and forwards to it; finalisation
 * empties the holder, and the next use starts again.
 */
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/base/TextesBibliotheque.h"

#include <algorithm>

#include "framework/base/Format.h"

namespace ql {

TDictionnaireExtensions::TDictionnaireExtensions(bool /*AOrdreStrictSuppressions*/) {}

TDictionnaireExtensions::~TDictionnaireExtensions() {
  // The last owner may free it on another thread: it is that thread's now.
  QL_DETACHER_SEQUENCE(FSequence);
  Vider();
}

// AExtension is only compared, never dereferenced. Nil matches nothing, since AjouterExtension
// stores no nil entry.
void TDictionnaireExtensions::SupprimerExtensionPartout(IInterface* AExtension) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The references are dropped once the map is consistent again, since an
  // object going may call back into the dictionary.
  std::vector<IPtr<IInterface>> retirees;
  for (auto it = FExtensions.begin(); it != FExtensions.end();) {
    if (it->second.Get() == AExtension) {
      retirees.push_back(std::move(it->second));
      it = FExtensions.erase(it);
    } else {
      ++it;
    }
  }
}

void TDictionnaireExtensions::AjouterExtension(const TGUID& AGuid, const IPtr<IInterface>& AExtension) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!AExtension) return;
  // On a duplicate, try_emplace leaves the existing entry alone and takes no reference on
  // AExtension.
  if (!FExtensions.try_emplace(AGuid, AExtension).second) {
    throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_DoublonsNonAutorises));
  }
}

void TDictionnaireExtensions::AjouterExtensions(const std::vector<TGUID>& AGuids,
                                                const IPtr<IInterface>& AExtension) {
  // Identifiers registered before a duplicate stay registered: with A, B, C and B already taken, A
  // is added, B raises and C is never tried.
  for (const TGUID& guid : AGuids) AjouterExtension(guid, AExtension);
}

void TDictionnaireExtensions::SupprimerExtension(const TGUID& AGuid) {
  QL_VERIFIER_SEQUENCE(FSequence);
  auto it = FExtensions.find(AGuid);
  if (it == FExtensions.end()) return;
  // Held here: the entry that references it is about to go.
  const IPtr<IInterface> extension = it->second;
  // An object registered under A and B loses both entries when either identifier is given.
  SupprimerExtensionPartout(extension.Get());
}

void TDictionnaireExtensions::Vider() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Emptied before the objects are released, as in SupprimerExtensionPartout.
  std::unordered_map<TGUID, IPtr<IInterface>> anciennes;
  // Objects are released when the local map goes out of scope; an extension that one of them
  // registers meanwhile lands in the new map and stays there.
  anciennes.swap(FExtensions);
}

std::vector<IPtr<IInterface>> TDictionnaireExtensions::ListerExtensions() const {
  QL_VERIFIER_SEQUENCE(FSequence);
  std::vector<IPtr<IInterface>> extensions;
  extensions.reserve(FExtensions.size());
  for (const auto& [guid, extension] : FExtensions) {
    if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) extensions.push_back(extension);
  }
  return extensions;
}

const IPtr<IInterface>& TDictionnaireExtensions::Enregistree(const TGUID& AGuid) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Gives the not-found case something to refer to after the return. A found reference points into
  // the map and dies with its entry, so callers that go on to run foreign code copy it first.
  static const IPtr<IInterface> aucune;
  auto it = FExtensions.find(AGuid);
  return it == FExtensions.end() ? aucune : it->second;
}

bool TDictionnaireExtensions::TryGetNonType(const TGUID& AGuid, IPtr<IInterface>& AExtension) const {
  AExtension = nullptr;
  // Held for the query: the object may remove itself meanwhile.
  const IPtr<IInterface> extension = Enregistree(AGuid);
  // An object that refuses AGuid gives false just like an absent one, so GetNonType raises the
  // same exception for both.
  return extension && extension->QueryInterface(AGuid, AExtension) == S_OK;
}

IPtr<IInterface> TDictionnaireExtensions::GetNonType(const TGUID& AGuid, bool AAutoriserNil) const {
  IPtr<IInterface> extension;
  if (!TryGetNonType(AGuid, extension) && !AAutoriserNil) LeverExtensionNonRecensee(AGuid);
  return extension;
}

void TDictionnaireExtensions::LeverExtensionNonRecensee(const TGUID& AGuid) {
  throw EExtensionNonSupportee_GraveNePasIgnorer(
      Format(DictionnaireExtensions_RS_ExtensionNonRecensee, AGuid.EnTexte()));
}

void TSingletonDictionnaireExtensions::VerifierThread() {
  if (!FAffinite.Lier()) throw Exception(ChargerChaineRessource(DictionnaireExtensions_RS_AccesPlusieursThreads));
}

TDictionnaireExtensions& TSingletonDictionnaireExtensions::GetDictionnaireExtensions(
    bool AOrdreStrictSuppressions) {
  VerifierThread();
  if (!FDictionnaire) {
    FDictionnaire = std::make_unique<TDictionnaireExtensions>(AOrdreStrictSuppressions);
    // Registered only on creation, hence once per dictionary: after Finaliser the pointer is null,
    // and the next use creates and registers again.
    Recenser<TSingletonDictionnaireExtensions>(cfFinalisationPrecoce);
  }
  return *FDictionnaire;
}

void TSingletonDictionnaireExtensions::AjouterExtensions(const std::vector<TGUID>& AGuids,
                                                         const IPtr<IInterface>& AExtension) {
  GetDictionnaireExtensions().AjouterExtensions(AGuids, AExtension);
}

void TSingletonDictionnaireExtensions::SupprimerExtension(const TGUID& AGuid) {
  GetDictionnaireExtensions().SupprimerExtension(AGuid);
}

// FAffinite is left as it is, so a dictionary created later is still subject to the same thread
// check.
void TSingletonDictionnaireExtensions::Finaliser() {
  // Released after the holder is reset, so that objects going may use a new one.
  std::unique_ptr<TDictionnaireExtensions> ancien = std::move(FDictionnaire);
}

}  // namespace ql
