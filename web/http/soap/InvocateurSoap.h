// The SOAP run time's invoker behind IInvocateurSoap: SOAP 1.2 envelopes,
// document/literal wrapped, for the interfaces of the invocation registry.
//
// A call: the interface and operation come from the SOAP action through
// the default SOAPAction of each registered interface ("...#%operationName%"
// with the operation's name in its place); the envelope's elements are
// counted from its bytes against the element budget, then it is read as a
// simple document of elements and texts (platform/xml/XmlDocumentSimple.h),
// or, when it is not one, loaded by the platform DOM (either way no
// DOCTYPE, hence no entity; no network; nothing after the root element);
// the body's element must be the operation's wrapper in
// the interface's namespace; the parameters are decoded by name, then one object of the
// invokable class is created for the call, the operation called and its
// result (then its T& parameters) encoded in the wrapper
// "<operation>Response"; the object is released when the call ends.
//
// Faults (SOAP 1.2, the message in env:Reason): "Sender" for what the
// request got wrong (unreadable envelope, unknown port or operation, a value
// that does not decode), "Receiver" for what the operation raised; an
// ERemotableException whose class (or an ancestor) is in the remotable-type
// registry carries its fields in env:Detail, in an element named after its
// XML type name. Other exceptions (std::bad_alloc...) pass.
//
// Built once, then only read but for the size of the last answer (the
// room given to the next): one request at a time, on the thread that
// composes the responses.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"
#include "web/http/soap/I_InvocateurSoap.h"
#include "web/http/soap/RegistresSoap.h"

namespace ql {

// The most room an answer is given before it is written.
inline constexpr size_t kReserveMaxReponseSoap = 16 * 1024 * 1024;

QL_RESOURCESTRING(InvocateurSoap_RS_ClasseInvocableAbsente_S, u"Aucune classe invocable n'est enregistrée pour %s.")

class TInvocateurSoap final : public TImplemente<TObjetInterfacable, IInvocateurSoap> {
 public:
  // The registries read (the process's by default); they outlive the
  // invoker.
  explicit TInvocateurSoap(const TRegistreInvocationSoap& AInvocations = RegistreInvocationSoap(),
                           const TRegistreTypesSoap& ATypes = RegistreTypesSoap());

  // Only UTF-8 (any case): another encoding raises EArgumentException.
  void SetEncodage(StringView AEncodage) override;
  // Without ocsEnveloppeSoap12 every call is answered with a fault.
  void SetOptionsConvertisseur(TypeOptionsConvertisseurSoap AOptions) override { FOptions = AOptions; }
  void Dispatcher(const String& AChemin, const String& AAction, TStream& ARequete, TStream& AReponse) override;
  // The answer written straight into the bytes handed back.
  [[nodiscard]] std::vector<uint8_t> DispatcherOctets(const String& AChemin, const String& AAction,
                                                      TStream& ARequete) override;

  // The answer envelope (UTF-8) of one call, faults included.
  [[nodiscard]] std::string Repondre(const String& AAction, TStream& ARequete) const;
  [[nodiscard]] std::vector<uint8_t> RepondreOctets(const String& AAction, TStream& ARequete) const;
  // The fault envelope of AException, a typed fault with its detail.
  [[nodiscard]] std::string EnveloppeFaute(const std::exception& AException) const override;

 private:
  // The answer into AReponse (a std::string or bytes), or raises.
  template <class TSortie>
  void Invoquer(const String& AAction, TStream& ARequete, TSortie& AReponse) const;
  // The call once the wrapper element is found, in a DOM or a simple
  // document.
  template <class TSortie, class TNoeud>
  void Executer(const TInterfaceSoap& AInterface, const TOperationSoap& AOperation, const TNoeud& AParametres,
                size_t ATailleRequete, const std::string& AEspaceNoms, TSortie& AReponse) const;
  std::string DetailFaute(const ERemotableException& AException) const;

  const TRegistreInvocationSoap& FInvocations;
  const TRegistreTypesSoap& FTypes;
  TypeOptionsConvertisseurSoap FOptions{ocsEnveloppeSoap12};
  // The size of the last answer written, the room the next one is given.
  mutable size_t FTailleDerniereReponse = 0;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
