// A record's read of its runs of raw fields, for the two sources that walk
// a record's reading plan (Lire and LireSansCouplage's walk): defined here,
// inline, so that a run costs no call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRecord.h"

namespace ql {

[[gnu::always_inline]] inline bool TSerialisateurParametreRecord::LectureDirecteValide(size_t AIndice) const {
  return FLecturesDirectes[AIndice].Serialisateur.Get() == FChamps.Parametres[AIndice]->Serialisateur.Get();
}

[[gnu::always_inline]] inline void TSerialisateurParametreRecord::CopierBruts(const TEtapeLecture& AEtape,
                                                                            uint8_t* AStockage,
                                                                            const uint8_t* ALus) const {
  for (auto c = static_cast<size_t>(AEtape.PremiereCopie); c < static_cast<size_t>(AEtape.FinCopies); ++c) {
    const TCopieBrute& copie = FCopiesBrutes[c];
    uint8_t* champ = AStockage + copie.Offset;
    CopierOctetsRaw(champ, ALus, copie.Octets);
    ALus += copie.Octets;
    // The bytes past the useful ones are cleared, as the field's own read
    // does.
    if (copie.Efface > 0) [[unlikely]]
      std::memset(champ + copie.Octets, 0, static_cast<size_t>(copie.Efface));
  }
  for (auto b = static_cast<size_t>(AEtape.PremiereBorne); b < static_cast<size_t>(AEtape.FinBornes); ++b)
    FBornesBrutes[b].second->BornerValeurLue(AStockage + FBornesBrutes[b].first);
}

[[gnu::always_inline]] inline bool TSerialisateurParametreRecord::LireBruts(const TEtapeLecture& AEtape,
                                                                          uint8_t* AStockage,
                                                                          IFormatter& AFormateur) const {
  for (auto i = static_cast<size_t>(AEtape.Premier); i < static_cast<size_t>(AEtape.Fin); ++i)
    if (!LectureDirecteValide(i)) return false;
  // The run's bytes in place in a memory stream.
  const uint8_t* lus = AFormateur.LireEnPlace(AEtape.Octets);
  if (lus == nullptr) [[unlikely]]
    return LireBrutsHorsPlace(AEtape, AStockage, AFormateur);
  CopierBruts(AEtape, AStockage, lus);
  return true;
}

}  // namespace ql
