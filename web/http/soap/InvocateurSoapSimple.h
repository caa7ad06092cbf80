// The least form of the SOAP run time behind IInvocateurSoap: SOAP 1.2
// envelopes in the document/literal wrapped style, one operation registered
// for each SOAP action.
//
// A request's body holds one element, the operation's wrapper: named like
// the operation, in the service's namespace, its children the operation's
// parameters. The answer's body holds the wrapper "<operation>Response" in
// the same namespace, which the operation fills with its results. The
// operation is found by the action alone (the path names the port, which
// the action names too). Header blocks are not processed: one that must be
// understood fails the call, as SOAP 1.2 requires.
//
// Every failure is answered as a SOAP 1.2 fault (EnveloppeFauteSoap12)
// written into the answer stream: an envelope that does not load (the XML
// layer refuses DOCTYPEs, external entities and nesting past its bound),
// an envelope that is not SOAP 1.2, an action without operation, a body
// without the operation's wrapper, an Exception the operation raises.
// Other exceptions (std::bad_alloc...) pass.
//
// Filled before the server starts, then only read: one request at a time,
// on the thread that composes the responses.
#pragma once

#include <functional>
#include <map>

#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"
#include "platform/xml/XmlDocument.h"
#include "web/http/soap/I_InvocateurSoap.h"

namespace ql {

QL_RESOURCESTRING(InvocateurSoap_RS_ActionInconnue_S, u"Aucune opération n'est enregistrée pour l'action SOAP %s.")
QL_RESOURCESTRING(InvocateurSoap_RS_EnveloppeIllisible_S, u"Enveloppe SOAP illisible : %s")
QL_RESOURCESTRING(InvocateurSoap_RS_EnveloppeNonSoap12, u"Le message n'est pas une enveloppe SOAP 1.2.")
QL_RESOURCESTRING(InvocateurSoap_RS_ElementOperationAbsent_S,
                  u"Le corps de l'enveloppe ne contient pas l'élément %s de l'opération.")
QL_RESOURCESTRING(InvocateurSoap_RS_EnteteNonCompris_S, u"L'en-tête SOAP %s n'est pas compris.")
QL_RESOURCESTRING(InvocateurSoap_RS_Soap12Seulement, u"Seules les enveloppes SOAP 1.2 en UTF-8 sont traitées.")

class TInvocateurSoapSimple final : public TImplemente<TObjetInterfacable, IInvocateurSoap> {
 public:
  // AParametres: the request's wrapper element; AReponse: the answer's
  // wrapper, empty, that the operation fills (elements of its document).
  using TOperationSoap = std::function<void(const platform::TNoeudXml& AParametres, platform::TNoeudXml AReponse)>;

  TInvocateurSoapSimple() : TImplemente(true) {}

  // The operation AOperation of namespace AEspaceNoms for the action
  // AAction (compared exactly); an action registered again is replaced.
  void Enregistrer(const String& AAction, const String& AEspaceNoms, const String& AOperation,
                   TOperationSoap AFonction);

  // Only UTF-8 (any case) is written: another encoding raises
  // EArgumentException.
  void SetEncodage(StringView AEncodage) override;
  // Without ocsEnveloppeSoap12 every call is answered with a fault: only
  // SOAP 1.2 is spoken. The other options change nothing here (no arrays,
  // no references, UTF-8 always declared).
  void SetOptionsConvertisseur(TypeOptionsConvertisseurSoap AOptions) override { FOptions = AOptions; }
  void Dispatcher(const String& AChemin, const String& AAction, TStream& ARequete, TStream& AReponse) override;

 private:
  struct TOperation {
    std::string EspaceNoms;
    std::string Nom;
    TOperationSoap Fonction;
  };

  // The answer envelope of the call, or raises Exception.
  std::string Repondre(const String& AAction, TStream& ARequete) const;

  std::map<String, TOperation> FOperations;
  TypeOptionsConvertisseurSoap FOptions;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
