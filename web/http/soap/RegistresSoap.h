// The two registries of the SOAP run time, filled when the services are
// registered and read by the invoker and the WSDL writer:
// - the remotable-type registry: each remotable class, typed fault and
//   enumeration with its namespace and XML type name;
// - the invocation registry: each invokable interface (its operations from
//   its QL_SERVICE_INVOCABLE declaration, with parameter names, order and
//   result), its namespace and encoding, invoke options, default SOAPAction
//   ("...#%operationName%"), the typed faults of its operations and the
//   factory of its invokable class (one object per call).
//
// One process-wide instance of each (RegistreTypesSoap(),
// RegistreInvocationSoap()) keeps its entries until the program ends;
// registering again replaces an entry. Filled and read on the main thread.
//
//   RegistreTypesSoap().EnregistrerClasse<TFiche>(espace);
//   TInterfaceSoap& i = RegistreInvocationSoap().EnregistrerInterface<ISWFiches>(espace, u"UTF-8");
//   RegistreInvocationSoap().EnregistrerOptionsInvocation(ISWFiches::IID, {ioDocument, ioHasNamespace});
//   RegistreInvocationSoap().EnregistrerActionSoapParDefaut(ISWFiches::IID,
//                                                           u"urn:Prefixe-PortFiches#%operationName%");
//   RegistreInvocationSoap().EnregistrerClasseInvocable<ISWFiches, TSWFiches>();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/EnsembleEnumere.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/ReponseDifferee.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

QL_RESOURCESTRING(RegistresSoap_RS_ParametreAbsent_S, u"Paramètre %s absent")
QL_RESOURCESTRING(RegistresSoap_RS_InterfaceNonEnregistree_S, u"L'interface %s n'est pas enregistrée.")
QL_RESOURCESTRING(RegistresSoap_RS_OperationInconnue_SS, u"L'interface %s n'a pas d'opération %s.")
QL_RESOURCESTRING(RegistresSoap_RS_TypeNonRemotable_S, u"Le type %s n'est ni une classe ni une énumération.")

// The marker of the operation's name in a default SOAPAction.
inline constexpr char16_t kMarqueNomOperationSoap[] = u"%operationName%";

// The base of the invokable classes: the run time creates one per call
// through the factory registered for the interface and releases it after
// the answer is encoded.
class TInvokableClass : public TObjetInterfacable {
  QL_CLASSE(TInvokableClass, TObjetInterfacable)

 public:
  TInvokableClass() : TObjetInterfacable(true) {}
};

// ---- Remotable-type registry ----

struct TTypeRemotableSoap {
  const TTypeSoap* Type = nullptr;
  String EspaceNoms;
  String NomXml;
};

class TRegistreTypesSoap {
 public:
  // A remotable class T (TRemotable or ERemotableException descendant)
  // or an enumeration, under ANomXml (the C++ name when empty).
  template <class T>
  void EnregistrerClasse(StringView AEspaceNoms, StringView ANomXml = {}) {
    if constexpr (std::is_enum_v<T>)
      Enregistrer(TypeSoap<T>(), AEspaceNoms, ANomXml);
    else
      Enregistrer(TypeSoap<std::unique_ptr<T>>(), AEspaceNoms, ANomXml);
  }
  // Raises Exception for a type that is neither a class nor a named
  // enumeration.
  void Enregistrer(const TTypeSoap* AType, StringView AEspaceNoms, StringView ANomXml = {});

  // Nil when the type is not registered.
  [[nodiscard]] const TTypeRemotableSoap* Chercher(const TTypeSoap* AType) const;
  [[nodiscard]] const TTypeRemotableSoap* ChercherClasse(TClasse AClasse) const;
  // The typed fault registered for the nearest class of the exception (nil
  // when none of its classes is).
  [[nodiscard]] const TTypeRemotableSoap* ChercherFaute(const ERemotableException& AException) const;
  // The registered types, in registration order.
  [[nodiscard]] const std::vector<TTypeRemotableSoap>& Types() const { return FTypes; }

 private:
  std::vector<TTypeRemotableSoap> FTypes;
};

[[nodiscard]] TRegistreTypesSoap& RegistreTypesSoap();

// ---- Invocation registry ----

enum TypeOptionInvocationSoap : uint8_t {
  ioDocument,        // document style (literal, wrapped), not RPC
  ioHasNamespace,    // the wrapper's children are in the service namespace
  ioLiteral,         // literal encoding of the messages
  ioSOAP12,          // the interface speaks SOAP 1.2
};
using TypeOptionsInvocationSoap = TEnsembleEnumere<TypeOptionInvocationSoap>;

