// The WSDL template of SOAP services, written from the descriptions of the
// invocation registry (their interfaces, operations, parameters, results and
// typed faults) and the remotable-type registry (the XML names of their
// classes and enumerations), as the WSDL handler serves it once its
// placeholders are filled (TTraitementRequeteWsdl):
//
//   <?xml ...?> and a comment: document/literal wrapped, and the command that
//     imports "_UrlPublique_/_NomService_.wsdl";
//   wsdl:definitions "_NomService_", target namespace "_EspaceDeNoms_"
//     (prefix tns), with the prefixes wsdl, wsoap (SOAP 1.2 binding) and xsd;
//   DÉFINITION DES TYPES: one schema, elementFormDefault "qualified": the
//     complex types of the remotable classes, the simple types of the
//     enumerations passed by name (those the operations reach, then those
//     an interface declares alone), an element per typed fault, then per
//     operation the element of its name (its parameters, in order) and the
//     element of its name + "Response" ("return", then the parameters it
//     gives back);
//   DÉFINITION DES MESSAGES: "Requete" + operation and "Reponse" + operation
//     (one part "parameters"), "Exception" + fault class (one part "detail");
//   DÉFINITION DES TYPES DE PORT: one port type per interface, named like it;
//   DÉFINITION DES LIAISONS: "Binding" + port, document style over HTTP, the
//     SOAPAction "_PrefixeActionSoap_-Port" + port + "#" + operation, literal
//     bodies and faults;
//   DÉFINITION DU SERVICE: "_NomService_" with the port "Port" + port at
//     "_UrlPublique_/" + port, for each interface.
//
// Values: strings, classes and arrays are nillable elements; an array is an
// element of its own holding any number of "item" elements (absent allowed);
// the other kinds are plain elements of their XML Schema type; an
// enumeration passed by ordinal is an xsd:int. The port of an interface is
// the one of its default SOAPAction (TInterfaceSoap::NomPort).
//
// The output depends only on the descriptions, in the interfaces' order: the
// same registrations always give the same bytes.
#pragma once

#include <span>
#include <string>

#include "framework/base/ChaineRessource.h"
#include "web/http/soap/RegistresSoap.h"

namespace ql {

QL_RESOURCESTRING(GenerationWsdl_RS_NomEnDouble_SS,
                  u"Le nom %s est donné à deux définitions différentes du document WSDL (%s).")
QL_RESOURCESTRING(GenerationWsdl_RS_AucuneInterface, u"Aucune interface à décrire dans le document WSDL.")

// The template of AInterfaces, in that order, as UTF-8 bytes with a
// byte-order mark (a resource's form). One interface makes a service's
// document, several the combined one. Raises Exception
// "Le nom %s est donné à deux définitions différentes ..." when two
// different definitions would take one name in the schema or among the
// messages (two operations of one name in two interfaces, two types of one
// XML name), "Aucune interface ..." for an empty list.
[[nodiscard]] std::string GenererModeleWsdl(std::span<const TInterfaceSoap* const> AInterfaces,
                                            const TRegistreTypesSoap& ATypes);

}  // namespace ql
