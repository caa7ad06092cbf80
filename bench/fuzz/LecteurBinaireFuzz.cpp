// Fuzz target of the binary reader: hostile bytes fed to the reads the
// remote-call and storage layers perform. Every failure must be an exception
// of the class library; a crash, a sanitizer report, a leak or an allocation
// beyond the input's size is a fault.
//
// The first byte of each step picks the read; the steps run until the data
// is exhausted or a read refuses it. Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/parametres/ParametreInteger.h"

namespace ql {

QL_ENUMERATION(TypeFuzzCouleur, fcRouge, fcVert, fcBleu)
QL_ENUMERATION(TypeFuzzDix, fd0, fd1, fd2, fd3, fd4, fd5, fd6, fd7, fd8, fd9)

namespace {

// An object its owner frees, holding a nested object: the shape of the
// exceptions and results read with LireObjetClasse.
class TObjetFuzz : public TObjetSerialisable {
  QL_CLASSE(TObjetFuzz, TObjetSerialisable)

 public:
  using TObjetSerialisable::TObjetSerialisable;

  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Deserialiser(AFormateur, AFormat);
    FTexte = AFormateur.LireString();
    FOctets = AFormateur.LireBytes();
    FInterne = AFormateur.LireObjet(AFormat, TParametreInteger::ClassInfo());
  }

 private:
  String FTexte;
  std::vector<uint8_t> FOctets;
  IPtr<IInterface> FInterne;
};

struct TInitialisationFuzz {
  TInitialisationFuzz() { QL_DECLARER_META_INFO_CLASSE(TObjetFuzz); }
} const InitialisationFuzz;

template <class T>
void LireValeur(IBinaryFormatter& AFormateur, TOptionsFormateur AOptions) {
  T valeur{};
  AFormateur.GetMethodesParametrees()->Lire(&valeur, AOptions, TypeInfo<T>());
}

void Etape(IBinaryFormatter& AFormateur, uint8_t AChoix) {
  const TOptionsFormateur options = (AChoix >> 5) & 3;  // by name, tolerant
  switch (AChoix & 0x1F) {
    case 0: AFormateur.LireObjet(TFSTout::Classe()); break;
    case 1: AFormateur.LireObjet(TFSSerialisationGeneriqueV1::Classe(), TParametreInteger::ClassInfo()); break;
    case 2: {
      TObject* objet = AFormateur.LireObjetClasse(TFSTout::Classe(), TObjetFuzz::ClassInfo());
      if (auto* fuzz = dynamic_cast<TObjetFuzz*>(objet)) fuzz->Free();
      break;
    }
    case 3: AFormateur.LireString(); break;
    case 4: AFormateur.LireBytes(); break;
    case 5: AFormateur.LireTableauIntegers(); break;
    case 6: AFormateur.LireTableauCardinals(); break;
    case 7: AFormateur.LireMetaInfoClasse(); break;
    case 8: {
      TMemoryStream cible;
      AFormateur.LireFlux(cible);
      cible.SetPosition(0);
      IPtr<IBinaryFormatter> interne = Creer<TBinaryFormatter>(AFormateur.GetEncodage(), &cible, false);
      interne->LireObjet(TFSTout::Classe());
      break;
    }
    case 9: AFormateur.LireStringAttendue(u"VERSION"); break;
    case 10: AFormateur.LireIntegerAttendu(1); break;
    case 11: AFormateur.LireGUID(); break;
    case 12: AFormateur.LireDouble(); break;
    case 13: AFormateur.LireChar(); break;
    case 14: LireValeur<TypeFuzzCouleur>(AFormateur, options); break;
    case 15: LireValeur<TSetOf<TypeFuzzDix>>(AFormateur, options); break;
    case 16: LireValeur<std::vector<std::vector<String>>>(AFormateur, options); break;
    case 17: LireValeur<std::vector<TypeFuzzCouleur>>(AFormateur, options); break;
    case 18: LireValeur<std::vector<TSetOf<TypeFuzzDix>>>(AFormateur, options); break;
    case 19: LireValeur<std::vector<int64_t>>(AFormateur, options); break;
    case 20: LireValeur<TClasse>(AFormateur, options); break;
    default: AFormateur.LireInteger(); break;
  }
}

}  // namespace
}  // namespace ql

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  using namespace ql;
  IPtr<IBinaryFormatter> formateur =
      Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(std::vector<uint8_t>(AData, AData + ATaille)), true);
  TStream& flux = *formateur->GetFlux();
  try {
    while (flux.GetPosition() < flux.GetSize()) Etape(*formateur, formateur->LireByte());
  } catch (const Exception&) {
    // Refused data: the expected outcome for most inputs.
  }
  return 0;
}
