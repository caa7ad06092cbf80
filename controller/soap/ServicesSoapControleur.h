// The SOAP administration services of the controller: their namespace, the
// prefix of their SOAPAction values, their invoke options, the table of the
// services in registration order and the list of the WSDL documents in the
// order of the administration server's routes, and the procedures that
// register and unregister them with the SOAP run time.
//
// A service is a port (its interface ISW..., declared with
// QL_SERVICE_INVOCABLE) and a class deriving from TSWInvokableClass
// (SWInvokableClass.h) that implements it. Its row in the table gives its
// WSDL name, its port name and, once they exist, the declaration of its
// port (DeclarerPortSoap<ISW...>: the WSDL generator writes its template
// from it) and the registration of its class (EnregistrerClasseSoap<ISW...,
// TSW...>). Only the rows with a class are registered.
//
// The access table's rows come from the same rows: each port's operations
// with the levels declared beside its interface.
//
// Registering one service, with the namespace, the prefix, the invoke
// options and the extension dictionary: its remotable classes and
// enumerations (those its operations reach and those its port declares
// alone, each under its own name), its
// interface with the encoding "UTF-8", the invoke options, the default
// SOAPAction prefix + "-Port" + port + "#%operationName%", its class as the
// interface's invokable class (its objects made with the components of the
// server's record), then the class's AffecterClassVar with the dictionary
// and the record. Unregistering calls its LibererClassVar on the record; the
// run time's registries keep their entries until the program ends.
//
// Main thread only, before the administration server starts and after it
// stops.
#pragma once

#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "controller/soap/SWInvokableClass.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "web/http/soap/RegistresSoap.h"

namespace ql {

// The namespace of the service interfaces, remotable types and WSDL
// documents: an address of ours that never resolves (".invalid"). It and
// the prefix below are read by the web console's build
// (cmake/QlConstantesConsoleJs.cmake): keep each on one line, in this form.
inline constexpr char16_t kEspaceDeNomsServicesSoap[] = u"https://services.castellan.invalid/administration/soap";
// The prefix of the SOAPAction values.
inline constexpr char16_t kPrefixeActionSoapServices[] = u"urn:SvcAdminControleur";
// Document style, literal, the wrapper's children in the service namespace.
inline const TypeOptionsInvocationSoap kOptionsInvocationServicesSoap{ioDocument, ioHasNamespace};
// The combined document: every service's definitions and one port each; the
// SOAP handler's description.
inline constexpr char16_t kNomWsdlAdminControleur[] = u"AdminControleur";
// The encoding of every service.
inline constexpr char16_t kEncodageServicesSoap[] = u"UTF-8";

// What registering a service is given.
struct TypeRecensementServiceSoap {
  StringView EspaceDeNoms;
  StringView PrefixeActionSoap;
  TypeOptionsInvocationSoap Options;
};

// Declares the port I to the run time's registries: the interface, the
// typed faults of its operations, the remotable types its operations reach
// (faults included) and those it declares alone, the options and the
// default SOAPAction. APort: the port's name. A port whose operations
// declare typed faults, or whose WSDL declares a type no operation carries,
// says so beside its interface, in a function found by its argument:
//
//   inline void DeclarerFautesSoap(const ISWGestionUtilisateurs*) {
//     RegistreInvocationSoap().EnregistrerFaute<REMotDePasseNonValide>(ISWGestionUtilisateurs::IID,
//                                                                     "ModifierMotDePasse");
//     RegistreInvocationSoap().EnregistrerTypeDeclare<TypeCritereMdp>(ISWGestionUtilisateurs::IID);
//   }
// Answers the interface's description in the invocation registry.
const TInterfaceSoap& DeclarerPortSoap(const TInterfaceSoap& ADescription, StringView APort,
                                       const TypeRecensementServiceSoap& A);
template <class I>
const TInterfaceSoap& DeclarerPortSoap(StringView APort, const TypeRecensementServiceSoap& A) {
  const TInterfaceSoap& description =
      RegistreInvocationSoap().EnregistrerInterface<I>(A.EspaceDeNoms, kEncodageServicesSoap);
  if constexpr (requires { DeclarerFautesSoap(static_cast<const I*>(nullptr)); })
    DeclarerFautesSoap(static_cast<const I*>(nullptr));
  return DeclarerPortSoap(description, APort, A);
}

// The levels the operations of the port I declare beside it
// (QL_DROITS_SERVICE_INVOCABLE): the rows of the access table.
template <class I>
const TDeclarationDroitsService& DroitsPortSoap() {
  return QlDroitsService(static_cast<const I*>(nullptr));
}

// Registers T as the invokable class of I, each call's object taking its
// components from AComposants, and reads them into it. A port served by a
// class declares its operations' levels.
template <class I, class T>
void EnregistrerClasseSoap(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
  static_assert(requires { QlDroitsService(static_cast<const I*>(nullptr)); },
                "a served SOAP port declares its operations' levels (QL_DROITS_SERVICE_INVOCABLE)");
  RegistreInvocationSoap().EnregistrerFabrique(I::IID, [lien = AComposants.Lien()] {
    return IPtr<IInterface>(static_cast<I*>(T::CreerAvecComposants(lien).Get()));
  });
  T::AffecterClassVar(AExtensions, AComposants);
}

struct TypeServiceSoapControleur {
  std::u16string_view NomWsdl;
  std::u16string_view NomPort;
  std::u16string_view Interface;
  std::u16string_view Classe;
  // Nil while the port is not declared.
  const TInterfaceSoap& (*DeclarerPort)(StringView APort, const TypeRecensementServiceSoap& A) = nullptr;
  // Nil while the service has no class: the service is not registered.
  void (*EnregistrerClasse)(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) = nullptr;
  void (*LibererClassVar)(TComposantsServicesSoap& AComposants) = nullptr;
  // The levels of its operations: the access table's rows for the port
  // (TableAccesSoapControleur). Nil: every operation of the port is refused.
  const TDeclarationDroitsService& (*Droits)() = nullptr;
};

// The 23 services, in registration order.
[[nodiscard]] std::span<const TypeServiceSoapControleur> ServicesSoapControleur();
// The WSDL documents in the order of the server's routes, the combined one
// first.
[[nodiscard]] std::span<const std::u16string_view> NomsWsdlServicesSoap();

// The components offered to the services, in the order the registration's
// dictionary takes them: each entry's identifiers name one component (the
// user-base manager answers both of its interfaces).
[[nodiscard]] const std::vector<std::vector<TGUID>>& ComposantsServicesSoap();
// Fills ADictionnaire with the components of ComposantsServicesSoap, in
// order, each found in ASource under the last identifier of its entry and
// registered under all of them; one ASource lacks is left out (a service
// that requires it then fails its registration, naming it).
void RemplirComposantsServicesSoap(const TDictionnaireExtensions& ASource, TDictionnaireExtensions& ADictionnaire);

// Declares the ports of AServices and registers those with a class, their
// components kept in AComposants, the record of the server that serves
// them (it outlives the registration). When a registration raises, the
// services registered before it are unregistered and the exception passes.
void RecenserServicesSoap(std::span<const TypeServiceSoapControleur> AServices, const TypeRecensementServiceSoap& A,
                          const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);
// Unregisters the services of AServices with a class from AComposants.
void LibererServicesSoap(std::span<const TypeServiceSoapControleur> AServices, TComposantsServicesSoap& AComposants);

}  // namespace ql
