/*
 * Writes and reads strings through the formatter, builds their metadata entry, and supplies the
 * null test and ordering that string arrays use.
 */
#include "framework/serialisation/parametres/MethodesString.h"

#include "framework/base/Comparaisons.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

void TMethodesString::Vider(TValeur& AValeur, bool /*ALiberer*/) {
  // Swapped with an empty string, so that the storage goes too.
  TValeur().swap(AValeur);
}

void TMethodesString::Serialiser(StringView AValeur, IFormatter& AFormateur,
                                 TypeClasseFormatSerialisation /*AFormat*/) {
  AFormateur.EcrireString(AValeur);
}

TMethodesString::TValeur TMethodesString::Deserialiser(IFormatter& AFormateur,
                                                       TypeClasseFormatSerialisation /*AFormat*/) {
  return AFormateur.LireString();
}

IPtr<IMetaInfo> TMethodesString::DeclarerMetaInfo() { return DeclarerMetaInfoValeur(GuidMetaInfo, u"STRING"); }

bool TMethodesString::EstValeurNulle(StringView AValeur) { return AValeur.empty(); }

int32_t TMethodesString::Comparer(StringView AValeur1, StringView AValeur2, uint32_t AMode) {
  // Starting from 0 makes the strings count as equal should ComparerTexte leave the result
  // unwritten.
  int32_t resultat = 0;
  ComparerTexte(AValeur1, AValeur2, resultat);
  // If ComparerTexte gives -1, mode 1 returns 1, while modes 0 and 2 both return -1; equal strings
  // give 0 either way.
  return AMode == ModeComparaisonDecroissant ? -resultat : resultat;
}

}  // namespace ql
