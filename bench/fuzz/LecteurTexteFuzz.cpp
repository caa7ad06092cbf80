// Fuzz target of the text formatters' reader, the XML formatter: hostile
// documents read by the reads that objects and traces perform. Every
// failure must be an exception of the class library; a crash, a sanitizer
// report, a leak, a hang or an allocation beyond the input's size is a
// fault.
//
// Input: one byte n, then n bytes that each pick a read (and its options),
// then the document itself. The reads run in order until one refuses the
// document. Built and run by scripts/fuzz.sh LecteurTexte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/formateurs/FormateurXml.h"
#include "framework/serialisation/parametres/ParametreInteger.h"

namespace ql {

QL_ENUMERATION(TypeFuzzTexteCouleur, ftRouge, ftVert, ftBleu)
QL_ENUMERATION(TypeFuzzTexteDix, ft0, ft1, ft2, ft3, ft4, ft5, ft6, ft7, ft8, ft9)

namespace {

// A record read section by section, holding a nested object: the shape of
// the objects written to XML.
class TObjetFuzzTexte : public TObjetSerialisable {
  QL_CLASSE(TObjetFuzzTexte, TObjetSerialisable)

 public:
  using TObjetSerialisable::TObjetSerialisable;

  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Deserialiser(AFormateur, AFormat);
    AFormateur.LireDebutSection(u"Nom");
    FTexte = AFormateur.LireString();
    AFormateur.LireFinSection();
    AFormateur.LireDebutSection(u"Donnees");
    FOctets = AFormateur.LireBytes();
    AFormateur.LireFinSection();
    FInterne = AFormateur.LireObjet(AFormat, TParametreInteger::ClassInfo());
  }

 private:
  String FTexte;
  std::vector<uint8_t> FOctets;
  IPtr<IInterface> FInterne;
};

struct TInitialisationFuzzTexte {
  TInitialisationFuzzTexte() { QL_DECLARER_META_INFO_CLASSE(TObjetFuzzTexte); }
} const InitialisationFuzzTexte;

constexpr StringView kSections[] = {u"Objet", u"NomMetaInfo", u"ROOT", u"A", u"Nom", u"Valeur", u"Donnees", u"B"};

template <class T>
void LireValeur(IFormatter& AFormateur, TOptionsFormateur AOptions) {
  T valeur{};
  AFormateur.GetMethodesParametrees()->Lire(&valeur, AOptions, TypeInfo<T>());
}

void Etape(IFormatter& AFormateur, uint8_t AChoix) {
  const uint8_t variante = AChoix >> 5;
  switch (AChoix & 0x1F) {
    case 0: AFormateur.LireObjet(TFSTout::Classe()); break;
    case 1: AFormateur.LireObjet(TFSPourTrace::Classe()); break;
    case 2: {
      TObject* objet = AFormateur.LireObjetClasse(TFSTout::Classe(), TObjetFuzzTexte::ClassInfo());
      if (auto* fuzz = dynamic_cast<TObjetFuzzTexte*>(objet)) fuzz->Free();
      break;
    }
    case 3:
    case 4:
    case 5: AFormateur.LireDebutSection(kSections[variante % std::size(kSections)]); break;
    case 6:
    case 7: AFormateur.LireFinSection(); break;
    case 8: AFormateur.LireString(); break;
    case 9: AFormateur.LireBooleen(); break;
    case 10: AFormateur.LireInt64(); break;
    case 11: AFormateur.LireUInt64(); break;
    case 12: AFormateur.LireByte(); break;
    case 13: AFormateur.LireDouble(); break;
    case 14: AFormateur.LireSingle(); break;
    case 15: AFormateur.LireDateTime((variante & 1) != 0); break;
    case 16: AFormateur.LireChar(); break;
    case 17: AFormateur.LireGUID(); break;
    case 18: AFormateur.LireBytes(); break;
    case 19: {
      uint8_t tampon[16];
      AFormateur.LireBuffer(tampon, variante * 2);
      break;
    }
    case 20: AFormateur.LireTableauIntegers(); break;
    case 21: AFormateur.LireTableauCardinals(); break;
    case 22: AFormateur.LireMetaInfoClasse(); break;
    // By name; the tolerant option is left out: the generic set read does
    // not bound its count, and a text reader answers empty names for ever.
    case 23: LireValeur<TypeFuzzTexteCouleur>(AFormateur, variante & 1); break;
    case 24: LireValeur<TSetOf<TypeFuzzTexteDix>>(AFormateur, 0); break;
    case 25: LireValeur<TClasse>(AFormateur, 0); break;
    default: AFormateur.LireInteger(); break;
  }
}

}  // namespace
}  // namespace ql

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  using namespace ql;
  if (ATaille == 0) return 0;
  const size_t nombreEtapes = std::min<size_t>(AData[0], ATaille - 1);
  const uint8_t* etapes = AData + 1;
  const uint8_t* document = etapes + nombreEtapes;
  IPtr<TFormateurXml> formateur = Creer<TFormateurXml>(
      new TBytesStream(std::vector<uint8_t>(document, AData + ATaille)), true);
  try {
    for (size_t i = 0; i < nombreEtapes; ++i) Etape(*formateur, etapes[i]);
  } catch (const Exception&) {
    // Refused data: the expected outcome for most inputs.
  }
  return 0;
}
