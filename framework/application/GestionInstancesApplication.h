// The instance places of an application, one lock file per place: a place is
// taken while a process holds the exclusive flock on its file, and the
// system frees it when that process ends, however it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/application/I_GestionInstancesApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::platform {
class TVerrouFichier;
}

namespace ql {

QL_RESOURCESTRING(GestionInstancesApplication_RS_UneSeuleFois,
                  u"Cette application ne peut être lancée qu'une seule fois sur ce poste.")
QL_RESOURCESTRING(GestionInstancesApplication_RS_PlusieursFois,
                  u"Cette application ne peut être lancée que %d fois sur ce poste.")

// What the holder of a place wrote in its lock file.
struct TDetenteurPlaceInstance {
  uint32_t Processus = 0;
  String Description;
};

// Freed at its last reference; the place taken is freed with it.
class TGestionInstancesApplication : public TImplemente<TObjetInterfacable, IGestionInstancesApplication> {
  QL_CLASSE(TGestionInstancesApplication, TObjetInterfacable)

 public:
  // Name: "Global\" (AGlobal) or "Local\", the information's title, its
  // version cut or padded to ANombreParties numbers joined by ".", its
  // country code, then ASuffixe.
  TGestionInstancesApplication(IInformationApplication& AInformation, bool AGlobal, int32_t ANombreParties,
                               StringView ASuffixe);
  ~TGestionInstancesApplication() override;

  String GetNom() override { return FNom; }
  uint32_t GetMessage() override { return FMessage; }
  bool PrendrePlace(int32_t AMaximum) override;
  bool VerifierInstances(int32_t AMaximum, String& AMessage, bool ADiffuser) override;
  bool AutreInstanceLancee(int32_t AMaximum) override;

  // The name of the place APlace (1-based): the base name, followed by the
  // number from 2 on.
  String NomPlace(int32_t APlace) const;
  // The place this instance holds, 0 when none.
  int32_t PlacePrise() const { return FPlacePrise; }

  // Writes in the held place's lock file this process's id and ADescription
  // (its line breaks become spaces), each on a line, so that an instance the
  // place refuses can say who holds it. Nothing when no place is held;
  // raises an Exception when the write fails.
  void InscrireDetenteur(StringView ADescription);
  // The holder written in place APlace's lock file (at most
  // kTailleMaxDetenteurPlace bytes); false when none was written whole (a
  // holder that wrote nothing or is still writing).
  bool TryLireDetenteur(int32_t APlace, TDetenteurPlaceInstance& ADetenteur) const;
  static constexpr size_t kTailleMaxDetenteurPlace = 4096;

 private:
  String FNom;
  uint32_t FMessage;
  std::unique_ptr<platform::TVerrouFichier> FVerrou;
  int32_t FPlacePrise = 0;
};

}  // namespace ql
