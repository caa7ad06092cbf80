// Forward declarations of the object model, for the headers that only name
// these types: pointers and references, IPtr<...> as a parameter or result
// of a function declaration. Such a header includes this one instead of the
// definitions (Interface.h pulls in exceptions and GUIDs, ObjetInterfacable.h
// <memory> and <atomic>); the units that call, derive or hold by value
// include the definition themselves.
#pragma once

namespace ql {

// framework/base/Classe.h
class TObject;
struct TClasseInfo;
using TClasse = const TClasseInfo*;

// framework/objets/Interface.h
struct IInterface;
template <class T>
class IPtr;

// framework/objets/ObjetInterfacable.h
struct IAvecConteneur;
class TObjetInterfacable;

// framework/objets/ObjetInterfacableExtensible.h
struct IInterfaceExtensible;
class TObjetInterfacableExtensible;

// framework/objets/DictionnaireExtensions.h
class TDictionnaireExtensions;

// framework/objets/ClasseFinalisable.h
class TClasseNonInstanciable;
class TClasseFinalisable;

}  // namespace ql
