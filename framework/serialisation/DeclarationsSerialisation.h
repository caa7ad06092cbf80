// Forward declarations of the serialization types, for the headers that
// only name them: a formatter passed by reference, a format given as its
// class (TypeClasseFormatSerialisation), a serializable object or a context
// by pointer. Such a header includes this one instead of Serialisation.h or
// ObjetSerialisable.h; the units that write, read or derive include the
// definitions themselves.
#pragma once

#include "framework/objets/DeclarationsObjets.h"

namespace ql {

// framework/serialisation/Serialisation.h
struct IFormatter;
class TCustomFormatSerialisation;
using TypeClasseFormatSerialisation = const TCustomFormatSerialisation*;
struct IFSTout;
struct IFSPourTrace;
struct IFSElements;

// framework/serialisation/ObjetSerialisable.h
class TObjetSerialisable;
struct IInstanciateurObjetSerialisable;

// framework/serialisation/I_BinaryFormatter.h, BinaryFormatter.h
struct IBinaryFormatter;
class TBinaryFormatter;

// framework/serialisation/I_ContexteSerialisation.h
struct IContexteSerialisation;

// framework/serialisation/I_MetaInfo.h
struct IMetaInfo;
struct IMetaInfoClasse;
struct IAvecMetaInfoClasse;

// framework/serialisation/resultats/I_Resultat.h, ExceptionSerialisable.h
struct IResultat;
class EExceptionSerialisable;

}  // namespace ql
