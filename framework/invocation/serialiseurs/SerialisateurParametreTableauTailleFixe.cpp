/*
 * Handles arrays whose element count belongs to the serializer and not to the value. Ecrire and
 * Lire pass the value's own address and that count to the element walk of the base class, so no
 * length is sent with a value. The count travels instead with the serializer's description,
 * through SerialiserTout and DeserialiserTout, and sizes, offsets and walks all derive from it.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauTailleFixe.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

// The constant declared with this type runs the constructor during static initialisation, with no
// explicit call.
struct TInitialisationSerialisateurParametreTableauTailleFixe {
  TInitialisationSerialisateurParametreTableauTailleFixe() {
    QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreTableauTailleFixe);
  }
} const InitialisationSerialisateurParametreTableauTailleFixe;

}  // namespace

TSerialisateurParametreTableauTailleFixe::TSerialisateurParametreTableauTailleFixe(bool ALibererALaDerniereReference)
    : TSerialisateurParametreEnParties(ALibererALaDerniereReference) {}

// The count is taken as given here; only DeserialiserTout checks one.
TSerialisateurParametreTableauTailleFixe::TSerialisateurParametreTableauTailleFixe(int32_t ANombreElements)
    : TSerialisateurParametreEnParties(true), FNombreElements(ANombreElements) {}

// Elements lie end to end with no header: 5 elements of 8 bytes make 40. The product is 32-bit,
// which is why DeserialiserTout bounds a received count first.
int32_t TSerialisateurParametreTableauTailleFixe::Taille() { return FNombreElements * TailleElement(); }
int32_t TSerialisateurParametreTableauTailleFixe::Alignement() { return Elements()->Alignement(); }
bool TSerialisateurParametreTableauTailleFixe::EstGere() { return Elements()->EstGere(); }

TInfoParametreServiceInvocable& TSerialisateurParametreTableauTailleFixe::Partie(int32_t AIndice, int32_t& ADecalage) {
  // Offset in bytes from the start of the value: index 3 with 8-byte elements gives 24. The same
  // element description serves every index.
  ADecalage = AIndice * TailleElement();
  return *Elements();
}

void TSerialisateurParametreTableauTailleFixe::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                      TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  EcrireElements(AConteneur, AFormateur, AFormat, AContenuSeul,
                 static_cast<const uint8_t*>(AConteneur->GetAdresseValeur()), FNombreElements);
}

void TSerialisateurParametreTableauTailleFixe::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                    TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  LireElements(AConteneur, AFormateur, AFormat, AContenuSeul, static_cast<uint8_t*>(AConteneur->GetAdresseValeur()),
               FNombreElements);
}

void TSerialisateurParametreTableauTailleFixe::SerialiserTout(IFormatter& AFormateur,
                                                              TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreTableau::SerialiserTout(AFormateur, AFormat);
  // Written after the base part; DeserialiserTout must read in this same order.
  AFormateur.EcrireInteger(FNombreElements);
}

// A count read from a peer sizes the containers made later: a negative one,
// or one whose elements would pass the size limit, is refused.
void TSerialisateurParametreTableauTailleFixe::DeserialiserTout(IFormatter& AFormateur,
                                                                TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreTableau::DeserialiserTout(AFormateur, AFormat);
  const int32_t nombre = AFormateur.LireInteger();
  VerifierTailleValeurLue(nombre);
  // Widened before multiplying, so that a large count cannot wrap round and pass: 600,000,000
  // elements of 8 bytes are 4,800,000,000 bytes, beyond 32 bits.
  VerifierTailleValeurLue(static_cast<int64_t>(TailleElement()) * nombre);
  // Stored only after both checks, so a refused count leaves the former one in place.
  FNombreElements = nombre;
}

void TSerialisateurParametreTableauTailleFixe::SerialiserPourTrace(IFormatter& AFormateur,
                                                                   TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreTableau::SerialiserPourTrace(AFormateur, AFormat);
  EcrireSection(AFormateur, u"NombreElements", [&] { AFormateur.EcrireInteger(FNombreElements); });
}

}  // namespace ql
