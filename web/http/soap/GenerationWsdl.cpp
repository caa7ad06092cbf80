/*
 * Builds a WSDL 1.1 document as text in two stages. GenererModeleWsdl hands the interfaces to a
 * TRedacteurWsdl, whose Rediger first walks them and collects finished fragments (types, elements,
 * messages, port types, bindings, ports) in one list per section, then joins the lists in the
 * order the document needs. Types are discovered on the way: writing an element asks TypeXml for
 * its type's name, and TypeXml writes the definition the first time. Additions to the lists pass
 * through Ajouter, which drops a repeated identical fragment and raises when one name would get
 * two texts.
 */
#include "web/http/soap/GenerationWsdl.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/texte/FluxTexte.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql {

namespace {

constexpr char16_t kEspaceNomsWsdl11[] = u"http://schemas.xmlsoap.org/wsdl/";
constexpr char16_t kEspaceNomsWsdlSoap12[] = u"http://schemas.xmlsoap.org/wsdl/soap12/";
constexpr char16_t kEspaceNomsXsdWsdl[] = u"http://www.w3.org/2001/XMLSchema";
constexpr char16_t kTransportHttpSoapWsdl[] = u"http://schemas.xmlsoap.org/soap/http";
constexpr char kBomUtf8Wsdl[] = "\xEF\xBB\xBF";

// A name="value" pair, the value escaped for an attribute.
String AttributWsdl(StringView ANom, const String& AValeur) {
  // The pair starts with its own space, so calls can be joined directly after a tag name; a caller
  // that starts a line with one drops that space with substr(1).
  return u" " + String(ANom) + u"=\"" + EncoderEntitesHtml(AValeur, true) + u"\"";
}

String NomWsdl(std::string_view ANom) { return Latin1VersString(ANom); }

// One named definition of the document, as written.
struct TDefinitionWsdl {
  String Nom;
  // Complete lines, indentation and line ends included: the sections are joined without further
  // formatting, and Ajouter compares this text as it stands.
  String Texte;
  // Among the elements: a typed fault's, written before the operations'.
  bool Faute = false;
};

class TRedacteurWsdl {
 public:
  // Keeps a span and a reference, not copies, so the interfaces, the registry and the descriptions
  // they point to must outlive this object.
  TRedacteurWsdl(std::span<const TInterfaceSoap* const> AInterfaces, const TRegistreTypesSoap& ATypes)
      : FInterfaces(AInterfaces), FTypes(ATypes) {}

