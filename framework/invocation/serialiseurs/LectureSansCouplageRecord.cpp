// A table's stored record read into its own storage: nested records, byte
// vectors and counted blocks of bytes go straight into the record instead of
// being copied into a sub-container, read there, and copied back.
#include "framework/invocation/serialiseurs/LectureBrutsRecord.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreOctets.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRecord.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauDynamique.h"
#include "framework/objets/TranstypageMemorise.h"
#include "framework/serialisation/BinaryFormatter.h"

#include <typeinfo>
#include <vector>

namespace ql {

void TSerialisateurParametreRecord::LireSansCouplage(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                     TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  // Runs of raw fields in one buffer call from binary formatters only, as
  // Lire reads them.
  LireDansStockage(static_cast<uint8_t*>(AConteneur->GetAdresseValeur()), AConteneur, AFormateur, AFormat,
                   AContenuSeul, TranstyperMemorise<TBinaryFormatter>(&AFormateur) != nullptr);
}

// Lire's walk, step for step, so that the same bytes are read in the same
// order with the same checks.
void TSerialisateurParametreRecord::LireDansStockage(uint8_t* AStockage, TConteneurParametre* AConteneur,
                                                     IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
                                                     bool AContenuSeul, bool ABinaire) {
  if (FLecturesDirectes.size() != static_cast<size_t>(FChamps.Nombre())) {
    LireChampsUnParUn(0, FChamps.Nombre(), AStockage, AConteneur, AFormateur, AFormat, AContenuSeul);
    return;
  }
  for (const TEtapeLecture& etape : FPlanLecture) {
    switch (etape.Genre) {
      case TEtapeLecture::elTextes:
        LireTextes(etape, AStockage, AConteneur, AFormateur, AFormat, AContenuSeul);
        break;
      case TEtapeLecture::elBruts:
        if (!ABinaire || !LireBruts(etape, AStockage, AFormateur))
          LireChampsUnParUn(etape.Premier, etape.Fin, AStockage, AConteneur, AFormateur, AFormat, AContenuSeul);
        break;
      case TEtapeLecture::elChamp:
        for (int32_t i = etape.Premier; i < etape.Fin; ++i)
          LireChampDansStockage(i, AStockage, AConteneur, AFormateur, AFormat, AContenuSeul, ABinaire);
        break;
    }
  }
}

void TSerialisateurParametreRecord::LireChampDansStockage(int32_t AIndice, uint8_t* AStockage,
                                                          TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                          TypeClasseFormatSerialisation AFormat, bool AContenuSeul,
                                                          bool ABinaire) {
  const auto indice = static_cast<size_t>(AIndice);
  const TLectureDirecteChamp& lecture = FLecturesDirectes[indice];
  if (lecture.Serialisateur && LectureDirecteValide(indice)) {
    uint8_t* champ = AStockage + FChamps.Parametres[indice]->Offset;
    if (lecture.Record != nullptr) {
      // Its own fields fall back on the sub-containers of its container.
      lecture.Record->LireDansStockage(champ, AConteneur->GetSousConteneurs(AIndice), AFormateur, AFormat,
                                       AContenuSeul, ABinaire);
      return;
    }
    if (lecture.Ecriture == TLectureDirecteChamp::ecOctets) {
      // As TSerialisateurParametreOctets::Lire: the count is checked against
      // the bytes left before anything is allocated.
      auto& octets = *reinterpret_cast<std::vector<uint8_t>*>(champ);
      const int32_t nombre = AFormateur.LireNombreElements(1);
      octets.resize(static_cast<size_t>(nombre));
      AFormateur.LireOctetsBruts(octets.data(), nombre);
      return;
    }
    if (lecture.Ecriture == TLectureDirecteChamp::ecTableauOctets) {
      // A counted block: the array's own read, into the field; whole bytes
      // from a binary formatter, as the census found them, are told, not
      // asked again.
      const bool octets =
          ABinaire && lecture.Tableau->Elements()->Serialisateur.Get() == lecture.ElementsTableau.Get();
      lecture.Tableau->LireDansStockage(champ, AConteneur->GetSousConteneurs(AIndice), AFormateur, AFormat,
                                        AContenuSeul, octets ? lecture.OctetsTableau : nullptr);
      return;
    }
  }
  LireChampsUnParUn(AIndice, AIndice + 1, AStockage, AConteneur, AFormateur, AFormat, AContenuSeul);
}

void LireValeurSeule(ISerialisateurParametre& ASerialisateur, TConteneurParametre* AConteneur, IFormatter& AFormateur,
                     TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  if (typeid(ASerialisateur) == typeid(TSerialisateurParametreRecord)) {
    TranstyperMemorise<TSerialisateurParametreRecord>(&ASerialisateur)
        ->LireSansCouplage(AConteneur, AFormateur, AFormat, AContenuSeul);
    return;
  }
  ASerialisateur.Lire(AConteneur, AFormateur, AFormat, AContenuSeul);
}

}  // namespace ql