struct TParametreSoap {
  std::string_view Nom;
  const TTypeSoap* Type = nullptr;
  // A T& parameter: its value is written back after the result.
  bool Retour = false;
};

class TAppelOperationSoap;
class TEncodeurSoap;
struct TOperationSoap;

using TFabriqueInvocableSoap = std::function<IPtr<IInterface>()>;

// The generated call of one operation: decodes its parameters, creates the
// service object with AFabrique (once every parameter is read), calls it
// and encodes the answer.
using TFonctionAppelSoap = void (*)(const TFabriqueInvocableSoap& AFabrique, const TOperationSoap& AOperation,
                                    TAppelOperationSoap& AAppel);

struct TOperationSoap {
  std::string_view Nom;
  std::vector<TParametreSoap> Parametres;
  const TTypeSoap* Resultat = nullptr;  // nil for a procedure
  // The typed faults the operation declares (classes of the remotable-type
  // registry), in registration order.
  std::vector<const TTypeSoap*> Fautes;
  TFonctionAppelSoap Appeler = nullptr;
  // The port's own call, which writes the answer straight from its data
  // (EnregistrerEcritureDirecte); nil: Appeler.
  TFonctionAppelSoap AppelerEcritureDirecte = nullptr;
};

struct TInterfaceSoap {
  TGUID Guid{};
  std::string_view Nom;  // "ISWFiches"
  String EspaceNoms;
  String Encodage;
  TypeOptionsInvocationSoap Options;
  String ActionSoapParDefaut;  // "urn:Prefixe-PortFiches#%operationName%"
  TFabriqueInvocableSoap Fabrique;
  std::vector<TOperationSoap> Operations;  // in declaration order
  // Types the port's WSDL declares though no operation carries them (the
  // enumerations naming the bits of an integer mask), in registration order.
  std::vector<const TTypeSoap*> TypesDeclares;

  // The port's name: what follows the last "-Port" of the default
  // SOAPAction up to "#"; without one, the interface name without its
  // "ISW" (or "I") prefix.
  [[nodiscard]] String NomPort() const;
  // The SOAPAction of an operation: the default one with the operation's
  // name in place of "%operationName%".
  [[nodiscard]] String ActionSoap(std::string_view AOperation) const;
  // Nil when the interface has no operation of that name.
  [[nodiscard]] const TOperationSoap* Operation(std::string_view ANom) const;
};

// One call's access to the decoded request and the answer being encoded,
// given by the invoker to the generated call.
class TAppelOperationSoap {
 public:
  virtual ~TAppelOperationSoap() = default;
  // Decodes the parameter ANom of the request's wrapper into AValeur (left
  // as it is when absent).
  virtual void LireParametre(const TParametreSoap& AParametre, void* AValeur) = 0;
  // Encodes AValeur into the answer's wrapper, as the element ANom.
  virtual void EcrireValeur(std::string_view ANom, const TTypeSoap* AType, const void* AValeur) = 0;
  // The encoder of the answer's wrapper, for a port's own call that writes
  // its result through it (EnregistrerEcritureDirecte); nil when this call
  // has none, and the result goes through EcrireValeur.
  virtual TEncodeurSoap* EncodeurReponse() { return nullptr; }
  // How a deferred answer (framework/invocation/services/ReponseDifferee.h)
  // writes its whole envelope with the result of type AResultat (nil: a
  // procedure); nil when the call cannot defer.
  virtual TEcritureReponseDifferee EcritureReponseDifferee(const TTypeSoap* AResultat) const {
    static_cast<void>(AResultat);
    return nullptr;
  }
};

