#include "framework/objets/PorteeEnregistrements.h"

#include <utility>

namespace ql {

TPorteeEnregistrements::TPorteeEnregistrements(TPorteeEnregistrements&& AAutre) noexcept
    : FDictionnaire(AAutre.FDictionnaire), FEntrees(std::exchange(AAutre.FEntrees, {})) {}

TPorteeEnregistrements& TPorteeEnregistrements::operator=(TPorteeEnregistrements&& AAutre) noexcept {
  if (this != &AAutre) {
    RetirerSansEchec();
    FDictionnaire = AAutre.FDictionnaire;
    FEntrees = std::exchange(AAutre.FEntrees, {});
  }
  return *this;
}

TPorteeEnregistrements::~TPorteeEnregistrements() { RetirerSansEchec(); }

void TPorteeEnregistrements::Enregistrer(const TGUID& AGuid, const IPtr<IInterface>& AExtension) {
  Enregistrer({AGuid}, AExtension);
}

void TPorteeEnregistrements::Enregistrer(std::initializer_list<TGUID> AGuids, const IPtr<IInterface>& AExtension) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!AExtension || AGuids.size() == 0) return;
  // Recorded as each identifier is taken, so that a refusal halfway leaves
  // the ones taken before it to undo.
  TEntree entree;
  entree.Identifiants.reserve(AGuids.size());
  for (const TGUID& guid : AGuids) {
    try {
      FDictionnaire->AjouterExtension(guid, AExtension);
    } catch (...) {
      if (!entree.Identifiants.empty()) FEntrees.push_back(std::move(entree));
      throw;
    }
    entree.Identifiants.push_back(guid);
  }
  FEntrees.push_back(std::move(entree));
}

void TPorteeEnregistrements::AuRetrait(platform::TFonctionDeplacable<void()> AEtape) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!AEtape) return;
  FEntrees.push_back(TEntree{{}, std::move(AEtape)});
}

void TPorteeEnregistrements::Retirer() {
  QL_VERIFIER_SEQUENCE(FSequence);
  while (!FEntrees.empty()) {
    // Out of the list before it runs: a step may raise, and an object going
    // may call back into its owner.
    TEntree entree = std::move(FEntrees.back());
    FEntrees.pop_back();
    if (entree.Etape) {
      entree.Etape();
    } else {
      for (const TGUID& guid : entree.Identifiants) FDictionnaire->SupprimerExtension(guid);
    }
  }
}

void TPorteeEnregistrements::RetirerSansEchec() noexcept {
  while (!FEntrees.empty()) {
    try {
      Retirer();
    } catch (...) {
      // The entry that raised is gone; the earlier ones are still undone.
    }
  }
}

}  // namespace ql
