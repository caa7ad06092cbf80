// The declaration of an invocable service interface, in two places.
//
// In the interface's header, right after it, one line per method with the
// names of its parameters:
//
//   struct ICalcul : virtual IInterface {
//     static constexpr TGUID IID = QL_GUID("{...}");
//     virtual int32_t Calculer(int32_t A, double B, String& C) = 0;
//     virtual void Lire(const TPoint& APoint, String& ATexte) = 0;
//     virtual void Arreter() = 0;
//   };
//   QL_SERVICE_INVOCABLE(ICalcul,
//     (Calculer, "A, B, C"),
//     (Lire, "APoint, out ATexte"),
//     (Arreter))
//
// In one .cpp of the interface's own, once, after including its header and
// InterfaceGeneree.h (which no other file includes):
//
//   QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICalcul)
//
// (or QL_SERVICE_INVOCABLE_DECLARATION(ICalcul) for an interface that has no
// generated implementation: its QlEnregistrerInterfaceGeneree answers false).
//
// The passing of each parameter comes from its C++ type: T by value, const T&
// (const), T& (var, or out when its name is preceded by "out"), TClasse* (an
// object whose content may come back), std::span<const T> (an open array).
// Parameter types need type information (TypeInfo.h, TypeInfoArticle.h);
// IPtr<I> and object pointers get theirs here. A result is never
// floating-point: only the integer result register comes back.
//
// From the declaration come QlDeclarationService(I*) (names, passing and
// types, read by TInfoServiceInvocableAuto to build the service description)
// and TMethodesService<I> (a std::tuple of TMethodeService<&I::Methode>, the
// member-function pointers and C++ signatures, in the same order). The method
// at position i of both is slot i + 3 on the wire. Its mistakes are compile
// errors in the interface's .cpp. The header holds nothing that costs: the
// declaration, the method list and the generated implementation's links are
// a class template instantiated only by the interface's .cpp; the
// declaration is reached through the function that .cpp defines; and
// QL_SERVICE_INVOCABLE_IMPLEMENTATION generates the interface's
// implementation over a concentrator and its serving-side call and registers
// them by GUID (InterfaceGeneree.h); a method of the interface missing from
// the declaration is a compile error there. AInterface is a plain name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "framework/base/Classe.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/objets/Interface.h"

