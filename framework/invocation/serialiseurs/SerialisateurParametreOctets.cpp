/*
 * Writes a byte vector as its count followed by its bytes and reads it back in the same order,
 * ignoring the format and the content-only flag. The bytes 7, 8, 9 travel as the integer 3, then
 * those three bytes.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreOctets.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreOctets {
  TInitialisationSerialisateurParametreOctets() { QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreOctets); }
} const InitialisationSerialisateurParametreOctets;

}  // namespace

void TSerialisateurParametreOctets::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                           TypeClasseFormatSerialisation, bool) {
  const std::vector<uint8_t>& octets = ValeurDe(AConteneur);
  AFormateur.EcrireInteger(static_cast<int32_t>(octets.size()));
  AFormateur.EcrireOctetsBruts(octets.data(), static_cast<int64_t>(octets.size()));
}

void TSerialisateurParametreOctets::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                         TypeClasseFormatSerialisation, bool) {
  std::vector<uint8_t>& octets = ValeurDe(AConteneur);
  // Counts elements of one byte each; the check on the count must come before resize, which
  // allocates that many bytes.
  const int32_t nombre = AFormateur.LireNombreElements(1);
  octets.resize(static_cast<size_t>(nombre));
  AFormateur.LireOctetsBruts(octets.data(), nombre);
}

}  // namespace ql
