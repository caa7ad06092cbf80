/*
 * Writes and reads objects through formats, and encodes texts straight into a memory stream. A
 * format tries its own interface on the object, then those of its fallbacks, and the first one the
 * object implements does the work. Two macros generate that step for each format, and each format
 * is a single shared object. The format interfaces are declared to the metadata registry during
 * static initialisation.
 */
#include "framework/serialisation/Serialisation.h"

#include <cstring>
#include <limits>

#include "framework/serialisation/MetaInfo.h"

namespace ql {

// Shared by the formatters that keep the default, so it must stay empty: they would take bytes
// found in it for their own values.
TMemoryStream* IFormatter::SansScalairesEnPlace() {
  static TMemoryStream vide;
  return &vide;
}

namespace {

// Up to this many code units, a text written in place takes room for the
// most UTF-8 bytes it may need without counting them.
constexpr size_t kUnitesTexteCourt = 256;

}  // namespace

// The bytes are encoded in place after room for the count, in a place sized
// for the most they may take, then cut. A short text takes room for 3 bytes
// a unit rather than being counted first.
bool IFormatter::EcrireTexteUtf8EnPlace(TMemoryStream& AFlux, StringView ATexte) {
  // Only appending is possible, since the cut at the end removes the stream's last bytes and would
  // take away whatever followed the text.
  if (AFlux.Restants() != 0) return false;
  // Three bytes a unit is enough: a single UTF-16 unit needs at most 3, and a surrogate pair needs
  // 4 for its two units.
  const size_t borne = ATexte.size() <= kUnitesTexteCourt ? 3 * ATexte.size() : OctetsUtf8AuPlus(ATexte);
  // The count is a signed 32-bit value. Refusing before anything is written lets EcrireString fall
  // back to EcrireChaine.
  if (borne > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  uint8_t* place = AFlux.EcrireEnPlace(static_cast<int64_t>(sizeof(int32_t) + borne));
  const size_t ecrits = EcrireUtf8(reinterpret_cast<char*>(place + sizeof(int32_t)), ATexte);
  const auto taille = static_cast<int32_t>(ecrits);
  // The count is known only after encoding. It is copied bytewise because the place need not be
  // aligned for an int32_t.
  std::memcpy(place, &taille, sizeof taille);
  // For "abc", 9 bytes were reserved after the count and 3 written, so 6 are removed and 7 remain
  // in all.
  AFlux.RetirerFin(static_cast<int64_t>(borne - ecrits));
  return true;
}

namespace {

// Calls AMethode of the object's interface I when it has it.
template <class I, class FMethode>
bool AppelerSiSupporte(const IPtr<IInterface>& AObjet, FMethode&& AMethode) {
  IPtr<I> interface;
  if (!Supports<I>(AObjet, interface)) return false;
  AMethode(*interface);
  return true;
}

// Passes on the format first asked for, not the one whose interface matched: an object reached
// through IFSTout can still see that TFSElements was requested.
#define QL_FORMAT_PROPRE(AFormat, AInterface)                                                          \
  bool AFormat::SerialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,                \
                                 TypeClasseFormatSerialisation AFormatDemande) const {                  \
    return AppelerSiSupporte<AInterface>(AObjet,                                                        \
                                         [&](AInterface& i) { i.Serialiser(AFormateur, AFormatDemande); }); \
  }

// Separate from the writing macro because IFSPourTrace has no Deserialiser to call.
#define QL_FORMAT_PROPRE_LECTURE(AFormat, AInterface)                                                     \
  bool AFormat::DeserialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,                 \
                                   TypeClasseFormatSerialisation AFormatDemande) const {                   \
    return AppelerSiSupporte<AInterface>(AObjet,                                                           \
                                         [&](AInterface& i) { i.Deserialiser(AFormateur, AFormatDemande); }); \
  }

}  // namespace

void TCustomFormatSerialisation::Serialiser(const IPtr<IInterface>& AObjet, IFormatter& AFormateur) const {
  // From TFSSerialisationGeneriqueV1SousParametre the walk goes to TFSSerialisationGeneriqueV1,
  // then TFSTout, then ends. An object with none of these interfaces writes nothing, and no error
  // is raised.
  for (TypeClasseFormatSerialisation format = this; format != nullptr; format = format->Repli())
    if (format->SerialiserPropre(AObjet, AFormateur, this)) return;
}