namespace ql {

class TConcentrateurDInterface;

// ---- Type information of references ----

// An object pointer: tkClass.
template <class T>
  requires std::is_base_of_v<TObject, T>
const TTypeInfo* QlTypeInfo(T* const*) {
  static const TTypeInfo info = [] {
    TTypeInfo i;
    i.Kind = TTypeKind::tkClass;
    i.Classe = ClasseInfoDeclaree<T>();
    i.Name = i.Classe->Nom;
    return i;
  }();
  return &info;
}

// An interface reference: tkInterface with the interface's GUID.
template <class I>
const TTypeInfo* QlTypeInfo(const IPtr<I>*) {
  static const TTypeInfo info = [] {
    TTypeInfo i;
    i.Kind = TTypeKind::tkInterface;
    i.Name = "IInterface";
    i.Guid = I::IID;
    return i;
  }();
  return &info;
}

// ---- Declarations ----

enum class TypePassageParametre : uint8_t {
  ppValeur,   // T
  ppConst,    // const T&
  ppVar,      // T&
  ppOut,      // T&, named "out ..."
  ppAdresse,  // TClasse*: the object's content may come back
};

// What a parameter's C++ type tells.
struct TDeclarationTypeParametre {
  TypePassageParametre Passage = TypePassageParametre::ppValeur;
  const TTypeInfo* (*FonctionTypeInfo)() = nullptr;
  // Open arrays (std::span<const T>): the elements' type; nil otherwise.
  const TTypeInfo* (*FonctionTypeElement)() = nullptr;
};

struct TDeclarationMethode {
  std::string_view Nom;
  std::string_view NomsParametres;                   // "A, B, out C"
  const TTypeInfo* (*FonctionTypeResultat)() = nullptr;  // nil for a procedure
  std::span<const TDeclarationTypeParametre> TypesParametres;
};

struct TDeclarationServiceInvocable {
  TGUID Guid{};
  std::string_view Nom;
  std::span<const TDeclarationMethode> Methodes;  // in declaration order
};

namespace detail {

template <class T>
struct EstSpan : std::false_type {};
template <class T, size_t N>
struct EstSpan<std::span<T, N>> : std::true_type {};

template <class A>
consteval TDeclarationTypeParametre DeclarerTypeParametre() {
  static_assert(!std::is_rvalue_reference_v<A>, "a service parameter is passed by value, const T&, T& or pointer");
  using T = std::remove_cvref_t<A>;
  if constexpr (EstSpan<T>::value) {
    using E = std::remove_cv_t<typename T::element_type>;
    return {TypePassageParametre::ppConst, nullptr, &TypeInfo<E>};
  } else if constexpr (std::is_pointer_v<T>) {
    static_assert(std::is_base_of_v<TObject, std::remove_pointer_t<T>>, "only object pointers are service parameters");
    // The call carries the pointer's value: a pointer set by the callee
    // would never come back.
    static_assert(!std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>,
                  "an object pointer is never passed by T*&");
    return {TypePassageParametre::ppAdresse, &TypeInfo<T>, nullptr};
  } else if constexpr (std::is_lvalue_reference_v<A>) {
    constexpr bool constante = std::is_const_v<std::remove_reference_t<A>>;
    return {constante ? TypePassageParametre::ppConst : TypePassageParametre::ppVar, &TypeInfo<T>, nullptr};
  } else {
    return {TypePassageParametre::ppValeur, &TypeInfo<T>, nullptr};
  }
}

}  // namespace detail

// The C++ signature of a service method.
template <class TPointeur>
struct TSignatureMethode;
template <class R, class I, class... A>
struct TSignatureMethode<R (I::*)(A...)> {
  static_assert(!std::is_floating_point_v<R>, "a service method never returns a floating-point value");
  using Resultat = R;
  using Interface = I;
  using Parametres = std::tuple<A...>;
  static constexpr size_t NombreParametres = sizeof...(A);
  static constexpr std::array<TDeclarationTypeParametre, sizeof...(A)> TypesParametres{
      {detail::DeclarerTypeParametre<A>()...}};
  static constexpr const TTypeInfo* (*FonctionTypeResultat)() = [] {
    if constexpr (std::is_void_v<R>)
      return static_cast<const TTypeInfo* (*)()>(nullptr);
    else
      return &TypeInfo<std::remove_cvref_t<R>>;
  }();
};

// One declared method, for generated code: its member-function pointer and
// signature.
template <auto AMethode>
struct TMethodeService {
  static constexpr auto Pointeur = AMethode;
  using Signature = TSignatureMethode<decltype(AMethode)>;
};

// What the generation of I's implementation reads from its declaration (the
// struct that QL_SERVICE_INVOCABLE writes, found by ADL).
template <class I>
using TPartiesGenerees = decltype(QlPartiesGenerees(static_cast<const I*>(nullptr)));

// The declared methods of I, in order: std::tuple<TMethodeService<&I::M>...>.
template <class I>
using TMethodesService = typename TPartiesGenerees<I>::Methodes;

namespace generee {

// The list of declared methods of I: std::tuple<TMethodeService<M>...>. The
// tuple is named here, never instantiated, so that a declaration stays cheap.
// I comes first in both lists so that the macro writes each element after a
// comma.
template <class I, auto... AMethodes>
struct TListeMethodes {
  using Type = std::tuple<TMethodeService<AMethodes>...>;
};

// The links of the generated implementation of I, one per declared method
// (InterfaceGeneree.h stacks them).
template <class I, template <class> class... ALiens>
struct TListeLiens {};

// The body of every link: the call of the declared method at position
// AIndice through the concentrator (InterfaceGeneree.h).
template <class R, class... A>
R Relayer(TConcentrateurDInterface& AConcentrateur, IInterface* AInterface, size_t AIndice,
          std::remove_reference_t<A>&... AArguments);

// X<Base, R, A...> for a member-function pointer type R (I::*)(A...).
template <template <class, class, class...> class X, class Base, class Pointeur>
struct TAppliquerSignature;
template <template <class, class, class...> class X, class Base, class R, class C, class... A>
struct TAppliquerSignature<X, Base, R (C::*)(A...)> {
  using Type = X<Base, R, A...>;
};

}  // namespace generee

// The declaration of I.
template <class I>
const TDeclarationServiceInvocable& DeclarationService() {
  return QlDeclarationService(static_cast<const I*>(nullptr));
}

// The parameter at APosition of a list of names ("A, out B"): its name, and
// whether it was marked "out". Empty past the last name.
struct TNomParametreDeclare {
  std::string_view Nom;
  bool Sortie = false;
};
constexpr TNomParametreDeclare NomParametreDeclare(std::string_view ANoms, size_t APosition) {
  auto espace = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  size_t debut = 0;
  for (size_t n = 0; n < APosition; ++n) {
    debut = ANoms.find(',', debut);
    if (debut == std::string_view::npos) return {};
    ++debut;
  }
  size_t fin = ANoms.find(',', debut);
  std::string_view nom = ANoms.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut);
  while (!nom.empty() && espace(nom.front())) nom.remove_prefix(1);
  while (!nom.empty() && espace(nom.back())) nom.remove_suffix(1);
  TNomParametreDeclare resultat;
  if (nom.size() > 4 && nom.substr(0, 3) == "out" && espace(nom[3])) {
    resultat.Sortie = true;
    nom.remove_prefix(4);
    while (!nom.empty() && espace(nom.front())) nom.remove_prefix(1);
  }
  resultat.Nom = nom;
  return resultat;
}

