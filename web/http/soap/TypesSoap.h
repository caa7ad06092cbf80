// The kinds of values the SOAP run time carries, and the description of each
// C++ type it carries, made at compile time from the type itself:
//
//   C++ type                         kind            XML schema type
//   String                           gsTexte         xsd:string (nillable; absent or nil read as empty)
//   bool                             gsBooleen       xsd:boolean
//   int32_t                          gsEntier        xsd:int
//   uint32_t                         gsEntierNonSigne xsd:unsignedInt
//   uint16_t                         gsCourtNonSigne xsd:unsignedShort
//   double                           gsReel          xsd:double
//   TDateHeureSoap                   gsDateHeure     xsd:dateTime
//   std::vector<uint8_t>             gsOctets        xsd:base64Binary
//   std::vector<T>                   gsTableau       a sequence of "item" elements of T
//   std::unique_ptr<T>               gsClasse        the complex type of the remotable class T
//   an enumeration (QL_ENUMERATION)  gsEnumeration   xsd:string restricted to the value names
//
// A remotable class derives from TRemotable, declares itself with QL_CLASSE
// and its published properties, in XML order, with QL_ARTICLE; it owns its
// nested objects (std::unique_ptr<T> members) and arrays (std::vector
// members, of objects too: std::vector<std::unique_ptr<T>>):
//
//   class TFiche : public TRemotable {
//     QL_CLASSE(TFiche, TRemotable)
//    public:
//     String Nom;
//     std::unique_ptr<TAdresse> Adresse;
//     std::vector<std::unique_ptr<TContact>> Contacts;
//   };
//   QL_ARTICLE(TFiche, Nom, Adresse, Contacts)
//
// A service method takes an object as TFiche* (the run time owns it for the
// call; a nil one is refused before the call with "Paramètre %s absent") and
// answers one as TFiche* (a new object the run time frees once encoded).
//
// Enumerations cross as their value names, matched ignoring ASCII case;
// those whose type name ends with "SvcW" cross as their ordinal
// (xsd:int).
//
// A typed fault is an exception deriving from ERemotableException, declared
// with QL_CLASSE and whose detail fields are listed with QL_ARTICLE, as a
// remotable class's; its fault carries a detail element of that content.
//
// The descriptions are static and immutable: readable from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/Exception.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

QL_RESOURCESTRING(TypesSoap_RS_ValeurEnumerationInconnue_SS, u"%s n'est pas un %s")

// The base of the remotable classes.
class TRemotable : public TObject {
  QL_CLASSE(TRemotable, TObject)
};

// The base of the exceptions that travel as typed SOAP faults: their
// declared fields form the fault's detail element.
class ERemotableException : public Exception {
  QL_CLASSE(ERemotableException, Exception)

 public:
  using Exception::Exception;
};

// An xsd:dateTime value: a local date-time. Read, a text with an offset (or
// "Z") is converted to the machine's local time, one without is taken as
// local; written, it carries the local offset, "Z" when it is zero.
struct TDateHeureSoap {
  TDateTime Valeur = 0;
  friend bool operator==(const TDateHeureSoap&, const TDateHeureSoap&) = default;
};
// Carried as a TDateTime in the service declarations.
const TTypeInfo* QlTypeInfo(const TDateHeureSoap*);

// An owned object in the run-time type information: tkClass.
template <class T>
  requires std::is_base_of_v<TObject, T>
const TTypeInfo* QlTypeInfo(const std::unique_ptr<T>*) {
  return QlTypeInfo(static_cast<T* const*>(nullptr));
}

enum class TypeGenreSoap : uint8_t {
  gsTexte,
  gsBooleen,
  gsEntier,
  gsEntierNonSigne,
  gsCourtNonSigne,
  gsReel,
  gsDateHeure,
  gsOctets,
  gsTableau,
  gsClasse,
  gsEnumeration,
};

struct TTypeSoap;