namespace detail {

// Where a parameter of type A is decoded: an object pointer into an owned
// pointer, anything else into its plain type.
template <class A>
struct TStockageSoap {
  using Type = std::remove_cvref_t<A>;
};
template <class A>
  requires std::is_pointer_v<std::remove_cvref_t<A>>
struct TStockageSoap<A> {
  using Type = std::unique_ptr<std::remove_pointer_t<std::remove_cvref_t<A>>>;
};
template <class A>
using StockageSoap = typename TStockageSoap<A>::Type;

template <class A>
constexpr bool ParametreRetourSoap() {
  return std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;
}

// What the call passes for a decoded value.
template <class A, class S>
decltype(auto) PasserSoap(S& AValeur, const TParametreSoap& AParametre) {
  if constexpr (std::is_pointer_v<std::remove_cvref_t<A>>) {
    if (!AValeur) throw Exception(Format(RegistresSoap_RS_ParametreAbsent_S, String(Latin1VersString(AParametre.Nom))));
    return AValeur.get();
  } else {
    return (AValeur);
  }
}

template <class I, class M, size_t... K>
void AppelerSoap(const TFabriqueInvocableSoap& AFabrique, const TOperationSoap& AOperation,
                 TAppelOperationSoap& AAppel, std::index_sequence<K...>) {
  using S = typename M::Signature;
  using P = typename S::Parametres;
  std::tuple<StockageSoap<std::tuple_element_t<K, P>>...> valeurs;
  (AAppel.LireParametre(AOperation.Parametres[K], &std::get<K>(valeurs)), ...);
  const IPtr<IInterface> objet = AFabrique();
  I* service = dynamic_cast<I*>(objet.Get());
  if (!service) LeverErreurInterfaceNonSupportee();
  // The operation may take its answer to complete it later when its one
  // output is a result held as it is returned (no object, no T&).
  constexpr bool differable = (!ParametreRetourSoap<std::tuple_element_t<K, P>>() && ...) &&
                              (std::is_void_v<typename S::Resultat> ||
                               std::is_same_v<StockageSoap<typename S::Resultat>,
                                              std::remove_cvref_t<typename S::Resultat>>);
  TPorteeAppelServi* const appelServi = TPorteeAppelServi::Reserver();
  TEcritureReponseDifferee ecriture;
  if constexpr (differable) ecriture = AAppel.EcritureReponseDifferee(AOperation.Resultat);
  // Decided before the writer is moved into the scope: the order in which
  // a call's arguments are evaluated is the compiler's.
  TPorteeAppelServi* const appelDifferable = ecriture ? appelServi : nullptr;
  TPorteeMethodeServie porteeMethode(appelDifferable, !std::is_void_v<typename S::Resultat>, std::move(ecriture));
  if constexpr (std::is_void_v<typename S::Resultat>) {
    (service->*M::Pointeur)(PasserSoap<std::tuple_element_t<K, P>>(std::get<K>(valeurs), AOperation.Parametres[K])...);
    if (porteeMethode.Fermer()) return;
  } else {
    using R = typename S::Resultat;
    StockageSoap<R> resultat(
        (service->*M::Pointeur)(PasserSoap<std::tuple_element_t<K, P>>(std::get<K>(valeurs), AOperation.Parametres[K])...));
    if (porteeMethode.Fermer()) return;
    AAppel.EcrireValeur("return", AOperation.Resultat, &resultat);
  }
  ((ParametreRetourSoap<std::tuple_element_t<K, P>>()
        ? AAppel.EcrireValeur(AOperation.Parametres[K].Nom, AOperation.Parametres[K].Type, &std::get<K>(valeurs))
        : void()),
   ...);
}

template <class I, class M, size_t... K>
TOperationSoap OperationSoap(const TDeclarationMethode& ADeclaration, std::index_sequence<K...> ASequence) {
  using S = typename M::Signature;
  using P = typename S::Parametres;
  static_assert((!EstSpan<std::remove_cvref_t<std::tuple_element_t<K, P>>>::value && ...), "open arrays are not carried: use std::vector");
  TOperationSoap operation;
  operation.Nom = ADeclaration.Nom;
  operation.Parametres = {TParametreSoap{NomParametreDeclare(ADeclaration.NomsParametres, K).Nom,
                                         TypeSoap<StockageSoap<std::tuple_element_t<K, P>>>(),
                                         ParametreRetourSoap<std::tuple_element_t<K, P>>()}...};
  if constexpr (!std::is_void_v<typename S::Resultat>) operation.Resultat = TypeSoap<StockageSoap<typename S::Resultat>>();
  operation.Appeler = [](const TFabriqueInvocableSoap& AFabrique, const TOperationSoap& AOperation,
                         TAppelOperationSoap& AAppel) {
    AppelerSoap<I, M>(AFabrique, AOperation, AAppel, std::index_sequence<K...>{});
  };
  static_cast<void>(ASequence);
  return operation;
}

template <class I, size_t... N>
std::vector<TOperationSoap> OperationsSoap(std::index_sequence<N...>) {
  const TDeclarationServiceInvocable& declaration = DeclarationService<I>();
  using L = TMethodesService<I>;
  return {OperationSoap<I, std::tuple_element_t<N, L>>(
      declaration.Methodes[N],
      std::make_index_sequence<std::tuple_element_t<N, L>::Signature::NombreParametres>{})...};
}

}  // namespace detail