// One method of the declaration; checked at compile time: one name per
// parameter, "out" only on a T& parameter.
template <auto AMethode>
consteval TDeclarationMethode DeclarerMethode(std::string_view ANom, std::string_view ANomsParametres) {
  using S = TSignatureMethode<decltype(AMethode)>;
  size_t nombre = 0;
  while (!NomParametreDeclare(ANomsParametres, nombre).Nom.empty()) ++nombre;
  if (nombre != S::NombreParametres || NomParametreDeclare(ANomsParametres, nombre).Sortie)
    throw "the parameter names do not match the method's parameters";
  for (size_t i = 0; i < nombre; ++i)
    if (NomParametreDeclare(ANomsParametres, i).Sortie && S::TypesParametres[i].Passage != TypePassageParametre::ppVar)
      throw "only a T& parameter can be out";
  return {ANom, ANomsParametres, S::FonctionTypeResultat, S::TypesParametres};
}

}  // namespace ql

// QL_SERVICE_INVOCABLE(Interface, (Methode, "Param1, out Param2"), (Autre), ...)
// At namespace scope, in the interface's namespace, after its definition, in
// the interface's header. Writes, as a class template that only the
// interface's own .cpp instantiates (QL_SERVICE_INVOCABLE_DECLARATION, which
// QL_SERVICE_INVOCABLE_IMPLEMENTATION includes), the declaration (names,
// passing, types, checked at compile time there), the method list and the
// generated implementation's links, so that a unit that only includes the
// header parses them without checking or instantiating anything; and the
// registration by GUID of the generated implementation, made when the
// program starts. The registration refers to
// QlEnregistrerInterfaceGeneree(const Interface*), and the declaration to
// QlDeclarationService(const Interface*), which only the .cpp defines: a
// program that includes the declaration without linking it does not link.
#define QL_SERVICE_INVOCABLE(AInterface, ...)                                                             \
  template <class QlServiceDeclare_>                                                                      \
  struct QL_DETAIL_CONCATENER(QlPartiesGenerees_, AInterface) {                                           \
    static const ::ql::TDeclarationServiceInvocable& Declaration() {                                      \
      static constexpr ::ql::TDeclarationMethode methodes[] = {                                           \
          QL_POUR_CHAQUE(QL_DETAIL_METHODE_SERVICE, __VA_ARGS__)};                                        \
      static constexpr ::ql::TDeclarationServiceInvocable service{QlServiceDeclare_::IID, #AInterface,    \
                                                                  methodes};                              \
      return service;                                                                                     \
    }                                                                                                     \
    using Methodes = typename ::ql::generee::TListeMethodes<QlServiceDeclare_ QL_POUR_CHAQUE(             \
        QL_DETAIL_POINTEUR_METHODE_SERVICE, __VA_ARGS__)>::Type;                                          \
    QL_POUR_CHAQUE(QL_DETAIL_LIEN_GENERE, __VA_ARGS__)                                                    \
    using Liens = ::ql::generee::TListeLiens<QlServiceDeclare_ QL_POUR_CHAQUE(QL_DETAIL_NOM_LIEN_GENERE,   \
                                                                              __VA_ARGS__)>;              \
  };                                                                                                      \
  inline QL_DETAIL_CONCATENER(QlPartiesGenerees_, AInterface)<AInterface> QlPartiesGenerees(              \
      const AInterface*) {                                                                                \
    return {};                                                                                            \
  }                                                                                                       \
  const ::ql::TDeclarationServiceInvocable& QlDeclarationService(const AInterface*);                      \
  bool QlEnregistrerInterfaceGeneree(const AInterface*);                                                  \
  [[maybe_unused]] inline const bool QL_DETAIL_CONCATENER(QlInterfaceGenereeEnregistree_, AInterface) =   \
      QlEnregistrerInterfaceGeneree(static_cast<const AInterface*>(nullptr));