// One published property of a remotable class (or one detail field of a
// typed fault), in XML order.
struct TChampSoap {
  std::string_view Nom;
  const TTypeSoap* (*Type)() = nullptr;
  // The property's value inside the object.
  void* (*Adresse)(void* AObjet) = nullptr;
};

struct TTypeSoap {
  TypeGenreSoap Genre = TypeGenreSoap::gsTexte;
  // The XML schema type: its local name in the XML Schema namespace for the
  // simple kinds ("string", "int"...), the class or enumeration name
  // otherwise (the remotable-type registry may give another XML name);
  // "item" arrays have none.
  std::string_view Nom;

  // gsTableau: the items' type and the vector held at the value's address.
  const TTypeSoap* (*Element)() = nullptr;
  size_t (*NombreElements)(const void* ATableau) = nullptr;
  void (*Redimensionner)(void* ATableau, size_t ANombre) = nullptr;
  void* (*ElementA)(void* ATableau, size_t AIndice) = nullptr;

  // gsClasse: the class, its properties, and the std::unique_ptr<T> held at
  // the value's address.
  TClasse Classe = nullptr;
  std::span<const TChampSoap> Champs;
  void* (*Objet)(const void* AValeur) = nullptr;      // nil when the pointer is nil
  void* (*CreerObjet)(void* AValeur) = nullptr;       // nil for a class not created by the run time
  // A typed fault's object from the exception caught (nil when it is not
  // of this class).
  const void* (*DepuisException)(const ERemotableException& AException) = nullptr;

  // gsEnumeration: the names (type information) and the conversion by
  // ordinal of the "SvcW" enumerations. The value is one byte.
  const TTypeInfo* Enumeration = nullptr;
  bool ParOrdinal = false;

  // Whether an element of this type may be nil (strings and objects).
  bool Nillable() const { return Genre == TypeGenreSoap::gsTexte || Genre == TypeGenreSoap::gsClasse; }
  // Whether the type's XML schema type is one of XML Schema's own.
  bool TypeXsd() const {
    return Genre != TypeGenreSoap::gsTableau && Genre != TypeGenreSoap::gsClasse &&
           !(Genre == TypeGenreSoap::gsEnumeration && !ParOrdinal);
  }
};

// Whether an enumeration type name ends with "SvcW" (converted by ordinal).
constexpr bool EnumerationParOrdinal(std::string_view ANom) {
  return ANom.size() >= 4 && ANom.substr(ANom.size() - 4) == "SvcW";
}

template <class T>
const TTypeSoap* TypeSoap();

namespace detail {

template <class T>
struct EstVecteurSoap : std::false_type {};
template <class T>
struct EstVecteurSoap<std::vector<T>> : std::true_type {
  using Element = T;
};
template <class T>
struct EstPointeurPossedeSoap : std::false_type {};
template <class T>
struct EstPointeurPossedeSoap<std::unique_ptr<T>> : std::true_type {
  using Objet = T;
};

template <class T>
concept ClasseDeclareeSoap = requires { QlChampsArticle(static_cast<const T*>(nullptr)); };

template <class T, class... C>
std::span<const TChampSoap> ChampsSoap(TChampsArticle<T, C...>) {
  static const TChampSoap champs[sizeof...(C) + 1] = {
      TChampSoap{C::Nom, &TypeSoap<std::remove_cvref_t<decltype(std::declval<T&>().*C::Membre)>>,
                 [](void* AObjet) -> void* { return &(static_cast<T*>(AObjet)->*C::Membre); }}...,
      TChampSoap{}};
  return std::span<const TChampSoap>(champs, sizeof...(C));
}

TTypeSoap TypeSoapSimple(TypeGenreSoap AGenre, std::string_view ANom);

}  // namespace detail

