/*
 * Keeps two structures in step: the map from class to entry, and the list of owned classes in
 * registration order. Registration fills both or neither, and Get_ builds its strict lookup on
 * TryGet_. An owned object leaves both before it is freed, whether through DeEnregistrerObjet or
 * Vider.
 */
#include "framework/containers/DictionnaireObjetParClasse.h"

#include <algorithm>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

TDictionnaireObjetParClasse::TDictionnaireObjetParClasse(bool AGetPermissif) : FGetPermissif(AGetPermissif) {}

TDictionnaireObjetParClasse::~TDictionnaireObjetParClasse() { Vider(); }

void TDictionnaireObjetParClasse::EnregistrerEntree(const std::type_info& AClasse, const TypeEntree& AEntree,
                                                    bool ATenirObjet) {
  const std::type_index classe(AClasse);
  if (FDictionnaire.contains(classe)) {
    throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_DoublonsNonAutorises));
  }
  // Listed as owned first, and unlisted if the entry cannot be added, so that
  // a failure leaves both as they were.
  if (ATenirObjet) FLiberationListeClass.push_back(classe);
  try {
    FDictionnaire.emplace(classe, AEntree);
  } catch (...) {
    if (ATenirObjet) FLiberationListeClass.pop_back();
    throw;
  }
}

bool TDictionnaireObjetParClasse::TryGet_(const std::type_info& AClassType, void*& AObjet) const {
  const auto it = FDictionnaire.find(std::type_index(AClassType));
  // A class registered with a null object also gives nullptr here, so only the returned bool tells
  // it from an absent class.
  AObjet = it == FDictionnaire.end() ? nullptr : it->second.Objet;
  return it != FDictionnaire.end();
}

void* TDictionnaireObjetParClasse::Get_(const std::type_info& AClassType, bool AGetPermissif) const {
  void* objet = nullptr;
  if (!TryGet_(AClassType, objet) && !FGetPermissif && !AGetPermissif) {
    throw Exception(Format(DictionnaireObjetParClasse_RS_ClasseNonRecensee, NomClasse(AClassType)));
  }
  return objet;
}

bool TDictionnaireObjetParClasse::RetirerDesPossedes(std::type_index AClasse) {
  const auto it = std::find(FLiberationListeClass.begin(), FLiberationListeClass.end(), AClasse);
  if (it == FLiberationListeClass.end()) return false;
  // erase keeps the order of the remaining classes, which Vider needs to free the last registered
  // first.
  FLiberationListeClass.erase(it);
  return true;
}

void TDictionnaireObjetParClasse::DeEnregistrerObjet(const std::type_info& AClasse, bool ALibererSiProprietaire) {
  const std::type_index classe(AClasse);
  const auto it = FDictionnaire.find(classe);
  if (it == FDictionnaire.end()) return;
  // A copy, because erasing the map node destroys the entry while Liberer is still needed.
  const TypeEntree entree = it->second;
  const bool possede = RetirerDesPossedes(classe);
  FDictionnaire.erase(it);
  // Freed once the dictionary is consistent: a destructor may come back to it.
  if (possede && ALibererSiProprietaire) entree.Liberer(entree.ObjetALiberer);
}

void TDictionnaireObjetParClasse::Vider() {
  // Rereads the list on each turn instead of iterating, as a destructor may register or remove
  // objects meanwhile. With A, B and C owned, C is freed first, then B, then A.
  while (!FLiberationListeClass.empty()) {
    const std::type_index classe = FLiberationListeClass.back();
    FLiberationListeClass.pop_back();
    const auto it = FDictionnaire.find(classe);
    if (it == FDictionnaire.end()) continue;
    const TypeEntree entree = it->second;
    FDictionnaire.erase(it);
    entree.Liberer(entree.ObjetALiberer);
  }
  // What remains is not owned: the entries go, their objects stay alive.
  FDictionnaire.clear();
}

}  // namespace ql