class TRegistreInvocationSoap {
 public:
  // Registers the interface I (declared with QL_SERVICE_INVOCABLE) under
  // its namespace and encoding; a second registration replaces the first
  // but keeps its options, action, faults, declared types and factory.
  template <class I>
  TInterfaceSoap& EnregistrerInterface(StringView AEspaceNoms, StringView AEncodage = u"UTF-8") {
    TInterfaceSoap description;
    description.Guid = I::IID;
    description.Nom = DeclarationService<I>().Nom;
    description.EspaceNoms = String(AEspaceNoms);
    description.Encodage = String(AEncodage);
    description.Operations =
        detail::OperationsSoap<I>(std::make_index_sequence<std::tuple_size_v<TMethodesService<I>>>{});
    return Enregistrer(std::move(description));
  }
  TInterfaceSoap& Enregistrer(TInterfaceSoap ADescription);

  // The following raise Exception "L'interface %s n'est pas enregistrée."
  // for an interface not registered yet.
  void EnregistrerOptionsInvocation(const TGUID& AInterface, TypeOptionsInvocationSoap AOptions);
  void EnregistrerActionSoapParDefaut(const TGUID& AInterface, StringView AAction);
  // One new T per call; T implements I.
  template <class I, class T>
  void EnregistrerClasseInvocable() {
    static_assert(std::is_base_of_v<I, T> && std::is_base_of_v<TInvokableClass, T>,
                  "an invokable class derives from TInvokableClass and implements its interface");
    EnregistrerFabrique(I::IID, [] { return IPtr<IInterface>(static_cast<I*>(Creer<T>().Get())); });
  }
  void EnregistrerFabrique(const TGUID& AInterface, TFabriqueInvocableSoap AFabrique);
  // The typed fault E (registered with the remotable types too) that the
  // operation AOperation declares; raises Exception for an unknown
  // operation.
  template <class E>
  void EnregistrerFaute(const TGUID& AInterface, std::string_view AOperation) {
    static_assert(std::is_base_of_v<ERemotableException, E>, "a typed fault derives from ERemotableException");
    EnregistrerFaute(AInterface, AOperation, TypeSoap<std::unique_ptr<E>>());
  }
  void EnregistrerFaute(const TGUID& AInterface, std::string_view AOperation, const TTypeSoap* AFaute);
  // The port's own call of AOperation, in place of the generated one: it
  // reads the parameters and creates the object as the generated call does,
  // then writes the result through the call's encoder in the bytes the
  // generated call gives (the generated call when there is no encoder).
  // Kept when the interface is registered again; raises Exception for an
  // unknown operation.
  void EnregistrerEcritureDirecte(const TGUID& AInterface, std::string_view AOperation, TFonctionAppelSoap AAppeler);
  // The class or enumeration T, declared by the interface's WSDL though no
  // operation carries it (TInterfaceSoap::TypesDeclares); once. Raises
  // Exception for any other type.
  template <class T>
  void EnregistrerTypeDeclare(const TGUID& AInterface) {
    if constexpr (std::is_enum_v<T>)
      EnregistrerTypeDeclare(AInterface, TypeSoap<T>());
    else
      EnregistrerTypeDeclare(AInterface, TypeSoap<std::unique_ptr<T>>());
  }
  void EnregistrerTypeDeclare(const TGUID& AInterface, const TTypeSoap* AType);

  [[nodiscard]] const TInterfaceSoap* Chercher(const TGUID& AInterface) const;
  // The interface and operation a SOAPAction names through a default
  // SOAPAction: false when none matches.
  [[nodiscard]] bool TrouverAction(StringView AAction, const TInterfaceSoap*& AInterface,
                                   const TOperationSoap*& AOperation) const;
  // The registered interfaces, in registration order.
  [[nodiscard]] const std::vector<std::unique_ptr<TInterfaceSoap>>& Interfaces() const { return FInterfaces; }

 private:
  TInterfaceSoap& Exiger(const TGUID& AInterface);
  TOperationSoap& ExigerOperation(const TGUID& AInterface, std::string_view AOperation);

  std::vector<std::unique_ptr<TInterfaceSoap>> FInterfaces;
};

[[nodiscard]] TRegistreInvocationSoap& RegistreInvocationSoap();

}  // namespace ql
