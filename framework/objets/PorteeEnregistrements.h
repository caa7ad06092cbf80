// A registration scope: what one owner (a subsystem's installer, a test)
// registered in an extension dictionary, undone in the reverse order when
// the scope ends. The owner keeps the scope as long as its registrations
// must stay; it never lists them a second time for their removal.
//
//   TPorteeEnregistrements portee(dictionnaire);
//   portee.Enregistrer(IJournal::IID, journal);
//   portee.AuRetrait([&] { FServeur = nullptr; });  // runs after IServeur goes
//   portee.Enregistrer(IServeur::IID, serveur);
//   return portee;  // IServeur, the step, then IJournal, when it ends
//
// Each entry is either a registration (one object under one or more
// identifiers) or a step the owner wants at that place of the undoing (a
// holder released, a class-wide state cleaned). A registration is undone by
// removing each of its identifiers in the order given; the dictionary takes
// the object away under all its identifiers with the first.
//
// The class is [[nodiscard]]: a scope returned and dropped would undo its
// registrations at once. Move-only; a scope moved from is empty. It belongs
// to its dictionary's thread.
#pragma once

#include <initializer_list>
#include <vector>

#include "framework/base/GUID.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/Interface.h"
#include "platform/base/FonctionDeplacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class [[nodiscard]] TPorteeEnregistrements {
 public:
  explicit TPorteeEnregistrements(TDictionnaireExtensions& ADictionnaire) noexcept : FDictionnaire(&ADictionnaire) {}
  TPorteeEnregistrements(TPorteeEnregistrements&& AAutre) noexcept;
  // Undoes what this scope holds (as its destructor does), then takes over
  // the other's entries.
  TPorteeEnregistrements& operator=(TPorteeEnregistrements&& AAutre) noexcept;
  TPorteeEnregistrements(const TPorteeEnregistrements&) = delete;
  TPorteeEnregistrements& operator=(const TPorteeEnregistrements&) = delete;
  // Undoes what is left. An exception cannot leave a destructor: a step
  // that raises is passed over and the entries before it are still undone.
  ~TPorteeEnregistrements();

  // Registers AExtension under AGuid (a nil extension is ignored and
  // recorded nowhere). A refusal of the dictionary (an identifier already
  // registered) raises and records nothing.
  void Enregistrer(const TGUID& AGuid, const IPtr<IInterface>& AExtension);
  // Registers AExtension under each identifier in turn, one entry undone by
  // the identifiers in the same order. When the dictionary refuses one, the
  // identifiers registered before it stay recorded and the refusal raises.
  void Enregistrer(std::initializer_list<TGUID> AGuids, const IPtr<IInterface>& AExtension);
  // AEtape runs when the undoing reaches this place: after the entries
  // recorded later, before those recorded earlier.
  void AuRetrait(platform::TFonctionDeplacable<void()> AEtape);

  // Undoes every entry now, the last recorded first; the scope is then
  // empty. An exception of a step leaves it: that entry is gone, the earlier
  // ones stay for a later Retirer or the destructor.
  void Retirer();
  bool EstVide() const noexcept { return FEntrees.empty(); }

 private:
  // A registration (its identifiers) or a step.
  struct TEntree {
    std::vector<TGUID> Identifiants;
    platform::TFonctionDeplacable<void()> Etape;
  };

  // Retirer, each exception passed over.
  void RetirerSansEchec() noexcept;

  TDictionnaireExtensions* FDictionnaire;
  std::vector<TEntree> FEntrees;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