// The description of T; a type the run time does not carry does not compile.
template <class T>
const TTypeSoap* TypeSoap() {
  using namespace detail;
  if constexpr (std::is_same_v<T, String>) {
    static const TTypeSoap type = TypeSoapSimple(TypeGenreSoap::gsTexte, "string");
    return &type;
  } else if constexpr (std::is_same_v<T, bool>) {
    static const TTypeSoap type = TypeSoapSimple(TypeGenreSoap::gsBooleen, "boolean");
    return &type;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    static const TTypeSoap type = TypeSoapSimple(TypeGenreSoap::gsEntier, "int");
    return &type;
  } else if constexpr (std::is_same_v<T, uint32_t>) {
    static const TTypeSoap type = TypeSoapSimple(TypeGenreSoap::gsEntierNonSigne, "unsignedInt");
    return &type;
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    static const TTypeSoap type = TypeSoapSimple(TypeGenreSoap::gsCourtNonSigne, "unsignedShort");
    return &type;
  } else if constexpr (std::is_same_v<T, double>) {
    static const TTypeSoap type = TypeSoapSimple(TypeGenreSoap::gsReel, "double");
    return &type;
  } else if constexpr (std::is_same_v<T, TDateHeureSoap>) {
    static const TTypeSoap type = TypeSoapSimple(TypeGenreSoap::gsDateHeure, "dateTime");
    return &type;
  } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
    static const TTypeSoap type = TypeSoapSimple(TypeGenreSoap::gsOctets, "base64Binary");
    return &type;
  } else if constexpr (EstVecteurSoap<T>::value) {
    using E = typename EstVecteurSoap<T>::Element;
    static const TTypeSoap type = [] {
      TTypeSoap t;
      t.Genre = TypeGenreSoap::gsTableau;
      t.Element = &TypeSoap<E>;
      t.NombreElements = [](const void* ATableau) { return static_cast<const T*>(ATableau)->size(); };
      t.Redimensionner = [](void* ATableau, size_t ANombre) { static_cast<T*>(ATableau)->resize(ANombre); };
      t.ElementA = [](void* ATableau, size_t AIndice) -> void* { return &(*static_cast<T*>(ATableau))[AIndice]; };
      return t;
    }();
    return &type;
  } else if constexpr (EstPointeurPossedeSoap<T>::value) {
    using O = typename EstPointeurPossedeSoap<T>::Objet;
    static_assert(ClasseDeclareeSoap<O>, "a carried class lists its properties with QL_ARTICLE");
    static_assert(std::is_base_of_v<TRemotable, O> || std::is_base_of_v<ERemotableException, O>,
                  "a carried class derives from TRemotable (or ERemotableException for a typed fault)");
    static const TTypeSoap type = [] {
      TTypeSoap t;
      t.Genre = TypeGenreSoap::gsClasse;
      t.Classe = ClasseInfoDeclaree<O>();
      t.Nom = t.Classe->Nom;
      t.Champs = ChampsSoap(ChampsArticle<O>{});
      t.Objet = [](const void* AValeur) -> void* { return static_cast<const T*>(AValeur)->get(); };
      if constexpr (std::is_default_constructible_v<O>) {
        t.CreerObjet = [](void* AValeur) -> void* {
          auto& pointeur = *static_cast<T*>(AValeur);
          pointeur = std::make_unique<O>();
          return pointeur.get();
        };
      }
      if constexpr (std::is_base_of_v<ERemotableException, O>) {
        t.DepuisException = [](const ERemotableException& AException) -> const void* {
          return dynamic_cast<const O*>(&AException);
        };
      }
      return t;
    }();
    return &type;
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(sizeof(T) == 1, "a carried enumeration is declared with QL_ENUMERATION");
    static const TTypeSoap type = [] {
      TTypeSoap t;
      t.Genre = TypeGenreSoap::gsEnumeration;
      t.Enumeration = ::ql::TypeInfo<T>();
      t.ParOrdinal = EnumerationParOrdinal(t.Enumeration->Name);
      t.Nom = t.ParOrdinal ? std::string_view("int") : std::string_view(t.Enumeration->Name);
      return t;
    }();
    return &type;
  } else {
    static_assert(sizeof(T) == 0, "the SOAP run time does not carry this type");
    return nullptr;
  }
}

}  // namespace ql