void TCustomFormatSerialisation::Deserialiser(const IPtr<IInterface>& AObjet, IFormatter& AFormateur) const {
  // Reading does not know which interface wrote the data; it makes the same walk again, so an
  // object must offer matching interfaces on both sides.
  for (TypeClasseFormatSerialisation format = this; format != nullptr; format = format->Repli())
    if (format->DeserialiserPropre(AObjet, AFormateur, this)) return;
}

void SerialiserObjetAvecFormat(TypeClasseFormatSerialisation AFormat, TObject* AObjet, IFormatter& AFormateur) {
  if (auto* interface = dynamic_cast<IInterface*>(AObjet)) AFormat->Serialiser(IPtr<IInterface>(interface), AFormateur);
}

void DeserialiserObjetAvecFormat(TypeClasseFormatSerialisation AFormat, TObject* AObjet, IFormatter& AFormateur) {
  if (auto* interface = dynamic_cast<IInterface*>(AObjet))
    AFormat->Deserialiser(IPtr<IInterface>(interface), AFormateur);
}

TypeClasseFormatSerialisation TFSTout::Classe() {
  // Built on the first call, so a format can be used from another unit's static initialisation
  // whatever the order of units.
  static const TFSTout format;
  return &format;
}
QL_FORMAT_PROPRE(TFSTout, IFSTout)
QL_FORMAT_PROPRE_LECTURE(TFSTout, IFSTout)

TypeClasseFormatSerialisation TFSPourTrace::Classe() {
  static const TFSPourTrace format;
  return &format;
}
// No reading counterpart: the class itself answers false in DeserialiserPropre.
QL_FORMAT_PROPRE(TFSPourTrace, IFSPourTrace)

TypeClasseFormatSerialisation TFSSerialisationGeneriqueV1::Classe() {
  static const TFSSerialisationGeneriqueV1 format;
  return &format;
}
QL_FORMAT_PROPRE(TFSSerialisationGeneriqueV1, IFSSerialisationGeneriqueV1)
QL_FORMAT_PROPRE_LECTURE(TFSSerialisationGeneriqueV1, IFSSerialisationGeneriqueV1)

TypeClasseFormatSerialisation TFSSerialisationGeneriqueV1SousParametre::Classe() {
  static const TFSSerialisationGeneriqueV1SousParametre format;
  return &format;
}
QL_FORMAT_PROPRE(TFSSerialisationGeneriqueV1SousParametre, IFSSerialisationGeneriqueV1SousParametre)
QL_FORMAT_PROPRE_LECTURE(TFSSerialisationGeneriqueV1SousParametre, IFSSerialisationGeneriqueV1SousParametre)

TypeClasseFormatSerialisation TFSElements::Classe() {
  static const TFSElements format;
  return &format;
}
QL_FORMAT_PROPRE(TFSElements, IFSElements)
QL_FORMAT_PROPRE_LECTURE(TFSElements, IFSElements)

#undef QL_FORMAT_PROPRE
#undef QL_FORMAT_PROPRE_LECTURE

namespace {

// Can run before or after other units' initialisers, since the registry creates its lock and list
// on first use.
struct TInitialisationSerialisation {
  TInitialisationSerialisation() {
    QL_DECLARER_META_INFO_INTERFACE(IFSTout);
    QL_DECLARER_META_INFO_INTERFACE(IFSPourTrace);
    QL_DECLARER_META_INFO_INTERFACE(IFSSerialisationGeneriqueV1);
    QL_DECLARER_META_INFO_INTERFACE(IFSSerialisationGeneriqueV1SousParametre);
    QL_DECLARER_META_INFO_INTERFACE(IFSElements);
  }
} const InitialisationSerialisation;

}  // namespace

bool EstFormatTrace(TypeClasseFormatSerialisation AFormat) {
  // A nil format gives false.
  return dynamic_cast<const TFSPourTrace*>(AFormat) != nullptr;
}

// Callers whose elements take more than one byte get a tighter limit by passing their real minimum
// to the formatter's own operation.
int32_t LireNombreElements(IFormatter& AFormateur) { return AFormateur.LireNombreElements(1); }

}  // namespace ql