// QL_SERVICE_INVOCABLE_DECLARATION(Interface): the declaration of a service
// declared with QL_SERVICE_INVOCABLE, checked and built here. Once per
// interface, in one .cpp, in the interface's namespace; written by
// QL_SERVICE_INVOCABLE_IMPLEMENTATION, or alone beside a hand-written
// QlEnregistrerInterfaceGeneree for an interface without a generated
// implementation.
#define QL_SERVICE_INVOCABLE_DECLARATION(AInterface)                                   \
  const ::ql::TDeclarationServiceInvocable& QlDeclarationService(const AInterface*) { \
    return ::ql::TPartiesGenerees<AInterface>::Declaration();                          \
  }

#define QL_DETAIL_METHODE_SERVICE(AMethode) QL_DETAIL_METHODE_SERVICE_ AMethode
#define QL_DETAIL_METHODE_SERVICE_(ANom, ...) \
  ::ql::DeclarerMethode<&QlServiceDeclare_::ANom>(#ANom, "" __VA_ARGS__),
#define QL_DETAIL_POINTEUR_METHODE_SERVICE(AMethode) QL_DETAIL_POINTEUR_METHODE_SERVICE_ AMethode
#define QL_DETAIL_POINTEUR_METHODE_SERVICE_(ANom, ...) , &QlServiceDeclare_::ANom

// One link of the generated implementation per declared method: a template
// that overrides the method with the C++ signature taken from its
// member-function pointer and hands the call to Relayer, which is shared by
// the methods of the same C++ signature. The links stack in declaration
// order (TChaineGeneree), so that each knows its position.
#define QL_DETAIL_LIEN_GENERE(AMethode) QL_DETAIL_LIEN_GENERE_ AMethode
#define QL_DETAIL_LIEN_GENERE_(ANom, ...)                                          \
  template <class QlBase_, class QlResultat_, class... QlArguments_>               \
  struct QlLien_##ANom : QlBase_ {                                                 \
    using QlBase_::QlBase_;                                                        \
    static constexpr ::std::size_t QlIndiceSuivant = QlBase_::QlIndiceSuivant + 1; \
    QlResultat_ ANom(QlArguments_... AArguments) override {                        \
      return ::ql::generee::Relayer<QlResultat_, QlArguments_...>(                 \
          this->QlConcentrateur(), this->GetInterface(), QlBase_::QlIndiceSuivant, \
          AArguments...);                                                          \
    }                                                                              \
  };                                                                               \
  template <class QlBase_>                                                         \
  using QlAppliquer_##ANom =                                                       \
      typename ::ql::generee::TAppliquerSignature<QlLien_##ANom, QlBase_, decltype(&QlServiceDeclare_::ANom)>::Type;
#define QL_DETAIL_NOM_LIEN_GENERE(AMethode) QL_DETAIL_NOM_LIEN_GENERE_ AMethode
#define QL_DETAIL_NOM_LIEN_GENERE_(ANom, ...) , QlAppliquer_##ANom