  String Rediger() {
    for (const TInterfaceSoap* interface : FInterfaces) {
      const String port = interface->NomPort();
      for (const TOperationSoap& operation : interface->Operations) DecrireOperation(operation);
      DecrirePortEtLiaison(*interface, port);
      // Called for its side effect: a declared type that no operation has reached yet gets its
      // definition here, after the reached ones. For one already written, or for an XML Schema
      // type, nothing is added.
      for (const TTypeSoap* type : interface->TypesDeclares) static_cast<void>(TypeXml(*type));
      String adresse;
      Ligne(adresse, 2, u"<wsdl:port" + AttributWsdl(u"name", u"Port" + port) +
                            AttributWsdl(u"binding", u"tns:Binding" + port) + u">");
      Ligne(adresse, 3, u"<wsoap:address" +
                            AttributWsdl(u"location", String(kMarqueUrlPubliqueWsdl) + u"/" + port) + u"/>");
      Ligne(adresse, 2, u"</wsdl:port>");
      Ajouter(FPorts, u"Port" + port, std::move(adresse), u"port");
    }

    String texte;
    Ligne(texte, 0, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    Ligne(texte, 0, u"<!--");
    Ligne(texte, 1, u"Services SOAP 1.2 de style document/literal enveloppé (wrapped).");
    Ligne(texte, 1, u"Import de la description : python3 -m zeep " + String(kMarqueUrlPubliqueWsdl) + u"/" +
                        String(kMarqueNomServiceWsdl) + u".wsdl");
    Ligne(texte, 0, u"-->");
    Ligne(texte, 0, u"<wsdl:definitions" + AttributWsdl(u"name", kMarqueNomServiceWsdl) +
                        AttributWsdl(u"targetNamespace", kMarqueEspaceDeNomsWsdl));
    // Eighteen levels one space wide put these declarations under the first attribute: the opening
    // tag's bracket and name take 17 characters and the space after them one more. The last of the
    // four lines closes the tag.
    Ligne(texte, 18, AttributWsdl(u"xmlns:tns", kMarqueEspaceDeNomsWsdl).substr(1), 1);
    Ligne(texte, 18, AttributWsdl(u"xmlns:wsdl", kEspaceNomsWsdl11).substr(1), 1);
    Ligne(texte, 18, AttributWsdl(u"xmlns:wsoap", kEspaceNomsWsdlSoap12).substr(1), 1);
    Ligne(texte, 18, AttributWsdl(u"xmlns:xsd", kEspaceNomsXsdWsdl).substr(1) + u">", 1);

    Ligne(texte, 1, u"<!-- DÉFINITION DES TYPES -->");
    Ligne(texte, 1, u"<wsdl:types>");
    // The namespaces the schema uses are declared on it too: a copy of the
    // schema alone still compiles.
    Ligne(texte, 2, u"<xsd:schema" + AttributWsdl(u"xmlns:tns", kMarqueEspaceDeNomsWsdl) +
                        AttributWsdl(u"xmlns:xsd", kEspaceNomsXsdWsdl) +
                        AttributWsdl(u"elementFormDefault", u"qualified") +
                        AttributWsdl(u"targetNamespace", kMarqueEspaceDeNomsWsdl) + u">");
    Ecrire(texte, FTypesSchema);
    // Two passes over one list: DecrirePortEtLiaison adds an interface's fault elements after
    // DecrireOperation has added its operations' elements, so the flag is what brings the faults
    // to the front. Within each pass the order of adding stays.
    for (const bool fautes : {true, false})
      for (const TDefinitionWsdl& element : FElements)
        if (element.Faute == fautes) texte += element.Texte;
    Ligne(texte, 2, u"</xsd:schema>");
    Ligne(texte, 1, u"</wsdl:types>");

    Ligne(texte, 1, u"<!-- DÉFINITION DES MESSAGES -->");
    Ecrire(texte, FMessages);
    Ligne(texte, 1, u"<!-- DÉFINITION DES TYPES DE PORT -->");
    Ecrire(texte, FTypesPort);
    Ligne(texte, 1, u"<!-- DÉFINITION DES LIAISONS -->");
    Ecrire(texte, FLiaisons);
    Ligne(texte, 1, u"<!-- DÉFINITION DU SERVICE -->");
    Ligne(texte, 1, u"<wsdl:service" + AttributWsdl(u"name", kMarqueNomServiceWsdl) + u">");
    Ecrire(texte, FPorts);
    Ligne(texte, 1, u"</wsdl:service>");
    Ligne(texte, 0, u"</wsdl:definitions>");
    return texte;
  }

 private:
  static void Ligne(String& ATexte, int ANiveau, const String& ALigne, int ALargeurNiveau = 2) {
    ATexte.append(static_cast<size_t>(ANiveau * ALargeurNiveau), u' ');
    ATexte += ALigne;
    ATexte += u'\n';
  }
  static void Ecrire(String& ATexte, const std::vector<TDefinitionWsdl>& ADefinitions) {
    for (const TDefinitionWsdl& definition : ADefinitions) ATexte += definition.Texte;
  }

  // ATexte under ANom in ADefinitions; a name already there keeps its
  // definition when it is the same text, and raises otherwise.
  static void Ajouter(std::vector<TDefinitionWsdl>& ADefinitions, const String& ANom, String ATexte,
                      StringView AGenre, bool AFaute = false) {
    for (const TDefinitionWsdl& definition : ADefinitions) {
      if (definition.Nom != ANom) continue;
      if (definition.Texte == ATexte) return;
      throw Exception(Format(GenerationWsdl_RS_NomEnDouble_SS, ANom, String(AGenre)));
    }
    ADefinitions.push_back({ANom, std::move(ATexte), AFaute});
  }

  // The XML name of a class or of an enumeration: the registry's, else the
  // description's. Two types of one name raise.
  String NomType(const TTypeSoap& AType) {
    const TTypeRemotableSoap* enregistre = FTypes.Chercher(&AType);
    String nom = enregistre != nullptr && !enregistre->NomXml.empty() ? enregistre->NomXml : NomWsdl(AType.Nom);
    const auto [position, nouveau] = FNomsTypes.emplace(nom, &AType);
    // Types are told apart by address, not by content: the same description asked for again
    // passes, while a second description object under a taken name raises even if its fields are
    // equal.
    if (!nouveau && position->second != &AType)
      throw Exception(Format(GenerationWsdl_RS_NomEnDouble_SS, nom, String(u"type")));
    return nom;
  }

  // The schema type of a value that is not an array, its definition written
  // first when it is one of ours.
  String TypeXml(const TTypeSoap& AType) {
    if (AType.TypeXsd()) return u"xsd:" + NomWsdl(AType.Nom);
    const String nom = NomType(AType);
    // The type is marked as described before its description starts. A class with a field of its
    // own type, directly or through another class, meets the mark on the way down and gets its
    // name alone, which ends the recursion.
    if (FTypesDecrits.insert(&AType).second) DecrireType(AType, nom);
    return u"tns:" + nom;
  }

  void DecrireType(const TTypeSoap& AType, const String& ANom) {
    String texte;
    if (AType.Genre == TypeGenreSoap::gsClasse) {
      Ligne(texte, 3, u"<xsd:complexType" + AttributWsdl(u"name", ANom) + u">");
      Sequence(texte, 4, [&](String& ASequence) {
        for (const TChampSoap& champ : AType.Champs) Element(ASequence, 5, NomWsdl(champ.Nom), *champ.Type(), false);
      });
      Ligne(texte, 3, u"</xsd:complexType>");
    } else {
      Ligne(texte, 3, u"<xsd:simpleType" + AttributWsdl(u"name", ANom) + u">");
      Ligne(texte, 4, u"<xsd:restriction base=\"xsd:string\">");
      for (const std::string_view valeur : AType.Enumeration->Noms)
        Ligne(texte, 5, u"<xsd:enumeration" + AttributWsdl(u"value", NomWsdl(valeur)) + u"/>");
      Ligne(texte, 4, u"</xsd:restriction>");
      Ligne(texte, 3, u"</xsd:simpleType>");
    }
    // Added only once its fields are done, so the types of a class's fields stand before it unless
    // they refer back to it: for a class A with a field of class B, B is written first, then A.
    Ajouter(FTypesSchema, ANom, std::move(texte), u"type");
  }

  // xsd:sequence at ANiveau, its children written by AContenu (an empty
  // sequence closes itself).
  template <class F>
  static void Sequence(String& ATexte, int ANiveau, F&& AContenu) {
    // The children go to a text of their own first, since only its emptiness tells which of the
    // two forms to write: an operation without parameters gets the self-closing one in its request
    // element.
    String enfants;
    AContenu(enfants);
    if (enfants.empty()) {
      Ligne(ATexte, ANiveau, u"<xsd:sequence/>");
      return;
    }
    Ligne(ATexte, ANiveau, u"<xsd:sequence>");
    ATexte += enfants;
    Ligne(ATexte, ANiveau, u"</xsd:sequence>");
  }

  // The element of a value named ANom. AOptionnel: it may be left out.
  void Element(String& ATexte, int ANiveau, const String& ANom, const TTypeSoap& AType, bool AOptionnel,
               bool AItem = false) {
    // An array gets no type attribute because its type is written inside the element, as an
    // anonymous complex type. Outside an item it is given minOccurs 0 and nillable whatever
    // AOptionnel says, while a plain value that is not optional gets neither minOccurs nor
    // maxOccurs and so must occur exactly once.
    String attributs = AttributWsdl(u"name", ANom);
    if (AType.Genre != TypeGenreSoap::gsTableau) attributs += AttributWsdl(u"type", TypeXml(AType));
    if (AItem) {
      attributs += AttributWsdl(u"minOccurs", u"0") + AttributWsdl(u"maxOccurs", u"unbounded");
    } else if (AOptionnel || AType.Genre == TypeGenreSoap::gsTableau) {
      attributs += AttributWsdl(u"minOccurs", u"0");
    }
    if (AType.Nillable() || AType.Genre == TypeGenreSoap::gsTableau) attributs += AttributWsdl(u"nillable", u"true");
    if (AType.Genre != TypeGenreSoap::gsTableau) {
      Ligne(ATexte, ANiveau, u"<xsd:element" + attributs + u"/>");
      return;
    }
    Ligne(ATexte, ANiveau, u"<xsd:element" + attributs + u">");
    Ligne(ATexte, ANiveau + 1, u"<xsd:complexType>");
    Sequence(ATexte, ANiveau + 2,
             [&](String& ASequence) { Element(ASequence, ANiveau + 3, u"item", *AType.Element(), false, true); });
    Ligne(ATexte, ANiveau + 1, u"</xsd:complexType>");
    Ligne(ATexte, ANiveau, u"</xsd:element>");
  }

  // The element wrapping AParametres (those given back only when
  // ARetours), after "return" of AResultat when there is one.
  void ElementOperation(const String& ANom, const TOperationSoap& AOperation, bool AReponse) {
    String texte;
    Ligne(texte, 3, u"<xsd:element" + AttributWsdl(u"name", ANom) + u">");
    Ligne(texte, 4, u"<xsd:complexType>");
    Sequence(texte, 5, [&](String& ASequence) {
      // For a result and two parameters a and b, of which b is given back, the request element
      // holds a and an optional b, and the response element holds return and then b.
      if (AReponse && AOperation.Resultat != nullptr) Element(ASequence, 6, u"return", *AOperation.Resultat, false);
      for (const TParametreSoap& parametre : AOperation.Parametres) {
        // A parameter given back is optional in the request, as the run
        // time reads an absent value as its default.
        if (!AReponse || parametre.Retour)
          Element(ASequence, 6, NomWsdl(parametre.Nom), *parametre.Type, !AReponse && parametre.Retour);
      }
    });
    Ligne(texte, 4, u"</xsd:complexType>");
    Ligne(texte, 3, u"</xsd:element>");
    Ajouter(FElements, ANom, std::move(texte), u"élément");
  }

  static String Message(const String& ANom, const String& APartie, const String& AElement) {
    String texte;
    Ligne(texte, 1, u"<wsdl:message" + AttributWsdl(u"name", ANom) + u">");
    Ligne(texte, 2, u"<wsdl:part" + AttributWsdl(u"name", APartie) + AttributWsdl(u"element", u"tns:" + AElement) +
                        u"/>");
    Ligne(texte, 1, u"</wsdl:message>");
    return texte;
  }

  // The fault's element and message; its message's name.
  String DecrireFaute(const TTypeSoap& AFaute) {
    const String type = TypeXml(AFaute);
    const String nom = NomType(AFaute);
    String element;
    Ligne(element, 3, u"<xsd:element" + AttributWsdl(u"name", nom) + AttributWsdl(u"type", type) + u"/>");
    // A fault shared by several operations comes here once for each, with the same texts, and
    // Ajouter keeps one. The element may bear its type's name, since XML Schema keeps element
    // names and type names apart.
    Ajouter(FElements, nom, std::move(element), u"élément", true);
    Ajouter(FMessages, u"Exception" + nom, Message(u"Exception" + nom, u"detail", nom), u"message");
    return u"Exception" + nom;
  }

  void DecrireOperation(const TOperationSoap& AOperation) {
    const String nom = NomWsdl(AOperation.Nom);
    ElementOperation(nom, AOperation, false);
    // The suffix takes a second name among the elements: with operations Lire and LireResponse,
    // the answer of the first and the request of the second both want LireResponse, and Ajouter
    // raises if their contents differ.
    ElementOperation(nom + u"Response", AOperation, true);
    Ajouter(FMessages, u"Requete" + nom, Message(u"Requete" + nom, u"parameters", nom), u"message");
    Ajouter(FMessages, u"Reponse" + nom, Message(u"Reponse" + nom, u"parameters", nom + u"Response"), u"message");
  }

  void DecrirePortEtLiaison(const TInterfaceSoap& AInterface, const String& APort) {
    const String interface = NomWsdl(AInterface.Nom);
    String typePort;
    String liaison;
    // The port type and the binding are written side by side in one loop, so both list the same
    // operations in the same order and name each fault alike, as the binding refers to the port
    // type's names.
    Ligne(typePort, 1, u"<wsdl:portType" + AttributWsdl(u"name", interface) + u">");
    Ligne(liaison, 1, u"<wsdl:binding" + AttributWsdl(u"name", u"Binding" + APort) +
                          AttributWsdl(u"type", u"tns:" + interface) + u">");
    Ligne(liaison, 2, u"<wsoap:binding" + AttributWsdl(u"style", u"document") +
                          AttributWsdl(u"transport", kTransportHttpSoapWsdl) + u"/>");
    for (const TOperationSoap& operation : AInterface.Operations) {
      const String nom = NomWsdl(operation.Nom);
      Ligne(typePort, 2, u"<wsdl:operation" + AttributWsdl(u"name", nom) + u">");
      Ligne(typePort, 3, u"<wsdl:input" + AttributWsdl(u"message", u"tns:Requete" + nom) + u"/>");
      Ligne(typePort, 3, u"<wsdl:output" + AttributWsdl(u"message", u"tns:Reponse" + nom) + u"/>");
      Ligne(liaison, 2, u"<wsdl:operation" + AttributWsdl(u"name", nom) + u">");
      Ligne(liaison, 3, u"<wsoap:operation" +
                            AttributWsdl(u"soapAction",
                                         String(kMarquePrefixeActionSoapWsdl) + u"-Port" + APort + u"#" + nom) +
                            AttributWsdl(u"style", u"document") + u"/>");
      Ligne(liaison, 3, u"<wsdl:input><wsoap:body use=\"literal\"/></wsdl:input>");
      Ligne(liaison, 3, u"<wsdl:output><wsoap:body use=\"literal\"/></wsdl:output>");
      // The message's name also serves as the fault's name in both texts, which is how the
      // binding's fault is matched to the port type's.
      for (const TTypeSoap* faute : operation.Fautes) {
        const String message = DecrireFaute(*faute);
        Ligne(typePort, 3, u"<wsdl:fault" + AttributWsdl(u"name", message) +
                               AttributWsdl(u"message", u"tns:" + message) + u"/>");
        Ligne(liaison, 3, u"<wsdl:fault" + AttributWsdl(u"name", message) + u"><wsoap:fault" +
                              AttributWsdl(u"name", message) + AttributWsdl(u"use", u"literal") + u"/></wsdl:fault>");
      }
      Ligne(typePort, 2, u"</wsdl:operation>");
      Ligne(liaison, 2, u"</wsdl:operation>");
    }
    Ligne(typePort, 1, u"</wsdl:portType>");
    Ligne(liaison, 1, u"</wsdl:binding>");
    Ajouter(FTypesPort, interface, std::move(typePort), u"type de port");
    // Two interfaces with different names but the same port raise here, as the binding's text
    // names its port type.
    Ajouter(FLiaisons, u"Binding" + APort, std::move(liaison), u"liaison");
  }

  const std::span<const TInterfaceSoap* const> FInterfaces;
  const TRegistreTypesSoap& FTypes;
  std::map<String, const TTypeSoap*> FNomsTypes;
  // Types whose definition has been started, not necessarily finished.
  std::set<const TTypeSoap*> FTypesDecrits;
  std::vector<TDefinitionWsdl> FTypesSchema;
  std::vector<TDefinitionWsdl> FElements;
  std::vector<TDefinitionWsdl> FMessages;
  std::vector<TDefinitionWsdl> FTypesPort;
  std::vector<TDefinitionWsdl> FLiaisons;
  std::vector<TDefinitionWsdl> FPorts;
};

}  // namespace

std::string GenererModeleWsdl(std::span<const TInterfaceSoap* const> AInterfaces, const TRegistreTypesSoap& ATypes) {
  if (AInterfaces.empty()) throw Exception(ChargerChaineRessource(GenerationWsdl_RS_AucuneInterface));
  // The byte-order mark is already UTF-8 and goes in front of the converted bytes. The writer is a
  // temporary that lasts until its text has been converted.
  return kBomUtf8Wsdl + StringVersUtf8(TRedacteurWsdl(AInterfaces, ATypes).Rediger());
}

}  // namespace ql
